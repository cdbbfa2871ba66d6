// The editor's builds of the picture-info routines whose work differs from the runtime's
// (runtime/picturesio): the recompression of a picture at the editor's compression setting with its own
// probe and rule, the reading of a flattened filter entry that reports a corrupt one, the reset of a
// picture info field by field, and the setting of a graphic's picture at a given compression. The
// others the editor takes from the runtime as they are. Main thread only.
//
// The compression setting is the editor's editorglobals.shell.prefs.picturecompression: kNoPictCompression,
// or the codec quality (0 to 1024) the JPEG compressor is given.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/pictinfo.h"

#include <cstdint>

namespace pellamy {

inline constexpr int32_t kNoPictCompression = -1;

// compressPICT: unless the setting is kNoPictCompression, probes the picture for the compressed images
// it holds (editorglobals.canvas.gCodec and gCompressionQuality, the last one met) and leaves a picture
// whose JPEG image is of lower quality than the setting alone; otherwise compresses the whole picture
// as JPEG at the setting and keeps the result only when it is smaller (the old one killed). 1 when the
// picture was replaced, else 0.
int16_t compressPICT(PicHandle* pic);
// unFlattenFilterInfo: the runtime's reading of a filter entry (readfilterentry, filtersRT.h), which
// prints the corrupt-entry line on standard output for an entry whose name runs past its end. True
// with the data.
bool unFlattenFilterInfo(Handle entry, OSType* effect, uint8_t* reserved, int16_t* enabled, Str255 name,
                         int32_t* datalength, Handle* data);
// SetPictInfo_NotValid: the values of a picture info that is not valid yet, set field by field (the
// operation colour white, zoom and magnification 1, every other field 0), the storage mode, the aspect
// and the anchor and requested source rectangles left as they are. The record.
PictInfo* SetPictInfo_NotValid(PictInfo* p);
// SetPictInfoHandle: gives the graphic (a 98-byte spot record with its picture list) the picture data
// (`isdata`) compressed first with compressPICT at `setting` (the editor's setting replaced for the
// call), or the path text; then as the runtime's (placepicture, pictgeomRT.h). 0, or an error with the
// handle still the caller's when the graphic has no picture list.
int16_t SetPictInfoHandle(uint8_t* spot, Handle picture, int16_t isdata, int32_t setting);

}  // namespace pellamy
