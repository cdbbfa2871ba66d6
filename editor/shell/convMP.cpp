// Resource import from resource files into the project being built (see convMP.h).
#include "editor/shell/convMP.h"

#include "editor/shell/importMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/progressMP.h"
#include "editor/store/starMP.h"
#include "editor/store/transMP.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/commands/clipRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace pellamy {

namespace {

// Carries resources from an opened resource file into a project's records or into another resource
// file. getflags turns the user's choice into type masks in the shell globals, and initxres opens
// the source and remembers the home file; grabxres relies on both. It hands each chosen type to
// lowxres, which copies, converts and enters one resource at a time, and it saves the directory's
// counters only after the last type. restofile copies straight from the source to a destination
// file by the mask it is given, without converting. Calls that switch the current resource file go
// back to the home file afterwards.
constexpr ResType kSound = FourCC("snd "), kColourTable = FourCC("clut");
// None of these types has a bit of its own in kMaskTypes, so maskbit gives 13 for them and the
// mask alone would let them through with the other types; grabxres and restofile therefore ask
// nevercarried as well.
constexpr ResType kNeverCarried[] = {FourCC("BNDL"), FourCC("CODE"), FourCC("FREF"), FourCC("MENU"),
                                     FourCC("SIZE"), FourCC("WIND"), FourCC("vers")};
// The order grabxres stores the typed bits in.
constexpr ResType kGrabOrder[kMaskTypedBits] = {
    FourCC("XCMD"), FourCC("XFCN"), FourCC("xcmd"), FourCC("xfcn"), FourCC("xrtn"), FourCC("Xcmd"),
    FourCC("Xfcn"), FourCC("Xrtn"), FourCC("scpt"), FourCC("CURS"), FourCC("ICON"), FourCC("snd ")};
// A sound's format-1 head (format, one synthesizer, command count, one command) and format-2 head.
constexpr int32_t kSndHead1 = 20, kSndHead2 = 14;
constexpr uint16_t kBufferCmd = 0x8050;  // the sound command with the data-offset flag
constexpr int16_t kClutSize256 = 255;    // a colour table's count word for 256 colours
// The count follows the four-byte seed and the two-byte flags.
constexpr int32_t kClutCountAt = 6;
// The largest data fork read as a plain resource file: the format's data area and map.
constexpr int64_t kMaxResourceFile = 32 * 1024 * 1024;

EditorShellState& imp() {
    return editorglobals.shell;
}
ProjectContext* project() {
    return imp().importproject;
}

// Builds the word from single bytes, so stored (big-endian) data reads alike on any host: 0x00,
// 0xFF gives 255. The caller first makes sure that the handle holds at + 2 bytes.
int16_t be16(Handle h, int32_t at) {
    const uint8_t* p = HandlePtr(h) + at;
    return int16_t(p[0] << 8 | p[1]);
}
// Writes in host order, for an unpacked record. It goes through memcpy because the offsets used, 2
// and 6, are not multiples of four.
void wr32(Handle h, int32_t at, int32_t v) {
    std::memcpy(HandlePtr(h) + at, &v, 4);
}

// The helpers below pass on their caller's fn, so a failure names the outer method, while __LINE__
// is the place inside the helper.
#define CHECK(err, fn) checkerr(int16_t(err), "convMP", fn, __LINE__)

// savestar turns the record to the stored order itself.
void saverecord(Handle h, int32_t id, const char* fn) {
    CHECK(savestar(&project()->store, id, h), fn);
}
// The handle starts empty for getstar to fill. The result is unpacked and belongs to the caller,
// who hands it to storerecord to be packed, saved and freed.
Handle loadrecord(int32_t id, const char* fn) {
    Handle h = DebugNewHandle(0);
    if (!h) CHECK(memFullErr, fn);
    CHECK(getstar(project(), id, h), fn);
    CHECK(unpack(h), fn);
    return h;
}
void storerecord(Handle h, int32_t id, const char* fn) {
    CHECK(pack(h), fn);
    saverecord(h, id, fn);
    DebugDisposeHandle(h);
}

// Frees an unpacked resource record with its name and data, stopping at the first error.
void dumpxres(Handle object) {
    // The record refers to its name and data by handle id alone, so it is copied out first and
    // freed last; freeing it earlier would lose the ids.
    XresObject x;
    std::memcpy(&x, HandlePtr(object), sizeof x);
    if (DebugDisposeHandle(Handle{x.name})) return;
    if (DebugDisposeHandle(Handle{x.data})) return;
    DebugDisposeHandle(object);
}

}  // namespace

int16_t maskbit(ResType type) {
    // A typed bit is the index in kMaskTypes plus one: 'snd ' at index 2 gives bit 3, mask 0x0008.
    for (int16_t i = 0; i < kMaskTypedBits; i++)
        if (kMaskTypes[i] == type) return int16_t(i + 1);
    return 13;
}

bool nevercarried(ResType type) {
    for (ResType t : kNeverCarried)
        if (t == type) return true;
    return false;
}

void notemessage(int16_t list, int16_t item) {
    Str255 text, explanation = {0}, none = {0};
    messagetext(list, item, text);
    if (const void* at = text[0] ? std::memchr(text + 1, '\r', text[0]) : nullptr) {
        // The return's place counts from 1, as the text's length byte is at 0. For "Ab", a return
        // and "Cd" the length is 5 and k is 3: the explanation gets 5 - 3 = 2 bytes, the message k
        // - 1 = 2. The text is shortened last because its old length is needed for the
        // explanation.
        const int k = int(static_cast<const uint8_t*>(at) - text);
        explanation[0] = uint8_t(text[0] - k);
        std::memcpy(explanation + 1, text + k + 1, explanation[0]);
        text[0] = uint8_t(k - 1);
    }
    editorglobals.hooks.core.alert(kDialogIconNote, text, explanation, 1, none, none);
}

namespace {

std::string fourcc(ResType type) {
    Str255 t = {4, uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
    return romantext(t);
}

// The custom dialog: the three columns of check boxes as the rows of one list, the project's first,
// the separate file's, the shared project's, each in the order of the mask's bits 1 to 13. Its buttons
// are Defaults (restores the first state), Cancel and OK. 0 with the masks built from the boxes, 1 when
// cancelled.
int16_t customflags(int16_t preset) {
    EditorShellState& s = imp();
    ListDialog d;
    d.title = editortext(kCustomDialog, kCustomTitle);
    d.prompt = editortext(kCustomDialog, kCustomPrompt);
    d.onlyone = false;
    d.doubleclickok = false;
    for (int16_t column = 0; column < kChoiceColumns; column++) {
        const std::string where = editortext(kCustomDialog, int16_t(kCustomProject + column));
        for (int16_t bit = 1; bit <= kMaskTypedBits + 1; bit++) {
            const std::string type =
                bit <= kMaskTypedBits ? fourcc(kMaskTypes[bit - 1]) : editortext(kCustomDialog, kCustomOther);
            d.lines.push_back(where + type);
        }
    }
    d.count = 3;
    d.buttons[0] = editortext(kCustomDialog, kCustomDefaults);
    d.buttons[1] = editortext(kCustomDialog, kCustomCancel);
    d.buttons[2] = editortext(kCustomDialog, kCustomOK);
    // The boxes of a mask in a column: the list's rows are 1-based, 13 a column.
    auto rowsof = [](uint16_t mask, int16_t column, std::vector<int32_t>* rows) {
        for (int16_t bit = 1; bit <= kMaskTypedBits + 1; bit++)
            if (mask & (1u << bit)) rows->push_back(column * (kMaskTypedBits + 1) + bit);
    };
    std::vector<int32_t> first;
    // 0x1E0E has bits 1 to 3 and 9 to 12, which are the same rows in column 0. A preset adds bit
    // 13 of column 2, row 2 * 13 + 13 = 39.
    rowsof(kCustomProjectMask, 0, &first);
    if (preset) rowsof(kMaskOtherTypes, 2, &first);
    d.selected = first;
    while (true) {
        std::vector<int32_t> chosen;
        const int16_t item = RunListDialog(d, &chosen);
        // Defaults does not end the choice: the dialog runs again with the first state selected,
        // and the boxes changed meanwhile are dropped, as chosen is new in each round.
        if (item == kDialogItemListThird) {
            d.selected = first;
            continue;
        }
        if (item != kDialogItemDefault) return 1;
        uint16_t masks[kChoiceColumns] = {0, 0, 0};
        for (const int32_t row : chosen) {
            // Undoes the sum in rowsof: row 30 gives column 29 / 13 = 2 and bit 29 % 13 + 1 = 4,
            // 'XCMD' for the shared project. Without taking off one, row 13 would fall into column
            // 1.
            const int32_t column = (row - 1) / (kMaskTypedBits + 1),
                          bit = (row - 1) % (kMaskTypedBits + 1) + 1;
            if (column < kChoiceColumns) masks[column] = uint16_t(masks[column] | 1u << bit);
        }
        // The globals are written only on OK, so a cancel here leaves what getflags put in them.
        s.importmask = masks[0];
        s.importfilemask = masks[1];
        s.importsharedmask = masks[2];
        return 0;
    }
}

}  // namespace

int16_t getflags(int16_t preset) {
    EditorShellState& s = imp();
    // The presets go in before the dialog, so Import has nothing more to set. They stay after a
    // cancel too, so the masks count only when the result is 0. 0x1FCE has bits 1 to 3 and 6 to
    // 12, which leaves out 'XCMD' and 'XFCN' (bits 4 and 5).
    s.importmask = kPresetProjectMask;
    s.importfilemask = 0;
    s.importsharedmask = preset ? kMaskOtherTypes : 0;
    mySetThemeCursor(kThemeArrowCursor);
    // The choice: Custom, Cancel and the default Import, which takes the presets.
    ButtonDialog d;
    d.icon = kDialogIconNote;
    Str255 text, message, explanation;
    editorstring(kChoiceDialog, kChoicePrompt, text);
    splitmessage(text, message, explanation);
    d.prompt = romantext(message);
    d.explanation = romantext(explanation);
    d.title = editortext(kChoiceDialog, kChoiceTitle);
    d.count = 3;
    d.buttons[0] = editortext(kChoiceDialog, kChoiceCustom);
    d.buttons[1] = editortext(kChoiceDialog, kChoiceCancel);
    d.buttons[2] = editortext(kChoiceDialog, kChoiceImport);
    const int16_t item = RunButtonDialog(d);
    if (item == kDialogItemOther) return customflags(preset);
    return item == kDialogItemDefault ? 0 : 1;
}

int16_t readresources(const FSRef* file, std::vector<uint8_t>* bytes) {
    bytes->clear();
    // Only an error of the resource fork reaches the caller. From here on a data fork that cannot
    // be opened, read or used just leaves the bytes empty, with result 0.
    if (const OSErr err = FSReadResourceFork(file, bytes)) return err;
    if (!bytes->empty()) return 0;
    // No resource fork: the data fork, when it opens as resources.
    int16_t fork = 0;
    if (FSOpenFork(file, fsRdPerm, &fork) != noErr) return 0;
    int64_t size = 0;
    std::vector<uint8_t> data;
    // The size is checked before the buffer is made, and a short read is dropped whole, so that a
    // cut-off file is not taken for a complete one.
    if (FSGetForkSize(fork, &size) == noErr && size > 0 && size <= kMaxResourceFile) {
        data.resize(size_t(size));
        uint32_t got = 0;
        if (FSReadFork(fork, fsFromStart, 0, uint32_t(size), data.data(), &got) != noErr || got != size)
            data.clear();
    }
    FSCloseFork(fork);
    // Opening the bytes is a trial that shows whether they work as resources. The trial file is
    // closed at once and the current file put back, since opening one can change it.
    const ResFileRefNum current = CurResFile();
    ResFileRefNum refnum = -1;
    if (!data.empty() && OpenResourceBytes(data, &refnum) == noErr) {
        CloseResFile(refnum);
        *bytes = std::move(data);
    }
    if (current) UseResFile(current);
    return 0;
}

void initxres(ConstStr255Param name, int16_t vrefnum, int32_t dirid) {
    EditorShellState& s = imp();
    // Taken before the source is opened, because opening can change the current file; home()
    // returns to this one.
    s.importhomefile = CurResFile();
    char cname[256];
    // A Pascal string has its length in byte 0 and no closing zero. The longest, 255 bytes, just
    // fills the buffer once the zero is added.
    std::memcpy(cname, name + 1, name[0]);
    cname[name[0]] = 0;
    FSRef ref{};
    CHECK(FSMakeFSRef(vrefnum, dirid, cname, &ref), "initxres");
    std::vector<uint8_t> bytes;
    CHECK(readresources(&ref, &bytes), "initxres");
    ResFileRefNum refnum = -1;
    CHECK(OpenResourceBytes(bytes, &refnum), "initxres");
    s.importsourcefile = refnum;
    if (s.importhomefile) UseResFile(s.importhomefile);
}

// ---- one-deep calls on a file ----

namespace {
void home() {
    if (imp().importhomefile) UseResFile(imp().importhomefile);
}
}  // namespace

int16_t count1types(ResFileRefNum file) {
    UseResFile(file);
    // ResError is asked directly after UseResFile: when the switch failed, another file is still
    // current and its types would be counted instead.
    const int16_t n = ResError() ? 0 : int16_t(Get1ResourceTypes().size());
    home();
    return n;
}

int16_t count1resources(ResType type, ResFileRefNum file) {
    UseResFile(file);
    const int16_t n = ResError() ? 0 : Count1Resources(type);
    home();
    return n;
}

void get1indtype(ResType* type, int16_t index, ResFileRefNum file) {
    UseResFile(file);
    *type = 0;
    if (!ResError()) {
        const std::vector<ResType> types = Get1ResourceTypes();
        // An index below 1 or past the last type leaves the type 0, as a failed switch does.
        if (index >= 1 && size_t(index) <= types.size()) *type = types[size_t(index - 1)];
    }
    home();
}

Handle get1indresource(ResType type, int16_t index, ResFileRefNum file) {
    UseResFile(file);
    Handle h = ResError() ? nilhandle : Get1IndResource(type, index);
    home();
    return h;
}

Handle get1resource(ResType type, int16_t id, ResFileRefNum file) {
    UseResFile(file);
    Handle h = ResError() ? nilhandle : Get1Resource(type, id);
    home();
    return h;
}

// ---- storing into the project ----

int16_t sndformat1to2(Handle sound) {
    const int32_t size = int32_t(GetHandleSize(sound));
    if (size < kSndHead1) return -1;
    uint8_t* p = HandlePtr(sound);
    // The data moves 6 bytes towards the start before the new head is written, as its first bytes
    // would otherwise be overwritten or left behind; the ranges can overlap, hence memmove. The
    // handle shrinks last, or the final 6 bytes would be lost: 100 bytes become 94.
    std::memmove(p + kSndHead2, p + kSndHead1, size_t(size - kSndHead1));
    static constexpr uint8_t kHead[kSndHead2] = {
        0,
        2,  // format 2
        0,
        0,  // reference count
        0,
        1,  // one command
        uint8_t(kBufferCmd >> 8),
        uint8_t(kBufferCmd),
        0,
        0,  // the command, parameter 1
        0,
        0,
        0,
        uint8_t(kSndHead2)};  // parameter 2: the sound header's offset
    std::memcpy(p, kHead, sizeof kHead);
    DebugSetHandleSize(sound, size - (kSndHead1 - kSndHead2));
    return 0;
}

Handle newxresobject(ConstStr255Param name, Handle data) {
    Handle nameh = DebugNewHandle(0);
    Handle object = DebugNewHandleClear(sizeof(XresObject));
    if (!nameh || !object) {
        DebugDisposeHandle(nameh);
        DebugDisposeHandle(object);
        return nilhandle;
    }
    stringtohand(name, nameh);
    XresObject x{};
    x.kind = kXresKind;
    // The record keeps the ids of the handles, not copies of their contents, so the data now
    // belongs to it and dumpxres frees both with it.
    x.name = nameh.id;
    x.data = data.id;
    std::memcpy(HandlePtr(object), &x, sizeof x);
    return object;
}

void addxres(Handle object, ConstStr255Param name, int32_t resid, ResType type) {
    // A resource object is entered as every converted object is, in the resource directory.
    enterobject(object, name, resid, kResourceDirectory, type, "convMP", "addxres");
}

int16_t lowxres(ResType type) {
    const ResFileRefNum source = imp().importsourcefile;
    const int16_t count = count1resources(type, source);
    if (count == 0) return 0;
    Str255 title;
    editorstring(kProgressTitles, kTypeProgress, title);
    // The type's four characters go into places 2 to 5 of the title, so its length must reach 5
    // for them to show.
    if (title[0] < 5) title[0] = 5;
    for (int i = 0; i < 4; i++) title[2 + i] = uint8_t(type >> (24 - 8 * i));
    initprogress(0, count, title);
    bool skippedsound = false, failedcopy = false;
    for (int16_t index = 1; index <= count; index++) {
        // A cancel keeps the resources entered so far and shows neither of the notes below.
        if (kickprogress(index)) {
            dumprogress();
            return 1;
        }
        Handle res = get1indresource(type, index, source);
        if (!res) {
            failedcopy = true;
            continue;
        }
        if (type == kSound) {
            // A sound of fewer than 2 bytes has no format word; it counts as format 0 and is
            // skipped.
            const int16_t format = GetHandleSize(res) >= 2 ? be16(res, 0) : 0;
            if (format != 1 && format != 2) {
                DebugDisposeHandle(res);
                skippedsound = true;
                continue;
            }
        }
        int16_t resid = 0;
        Str255 name = {0};
        UseResFile(source);
        Get1IndResInfo(type, index, &resid, name);
        home();
        Handle data = res;
        // DebugHandToHand puts a handle to a copy into data, so res and data are separate
        // afterwards and res is freed on both paths.
        if (DebugHandToHand(&data) != noErr) {
            DebugDisposeHandle(res);
            failedcopy = true;
            continue;
        }
        DebugDisposeHandle(res);
        // The resource layer hands the bytes over as the file stores them, which is the order the
        // project keeps them in: only a format-1 sound and a colour table are reworked.
        if (type == kSound && be16(data, 0) == 1 && sndformat1to2(data)) {
            DebugDisposeHandle(data);
            skippedsound = true;
            continue;
        }
        Handle object = newxresobject(name, data);
        if (!object) {
            DebugDisposeHandle(data);
            failedcopy = true;
            continue;
        }
        if (type == kColourTable) {
            // Only tables of 256 colours are carried. The count is read while the data is still in
            // stored order, so this test must come before the swap. Other tables are dropped
            // without a note, and since the record already holds the data, dumpxres frees
            // everything.
            if (GetHandleSize(data) < kClutCountAt + 2 || be16(data, kClutCountAt) != kClutSize256 ||
                endianswapclut(HandlePtr(data), uint32_t(GetHandleSize(data)), 0)) {
                dumpxres(object);
                continue;
            }
            // cleanclut gets the table in host order, between the two swaps; the second brings
            // back the order the project keeps.
            cleanclut(data, resid);
            endianswapclut(HandlePtr(data), uint32_t(GetHandleSize(data)), 1);
        }
        addxres(object, name, resid, type);
    }
    dumprogress();
    if (skippedsound) notemessage(kImportErrors, kSoundSkipped);
    if (failedcopy) notemessage(kImportErrors, kCopyFailed);
    return 0;
}

int16_t grabxres() {
    static constexpr const char* fn = "grabxres";
    EditorShellState& s = imp();
    s.importnextid = kFirstObjectId;
    s.importentries = 0;
    for (ResType type : kGrabOrder)
        if (s.importmask & (1u << maskbit(type)))
            if (lowxres(type)) return 1;
    if (s.importmask & kMaskOtherTypes) {
        // Types with a bit of their own are passed over here: they were stored above or left out
        // by choice, and would otherwise be stored twice or against the mask.
        const int16_t n = count1types(s.importsourcefile);
        for (int16_t i = 1; i <= n; i++) {
            ResType type = 0;
            get1indtype(&type, i, s.importsourcefile);
            if (maskbit(type) != 13 || nevercarried(type)) continue;
            if (lowxres(type)) return 1;
        }
    }
    Handle dir = loadrecord(kResourceDirectory, fn);
    // The counters are final only after the last type, so the directory is loaded and saved once,
    // here.
    wr32(dir, 2, s.importentries);
    wr32(dir, 6, s.importnextid);
    storerecord(dir, kResourceDirectory, fn);
    return 0;
}

void restofile(uint16_t mask, ResFileRefNum destination) {
    EditorShellState& s = imp();
    const ResFileRefNum source = s.importsourcefile;
    const int16_t ntypes = count1types(source);
    for (int16_t t = 1; t <= ntypes; t++) {
        ResType type = 0;
        get1indtype(&type, t, source);
        // One test serves typed and other types: mask 0x2008 (bits 3 and 13) takes 'snd ' and the
        // types without a bit of their own, less those never carried.
        if (nevercarried(type) || !(mask & (1u << maskbit(type)))) continue;
        const int16_t count = count1resources(type, source);
        for (int16_t index = 1; index <= count; index++) {
            int16_t resid = 0;
            Str255 name = {0};
            UseResFile(source);
            const bool found = Get1IndResInfo(type, index, &resid, name);
            home();
            if (!found) continue;
            // A type and id the editor itself holds is left out with a note: its own resources are
            // compiled into it, so that its table is its resource file.
            Size ownsize = 0;
            if (GetAppResource(type, resid, &ownsize)) {
                // For 'CURS' 128 the parameter becomes "CURS 128". It must be set before
                // notemessage fetches the text.
                Str255 typetext = {4}, idtext;
                for (int i = 0; i < 4; i++) typetext[1 + i] = uint8_t(type >> (24 - 8 * i));
                // The message's parameter: the type, a space and the id.
                const int n = std::snprintf(reinterpret_cast<char*>(idtext + 1), 250, "%d", resid);
                idtext[0] = uint8_t(n);
                static constexpr uint8_t kSpace[2] = {1, ' '};
                appendstring(kSpace, typetext);
                appendstring(idtext, typetext);
                setmessageparam(typetext);
                notemessage(kEditorMessages, kOwnResourceClash);
                continue;
            }
            Handle data = get1indresource(type, index, source);
            if (!data) continue;
            UseResFile(destination);
            // A resource already in the destination gets the new data instead of a second entry;
            // the source's name is used only for an added one.
            if (Handle there = Get1Resource(type, resid)) {
                DebugDisposeHandle(there);
                Replace1ResourceData(data, type, resid);
            } else {
                AddResource(data, type, resid, name);
            }
            UpdateResFile(destination);
            home();
            DebugDisposeHandle(data);
        }
    }
}

}  // namespace pellamy
