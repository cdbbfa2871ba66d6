// The import command (see importclutRT.h): the picture of each source, its colours and the new
// 'clut' resource.
#include "runtime/picturesio/importclutRT.h"

#include "platform/files/Files.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/resources/ResourceFiles.h"
#include "runtime/commands/newRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setpictRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Turns the colours a picture paints into a colour table and stores that table as a new resource
// record in a project. importclut walks the statement's atoms from left to right. Its helpers
// report how many atoms they read, and that count moves the cursor on. The picture handle from
// readsource goes to extractclut, and the table from there goes to addres, so each must be
// released once along the way. Bad statements come back as error codes, while a source without a
// usable picture sets the result and returns 0. The store is reached through getvir and putvir
// pairs, and a change ends with flushstar.
constexpr OSType kPictType = FourCC("PICT");
constexpr OSType kClutType = FourCC("clut");
constexpr char kModule[] = "importclutRT";
// Adding a resource asks the memory for this many times the data's size.
constexpr int32_t kAddResFactor = 3;
// The lowest id a new resource takes.
constexpr int32_t kFirstResourceId = 128;
// The picture's frame inside its bytes (after the size word), and the largest side it is drawn at to
// collect its colours: a larger picture is drawn scaled down, which keeps its colours.
constexpr size_t kPictFrameAt = 2;
// With both sides held to 1024, one 32-bit drawing takes at most 1024 * 1024 * 4 bytes, 4 MB, and
// extractclut keeps two of them at once.
constexpr int32_t kCollectSide = 1024;

// Callers return this value directly: the 0 tells the interpreter that no script error arose, and
// the message is left in the result.
int16_t result(int16_t item) {
    putresultitem(item);
    return 0;
}

// The value of the expression at the atom as a whole number (*isnumber) or a short string.
int16_t readvalue(HierSlot* context, Atom* a, const uint8_t* script, Handle vars, int32_t* used,
                  bool* isnumber, int32_t* number, Str255 text) {
    fred v{};
    if (int16_t err = expression(context, a, script, vars, used, &v)) return err;
    *isnumber = fredtolong(&v, number) == 0;
    // The text is made even when the value is a number, so 200 gives both the number 200 and the
    // string "200". The caller decides which of the two counts.
    const int16_t err = fredtostring(&v, text);
    disposfred(&v);
    return err;
}

// The text of the expression at the atom (MacRoman bytes).
int16_t readtext(HierSlot* context, Atom* a, const uint8_t* script, Handle vars, int32_t* used,
                 std::string* out) {
    Handle h{};
    if (int16_t err = expressiontext(context, a, script, vars, used, &h)) return err;
    *out = handletext(h);
    // The text already sits in the caller's string, so the handle can go here and no caller has to
    // free it.
    DebugDisposeHandle(h);
    return 0;
}

// "it" takes the number, or empty when `empty`.
int16_t setit(Handle vars, int32_t n, bool empty) {
    VarRecord it{};
    getitvars(vars, &it);
    fred* cell = HandleIsLive(it.cell) ? handfred(it.cell) : nullptr;
    if (!cell) return kErrNoMemory;
    fred v{};
    const int16_t err =
        empty ? stringtonewfred(reinterpret_cast<const uint8_t*>(""), &v) : longtonewfred(n, &v);
    // The new value is built before the variable's cell is touched, so a failure here leaves "it"
    // as it was.
    if (err) return err;
    fredtofred(&v, cell);
    disposfred(&v);
    return 0;
}

// Can be nil, which is why chainpicture and addres test the project before they use it.
ProjectContext* currentproject() {
    return mainglobals.appshell.currwind.path;
}

// The picture of a picture or image file: nil with *item the result message when there is none.
Handle filepicture(const std::string& path, int16_t* item) {
    *item = kResultNoPicture;
    Handle named = DebugNewHandle(Size(path.size()));
    if (!validhandle(named)) return nilhandle;
    std::memcpy(HandlePtr(named), path.data(), path.size());
    std::string posix;
    const bool placed = picturefilepath(named, &posix);
    DebugDisposeHandle(named);
    FSRef ref;
    Boolean folder = false;
    // A path that cannot be placed, does not exist or names a folder keeps the message that there
    // is no picture. Past this test the file exists, so later failures, short memory included,
    // answer that it cannot be opened.
    if (!placed || FSPathMakeRef(posix.c_str(), &ref, &folder) != noErr || folder) return nilhandle;
    *item = kResultCannotOpen;
    std::vector<uint8_t> bytes;
    if (FSReadWholeFile(posix, kPictMaxFileBytes, &bytes) != noErr) return nilhandle;
    Handle data = DebugNewHandle(Size(bytes.size()));
    if (!validhandle(data)) return nilhandle;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(HandlePtr(data), bytes.data(), bytes.size());
    FileInfo info{};
    // Finder info that cannot be read is no failure: the import then goes on with type 0.
    const OSType type = FSGetFinderInfo(&ref, &info) == noErr ? info.fileType : OSType(0);
    Handle picture{};
    // On failure the data still belongs to this function and is disposed below; on success only
    // the picture handle is passed on.
    if (importpicturebytes(data, type, &picture) != 0) {
        DebugDisposeHandle(data);
        return nilhandle;
    }
    return picture;
}

// The 'PICT' resource of the open resource files, the current project's fork joined to them (read
// only) when it is not yet.
Handle chainpicture(ConstStr255Param name, int16_t id) {
    ProjectContext* project = currentproject();
    if (project) joinresources(project);
    // A Pascal string's first byte is its length, so an empty name means the lookup goes by id.
    return name[0] ? GetChainNamedResource(kPictType, name) : GetChainResource(kPictType, id);
}

// A copy of the picture data a spot holds itself (none for a picture kept as a file path).
Handle spotpicture(const ObjectDescriptor& desc) {
    SpotRecord s;
    if (!getspotat(desc.spotlist, desc.spotindex, &s)) return nilhandle;
    const Handle list = spotpictalt(&s);
    if (!validhandle(list)) return nilhandle;
    Handle data = GetPictDataHandle(list);
    if (!validhandle(data) || GetHandleSize(data) == 0) return nilhandle;
    // The command disposes the picture it is given, and normalframe may write into its bytes.
    // Working on a duplicate keeps both away from the data the spot still holds.
    Handle copy = data;
    return DebugHandToHand(&copy) == noErr ? copy : nilhandle;
}

// The source at the atom (word 3): 0 with *picture (nil: *item says why) and *used, or an error.
int16_t readsource(HierSlot* context, Atom* a, const uint8_t* script, Handle vars, int32_t* used,
                   Handle* picture, int16_t* item) {
    *picture = nilhandle;
    *item = kResultNoPicture;
    int32_t n = 0;
    // Each branch sets the count of atoms it read, its own keyword included, so the caller can go
    // on with the atom after the source.
    if (a->id == atom_file) {
        std::string path;
        if (int16_t err = readtext(context, a + 1, script, vars, &n, &path)) return err;
        *used = 1 + n;
        *picture = filepicture(path, item);
        return 0;
    }
    if (a->id == atom_resource) {
        bool isnumber = false;
        int32_t number = 0;
        Str255 name{};
        if (int16_t err = readvalue(context, a + 1, script, vars, &n, &isnumber, &number, name)) return err;
        // Example with expressions of one atom each: in resource "Art" of file "x" this points at
        // "of", two atoms on. Stepping over "of", "file" and the path makes the count 5.
        Atom* at = a + 1 + n;
        // The number's text must not act as a name: "resource 200" means id 200, not a resource
        // that is called "200".
        if (isnumber) name[0] = 0;
        if (at->id == atom_of || at->id == atom_in) {
            at++;
            if (at->id == atom_file) at++;
            std::string path;
            if (int16_t err = readtext(context, at, script, vars, &n, &path)) return err;
            at += n;
            *picture = forkpicture(currentproject(), path, name, int16_t(number));
        } else {
            *picture = chainpicture(name, int16_t(number));
        }
        *used = int32_t(at - a);
        return 0;
    }
    // The second atom is looked at only after "the". Anything else that starts with "the" falls
    // through to the object scan below.
    const bool the = a->id == atom_the && a[1].id == atom_clipboard;
    if (the || a->id == atom_clipboard) {
        // No picture on the clipboard is no error; a clipboard that is not there is.
        *used = the ? 2 : 1;
        Handle h{};
        const int16_t err = clipboardseam().GetScrapFlavor(kPictType, &h);
        if (err == 0 && validhandle(h) && GetHandleSize(h) > 0) {
            *picture = h;
            return 0;
        }
        // A flavour that came back empty is freed. With err 0 it then ends like a missing one: the
        // picture stays nil and the item still says that none was found.
        if (validhandle(h)) DebugDisposeHandle(h);
        return err == kErrNoScrapFlavor ? int16_t(0) : err;
    }
    ObjectDescriptor desc{};
    if (int16_t err = scanobj(context, a, script, vars, &n, &desc)) return err;
    const bool spot = desc.kind == kObjectSpot;
    // The copy is made while the descriptor is still held. The error for an object that is no spot
    // waits until after writeobj, so that each successful scanobj is paired with it.
    if (spot) *picture = spotpicture(desc);
    writeobj(&desc);
    if (!spot) return kErrNotASpot;
    *used = n;
    return 0;
}

// The picture's frame, read from its bytes and made the right way round.
Rect normalframe(PicHandle picture) {
    Rect r{};
    // The size word and the four frame words need 10 bytes. Shorter data gives an all-zero
    // rectangle and is not written to.
    if (GetHandleSize(picture) < Size(kPictFrameAt + 8)) return r;
    uint8_t* p = HandlePtr(picture) + kPictFrameAt;
    // The frame's words are big-endian and signed, in the order top, left, bottom, right. The
    // bytes 00 14 read as 20.
    auto word = [&](int i) { return int16_t(uint16_t(p[2 * i]) << 8 | p[2 * i + 1]); };
    auto put = [&](int i, int16_t v) {
        p[2 * i] = uint8_t(uint16_t(v) >> 8);
        p[2 * i + 1] = uint8_t(v);
    };
    r = Rect{word(0), word(1), word(2), word(3)};
    if (r.right < r.left) put(1, r.left = r.right);
    if (r.bottom < r.top) put(0, r.top = r.bottom);
    return r;
}

}  // namespace

CTabHandle extractclut(PicHandle picture) {
    // The bytes can come from any file or clipboard, so their structure is checked before
    // QuickDraw is asked to play them.
    if (!validhandle(picture) || PictValidate(HandlePtr(picture), size_t(GetHandleSize(picture))) != noErr)
        return nilhandle;
    Rect frame;
    QDGetPictureBounds(picture, &frame);
    int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (width <= 0 || height <= 0) return nilhandle;
    // The drawing is made twice, over white and over black: a pixel the picture paints is the same in
    // both, one it leaves alone is not.
    const int32_t side = std::max(width, height);
    // The longer side becomes 1024 and the other follows: 4000 by 1000 turns into 1024 by 256. A
    // very thin picture such as 3000 by 2 would round to height 0, so each side is kept at 1 or
    // more.
    if (side > kCollectSide) {
        width = std::max<int32_t>(1, width * kCollectSide / side);
        height = std::max<int32_t>(1, height * kCollectSide / side);
    }
    const Rect box{0, 0, int16_t(height), int16_t(width)};
    std::vector<uint32_t> over[2];
    const RGBColor back[2] = {{0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}};
    CGrafPtr saved = 0;
    GDHandle device{};
    // SetGWorld changes the current port for the whole program, so the caller's port and device
    // are put back after each pass and also when a world cannot be made.
    GetGWorld(&saved, &device);
    for (int i = 0; i < 2; i++) {
        over[i].assign(size_t(width) * size_t(height), 0);
        GWorldPtr world = 0;
        // The world draws straight into the vector, with rows of width * 4 bytes. The vector owns
        // the pixels, so they can still be read after the world is disposed.
        if (NewGWorldFromPtr(&world, 32, &box, nilhandle, GDHandle{}, 0,
                             reinterpret_cast<uint8_t*>(over[i].data()), width * 4) != noErr) {
            SetGWorld(saved, device);
            return nilhandle;
        }
        SetGWorld(world, GDHandle{});
        RGBBackColor(&back[i]);
        // This fills the box with the pass's own background. The port then goes back to black on
        // white, so that the two passes differ in nothing but what lies under the drawing.
        EraseRect(&box);
        const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&black);
        RGBBackColor(&white);
        DrawPicture(picture, &box);
        SetGWorld(saved, device);
        DisposeGWorld(world);
    }
    // Each colour painted, counted; the most used first, the first painted first among equals.
    struct Count {
        uint32_t pixel;
        size_t first, uses;
    };
    std::unordered_map<uint32_t, size_t> at;
    std::vector<Count> counts;
    for (size_t i = 0; i < over[0].size(); i++) {
        // Only the low 24 bits hold colour; the top byte is masked off so that it cannot make
        // equal colours look different.
        const uint32_t p = over[0][i] & 0xFFFFFF;
        // An unpainted pixel reads FFFFFF in the first pass and 000000 in the second, so it is
        // skipped. One painted red reads FF0000 in both and counts.
        if (p != (over[1][i] & 0xFFFFFF)) continue;
        const auto found = at.find(p);
        // The map gives a colour's index in counts, not its number of uses. Those indexes hold
        // only until the sort below, after which the map is not used again.
        if (found == at.end()) {
            at.emplace(p, counts.size());
            counts.push_back(Count{p, i, 1});
        } else {
            counts[found->second].uses++;
        }
    }
    if (counts.empty()) return nilhandle;
    // The list is already in scan order, top row first, so a stable sort on uses alone keeps that
    // order among colours used equally often.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const Count& a, const Count& b) { return a.uses > b.uses; });
    const int16_t n = int16_t(std::min<size_t>(counts.size(), size_t(kClutMostColours)));
    CTabHandle table = NewCTable(n);
    if (!validhandle(table)) return nilhandle;
    for (int16_t i = 0; i < n; i++) {
        const uint32_t p = counts[size_t(i)].pixel;
        // Multiplying by 0x101 repeats the byte in both halves of the 16-bit component: 80 becomes
        // 8080 and FF becomes FFFF, so full intensity stays full.
        const RGBColor c{uint16_t(((p >> 16) & 0xFF) * 0x101), uint16_t(((p >> 8) & 0xFF) * 0x101),
                         uint16_t((p & 0xFF) * 0x101)};
        SetCTabEntry(table, i, &c);
    }
    return table;
}

int32_t addres(OSType type, ConstStr255Param name, Handle data, ProjectContext* project) {
    if (!project || !validhandle(data)) return 0;
    const Size size = GetHandleSize(data);
    // The tests for memory, locks and disk space come before the store is touched, so a return of
    // 0 leaves the project's records as they were. The product is taken in 64 bits so that a large
    // size cannot overflow.
    if (nomemoryfor(int64_t(kAddResFactor) * size)) return 0;
    if (project->cantmodify || FSIsLocked(&project->fsref)) return 0;
    uint32_t grow = 0;
    if (totalstar(project, kAddResRecords, &grow) != 0 || nodiskspace(project, grow + kAddResRoom)) return 0;
    // The record: kind 6, the name, the data in stored order.
    Handle copy = data;
    // The conversion to stored order rewrites the bytes in place. It works on a duplicate, so the
    // caller's data stays in host order and remains the caller's to dispose.
    if (DebugHandToHand(&copy) != noErr) return 0;
    if (endianswapimportedxres(copy, type, 1) != 0) {
        DebugDisposeHandle(copy);
        return 0;
    }
    Handle namehandle = DebugNewHandle(name[0]);
    Handle object = DebugNewHandleClear(Size(sizeof(XresObject)));
    // Either allocation may have worked without the other, so each handle is tested before it is
    // freed.
    if (!validhandle(namehandle) || !validhandle(object)) {
        DebugDisposeHandle(copy);
        if (validhandle(namehandle)) DebugDisposeHandle(namehandle);
        if (validhandle(object)) DebugDisposeHandle(object);
        return 0;
    }
    std::memcpy(HandlePtr(namehandle), name + 1, name[0]);
    poke16(HandlePtr(object), offsetof(XresObject, kind), int16_t(RecordKind::xres));
    // From here on the object refers to the name and data handles, and this function no longer
    // frees them. Later failures go to checkerr instead of returning 0.
    pokehandle(HandlePtr(object), offsetof(XresObject, name), namehandle);
    pokehandle(HandlePtr(object), offsetof(XresObject, data), copy);
    int32_t record = 0;
    checkerr(addvir(project, &record, object), kModule, "addres", __LINE__);
    // The entry goes after every other; its id is the directory's next, above every id it holds.
    Handle directory{};
    checkerr(getvir(project, resourcesdirectoryid, &directory), kModule, "addres", __LINE__);
    // Starting one below the first id means that an empty directory gives 128, unless its own next
    // id is higher.
    int32_t highest = kFirstResourceId - 1;
    const int16_t racks = peek16(HandlePtr(directory), offsetof(LibRecord, racks));
    for (int16_t r = 0; r < racks; r++) {
        const size_t at = sizeof(LibRecord) + size_t(r) * sizeof(PageRef);
        // The rack count is checked against the directory's real size, so a count that is too
        // large ends the walk instead of reading past the handle.
        if (at + sizeof(PageRef) > size_t(GetHandleSize(directory))) break;
        const int32_t rackid = peek32(HandlePtr(directory), at + offsetof(PageRef, recordid));
        Handle rack{};
        checkerr(getvir(project, rackid, &rack), kModule, "addres", __LINE__);
        const size_t n = (size_t(GetHandleSize(rack)) - 2) / sizeof(BookEntry);
        for (size_t i = 0; i < n; i++) {
            BookEntry e;
            // The entries start after a two-byte word and may not be aligned, so each is copied
            // out before its fields are read.
            std::memcpy(&e, HandlePtr(rack) + 2 + i * sizeof e, sizeof e);
            highest = std::max(highest, e.objectid);
        }
        checkerr(putvir(project, rackid), kModule, "addres", __LINE__);
    }
    uint8_t* d = HandlePtr(directory);
    // Positions count from 0, so the old number of entries is the position of the new last one.
    const int32_t position = peek32(d, offsetof(LibRecord, entries));
    // With a stored next id of 128 and a highest id of 200, the new resource gets 201 and 202 is
    // stored as the next.
    const int32_t id = std::max(peek32(d, offsetof(LibRecord, nextid)), highest + 1);
    poke32(d, offsetof(LibRecord, entries), position + 1);
    poke32(d, offsetof(LibRecord, nextid), id + 1);
    uint32_t key = 0;
    getkey(name, &key);
    const BookEntry entry{record, id, int32_t(key), type};
    checkerr(addbookentry(project, directory, resourcesdirectoryid, position, &entry), kModule, "addres",
             __LINE__);
    // The directory is marked as changed while it is still held, then given back, and the project
    // is flushed last.
    checkerr(changevir(project, resourcesdirectoryid), kModule, "addres", __LINE__);
    checkerr(putvir(project, resourcesdirectoryid), kModule, "addres", __LINE__);
    checkerr(flushstar(project), kModule, "addres", __LINE__);
    return id;
}

void delres(OSType type, ConstStr255Param name, ProjectContext* project) {
    if (!project) return;
    uint32_t key = 0;
    getkey(name, &key);
    Handle directory{};
    checkerr(getvir(project, resourcesdirectoryid, &directory), kModule, "delres", __LINE__);
    // The entry's position among all of the directory's entries, and its record.
    int32_t position = 0, found = -1, record = 0;
    const int16_t racks = peek16(HandlePtr(directory), offsetof(LibRecord, racks));
    for (int16_t r = 0; r < racks && found < 0; r++) {
        const size_t at = sizeof(LibRecord) + size_t(r) * sizeof(PageRef);
        if (at + sizeof(PageRef) > size_t(GetHandleSize(directory))) break;
        const int32_t rackid = peek32(HandlePtr(directory), at + offsetof(PageRef, recordid));
        Handle rack{};
        checkerr(getvir(project, rackid, &rack), kModule, "delres", __LINE__);
        const size_t n = GetHandleSize(rack) > 2 ? (size_t(GetHandleSize(rack)) - 2) / sizeof(BookEntry) : 0;
        // The position goes on counting across racks and also moves past entries that do not
        // match. With 3 entries in the first rack, a match at index 1 of the second is position 4.
        for (size_t i = 0; i < n && found < 0; i++, position++) {
            BookEntry e;
            std::memcpy(&e, HandlePtr(rack) + 2 + i * sizeof e, sizeof e);
            // Type and key are cheap to compare and rule out most entries. Different names may
            // share a key, so the stored name is read and compared before a match is accepted.
            if (e.restype != type || e.namekey != int32_t(key)) continue;
            Str255 stored{};
            if (namevir(project, e.recordid, stored) != 0 || !myequalstring(stored, name)) continue;
            found = position;
            record = e.recordid;
        }
        // The loops test for a match only after this line, so the rack that held it is given back
        // too.
        checkerr(putvir(project, rackid), kModule, "delres", __LINE__);
    }
    // The entry is dropped only once its record is deleted. If the deletion fails, the entry stays
    // and the directory is given back below.
    if (found >= 0 && deletevir(project, record) == 0) {
        checkerr(dropbookentry(project, directory, resourcesdirectoryid, found), kModule, "delres", __LINE__);
        checkerr(putvir(project, resourcesdirectoryid), kModule, "delres", __LINE__);
        checkerr(flushstar(project), kModule, "delres", __LINE__);
        return;
    }
    checkerr(putvir(project, resourcesdirectoryid), kModule, "delres", __LINE__);
}

int16_t comimport(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    // Emptying the result here means that any text found after the command comes from this import.
    // importclut does not clear it itself.
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    return importclut(context, atom, script, vars);
}

int16_t importclut(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    Atom* a = atom + 1;
    if (a->id != atom_clut) return errorword(kErrBadParameter, a, script);
    if (a[1].id != atom_from) return errorword(kErrExpectedFrom, a + 1, script);
    // "it" is emptied before the source is read, so an import that finds no picture does not leave
    // an earlier value that could pass for a new id.
    if (int16_t err = setit(vars, 0, true)) return err;
    a += 2;
    Handle picture{};
    int16_t item = 0;
    int32_t used = 0;
    if (int16_t err = readsource(context, a, script, vars, &used, &picture, &item)) return err;
    a += used;
    if (!validhandle(picture)) return result(item);
    normalframe(picture);
    CTabHandle table = extractclut(picture);
    // The colours are in the table now, so the picture is released before the rest of the
    // statement can fail.
    DebugDisposeHandle(picture);
    if (!validhandle(table)) return result(kResultNotFound);
    Str255 name{};
    // From here errors are kept in err instead of being returned at once, because the table, and
    // perhaps the object, must still be released at the end.
    int16_t err = 0;
    if (a->id == atom_as) {
        bool isnumber = false;
        int32_t number = 0;
        // Only the text is used: "as 5" names the resource "5". Without "as" the name stays empty.
        err = readvalue(context, a + 1, script, vars, &used, &isnumber, &number, name);
        a += 1 + used;
    }
    ObjectDescriptor into{};
    bool held = false;
    if (!err && a->id == atom_into) {
        err = scanobj(context, a + 1, script, vars, &used, &into);
        held = err == 0;
        a += 1 + used;
    }
    // The whole statement is read before anything is stored, so extra words at the end leave the
    // project without a new resource.
    if (!err && a->id != atom_endofline) err = errorword(kErrExpectedEndOfLine, a, script);
    if (!err) {
        // The resource goes to the project of the "into" object when that has one, otherwise to
        // the current project.
        ProjectContext* project = held && into.wind.path ? into.wind.path : currentproject();
        const int32_t id = addres(kClutType, name, table, project);
        // When addres could not store the table, "it" receives the number 0 and no script error is
        // raised.
        err = setit(vars, id, false);
    }
    if (held) writeobj(&into);
    DisposeCTable(table);
    return err;
}
