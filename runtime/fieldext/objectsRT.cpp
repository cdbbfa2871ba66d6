// Embedded pictures and TIFF images: their handler sets, the descent of a picture from its comments,
// and the image-file helpers.
#include "runtime/fieldext/objectsRT.h"
#include "runtime/fieldext/fieldextown.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/iotaRT.h"
#include "runtime/rendering/dimRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace {

constexpr uint8_t kDescentMark[4] = {0x72, 0x70, 0x78, 0xB7};
constexpr uint8_t kDescentLongMark[8] = {0x70, 0x89, 0x72, 0x47, 0x6A, 0x62, 0xAF, 0x68};
constexpr int16_t kDescentMinimum = 12, kDescentLongSize = 24;
// The picture data the editor needs at the least: more than a picture's size word and frame.
constexpr Size kPictureLeastData = 9;

// Puts the low byte first whatever the machine's byte order, then reads the result as signed:
// bytes 0x34 0x12 give 0x1234, and 0xFE 0xFF give -2.
int16_t little16(const uint8_t* p) {
    return int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}

// Plays the picture into the instance's port with the comment procedure installed and nothing drawn:
// the descent its comments give, 0 without one.
int16_t measuredescent(Handle picture, const Rect* frame, WEReference we) {
    // The current port is kept because the instance may draw in another one. SetPort(kept) at the
    // end gives it back to the caller.
    GrafPtr kept;
    GetPort(&kept);
    const WERec* r = _WERecOf(we);
    GrafPtr port = r && r->hostPort ? r->hostPort : kept;
    SetPort(port);
    CQDProcs own;
    GetPortGrafProcs(port, &own);
    // Only commentProc differs from the port's own procedures. The untouched copy in `own` goes
    // back after the picture has played, so later drawing in this port no longer reaches the
    // measuring procedure.
    CQDProcs measuring = own;
    measuring.commentProc = _WEProcessPictureComment;
    SetPortGrafProcs(port, &measuring);
    // Paired with ShowPen below; a way out between the two would leave the port's pen hidden.
    HidePen();
    // Nothing reaches the pixels: the clip is empty while the picture plays.
    RgnHandle clip = NewRgn(), none = NewRgn();
    if (clip && none) {
        GetClip(clip);
        SetClip(none);
    }
    // The comment procedure has no result, so the descent comes back through this shared field.
    // Clearing it first keeps a picture without a descent comment from answering the previous
    // picture's value.
    fieldextown().picturedescent = 0;
    DrawPicture(picture, frame);
    if (clip && none) SetClip(clip);
    if (clip) DisposeRgn(clip);
    if (none) DisposeRgn(none);
    ShowPen();
    SetPortGrafProcs(port, &own);
    SetPort(kept);
    return fieldextown().picturedescent;
}

}  // namespace

OSErr installobjecthandlers(WEReference we, std::initializer_list<OSType> types, WENewObjectProcPtr made,
                            WEDisposeObjectProcPtr freed, WEDrawObjectProcPtr drawn,
                            WEClickObjectProcPtr clicked) {
    // The handler fields are stored as the procedures' addresses.
    const struct {
        // `proc` points at this call's own parameters, so the rows are good only until the
        // function returns.
        OSType selector;
        const void* proc;
    } rows[] = {{FourCC("new "), &made},
                {FourCC("free"), &freed},
                {FourCC("draw"), &drawn},
                {FourCC("clik"), &clicked}};
    const size_t count = clicked ? 4 : 3;  // the click handler, last, only when given
    // Two types without a click handler make six registrations: "new " for both, then "free", then
    // "draw". An error ends the loop, and the handlers registered before it are not taken back
    // here.
    for (size_t i = 0; i < count; i++)
        for (OSType type : types)
            if (OSErr err = WEInstallObjectHandler(type, rows[i].selector, rows[i].proc, we)) return err;
    return noErr;
}

int16_t InstallPictureObject(WEReference we) {
    return installobjecthandlers(we, {FourCC("PICT")}, HandleNewPicture, HandleDisposePicture,
                                 HandleDrawPicture, HandleClickPicture);
}

int16_t InstallTIFFObject(WEReference we) {
    // No click procedure is passed, so `clicked` is null and "clik" is not registered for this
    // type.
    return installobjecthandlers(we, {kObjectTypeTIFF}, HandleNewTIFF, HandleDisposeTIFF, HandleDrawTIFF);
}

// Turns picture data into an Iota: the size comes from the picture's frame and the baseline from
// its comments, and HandleNewIota finishes the object. HandleNewTIFF ends here too, once it has
// converted its bytes.
OSErr HandleNewPicture(Point* size, WEObjectReference object) {
    WEObjectDesc* d = _WEObjectOf(object);
    if (!d) return noErr;
    // The editor refuses a picture without data, and one too short to be a picture.
    if (mainglobals.fieldext.editorobjects) {
        if (!HandleIsLive(d->objectData) || GetHandleSize(d->objectData) == 0) return kErrNoPictureData;
        // With a least size of 9, an empty handle has already answered kErrNoPictureData, 1 to 9
        // bytes are refused here, and 10 bytes pass.
        if (GetHandleSize(d->objectData) <= kPictureLeastData) return kErrWENoSuchHandler;
    }
    // Outside the editor missing data is no error: the object keeps its type, and *size is left as
    // the caller set it.
    if (!HandleIsLive(d->objectData)) return noErr;
    d->objectType = kIotaKindPicture;
    Rect frame;
    QDGetPictureBounds(d->objectData, &frame);
    // A frame with top 10, left 20, bottom 110 and right 220 gives v = 100 and h = 200.
    size->v = int16_t(frame.bottom - frame.top);
    size->h = int16_t(frame.right - frame.left);
    const int16_t descent = measuredescent(d->objectData, &frame, d->objectOwner);
    // Playing the picture runs drawing code, so the descriptor is looked up again before it is
    // written.
    d = _WEObjectOf(object);
    // The baseline is the descent negated: a descent of 12 is stored as -12, and no descent as 0.
    d->objectBaseline = int16_t(-descent);
    return HandleNewIota(size, object);
}

void _WEProcessPictureComment(int16_t kind, int16_t dataSize, Handle dataHandle) {
    // The handle must really hold the size the comment claims, since the tests below rely on
    // dataSize before reading at fixed offsets.
    if (!HandleIsLive(dataHandle) || GetHandleSize(dataHandle) < dataSize) return;
    const uint8_t* p = HandlePtr(dataHandle);
    // The 12-byte minimum covers the read of bytes 8 and 9. A picture with several matching
    // comments ends with the descent of the last one, as each overwrites the field.
    if (kind == kDescentCommentKind && dataSize >= kDescentMinimum &&
        std::memcmp(p, kDescentMark, sizeof kDescentMark) == 0 && p[4] == 0 && p[5] == 0)
        fieldextown().picturedescent = little16(p + 8);
    else if (kind == kDescentCommentLongKind && dataSize == kDescentLongSize &&
             std::memcmp(p + 16, kDescentLongMark, sizeof kDescentLongMark) == 0)
        fieldextown().picturedescent = little16(p + 4);
}

OSErr HandleNewTIFF(Point* size, WEObjectReference object) {
    WEObjectDesc* d = _WEObjectOf(object);
    if (!d || !HandleIsLive(d->objectData)) return noErr;
    // The original bytes are held apart because objectData is about to be replaced, and they are
    // disposed of only after that.
    const Handle bytes = d->objectData;
    // Bytes that are no TIFF file stay an invisible 'TIFF' object.
    if (ImageFormatOf(HandlePtr(bytes), size_t(GetHandleSize(bytes))) != ImageFormat::tiff) return noErr;
    PicHandle picture = nilhandle;
    // On an error the object still has its type and its bytes, as neither has been changed yet.
    if (OSErr err = ImageToPicture(HandlePtr(bytes), size_t(GetHandleSize(bytes)), &picture)) return err;
    // The picture is kept at the program's picture compression, as any imported image is.
    mainglobals.hooks.fieldpicture.compresspicture(&picture);
    d = _WEObjectOf(object);
    d->objectType = kIotaKindPicture;
    // The picture goes in before the old bytes are freed, so the descriptor does not point at a
    // disposed handle.
    d->objectData = picture;
    DebugDisposeHandle(bytes);
    return HandleNewPicture(size, object);
}

// The data is a picture, hence KillPicture; HandleDisposeTIFF frees plain bytes instead. Both then
// clear the object's handle, so a second call finds nothing to free.
OSErr HandleDisposePicture(WEObjectReference object) {
    const Handle data = WEGetObjectDataHandle(object);
    if (HandleIsLive(data)) KillPicture(data);
    WESetObjectDataHandle(object, nilhandle);
    return MemError();
}

OSErr HandleDisposeTIFF(WEObjectReference object) {
    const Handle data = WEGetObjectDataHandle(object);
    if (HandleIsLive(data)) DebugDisposeHandle(data);
    WESetObjectDataHandle(object, nilhandle);
    return MemError();
}

OSErr HandleDrawPicture(const Rect* dest, WEObjectReference object) {
    // The editor draws the picture as it is, unclipped.
    if (mainglobals.fieldext.editorobjects) {
        const Handle data = WEGetObjectDataHandle(object);
        if (HandleIsLive(data)) DrawPicture(data, dest);
        return noErr;
    }
    ObjectClip clip;
    // When begin answers false nothing is drawn, which is no error, and end() is not called.
    if (!clip.begin(dest)) return noErr;
    const Handle data = WEGetObjectDataHandle(object);
    if (HandleIsLive(data)) DrawPicture(data, dest);
    // The graying goes over the picture just drawn, so it must follow DrawPicture, and it comes
    // before clip.end().
    if (textShouldBeGrayed()) GrayOutBox(dest);
    clip.end();
    return noErr;
}

OSErr HandleDrawTIFF(const Rect*, WEObjectReference) {
    return noErr;
}

OSErr HandleStreamPicture(int16_t, OSType*, Handle, WEObjectReference) {
    return noErr;
}

bool HandleClickPicture(Point, uint16_t modifiers, uint32_t, WEObjectReference object) {
    // Bit 0 of the modifiers must be set for the click to be sent on. In the editor, or without
    // that bit, the answer is false and no message is sent.
    if (mainglobals.fieldext.editorobjects || !(modifiers & 1)) return false;
    sendobjectclick("doubleClickFieldObject", object, nullptr, 0);
    return true;
}

OSErr getimagebounds(Handle data, OSType, Rect* bounds) {
    if (!HandleIsLive(data)) return noErr;
    Ptr pixels = nullptr;
    int32_t width = 0, height = 0;
    // The whole image is decoded just to learn its width and height; the pixels are dropped at
    // once. The type argument is ignored.
    if (OSErr err = ImageDecode(HandlePtr(data), size_t(GetHandleSize(data)), &pixels, &width, &height))
        return err;
    DisposePtr(pixels);
    *bounds = Rect{0, 0, int16_t(height), int16_t(width)};
    return noErr;
}

OSErr drawimagedata(Handle data, OSType, const Rect* dest, RgnHandle clip) {
    if (!HandleIsLive(data)) return noErr;
    PicHandle picture = nilhandle;
    if (OSErr err = ImageToPicture(HandlePtr(data), size_t(GetHandleSize(data)), &picture)) return err;
    // `kept` stays nil when no clip is given or no region can be made. The image is then drawn
    // under the port's present clip, and there is nothing to restore.
    RgnHandle kept = clip ? NewRgn() : nilhandle;
    if (kept) {
        GetClip(kept);
        SetClip(clip);
    }
    // The result is held rather than returned at once, so that the clip is restored and the
    // temporary picture freed even when drawing fails.
    const OSErr err = DrawPictureChecked(picture, dest);
    if (kept) {
        SetClip(kept);
        DisposeRgn(kept);
    }
    KillPicture(picture);
    return err;
}
