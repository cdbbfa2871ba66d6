// The pictureInfo text of an image spot and picture change requests. `GetPictureInfo` writes the text
// of the pictureInfo property (the whole record as key=value lines) or of one of its single properties;
// `SetAltToPicInfo` applies a change request, a PictInfo whose changeMask names the fields it carries,
// to the spot's picture information. The picture compression's name comes from the picture data.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/picturesio/pictinfoRT.h"

#include <cstdint>

// Appends the text of the property (pictureInfo or one of its single properties, by atom) to the
// handle, then drops the text's last byte; any other atom adds nothing. A spot other than a graphic or
// an image well reads as one without a picture list.
void GetPictureInfo(const uint8_t* spot, Handle text, int16_t property);
// Replaces the handle's contents with the picture's compression name ("none", or codec and quality)
// and a zero byte: 0 or the memory error.
int16_t GetPictCompressionHandle(Handle list, Handle text);
int16_t compressionName(OSType codec, int16_t quality, Handle text);
// Applies the request to the spot's picture information: true when some masked field was applied,
// false without a picture list or with none of the bits.
bool SetAltToPicInfo(uint8_t* spot, const PictInfo* request);
