// Image import and picture compression.
#include "runtime/picturesio/importRT.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"

#include <vector>

namespace {

constexpr int32_t kJPEGQualityMax = 100;  // libjpeg's scale

int16_t errorof(OSErr err) {
    if (err == memFullErr) return kErrNoMemory;
    if (err == paramErr) return kErrNoImageImporter;
    return kErrBadImage;
}

// The picture drawn at its own size into a 32-bit world, as x8r8g8b8 rows of width × 4 bytes.
bool render(PicHandle pic, std::vector<uint32_t>* px, int16_t* width, int16_t* height) {
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    *width = int16_t(frame.right - frame.left);
    *height = int16_t(frame.bottom - frame.top);
    if (*width <= 0 || *height <= 0 || int64_t(*width) * *height > kPictMaxPixels) return false;
    px->assign(size_t(*width) * size_t(*height), 0xFFFFFF);
    Rect b{0, 0, *height, *width};
    GWorldPtr world = 0;
    if (NewGWorldFromPtr(&world, 32, &b, nilhandle, 0, 0, reinterpret_cast<uint8_t*>(px->data()),
                         *width * 4) != noErr)
        return false;
    CGrafPtr saved;
    GDHandle dev;
    GetGWorld(&saved, &dev);
    SetGWorld(world, 0);
    OSErr err = DrawPictureChecked(pic, &b);
    SetGWorld(saved, dev);
    DisposeGWorld(world);
    return err == noErr;
}

}  // namespace

int16_t GetPICTCompression(PicHandle pic, OSType* codec, int16_t* quality) {
    if (!pic || !HandleValid(pic)) return 0;
    uint32_t c = 0;
    int32_t q = -1;
    if (PictCompressionInfo(HandlePtr(pic), size_t(GetHandleSize(pic)), &c, &q) != noErr) return 0;
    *codec = c ? c : kRawCodec;
    *quality = c ? int16_t(q) : int16_t(-1);
    return 1;
}

int16_t jpegpicture(PicHandle* pic, int16_t quality) {
    std::vector<uint32_t> px;
    int16_t w = 0, h = 0;
    if (!*pic || !render(*pic, &px, &w, &h)) return 0;
    Handle jpeg = nilhandle;
    int16_t q = int16_t(int32_t(quality) * kJPEGQualityMax / kCodecQualityMax);
    if (PictEncodeJPEG(reinterpret_cast<const uint8_t*>(px.data()), w, h, w * 4, q, &jpeg) != noErr) return 0;
    Rect frame{0, 0, h, w};
    PictWriter pw;
    if (PictOpen(&pw, &frame) == noErr)
        PictJPEG(&pw, HandlePtr(jpeg), size_t(GetHandleSize(jpeg)), w, h, &frame, quality);
    DisposeHandle(jpeg);
    PicHandle smaller = PictClose(&pw);
    if (!smaller) return 0;
    if (GetHandleSize(smaller) >= GetHandleSize(*pic)) {
        KillPicture(smaller);
        return 0;
    }
    KillPicture(*pic);
    *pic = smaller;
    return 1;
}

int16_t compressPICT(PicHandle* pic) {
    int16_t setting = mainglobals.appshell.pictCompression;
    if (setting == kNoRecompression || !*pic) return 0;
    // The lossless setting keeps every picture as it is: a JPEG cannot hold it without loss.
    if (setting >= kCodecQualityMax) return 0;
    OSType codec = kRawCodec;
    int16_t quality = -1;
    if (!GetPICTCompression(*pic, &codec, &quality)) return 0;
    if ((codec == kPictJPEGCodec || codec == kTIFFCodec) && quality <= setting) return 0;
    return jpegpicture(pic, setting);
}

int16_t importimagedata(Handle data, OSType, PicHandle* out) {
    *out = nilhandle;
    if (!data || !HandleValid(data) || !HandlePtr(data)) return kErrNoImageImporter;
    PicHandle pic = nilhandle;
    OSErr err = ImageToPicture(HandlePtr(data), size_t(GetHandleSize(data)), &pic);
    if (err) return errorof(err);
    compressPICT(&pic);
    DisposeHandle(data);
    *out = pic;
    return 0;
}

int16_t gworldtopict(GWorldPtr world, PicHandle* out) {
    *out = PictFromWorld(world);
    return *out ? 0 : kErrNoMemory;
}

int16_t importpicturebytes(Handle data, OSType type, Handle* out) {
    *out = nilhandle;
    if (!data || !HandleValid(data) || !HandlePtr(data)) return kErrBadImage;
    const uint8_t* p = HandlePtr(data);
    const size_t size = size_t(GetHandleSize(data));
    const size_t at = PictFileOffset(p, size);
    if (at > 0 || type == FourCC("PICT") || PictValidate(p, size) == noErr) {
        if (PictValidate(p + at, size - at) != noErr) return kErrBadImage;
        if (at > 0) {
            std::memmove(HandlePtr(data), p + at, size - at);
            SetHandleSize(data, Size(size - at));
        }
        *out = data;
        return 0;
    }
    return importimagedata(data, type, out);
}
