// Scripted embedded objects: the 'Iota' and 'iota' handler sets, the making of `Iota` records from
// pictures and link records with their ids, the field-object messages, and the object index helpers.
#include "runtime/fieldext/iotaRT.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Controls.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/fieldextown.h"
#include "runtime/fieldext/linkRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/dimRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

// The bit of a stream request's destination kind that asks for the private object stream.
constexpr int16_t kStreamPrivate = 2;
// A legacy record's data is at least this long before it is read as one.
constexpr Size kLegacyMinimum = 10;
// The longest name a "newFieldObject" message carries.
constexpr size_t kMessageNameMax = 255;

bool startswith(Handle data, OSType signature) {
    return HandleIsLive(data) && GetHandleSize(data) >= Size(sizeof(IotaHeader)) &&
           OSType(peek32(HandlePtr(data), 0)) == signature;
}

// The record of an object whose data begins with the signature, copied out.
bool recordof(WEObjectReference object, OSType signature, IotaHeader* out) {
    const Handle data = WEGetObjectDataHandle(object);
    if (!startswith(data, signature)) return false;
    std::memcpy(out, HandlePtr(data), sizeof *out);
    return true;
}

// A handle of the text; nil when memory is short.
Handle textnewh(const std::string& text) {
    Handle h = DebugNewHandle(Size(text.size()));
    if (HandleIsLive(h) && !text.empty()) std::memcpy(HandlePtr(h), text.data(), text.size());
    return h;
}

std::string fourchars(OSType code) {
    const char c[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return std::string(c, 4);
}

// Each entry of the instance's object table but its end marker, in order.
template <class Visit> void eachobject(const WERec* r, Visit visit) {
    const int32_t n = int32_t(GetHandleSize(r->objectTable) / Size(sizeof(WEObjectEntry)));
    for (int32_t i = 0; i + 1 < n; i++) {
        WEObjectEntry e;
        std::memcpy(&e, HandlePtr(r->objectTable) + size_t(i) * sizeof e, sizeof e);
        visit(e);
    }
}

// The largest id of the 'Iota' and 'iota' objects of the instance, 0 when there is none.
int32_t largestid(WEReference we) {
    const WERec* r = _WERecOf(we);
    if (!r || !HandleIsLive(r->objectTable)) return 0;
    int32_t largest = 0;
    eachobject(r, [&](const WEObjectEntry& e) {
        const OSType type = WEGetObjectType(e.object);
        const Handle data = WEGetObjectDataHandle(e.object);
        if ((type == iotatype || type == legacyiotatype) && startswith(data, type))
            largest = std::max(largest, peek32(HandlePtr(data), offsetof(IotaHeader, objectid)));
    });
    return largest;
}

// The position an object being made will have: one more than the listed objects before its offset.
int32_t futureindex(const WEObjectDesc* d) {
    const WERec* r = _WERecOf(d->objectOwner);
    if (!r || !HandleIsLive(r->objectTable)) return 1;
    int32_t before = 0;
    eachobject(r, [&](const WEObjectEntry& e) {
        if (e.offset < d->objectOffset) before++;
    });
    return before + 1;
}

// "newFieldObject index, id, kind, name" to the receiving field, when one is set; a failed send is
// reported as a script error and the object stays.
void announce(const WEObjectDesc* d, const IotaHeader& rec) {
    const AppShellState& shell = mainglobals.appshell;
    if (mainglobals.fieldext.editorobjects) return;
    if (!HandleIsLive(shell.receivinglist) || !shell.receivingwindow) return;
    std::string name;
    const Handle n{rec.name};
    if (HandleIsLive(n))
        name.assign(reinterpret_cast<const char*>(HandlePtr(n)),
                    std::min(size_t(GetHandleSize(n)), kMessageNameMax));
    if (name.empty()) name = kUntitledObjectName;
    Handle values[4] = {textnewh(std::to_string(futureindex(d))), textnewh(std::to_string(rec.objectid)),
                        textnewh(fourchars(rec.subtype)), textnewh(name)};
    const uint8_t message[] = "\x0enewFieldObject";
    const int16_t result = spotsendvalues(kSendPlain, shell.receivinglist, shell.receivingindex, message,
                                          values, 4, shell.receivingwindow);
    for (Handle h : values)
        if (HandleIsLive(h)) DebugDisposeHandle(h);
    if (result > 0) doerror(result);
}

// Sizes a 'PICT' record to its picture's frame.
void sizetopicture(Handle picture, Point* size) {
    if (!HandleIsLive(picture)) return;
    Rect frame;
    QDGetPictureBounds(picture, &frame);
    size->v = int16_t(frame.bottom - frame.top);
    size->h = int16_t(frame.right - frame.left);
}

// Puts the bytes of `from` into `data` (whose old bytes go); `from` stays the caller's.
OSErr fillwith(Handle data, Handle from) {
    const Size n = HandleIsLive(from) ? GetHandleSize(from) : 0;
    DebugSetHandleSize(data, n);
    if (GetHandleSize(data) != n) return memFullErr;
    if (n > 0) std::memcpy(HandlePtr(data), HandlePtr(from), size_t(n));
    return noErr;
}

// The private object stream's form of a record: a deep copy, packed.
OSErr packedcopy(Handle record, bool legacy, Handle data) {
    Handle copy = record;
    if (int16_t err = legacy ? dupelegacyiota(&copy) : dupeiota(&copy)) return err;
    int16_t err = legacy ? packlegacyiota(copy) : packiota(copy);
    if (err == noErr) err = fillwith(data, copy);
    DebugDisposeHandle(copy);
    return err;
}

// The five handles of a record and then the record itself.
void releaserecord(Handle record) {
    IotaHeader rec;
    std::memcpy(&rec, HandlePtr(record), sizeof rec);
    if (rec.subtype == kIotaKindLink)
        releaselinkcontent(rec);
    else if (HandleIsLive(Handle{rec.data}))
        KillPicture(Handle{rec.data});
    dumprop(Handle{rec.userprops});
    dumpalt(Handle{rec.altdata});
    for (uint32_t h : {rec.script, rec.name})
        if (HandleIsLive(Handle{h})) DebugDisposeHandle(Handle{h});
    DebugDisposeHandle(record);
}

bool doubleclick(uint16_t modifiers) {
    return (modifiers & 1) != 0;
}

// The double click of an object: "doubleClickFieldObject index, id, kind" to the open field; taken.
bool senddoubleclick(WEObjectReference object, const IotaHeader& rec) {
    Handle values[2] = {textnewh(std::to_string(rec.objectid)), textnewh(fourchars(rec.subtype))};
    sendobjectclick("doubleClickFieldObject", object, values, 2);
    for (Handle h : values)
        if (HandleIsLive(h)) DebugDisposeHandle(h);
    return true;
}

// The dispose handler of a record of the signature: the record and its handles released.
OSErr disposerecord(WEObjectReference object, OSType signature) {
    const Handle data = WEGetObjectDataHandle(object);
    if (!startswith(data, signature)) return noErr;
    releaserecord(data);
    WESetObjectDataHandle(object, nilhandle);
    return MemError();
}

// The stream handler of an 'Iota' record, or an 'iota' one (`legacy`): a private stream gets the packed
// record; any other a picture's bytes under the picture flavour, and so does the image of an 'Iota'
// image link (its own bytes, whatever its type); anything else streams nothing.
OSErr streamrecord(int16_t destKind, OSType* flavour, Handle data, WEObjectReference object, bool legacy) {
    const OSType signature = legacy ? legacyiotatype : iotatype;
    IotaHeader rec;
    if (!recordof(object, signature, &rec)) return kErrAEEventNotHandled;
    if (destKind & kStreamPrivate) {
        *flavour = signature;
        return packedcopy(WEGetObjectDataHandle(object), legacy, data);
    }
    const bool imagelink = !legacy && rec.subtype == kIotaKindLink && GetLinkType(rec) == kLinkImage;
    if (rec.subtype == kIotaKindPicture || imagelink) {
        *flavour = kIotaKindPicture;
        return fillwith(data, Handle{rec.data});
    }
    return fillwith(data, nilhandle);
}

}  // namespace

// ---- installing ----

int16_t InstallIotaObject(WEReference we) {
    struct Row {
        OSType type;
        OSType selector;
        const void* proc;
    };
    // The handler fields are stored as the procedures' addresses.
    const WENewObjectProcPtr newiota = HandleNewIota, newlegacy = HandleNewLegacyIota;
    const WEDisposeObjectProcPtr freeiota = HandleDisposeIota, freelegacy = HandleDisposeLegacyIota;
    const WEDrawObjectProcPtr drawiota = HandleDrawIota, drawlegacy = HandleDrawLegacyIota;
    const WEClickObjectProcPtr clickiota = HandleClickIota, clicklegacy = HandleClickLegacyIota;
    const WEStreamObjectProcPtr streamiota = HandleStreamIota, streamlegacy = HandleStreamLegacyIota;
    const Row rows[] = {
        {iotatype, FourCC("new "), &newiota},           {iotatype, FourCC("free"), &freeiota},
        {iotatype, FourCC("draw"), &drawiota},          {iotatype, FourCC("clik"), &clickiota},
        {iotatype, FourCC("strm"), &streamiota},        {legacyiotatype, FourCC("new "), &newlegacy},
        {legacyiotatype, FourCC("free"), &freelegacy},  {legacyiotatype, FourCC("draw"), &drawlegacy},
        {legacyiotatype, FourCC("clik"), &clicklegacy}, {legacyiotatype, FourCC("strm"), &streamlegacy},
    };
    for (const Row& row : rows)
        if (OSErr err = WEInstallObjectHandler(row.type, row.selector, row.proc, we)) return err;
    return noErr;
}

// ---- 'Iota' ----

OSErr HandleNewIota(Point* size, WEObjectReference object) {
    WEObjectDesc* d = _WEObjectOf(object);
    if (!d || !HandleIsLive(d->objectData)) return noErr;
    const OSType type = d->objectType;
    if (type == iotatype) {
        // Re-created from the private object stream or from stored text: it keeps its id, and nothing
        // is announced.
        if (!startswith(d->objectData, iotatype) || unpackiota(d->objectData) != noErr)
            return kErrWENoSuchHandler;
        IotaHeader rec;
        std::memcpy(&rec, HandlePtr(d->objectData), sizeof rec);
        if (rec.subtype == kIotaKindPicture) sizetopicture(Handle{rec.data}, size);
        if (rec.subtype == kIotaKindLink) sizelink(rec, object, size);
        return noErr;
    }
    if (type != kIotaKindPicture && !islinktype(type)) return kErrWENoSuchHandler;
    Handle record = DebugNewHandleClear(Size(sizeof(IotaHeader)));
    Handle name = DebugNewHandle(0);
    if (!HandleIsLive(record) || !HandleIsLive(name)) {
        if (HandleIsLive(record)) DebugDisposeHandle(record);
        if (HandleIsLive(name)) DebugDisposeHandle(name);
        return memFullErr;
    }
    IotaHeader rec{};
    rec.type = iotatype;
    rec.name = name.id;
    if (type == kIotaKindPicture) {
        rec.subtype = kIotaKindPicture;
        rec.data = d->objectData.id;
    } else if (OSErr err = linkintoiota(type, d->objectData, &rec)) {
        DebugDisposeHandle(name);
        DebugDisposeHandle(record);
        return err;
    }
    rec.objectid = std::max(kFirstIotaId, largestid(d->objectOwner) + 1);
    std::memcpy(HandlePtr(record), &rec, sizeof rec);
    d->objectType = iotatype;
    d->objectData = record;
    // The record's handlers are those of 'Iota': the instance's own, else the shared ones.
    const WERec* r = _WERecOf(d->objectOwner);
    Handle table = r ? r->objectHandlerTable : nilhandle;
    int32_t index = _WELookupObjectType(iotatype, table);
    if (index < 0) {
        table = mainglobals.textengine.objecthandlers;
        index = _WELookupObjectType(iotatype, table);
    }
    d->handlerTable = index < 0 ? nilhandle : table;
    d->handlerIndex = index;
    if (rec.subtype == kIotaKindPicture) sizetopicture(Handle{rec.data}, size);
    if (rec.subtype == kIotaKindLink) sizelink(rec, object, size);
    announce(d, rec);
    return MemError();
}

OSErr HandleDisposeIota(WEObjectReference object) {
    return disposerecord(object, iotatype);
}

OSErr HandleDrawIota(const Rect* dest, WEObjectReference object) {
    IotaHeader rec;
    if (!recordof(object, iotatype, &rec)) return noErr;
    ObjectClip clip;
    Rect view = ownerview(object);
    // The editor clips an object to its text's view and its own rectangle.
    if (mainglobals.fieldext.editorobjects) SectRect(&view, dest, &view);
    if (!clip.begin(&view)) return noErr;
    OSErr err = noErr;
    if (rec.subtype == kIotaKindPicture) {
        if (HandleIsLive(Handle{rec.data})) DrawPicture(Handle{rec.data}, dest);
        if (textShouldBeGrayed()) GrayOutBox(dest);
    } else if (rec.subtype == kIotaKindLink) {
        err = drawlink(dest, object, rec);
    }
    clip.end();
    return err;
}

bool HandleClickIota(Point hit, uint16_t modifiers, uint32_t when, WEObjectReference object) {
    if (mainglobals.fieldext.editorobjects) return false;
    IotaHeader rec;
    if (!recordof(object, iotatype, &rec)) return false;
    if (rec.subtype == kIotaKindLink) return clicklink(hit, modifiers, when, object, rec);
    if (!doubleclick(modifiers)) return false;
    return senddoubleclick(object, rec);
}

OSErr HandleStreamIota(int16_t destKind, OSType* flavour, Handle data, WEObjectReference object) {
    return streamrecord(destKind, flavour, data, object, false);
}

// ---- 'iota' ----

OSErr HandleNewLegacyIota(Point* size, WEObjectReference object) {
    WEObjectDesc* d = _WEObjectOf(object);
    if (!d || !HandleIsLive(d->objectData) || GetHandleSize(d->objectData) < kLegacyMinimum ||
        OSType(peek32(HandlePtr(d->objectData), 0)) != legacyiotatype)
        return noErr;
    if (int16_t err = unpacklegacyiota(d->objectData)) return err;
    IotaHeader rec;
    std::memcpy(&rec, HandlePtr(d->objectData), sizeof rec);
    if (rec.subtype == kIotaKindPicture) sizetopicture(Handle{rec.data}, size);
    return noErr;
}

OSErr HandleDisposeLegacyIota(WEObjectReference object) {
    return disposerecord(object, legacyiotatype);
}

OSErr HandleDrawLegacyIota(const Rect* dest, WEObjectReference object) {
    IotaHeader rec;
    if (!recordof(object, legacyiotatype, &rec) || rec.subtype != kIotaKindPicture) return noErr;
    if (HandleIsLive(Handle{rec.data})) {
        ObjectClip clip;
        if (clip.begin(dest)) {
            DrawPicture(Handle{rec.data}, dest);
            clip.end();
        }
    }
    if (textShouldBeGrayed()) GrayOutBox(dest);
    return noErr;
}

bool HandleClickLegacyIota(Point, uint16_t modifiers, uint32_t, WEObjectReference object) {
    if (mainglobals.fieldext.editorobjects) return false;
    IotaHeader rec;
    if (!recordof(object, legacyiotatype, &rec) || !doubleclick(modifiers)) return false;
    return senddoubleclick(object, rec);
}

OSErr HandleStreamLegacyIota(int16_t destKind, OSType* flavour, Handle data, WEObjectReference object) {
    return streamrecord(destKind, flavour, data, object, true);
}

// ---- the object index helpers ----

int32_t WEGetObjectIndex(Handle data, WEReference we) {
    WEObjectReference object = 0;
    for (int32_t i = 1; WEGetObjectByIndex(we, i, &object); i++)
        if (object && WEGetObjectDataHandle(object).id == data.id) return i;
    return 0;
}

bool WEGetObjectByIndex(WEReference we, int32_t index, WEObjectReference* object) {
    *object = 0;
    const WERec* r = _WERecOf(we);
    if (!r || index < 1 || !HandleIsLive(r->objectTable)) return false;
    const int32_t n = int32_t(GetHandleSize(r->objectTable) / Size(sizeof(WEObjectEntry)));
    if (index > n) return false;
    WEObjectEntry e;
    std::memcpy(&e, HandlePtr(r->objectTable) + size_t(index - 1) * sizeof e, sizeof e);
    *object = e.object;
    return true;
}

int32_t WECountObjectUpToOffset(WEReference we, int32_t offset) {
    const WERec* r = _WERecOf(we);
    if (!r || !HandleIsLive(r->objectTable)) return 0;
    const int32_t n = int32_t(GetHandleSize(r->objectTable) / Size(sizeof(WEObjectEntry)));
    for (int32_t i = 0; i < n; i++) {
        WEObjectEntry e;
        std::memcpy(&e, HandlePtr(r->objectTable) + size_t(i) * sizeof e, sizeof e);
        if (e.offset >= offset) return i + 1;
    }
    return n;
}

// ---- shared with the picture and link handlers ----

bool textShouldBeGrayed() {
    if (mainglobals.fieldext.editorobjects || !mainglobals.appshell.autoDimText) return false;
    if (fieldextown().printingfield) return false;
    const DrawPass& pass = mainglobals.rendering.pass;
    SpotRecord spot;
    if (HandleIsLive(pass.drawlist) && pass.drawindex >= 0 &&
        getspotat(pass.drawlist, pass.drawindex, &spot) && !(spot.flags & spotflagautodim))
        return false;
    ControlRef root = 0;
    const WindowRef window = mainglobals.appshell.currwind.window;
    if (window && GetRootControl(window, &root) == noErr && root) return !IsControlActive(root);
    return mainglobals.appshell.inbackground != 0;
}

void dimfieldtextcolour(RGBColor* colour) {
    if (textShouldBeGrayed()) grayTextRGB(colour);
}

bool ObjectClip::begin(const Rect* within) {
    saved = NewRgn();
    work = NewRgn();
    if (!saved || !work) {
        if (saved) DisposeRgn(saved);
        if (work) DisposeRgn(work);
        saved = work = nilhandle;
        return false;
    }
    GetClip(saved);
    Rect area = *within;
    Rect interior;
    if (!mainglobals.fieldext.editorobjects) getinterior(&interior);
    if (!mainglobals.fieldext.editorobjects && !EmptyRect(&interior)) SectRect(&area, &interior, &area);
    RectRgn(work, &area);
    SectRgn(work, saved, work);
    SetClip(work);
    return true;
}

void ObjectClip::end() {
    if (!saved) return;
    SetClip(saved);
    DisposeRgn(saved);
    DisposeRgn(work);
    saved = work = nilhandle;
}

Rect ownerview(WEObjectReference object) {
    const WERec* r = _WERecOf(WEGetObjectOwner(object));
    if (!r) return Rect{-32768, -32768, 32767, 32767};
    auto clamp = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); };
    return Rect{clamp(r->viewBounds.top), clamp(r->viewBounds.left), clamp(r->viewBounds.bottom),
                clamp(r->viewBounds.right)};
}

void sendobjectclick(const char* message, WEObjectReference object, const Handle* more, int16_t morecount) {
    AppShellState& shell = mainglobals.appshell;
    const int32_t index = WEGetObjectIndex(WEGetObjectDataHandle(object), shell.openfieldtext);
    shell.objectclicks++;
    Handle values[8] = {textnewh(std::to_string(index))};
    int16_t count = 1;
    for (int16_t i = 0; i < morecount && count < 8; i++) values[count++] = more[i];
    Str255 name;
    name[0] = uint8_t(std::strlen(message));
    std::memcpy(name + 1, message, name[0]);
    shell.objectresult = spotsendvalues(kSendPlain, shell.openfieldlist, shell.openfield, name, values, count,
                                        mainglobals.rendering.live.field.window);
    if (HandleIsLive(values[0])) DebugDisposeHandle(values[0]);
}
