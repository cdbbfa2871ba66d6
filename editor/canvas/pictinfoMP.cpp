// The editor's picture-info routines; see pictinfoMP.h.
#include "editor/canvas/pictinfoMP.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/picturesio/filtersRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstdio>

namespace pellamy {

namespace {

// The probe: the picture's opcodes are played without drawing anything, and each compressed image met
// notes its codec and spatial quality, the last one staying. The results are reset first, so a
// picture without compressed images (or one that cannot be read) leaves none.
void probepicture(PicHandle pic) {
    EditorCanvasState& c = editorglobals.canvas;
    c.gCodec = 0;
    c.gCompressionQuality = -1;
    uint32_t codec = 0;
    int32_t quality = -1;
    if (PictCompressionInfo(HandlePtr(pic), size_t(GetHandleSize(pic)), &codec, &quality) != noErr || !codec)
        return;
    c.gCodec = codec;
    c.gCompressionQuality = int16_t(quality);
}

char typechar(OSType type, int shift) {
    return char((type >> shift) & 0xFF);
}

}  // namespace

int16_t compressPICT(PicHandle* pic) {
    const int32_t setting = editorglobals.shell.prefs.picturecompression;
    if (setting == kNoPictCompression || !HandleIsLive(*pic)) return 0;
    probepicture(*pic);
    const EditorCanvasState& c = editorglobals.canvas;
    if (c.gCodec == kPictJPEGCodec && c.gCompressionQuality < setting) return 0;
    return jpegpicture(pic, int16_t(std::clamp(setting, int32_t(0), kCodecQualityMax)));
}

bool unFlattenFilterInfo(Handle entry, OSType* effect, uint8_t* reserved, int16_t* enabled, Str255 name,
                         int32_t* datalength, Handle* data) {
    const int16_t read = readfilterentry(entry, effect, reserved, enabled, name, datalength, data);
    // The name printed is what of it lies inside the entry.
    if (read == kFilterEntryCorrupt)
        std::printf("Oops! The filter info for an effect named %.*s of type %c%c%c%c appears to be corrupt! "
                    "It will be deleted...\n",
                    int(name[0]), reinterpret_cast<const char*>(name + 1), typechar(*effect, 24),
                    typechar(*effect, 16), typechar(*effect, 8), typechar(*effect, 0));
    return read == kFilterEntryRead;
}

PictInfo* SetPictInfo_NotValid(PictInfo* p) {
    p->imageRect = p->sourceRect = p->destRect = Rect{};
    p->flags = 0;
    p->changeMask = 0;
    p->rotation = 0;
    p->opColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    p->zoom = 1.0f;
    p->clickThroughLevel = 0;
    p->magnify = 1.0f;
    p->transparency = 0;
    p->offset = Point{};
    p->pathEncoding = 0;
    p->reserved66 = p->reserved68 = 0;
    for (Point& corner : p->quad) corner = Point{};
    return p;
}

int16_t SetPictInfoHandle(uint8_t* spot, Handle picture, int16_t isdata, int32_t setting) {
    if (!HandleIsLive(Handle{reinterpret_cast<const SpotRecord*>(spot)->altdata2})) return nilHandleErr;
    if (picture && isdata) {
        int32_t& current = editorglobals.shell.prefs.picturecompression;
        const int32_t kept = current;
        current = setting;
        pellamy::compressPICT(&picture);
        current = kept;
    }
    return placepicture(spot, picture, isdata);
}

}  // namespace pellamy
