// Converting a resource file into a project (see importMP.h).
#include "editor/shell/importMP.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/convMP.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/progressMP.h"
#include "editor/store/starMP.h"
#include "editor/store/transMP.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "runtime/filesystem/navRT.h"
#include "runtime/filesystem/newprojectRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

// A directory record is a 16-byte header (kind at 0, entry count at 2, next free id at 6, rack
// count at 14) followed by 6-byte rack references, so the third reference starts at 16 + 2 * 6 =
// 28.
constexpr uint32_t kLibHeader = 16, kRackRef = 6, kBookEntry = 16, kItemEntry = 42;
constexpr ResType kWind = FourCC("WIND"), kMenu = FourCC("MENU");
constexpr ResType kBrushes = FourCC("BRUS");
constexpr int16_t kEditorBrushes = 1000;
constexpr int16_t kBrushWords = 16;  // a brushes block begins with sixteen 16-bit numbers
// In a 'MENU' resource a key byte of 0x1B marks an item with a submenu. Its mark byte is then the
// submenu's id and no check mark.
constexpr uint8_t kAppleTitle = 0x14, kSubmenuKey = 0x1B;
// The window styles of the procIDs 0 to 3.
constexpr int16_t kWindowStyles[] = {1, 3, 4, 5};

// A macro, so that __LINE__ is the line of the failing call. The error is narrowed to 16 bits, and
// fn must name a string in scope.
#define CHECK(err, fn) checkerr(int16_t(err), "importMP", fn, __LINE__)

// Set by openimportwork and nil again at the end of convertresourcefile. The record helpers below
// may run only in between.
ProjectContext* project() {
    return editorglobals.shell.importproject;
}

// These accessors copy bytes because record fields can lie at offsets that are not multiples of
// their size, such as the 32-bit one at 2. They use the machine's byte order and fetch the block's
// address anew at each call, so they stay right after a resize. The caller makes the block large
// enough first.
void wr16(Handle h, int32_t at, int16_t v) {
    std::memcpy(HandlePtr(h) + at, &v, 2);
}
void wr32(Handle h, int32_t at, int32_t v) {
    std::memcpy(HandlePtr(h) + at, &v, 4);
}
int16_t rd16(Handle h, int32_t at) {
    int16_t v;
    std::memcpy(&v, HandlePtr(h) + at, 2);
    return v;
}
int32_t rd32(Handle h, int32_t at) {
    int32_t v;
    std::memcpy(&v, HandlePtr(h) + at, 4);
    return v;
}
// Resource data is big-endian, so be16 and be32 build values byte by byte and give the same result
// on any machine. They are for source resources; rd16 and rd32 are for unpacked records.
uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void putrect(Handle h, int32_t at, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    wr16(h, at, top);
    wr16(h, at + 2, left);
    wr16(h, at + 4, bottom);
    wr16(h, at + 6, right);
}
// New windows and projects step down and right with the untitled projects the File menu has made.
int16_t offset8() {
    return int16_t(kNewProjectStep * editorglobals.shell.untitledcount);
}

// A handle holding the string's bytes, or nil.
Handle namehandle(ConstStr255Param s) {
    Handle h = DebugNewHandle(0);
    if (h) stringtohand(s, h);
    return h;
}

// A copy of one of the editor's resources ('BRUS' 1000), as a new block: from the open resource files,
// else from the application's table; a block of its minimal form when neither has it.
Handle editorresource(ResType type, Size minimal) {
    Handle h = GetChainResource(type, kEditorBrushes);
    if (!h) h = GetAppResourceHandle(type, kEditorBrushes);
    if (!h) h = DebugNewHandleClear(minimal);
    return h;
}

// The store calls of one step, whose failures are fatal errors naming its module and function.
struct Step {
    // The two names are kept as pointers, so they must outlive the Step.
    const char* module;
    const char* function;
    void check(int err, int line) const { checkerr(int16_t(err), module, function, line); }
};

// savestar turns the record to the stored order itself.
void saverecord(Handle h, int32_t id, const Step& step) {
    step.check(savestar(&project()->store, id, h), __LINE__);
}
// Returns an unpacked record that belongs to the caller. A failure ends in the fatal error, so no
// caller tests the result. A changed record goes back through storerecord, which also disposes of
// it.
Handle loadrecord(int32_t id, const Step& step) {
    Handle h = DebugNewHandle(0);
    if (!h) step.check(memFullErr, __LINE__);
    step.check(getstar(project(), id, h), __LINE__);
    step.check(unpack(h), __LINE__);
    return h;
}
// Consumes the handle: after this call the caller must not touch it. Packing changes the block in
// place, so fields have to be written before.
void storerecord(Handle h, int32_t id, const Step& step) {
    step.check(pack(h), __LINE__);
    saverecord(h, id, step);
    DebugDisposeHandle(h);
}

}  // namespace

// enterobject raises the two counters in memory and leaves these fields of the record alone. This
// must therefore run once after the last object of a directory, before the counters are reset for
// the next.
void finishdirectory(int32_t dirid, const char* fn) {
    const Step step{"importMP", fn};
    Handle dir = loadrecord(dirid, step);
    wr32(dir, 2, editorglobals.shell.importentries);
    wr32(dir, 6, editorglobals.shell.importnextid);
    storerecord(dir, dirid, step);
}

void importworkname(StringPtr out) {
    editorstring(kImportErrors, kWorkFileName, out);
    // The fallback when the message list gives an empty string: a length byte of 11 and eleven
    // characters, 12 bytes in all.
    if (out[0] == 0)
        std::memcpy(out,
                    "\x0b"
                    "Import Work",
                    12);
}

// The order of the additions matters: the header goes in first and the four directories after it,
// because later code finds the directories by fixed record ids.
void addnewproj() {
    static constexpr const char* fn = "addnewproj";
    const int16_t d = offset8();
    Handle head = DebugNewHandleClear(sizeof(HeadObject));
    if (!head) CHECK(memFullErr, fn);
    wr16(head, 0, int16_t(RecordKind::head));
    // A rectangle 250 wide and 196 high, moved by d in both directions.
    putrect(head, 2, int16_t(60 + d), int16_t(40 + d), int16_t(256 + d), int16_t(290 + d));
    Handle script = newscript(0);
    // The paint patterns every new project starts with (the player's new projects take the same).
    Handle patterns = newprojectpatterns();
    Handle brushes = editorresource(kBrushes, kBrushWords * 2);
    if (!script || !patterns || !brushes) CHECK(memFullErr, fn);
    wr32(head, offsetof(HeadObject, script), int32_t(script.id));
    wr32(head, offsetof(HeadObject, patterns), int32_t(patterns.id));
    wr32(head, offsetof(HeadObject, brushes), int32_t(brushes.id));
    CHECK(pack(head), fn);
    int32_t id = 0;
    CHECK(addendianstar(project(), &id, head), fn);
    DebugDisposeHandle(head);
    // The cleared block already says no entries and no racks, so just the kind and the next free
    // id are written.
    for (int i = 0; i < 4; i++) {
        Handle dir = DebugNewHandleClear(kLibHeader);
        if (!dir) CHECK(memFullErr, fn);
        wr16(dir, 0, int16_t(RecordKind::lib));
        wr32(dir, 6, kFirstObjectId);
        CHECK(addendianstar(project(), &id, dir), fn);
        DebugDisposeHandle(dir);
    }
    editorglobals.shell.importnextid = kFirstObjectId;
}

void addutil(Handle object, ConstStr255Param name, int32_t objectid, int32_t dirid, ResType type) {
    enterobject(object, name, objectid, dirid, type, "importMP", "addutil");
}

// Stores the object as a record of its own, then appends an entry for it to the directory's last
// rack, starting a new rack when needed. The object is disposed of as soon as it is stored, so its
// name and id come in as arguments.
void enterobject(Handle object, ConstStr255Param name, int32_t objectid, int32_t dirid, ResType type,
                 const char* module, const char* function) {
    const Step step{module, function};
    EditorShellState& s = editorglobals.shell;
    step.check(pack(object), __LINE__);
    int32_t recid = 0;
    step.check(addendianstar(project(), &recid, object), __LINE__);
    DebugDisposeHandle(object);
    Handle dir = loadrecord(dirid, step);
    int16_t racks = rd16(dir, 14);
    // True for the first object and again whenever the last rack is full. It relies on
    // importentries counting this directory's entries, so the counter must be 0 when an empty
    // directory is begun.
    if (s.importentries % kRackEntries == 0) {
        Handle rack = DebugNewHandle(2);
        if (!rack) step.check(memFullErr, __LINE__);
        wr16(rack, 0, kRackKind);
        int32_t rackid = 0;
        step.check(addendianstar(project(), &rackid, rack), __LINE__);
        DebugDisposeHandle(rack);
        // With two racks present the new reference goes to 16 + 2 * 6 = 28 and the directory grows
        // to 34 bytes.
        const int32_t at = int32_t(kLibHeader + uint32_t(racks) * kRackRef);
        step.check(DebugSetHandleSize(dir, at + int32_t(kRackRef)), __LINE__);
        wr16(dir, at, 0);
        wr32(dir, at + 2, rackid);
        // Raised before the position of the last reference is worked out below, so that the entry
        // goes into the new rack.
        wr16(dir, 14, ++racks);
    }
    const int32_t last = int32_t(kLibHeader + uint32_t(racks - 1) * kRackRef);
    const int32_t rackid = rd32(dir, last + 2);
    Handle rack = loadrecord(rackid, step);
    // The rack's size is the place of the next entry: a 2-byte kind, then 16 bytes per entry, so
    // the third entry starts at 34.
    const int32_t end = int32_t(GetHandleSize(rack));
    step.check(DebugSetHandleSize(rack, end + int32_t(kBookEntry)), __LINE__);
    uint32_t key = 0;
    getkey(name, &key);
    // An entry holds the record id, the object id, the key made from the name, and the type, 4
    // bytes each.
    wr32(rack, end, recid);
    wr32(rack, end + 4, objectid);
    wr32(rack, end + 8, int32_t(key));
    wr32(rack, end + 12, int32_t(type));
    storerecord(rack, rackid, step);
    wr16(dir, last, int16_t(rd16(dir, last) + 1));
    storerecord(dir, dirid, step);
    s.importentries++;
    // Keeps the next free id above the highest one used: from 100, an object 128 raises it to 129,
    // while an object 5 leaves it at 100.
    if (objectid >= s.importnextid) s.importnextid = objectid + 1;
}

// Reads the fixed 'WIND' layout: bounds at 0, procID at 8, close box flag at 12, title at 18. The
// visible flag and the reference constant in between are not carried over.
Handle windfromresource(Handle wind) {
    constexpr int32_t kTitleAt = 18;
    const int32_t size = int32_t(GetHandleSize(wind));
    if (size < kTitleAt + 1) return nilhandle;
    const uint8_t* r = HandlePtr(wind);
    // The whole title must lie inside the block: a title of five characters needs at least 18 + 1
    // + 5 = 24 bytes.
    if (kTitleAt + 1 + r[kTitleAt] > size) return nilhandle;
    Str255 title;
    std::memcpy(title, r + kTitleAt, size_t(r[kTitleAt]) + 1);
    const int16_t top = int16_t(be16(r)), left = int16_t(be16(r + 2)), bottom = int16_t(be16(r + 4)),
                  right = int16_t(be16(r + 6));
    const uint16_t procid = be16(r + 8);
    const bool goaway = be16(r + 12) != 0;
    Handle w = DebugNewHandleClear(sizeof(WindObject));
    if (!w) return nilhandle;
    const int16_t d = offset8();
    wr16(w, 0, int16_t(RecordKind::wind));
    // procID 2, for example, gives style 4; a procID of 4 or more gives 0.
    wr16(w, 2, procid < 4 ? kWindowStyles[procid] : 0);
    wr32(w, 4, goaway ? 1 : 0);
    wr32(w, 16, kFirstObjectId);
    // The first rectangle is the window's own from the resource. The second, 256 wide and 196
    // high, is shifted by d and does not depend on the resource.
    putrect(w, 24, top, left, bottom, right);
    putrect(w, 32, int16_t(120 + d), int16_t(100 + d), int16_t(316 + d), int16_t(356 + d));
    Handle name = namehandle(title);
    Handle script = newscript(0);
    wr32(w, offsetof(WindObject, name), int32_t(name.id));
    wr32(w, offsetof(WindObject, script), int32_t(script.id));
    return w;
}

Handle menufromresource(Handle menu) {
    constexpr int32_t kFlagsAt = 10, kTitleAt = 14;
    const int32_t size = int32_t(GetHandleSize(menu));
    const uint8_t* r = HandlePtr(menu);
    // The length byte is read only once the size test has shown that it exists.
    if (size < kTitleAt + 1 || kTitleAt + 1 + r[kTitleAt] > size) return nilhandle;
    Str255 title;
    std::memcpy(title, r + kTitleAt, size_t(r[kTitleAt]) + 1);
    // The Apple menu's title is a single special character, replaced by a readable name. The
    // literal is split because "A" is a hex digit and would otherwise become part of the \x05
    // escape.
    if (title[0] == 1 && title[1] == kAppleTitle)
        std::memcpy(title,
                    "\x05"
                    "Apple",
                    6);
    // Bit 0 enables the whole menu and bit n the item n.
    const int32_t enable = int32_t(be32(r + kFlagsAt));
    Handle items = DebugNewHandle(0);
    Handle m = DebugNewHandleClear(sizeof(MenuObject));
    if (!items || !m) {
        DebugDisposeHandle(items);
        DebugDisposeHandle(m);
        return nilhandle;
    }
    // The items: a name, then icon, key, mark and style bytes; an empty name ends the list.
    int32_t at = kTitleAt + 1 + r[kTitleAt];
    int32_t flags = enable;
    // An item whose name or four trailing bytes would run past the end stops the loop, so a list
    // cut short yields the items that are complete.
    for (int32_t n = 0; at < size && r[at] != 0 && at + 1 + r[at] + 4 <= size; n++) {
        r = HandlePtr(menu);
        Str255 itemname;
        std::memcpy(itemname, r + at, size_t(r[at]) + 1);
        const uint8_t* tail = r + at + 1 + r[at];
        const uint8_t key = tail[1], mark = tail[2], style = tail[3];
        // Moves to the next item using the copied name's length: a name of four characters takes 1
        // + 4 + 4 = 9 bytes.
        at += 1 + itemname[0] + 4;
        // With 0xFFFFFFFB bit 2 is clear, so the second pass finds a 0 and item 2 alone is
        // disabled. The shift must stay signed: items past 31 then follow bit 31.
        flags >>= 1;  // item n+1's bit; copies of bit 31 come in from the top
        const int32_t count = int32_t(GetHandleSize(items));
        // When memory runs out the menu keeps the items converted so far.
        if (DebugSetHandleSize(items, count + int32_t(kItemEntry))) break;
        std::memset(HandlePtr(items) + count, 0, kItemEntry);
        const bool submenu = key == kSubmenuKey;
        // The low three bits are disabled (1), divider (2) and checked (4), with the style above
        // them: style 1 on a disabled item gives 8 + 1 = 9.
        int32_t itemflags = int32_t(style) << 3;
        if (!(flags & 1)) itemflags |= 1;
        if (itemname[0] && itemname[1] == '-') itemflags |= 2;
        if (mark && !submenu) itemflags |= 4;
        wr16(items, count, submenu ? 0 : key);
        // Items are numbered in menu order from the first object id, without gaps.
        wr32(items, count + 2, kFirstObjectId + n);
        wr32(items, count + 10, itemflags);
        Handle name = namehandle(itemname);
        Handle script = newscript(kScriptMenuItem);
        wr32(items, count + offsetof(MenuItemEntry, name), int32_t(name.id));
        wr32(items, count + offsetof(MenuItemEntry, script), int32_t(script.id));
    }
    const int16_t d = offset8();
    wr16(m, 0, int16_t(RecordKind::menu));
    wr32(m, offsetof(MenuObject, flags), (enable & 1) ? 0 : menudisabled);
    putrect(m, 6, int16_t(120 + d), int16_t(100 + d), int16_t(316 + d), int16_t(326 + d));
    Handle name = namehandle(title);
    Handle script = newscript(0);
    wr32(m, offsetof(MenuObject, name), int32_t(name.id));
    wr32(m, offsetof(MenuObject, script), int32_t(script.id));
    // The menu object refers to the item block by its id, so the block is not disposed of here.
    wr32(m, offsetof(MenuObject, items), int32_t(items.id));
    return m;
}

void importname(ConstStr255Param source, StringPtr out) {
    int dot = 0;
    for (int i = source[0]; i >= 1; i--)
        if (source[i] == '.') {
            // The search runs from the right, so the last dot counts, and its position becomes the
            // new length: "My.Game.rsrc" becomes "My.Game.tv45", and "Stack" becomes "Stack.tv45".
            dot = i;
            break;
        }
    std::memcpy(out, source, size_t(source[0]) + 1);
    if (dot)
        out[0] = uint8_t(dot);
    else if (out[0] < 255)
        out[++out[0]] = '.';
    static constexpr uint8_t kExtension[] = {4, 't', 'v', '4', '5'};
    appendstring(kExtension, out);
}

namespace {

// Takes exactly the counted bytes, without changing their encoding.
std::string cname(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Converts every resource of a type ('WIND' or 'MENU') into directory `dirid`: 1 when cancelled.
int16_t grabobjects(ResType type, int16_t progress, int32_t dirid, const char* fn) {
    EditorShellState& s = editorglobals.shell;
    // The counters are shared by all directories, so each type starts them afresh for its own.
    s.importentries = 0;
    s.importnextid = kFirstObjectId;
    const int16_t count = count1resources(type, s.importsourcefile);
    if (count > 0) {
        Str255 title;
        editorstring(kProgressTitles, progress, title);
        initprogress(0, count, title);
        for (int16_t i = 1; i <= count; i++) {
            // A cancel leaves the directory's counters unwritten, which does no harm because the
            // caller deletes the work file.
            if (kickprogress(i)) {
                dumprogress();
                return 1;
            }
            Handle res = get1indresource(type, i, s.importsourcefile);
            if (!res) continue;
            int16_t resid = 0;
            Str255 resname = {0};
            // Get1IndResInfo looks in the current resource file, so the source is made current for
            // the call and the home file put back after it.
            UseResFile(s.importsourcefile);
            Get1IndResInfo(type, i, &resid, resname);
            if (s.importhomefile) UseResFile(s.importhomefile);
            Handle object = type == kWind ? windfromresource(res) : menufromresource(res);
            int32_t objectid = resid;
            // A menu is entered under the id in its first two bytes, which can differ from the
            // resource's id; a window keeps the resource id.
            if (type == kMenu && GetHandleSize(res) >= 2) objectid = int16_t(be16(HandlePtr(res)));
            DebugDisposeHandle(res);
            if (!object) continue;
            Str255 name;
            // The name is read back from the finished object, so a replaced title such as "Apple"
            // is also the one in the directory.
            const int32_t nameh = rd32(object, type == kWind ? int32_t(offsetof(WindObject, name))
                                                             : int32_t(offsetof(MenuObject, name)));
            handtostring(Handle{uint32_t(nameh)}, name);
            addutil(object, name, objectid, dirid, type);
        }
        dumprogress();
    }
    // Also reached when the file has no resource of the type, so an empty directory gets its
    // counters too.
    finishdirectory(dirid, fn);
    return 0;
}

}  // namespace

void openimportwork(int16_t vrefnum, int32_t dirid, const char* fn) {
    Str255 work;
    importworkname(work);
    // The result is ignored because usually there is no old work file to delete.
    deletestar(vrefnum, dirid, work);
    CHECK(createstar(vrefnum, dirid, work), fn);
    FSRef workref{};
    CHECK(FSMakeFSRef(vrefnum, dirid, cname(work).c_str(), &workref), fn);
    // Read first so that setting the type and creator keeps the other Finder information.
    FileInfo info{};
    FSGetFinderInfo(&workref, &info);
    info.fileType = kProjectFileType;
    info.fileCreator = kProjectFileCreator;
    CHECK(FSSetFinderInfo(&workref, &info), fn);
    auto* ctx = new ProjectContext{};
    // Must be set before addnewproj, which reaches the project through this global.
    // convertresourcefile deletes the context.
    editorglobals.shell.importproject = ctx;
    CHECK(openstar(vrefnum, dirid, work, ctx), fn);
    addnewproj();
}

// Works in three stages: tests that can refuse without having made anything, the conversion into
// the work file, and the exchange of the work file for the named one.
int16_t convertresourcefile(int16_t srcvol, int32_t srcdir, ConstStr255Param srcname, int16_t dstvol,
                            int32_t dstdir, ConstStr255Param name) {
    static constexpr const char* fn = "import";
    EditorShellState& s = editorglobals.shell;
    FSRef source{};
    if (FSMakeFSRef(srcvol, srcdir, cname(srcname).c_str(), &source)) return 1;
    std::vector<uint8_t> fork;
    if (readresources(&source, &fork)) return 1;
    if (fork.empty()) {
        notemessage(kImportErrors, kEmptyFork);
        return 1;
    }
    // A damaged map is refused before anything is made.
    const ResFileRefNum current = CurResFile();
    ResFileRefNum check = -1;
    if (OpenResourceBytes(fork, &check) != noErr) {
        notemessage(kImportErrors, kDamagedFork);
        return 1;
    }
    CloseResFile(check);
    // Opening a resource file makes it the current one, so the file that was current before the
    // test is restored.
    if (current) UseResFile(current);
    if (FSVolumeIsLocked(dstvol)) {
        notemessage(kImportErrors, kVolumeLocked);
        return 1;
    }
    uint64_t freebytes = 0;
    if (FSGetVolumeFreeBytes(dstvol, &freebytes)) return 1;
    if (freebytes < fork.size()) {
        notemessage(kImportErrors, kNoRoom);
        return 1;
    }
    if (getflags(0)) return 1;

    openimportwork(dstvol, dstdir, fn);
    ProjectContext* ctx = s.importproject;
    Str255 work;
    importworkname(work);

    initxres(srcname, srcvol, srcdir);
    // After a cancel the remaining steps are skipped but control still runs down to the closing
    // code, so the source and the store are closed either way.
    bool cancelled = grabxres() != 0;
    if (!cancelled) cancelled = grabobjects(kWind, kWindowProgress, kWindowDirectory, "grabwind") != 0;
    if (!cancelled) cancelled = grabobjects(kMenu, kMenuProgress, kMenuDirectory, "grabmenu") != 0;
    // The shared project's resource file, open since start-up.
    if (!cancelled && s.importsharedmask && s.sharedresfile) restofile(s.importsharedmask, s.sharedresfile);
    // The copies go into a second file beside the project: for "Game.tv45" it is "Game.tv45.rsrc".
    if (!cancelled && s.importfilemask) {
        Str255 other;
        std::memcpy(other, name, size_t(name[0]) + 1);
        static constexpr uint8_t kRsrc[] = {5, '.', 'r', 's', 'r', 'c'};
        appendstring(kRsrc, other);
        FSRef ref{};
        FSDeleteFile(dstvol, dstdir, cname(other).c_str());
        ResFileRefNum dest = -1;
        // These calls return 0 on success, and each runs only if the one before it succeeded.
        // Otherwise the copies are left out and the conversion goes on.
        if (!FSCreateFile(dstvol, dstdir, cname(other).c_str(), kNewStoreType, kNewStoreType, &ref) &&
            !FSCreateResourceFork(&ref) && !FSOpenResourceFile(&ref, fsRdWrPerm, &dest)) {
            restofile(s.importfilemask, dest);
            CloseResFile(dest);
        }
        if (s.importhomefile) UseResFile(s.importhomefile);
    }
    CloseResFile(s.importsourcefile);
    // Asked directly after the close, since the next resource call would overwrite the error.
    CHECK(ResError(), "closexres");
    s.importsourcefile = 0;
    if (s.importhomefile) UseResFile(s.importhomefile);
    // A cancelled store is not flushed because its file is deleted below, but it must still be
    // closed first.
    if (!cancelled) CHECK(flushstar(ctx), fn);
    CHECK(closestar(ctx), fn);
    delete ctx;
    s.importproject = nullptr;
    if (cancelled) {
        deletestar(dstvol, dstdir, work);
        return 1;
    }
    // An earlier project of this name stays on disk until the new one is flushed and closed, so a
    // cancel leaves it untouched.
    FSDeleteFile(dstvol, dstdir, cname(name).c_str());
    FSRef workref{};
    CHECK(FSMakeFSRef(dstvol, dstdir, cname(work).c_str(), &workref), fn);
    std::string path;
    CHECK(FSRefMakePath(&workref, &path), fn);
    // Keeps the folder with its slash and changes the last part: "/Disk/Import Work" becomes
    // "/Disk/Game.tv45".
    const std::string target = path.substr(0, path.rfind('/') + 1) + cname(name);
    CHECK(FSRenamePath(path.c_str(), target.c_str()), fn);
    return 0;
}

int16_t askimportplace(StringPtr name, int16_t* vrefnum, int32_t* dirid) {
    Str255 prompt;
    editorstring(kImportErrors, kImportPrompt, prompt);
    *vrefnum = 0;
    *dirid = 0;
    uint8_t replacing = 0;
    // The folder id was set to 0 above, so a dialog that returns without choosing a folder counts
    // as a cancel.
    if (myNavPutDialog(prompt, name, kProjectFileType, kProjectFileCreator, vrefnum, dirid, &replacing) ||
        *dirid == 0)
        return 1;
    FSRef ref{};
    // The reference can be made only if something of that name exists, so a new name goes straight
    // on to desterr.
    if (!FSMakeFSRef(*vrefnum, *dirid, cname(name).c_str(), &ref) && FSRefIsFolder(&ref)) {
        showmessagewith(kNameIsFolder, name);
        return 1;
    }
    // A file of that name is replaced only when it is a project that is not open.
    return desterr(*vrefnum, *dirid, name) ? 1 : 0;
}

int16_t import(int16_t* vrefnum, int32_t* dirid, StringPtr name) {
    Str255 chosen;
    // The chosen name has its own buffer because the arguments must still name the source during
    // the conversion. They are overwritten only after it succeeds, so on a return of 1 the
    // caller's values are unchanged.
    importname(name, chosen);
    int16_t dstvol = 0;
    int32_t dstdir = 0;
    if (askimportplace(chosen, &dstvol, &dstdir)) return 1;
    if (convertresourcefile(*vrefnum, *dirid, name, dstvol, dstdir, chosen)) return 1;
    *vrefnum = dstvol;
    *dirid = dstdir;
    std::memcpy(name, chosen, size_t(chosen[0]) + 1);
    return 0;
}

}  // namespace pellamy
