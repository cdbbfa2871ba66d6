// "new project" (see newprojectRT.h).
#include "runtime/filesystem/newprojectRT.h"

#include "platform/files/Files.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/commands/newRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/cardresolveRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstring>
#include <string>

namespace {

// Makes a project file on disk and opens it. The command takes its path from the save dialog or
// from an expression, makeprojectfile builds the file, and opennew shows its first card and sends
// the creation messages. The file is built in two passes: the head record and the empty
// directories are stored through the star calls and the file is closed, then addfirstwindow
// reopens it through the vir calls to add a window, background and card. Record ids follow from
// the order of storing, so that order must hold. Refusals come back as error codes, while failures
// inside the building steps go to checkerr.
constexpr const char* kModule = "newRT";
// The name the save dialog offers.
constexpr const char* kDefaultProjectName = "Untitled.tv45";
constexpr const char* kSavePrompt = "Save the new project as:";
// The directories of a new project: windows, menus, resources and the fourth, each empty.
constexpr int32_t kNewDirectories = 4;
constexpr int32_t kDirectoryFirstId = 100;
// The head record's rectangle; its patterns and brushes are the application's lists.
constexpr int16_t kHeadRect[4] = {60, 40, 256, 290};
constexpr ResType kPatternsType = FourCC("PAT#");
constexpr Size kPatternBytes = 8;
constexpr ResType kBrushesType = FourCC("BRUS");
constexpr int16_t kBrushesId = 1000;
// A brush list begins with sixteen 16-bit words (its first shape), which the head record holds in host
// order.
constexpr int16_t kBrushWords = 16;

// A size of 0 may come with a null pointer, since the copy is then skipped; headrecord makes its
// empty script that way.
Handle newblock(const void* bytes, Size n) {
    Handle h = DebugNewHandle(n);
    if (!validhandle(h)) {
        checkerr(memFullErr, kModule, "comnew", __LINE__);
        return h;
    }
    if (n) std::memcpy(HandlePtr(h), bytes, size_t(n));
    return h;
}

// Stores the host-order packed record as the next record of the store; it must get the id expected.
void storerecord(ProjectContext* ctx, Handle h, int32_t expected) {
    // The swap changes the handle's own bytes, so the record is no longer in host order after this
    // and must not be read as such.
    checkerr(endianswapackedstar(h, 1), kModule, "comnew", __LINE__);
    int32_t id = -1;
    checkerr(addstar(ctx, &id, h), kModule, "comnew", __LINE__);
    // Other code finds these records by fixed ids, so a record that lands on another id is an
    // error even though it was stored.
    if (id != expected) checkerr(kErrBadId, kModule, "comnew", __LINE__);
    // The store call is done with the handle, and the callers pass fresh ones without keeping
    // them, so this is where they are freed.
    DebugDisposeHandle(h);
}

// The head record of an empty project, packed.
Handle headrecord() {
    // The fixed part is made in place, then copied into its handle with its blocks' handles in it.
    uint8_t fixed[sizeof(HeadObject)] = {};
    for (int i = 0; i < 4; i++) poke16(fixed, offsetof(HeadObject, rect) + 2 * size_t(i), kHeadRect[i]);
    Handle script = mainglobals.hooks.command.newscript(kNewScriptPlain);
    // Without a script from the hook an empty block stands in, so the head record still holds a
    // valid handle when it is packed.
    if (!validhandle(script)) script = newblock(nullptr, 0);
    pokehandle(fixed, offsetof(HeadObject, script), script);
    Handle patterns = newprojectpatterns();
    if (!validhandle(patterns)) checkerr(memFullErr, kModule, "comnew", __LINE__);
    pokehandle(fixed, offsetof(HeadObject, patterns), patterns);
    Handle brushes = newprojectbrushes();
    if (!validhandle(brushes)) checkerr(memFullErr, kModule, "comnew", __LINE__);
    pokehandle(fixed, offsetof(HeadObject, brushes), brushes);
    // The copy takes over the handle values poked into `fixed`, so script, patterns and brushes
    // are reached through `h` from here on.
    Handle h = newblock(fixed, Size(sizeof fixed));
    checkerr(pack(h), kModule, "comnew", __LINE__);
    return h;
}

// A new handle holding the program's resource of the type and id, or the fallback's bytes when it has
// none or one shorter than the fallback; not a valid handle when memory ran out.
Handle appresourcecopy(ResType type, int16_t id, const uint8_t* fallback, Size fallbacksize) {
    Size n = 0;
    const uint8_t* stored = GetAppResource(type, id, &n);
    // A resource that is too short is replaced as a whole. Callers can therefore read as many
    // bytes as their fallback has without checking: 2 for the patterns, 32 for the brushes.
    if (!stored || n < fallbacksize) stored = fallback, n = fallbacksize;
    Handle h = DebugNewHandle(n);
    // Callers reorder bytes in the result, so they get a copy and the stored resource stays as it
    // is.
    if (validhandle(h)) std::memcpy(HandlePtr(h), stored, size_t(n));
    return h;
}

}  // namespace

// The list is a 16-bit count followed by patterns of 8 bytes each. The count is returned in host
// order, whichever order the resource had.
Handle newprojectpatterns() {
    static constexpr uint8_t kNoPatterns[2] = {};
    Handle h = appresourcecopy(kPatternsType, kNewProjectPatternsId, kNoPatterns, Size(sizeof kNoPatterns));
    if (!validhandle(h)) return h;
    uint8_t* p = HandlePtr(h);
    const Size n = GetHandleSize(h);
    uint16_t count;
    std::memcpy(&count, p, 2);
    // The size tells the byte order. With 38 patterns the handle has 38 * 8 + 2 = 306 bytes; bytes
    // 00 26 read on a little-endian host give 9728, which does not fit 306, so they are swapped to
    // 38. The empty fallback fits as it is: 0 * 8 + 2 = 2.
    if (Size(count) * kPatternBytes + 2 != n) count = uint16_t(count << 8 | count >> 8);
    std::memcpy(p, &count, 2);
    return h;
}

Handle newprojectbrushes() {
    static constexpr uint8_t kEmptyShape[2 * kBrushWords] = {};
    Handle h = appresourcecopy(kBrushesType, kBrushesId, kEmptyShape, Size(sizeof kEmptyShape));
    if (!validhandle(h)) return h;
    uint8_t* p = HandlePtr(h);
    for (int16_t i = 0; i < kBrushWords; i++) {
        // Puts the word together from its high byte and low byte, so 01 02 gives 258 on any host;
        // the copy below then stores it in host order. Bytes after the sixteen words are left
        // alone.
        const int16_t word = int16_t((p[2 * i] << 8) | p[2 * i + 1]);
        std::memcpy(p + 2 * i, &word, 2);
    }
    return h;
}

namespace {

// Makes a new handle on each call, because storerecord disposes of the one it is given.
Handle directoryrecord() {
    const LibRecord empty{int16_t(RecordKind::lib), 0, kDirectoryFirstId, 0, 0};
    return newblock(&empty, Size(sizeof empty));
}

// The folder and the leaf of a POSIX path; false when it names no file in a folder.
bool splitpath(const std::string& p, int16_t* vrefnum, int32_t* dirid, Str255 name) {
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return false;
    // For "/tmp/New.tv45" the folder is "/tmp" and the leaf has 8 bytes. A slash at 0 means the
    // root, which must not become an empty folder.
    const std::string folder = slash == 0 ? "/" : p.substr(0, slash);
    const std::string leaf = p.substr(slash + 1);
    // A path that ends in a slash has no leaf, and a leaf over 255 bytes would not fit the length
    // byte. `name` is written only after all three tests pass.
    if (leaf.empty() || leaf.size() > 255 || FSFolderForPath(folder.c_str(), vrefnum, dirid) != 0)
        return false;
    name[0] = uint8_t(leaf.size());
    std::memcpy(name + 1, leaf.data(), leaf.size());
    return true;
}

// Clears what is in the way of the new file: a project of this application (not locked) goes; anything
// else stays and answers kErrCantMakeProject.
int16_t clearway(const std::string& path) {
    FSRef ref{};
    Boolean folder = false;
    // No reference can be made, so nothing is taken to be in the way.
    if (FSPathMakeRef(path.c_str(), &ref, &folder) != noErr) return 0;
    if (folder) return kErrCantMakeProject;
    FileInfo info{};
    if (FSGetFinderInfo(&ref, &info) != noErr) return 0;
    // Both type and creator must match; a project file that bears another application's signature
    // is kept.
    const bool ours =
        info.fileType == projectfiletype && info.fileCreator == mainglobals.appshell.appsignature;
    if (!ours || FSIsLocked(&ref)) return kErrCantMakeProject;
    checkerr(FSDeleteObject(&ref), kModule, "comnew", __LINE__);
    return 0;
}

// Gives the closed project file its window, background and first card.
void addfirstwindow(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    // The context used for the first pass has been closed and freed, so the second pass starts
    // with one of its own.
    ProjectContext* ctx = newprojectcontext();
    checkerr(openvir(vrefnum, dirid, name, ctx), kModule, "comnew", __LINE__);
    Handle directory{};
    checkerr(getvir(ctx, windowsdirectoryid, &directory), kModule, "comnew", __LINE__);
    // The default size serves when there is no main device to ask.
    Rect screen{0, 0, kDefaultScreenHeight, kDefaultScreenWidth};
    if (GDHandle main = GetMainDevice()) GetDeviceRect(main, &screen);
    checkerr(newind(ctx, directory, 0, &screen), kModule, "comnew", __LINE__);
    BookEntry entry{};
    // newind has just added the window to an empty directory, so entry 1 is that window, and its
    // record id leads to the record that newback needs.
    checkerr(getbook(ctx, directory, 1, &entry), kModule, "comnew", __LINE__);
    // Each getvir here is paired with a putvir of the same id; the directory is given back before
    // the window record is fetched.
    putvir(ctx, windowsdirectoryid);
    Handle wind{};
    checkerr(getvir(ctx, entry.recordid, &wind), kModule, "comnew", __LINE__);
    checkerr(newback(ctx, wind, entry.recordid, 0), kModule, "comnew", __LINE__);
    putvir(ctx, entry.recordid);
    checkerr(closevir(ctx), kModule, "comnew", __LINE__);
}

// Opens the new project's first card and sends the creation messages.
int16_t opennew(int16_t vrefnum, int32_t dirid, ConstStr255Param name, int16_t invisible) {
    // The name is passed as bare text: the length byte is skipped and gives the size of the block.
    int16_t err = openfirstcard(newblock(name + 1, name[0]), vrefnum, dirid, 0, invisible);
    // Counts as success, but the creation messages are not sent.
    if (err == kErrMovedElsewhere) return 0;
    if (err || mainglobals.interpreter.lockmessages) return err;
    // A handler of one of these messages may go to another card. The value noted here shows that,
    // and the messages still to come are then dropped, as they would reach the wrong card.
    const int32_t flip = mainglobals.appshell.currwind.cardflip;
    for (const int16_t message : {atom_newproject, atom_newwindow, atom_newbackground, atom_newcard}) {
        if (mainglobals.appshell.currwind.cardflip != flip) break;
        if ((err = cardsend(tokentostring(message), kSendPlain, mainglobals.appshell.currwind.window)))
            return err;
    }
    return 0;
}

// The second atom is read only when the first is show or hide, so a line that ends at `a` is not
// read past its end.
bool extensionwords(const Atom* a) {
    return (a->id == atom_show || a->id == atom_hide) && a[1].id == atom_extension;
}

}  // namespace

// The order matters: the path is checked before anything is deleted, the way is cleared before the
// file is created, and the first pass is closed before the window is added. A return of 0 means
// that the file is complete and closed.
int16_t makeprojectfile(const std::string& path) {
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name;
    if (!splitpath(path, &vrefnum, &dirid, name)) return kErrCantMakeProject;
    if (int16_t err = clearway(path)) return err;
    if (createstar(vrefnum, dirid, name) != noErr) return kErrCantMakeProject;
    FSRef ref{};
    Boolean folder = false;
    if (FSPathMakeRef(path.c_str(), &ref, &folder) != noErr) return kErrCantMakeProject;
    FileInfo info{};
    // Read first, so that the fields other than type and creator are written back as they were.
    FSGetFinderInfo(&ref, &info);
    // Type and creator are what clearway looks for, so a later new project of the same name may
    // replace this file.
    info.fileType = projectfiletype;
    info.fileCreator = mainglobals.appshell.appsignature;
    checkerr(FSSetFinderInfo(&ref, &info), kModule, "comnew", __LINE__);
    uint64_t room = 0;
    // The question needs a reference to an item, so it comes after the file is made, and the file
    // is deleted again when room is short. If the free space cannot be read, the work goes on.
    if (FSGetFreeBytes(&ref, &room) == noErr && room < kNewProjectRoom) {
        FSDeleteObject(&ref);
        return kErrCantMakeProject;
    }
    ProjectContext* ctx = newprojectcontext();
    checkerr(openstar(vrefnum, dirid, name, ctx), kModule, "comnew", __LINE__);
    // The head goes first and the four directories follow, at windowsdirectoryid + 0 to + 3;
    // storerecord checks each id.
    storerecord(ctx, headrecord(), headrecordid);
    for (int32_t k = 0; k < kNewDirectories; k++) storerecord(ctx, directoryrecord(), windowsdirectoryid + k);
    ctx->headchanged = 1;
    checkerr(flushstar(ctx), kModule, "comnew", __LINE__);
    checkerr(closestar(ctx), kModule, "comnew", __LINE__);
    freeprojectcontext(ctx);
    addfirstwindow(vrefnum, dirid, name);
    return 0;
}

int16_t newprojectx(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    // Looks at the atom before the command word, so the caller must pass an atom that has one in
    // front of it.
    const int16_t invisible = atom[-1].id == atom_invisible ? 1 : 0;
    Atom* a = atom + 1;
    std::string path;
    // With no name given, either nothing follows or only the show or hide extension words do, and
    // the dialog asks for the path.
    if (a->id == atom_endofline || extensionwords(a)) {
        if (a->id != atom_endofline && a[2].id != atom_endofline)
            return errorword(kErrExpectedEndOfLine, a + 2, text);
        const int16_t err = dialogseam().myNavPutProjectDialogReply(kSavePrompt, kDefaultProjectName, &path);
        if (err == kUserCanceled) {
            // A cancel is reported twice: as the cancel text in the result, whose handle is made
            // if it is not live, and as an error that stops the command before a file is touched.
            Handle& result = mainglobals.valuecore.resulttext;
            if (!HandleIsLive(result)) result = DebugNewHandle(0);
            if (HandleIsLive(result)) stringtohand(resultstr(kResultCancel), result);
            return kErrFileNotFound;
        }
        if (err) return err;
    } else {
        int32_t used = 0;
        Handle name = nilhandle;
        if (int16_t err = expressiontext(context, a, text, vars, &used, &name)) return err;
        const Size n = GetHandleSize(name);
        // A name that ends in a colon is a folder, so it is refused without being turned into a
        // path.
        const bool colon = n > 0 && HandlePtr(name)[n - 1] == ':';
        const OSErr bad = colon ? OSErr(bdNamErr) : userfilepath(name, &path);
        DebugDisposeHandle(name);
        if (colon || bad) return kErrNoSuchPath;
        // `used` is the number of atoms the expression took up, so `a` now stands at what follows
        // the name.
        a += used;
        // The extension words are accepted and stepped over; they do not change how the file is
        // made.
        if (extensionwords(a)) a += 2;
        if (a->id != atom_endofline) return errorword(kErrExpectedEndOfLine, a, text);
    }
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 leaf;
    if (int16_t err = makeprojectfile(path)) return err;
    // makeprojectfile keeps its volume, folder and leaf to itself, so the path is split again for
    // opening.
    if (!splitpath(path, &vrefnum, &dirid, leaf)) return kErrCantMakeProject;
    return opennew(vrefnum, dirid, leaf, invisible);
}
