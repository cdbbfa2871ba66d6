// Save and revert (see mainRT_save.h).
#include "runtime/appshell/mainRT_save.h"

#include "platform/cf/CFBundle.h"
#include "platform/files/Files.h"
#include "platform/text/UUIDText.h"
#include "platform/toolbox/Windows.h"
#include "runtime/rendering/pdfcacheRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/commands/goRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/atomids.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstddef>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// savewindows asks nomemory for this many times the size of the card's and background's data
// together: with 10,000 bytes of card and 6,000 of background it asks for 48,000.
constexpr int32_t kMemoryFactor = 3;
constexpr int16_t kProjectInUseItem = 10, kFileInTheWayItem = 3;  // messages of list 1001
constexpr OSType kProjectType = FourCC("ZIRi"), kProjectCreator = FourCC("DAVa");
constexpr uint16_t kHasBeenInited = 0x0100;        // Finder flag
constexpr int32_t kCardLevel = 3, kBackLevel = 4;  // the message path's levels of card and background
// The bundle's extended attribute holding its instance UUID, and the temporary-items folder.
constexpr const char* kInstanceAttribute = "user.com.apple.application-instance";
constexpr const char* kTemporaryItems = "TemporaryItems";

// Hands the error to CHECKERR and gives its caller nothing back, so a step wrapped in it never
// becomes the int16_t result of a save or revert.
void check(int16_t err) {
    CHECKERR(err, "mainRT");
}

// A project whose folder takes no new file keeps its changes in memory: a save of it says it failed while
// it holds any.
int16_t unsaved(ProjectContext* project) {
    // A set savefailed is cleared as it is reported, so one failure is told once. Changes still
    // held in memory are asked about afresh on each call and go on being reported while
    // starjournalunsaved finds them.
    if (!project->savefailed && !starjournalunsaved(project)) return 0;
    project->savefailed = 0;
    return kErrProjectNotSaved;
}

// Writes every dirty cached record of the project, then its header and id table.
void flushproject(ProjectContext* project) {
    // The dirty ids are gathered first and saved afterwards, so the raw pointer into the cache is
    // no longer in use while savevir runs. Each entry is copied out with memcpy, which needs no
    // alignment of the cache's bytes.
    std::vector<int32_t> dirty;
    if (project->vircount > 0 && validhandle(project->vircache)) {
        const uint8_t* p = HandlePtr(project->vircache);
        for (int32_t i = 0; i < project->vircount; i++) {
            VirEntry e;
            std::memcpy(&e, p + size_t(i) * sizeof(VirEntry), sizeof e);
            if (e.dirty) dirty.push_back(e.id);
        }
    }
    for (int32_t id : dirty) check(savevir(project, id));
    check(flushstar(project));
}

// Brings the card-list entry of every window of the project (all projects when project is null) up to
// date, writing the records back into the table.
void updatewindows(ProjectContext* project) {
    for (int16_t i = 0; i < mainglobals.appshell.windcount; i++) {
        WindRecord r{};
        // A null project matches every window; an entry that windat cannot give is passed over.
        if (!windat(i, &r) || (project && r.path != project)) continue;
        putdowncardwerecs(&r, 0);
        updateword(&r);
        putwind(r.window, &r);
    }
}

}  // namespace

// Works in two stages: it first ends the edits in progress in the current window and stores that
// window in the table, then writes records by form. A form that is neither savecard nor
// saveproject is taken as a save of everything.
int16_t savewindows(int16_t form) {
    WindRecord& c = mainglobals.appshell.currwind;
    if (mainglobals.appshell.windcount == 0 || !validcontext(c.path)) return 0;
    const int32_t size = getsize(c.cardata) + getsize(c.backdata);
    // Tested before the open field, the paint or the records are touched, so running short of
    // memory leaves the edits as they were.
    if (nomemory(kMemoryFactor * size)) return kErrNoMemory;
    // Putting the field down can change the current card. Since c refers to currwind itself, the
    // second read of cardflip sees such a change, and the save then ends with 0 and writes
    // nothing.
    const int32_t s = c.cardflip;
    if (mainglobals.appshell.openfield >= 0)
        if (int16_t err = fieldseam().putdownfield()) return err;
    if (c.cardflip != s) return 0;
    // The bitmap being painted and the text graphic being edited go into their spots first.
    if (int16_t err = putdownmodes()) return err;
    putdowncardwerecs(&c, 0);  // the fields' typed text into their records before they are written
    updateword(&c);
    // The window table has its own record of this window. It must be current before updatewindows
    // goes through the table with windat, or that pass would work from the older state.
    putwind(c.window, &c);
    switch (form) {
    case savecard:
        // These three records are passed to savevir by id, without a look at the cache's dirty
        // flags; other changed records of the project wait for a wider save.
        check(savevir(c.path, c.cardid));
        check(savevir(c.path, c.backid));
        check(savevir(c.path, c.windid));
        check(flushstar(c.path));
        return unsaved(c.path);
    case saveproject:
        updatewindows(c.path);
        flushproject(c.path);
        return unsaved(c.path);
    default: {
        updatewindows(nullptr);
        // A project is listed once for each of its windows, so one with two windows is flushed
        // twice.
        std::vector<ProjectContext*> projects;
        for (int16_t i = 0; i < mainglobals.appshell.windcount; i++) {
            WindRecord r{};
            if (windat(i, &r)) projects.push_back(r.path);
        }
        // The first error is kept and the loop goes on, so a project that could not be saved does
        // not keep the others from being written.
        int16_t err = 0;
        for (ProjectContext* p : projects) {
            flushproject(p);
            if (int16_t e = unsaved(p); e && !err) err = e;
        }
        // The shared project is handled apart from the window list, so it is written even when no
        // window shows it. Only its header record and table are written here, and a locked one is
        // left alone.
        ProjectContext* shared = mainglobals.recordstore.sharedproject;
        if (shared && validcontext(shared) && !islocked(shared)) {
            check(savevir(shared, headrecordid));
            check(flushstar(shared));
            if (int16_t e = unsaved(shared); e && !err) err = e;
        }
        return err;
    }
    }
    return 0;
}

// The order matters: edits are ended, renderings of the old spots dropped, the records read again,
// and only then are the handles, texts and compiled scripts that depend on them renewed.
int16_t revertcard() {
    WindRecord& c = mainglobals.appshell.currwind;
    if (mainglobals.appshell.windcount == 0 || !validcontext(c.path)) return 0;
    // As in savewindows, a cardflip changed by putting the field down ends the command, so a card
    // other than the one it was given for is not reverted.
    const int32_t s = c.cardflip;
    if (mainglobals.appshell.openfield >= 0)
        if (int16_t err = fieldseam().putdownfield()) return err;
    if (c.cardflip != s) return 0;
    // Minus one means no open field; the test above takes zero and up as an open one.
    mainglobals.appshell.openfield = -1;
    // Paint in progress goes into its spot before the reload so that it is thrown away with the
    // other changes, rather than being put down later on the reverted card.
    if (int16_t err = putdownmodes()) return err;
    pdqclean(nilhandle);  // the renderings of the changes reverted go
    // The dumps must come before revertvir, while cardspots and backspots still name the old
    // lists.
    pdqdump(c.cardspots);
    pdqdump(c.backspots);
    // Kept only to be compared with mouselist below; the old lists are not read through these
    // after the reload.
    const Handle oldcard = c.cardspots, oldback = c.backspots;
    check(revertvir(c.path, c.cardid, &c.cardata));
    check(revertvir(c.path, c.backid, &c.backdata));
    // The spot lists are handles stored inside the card and background objects, so they have to be
    // fetched again from the reloaded data.
    c.cardspots = peekhandle(HandlePtr(c.cardata), offsetof(CardObject, spots));
    c.backspots = peekhandle(HandlePtr(c.backdata), offsetof(BackObject, spots));
    // The spot under the mouse is in the list read again.
    Handle& mouselist = mainglobals.appshell.mouselist;
    if (mouselist == oldcard)
        mouselist = c.cardspots;
    else if (mouselist == oldback)
        mouselist = c.backspots;
    // The card's record holds its own texts for the background's fields. They are put into the
    // background's spots, so this has to follow the refresh of backspots.
    check(putbacktext(c.backspots, peekhandle(HandlePtr(c.cardata), offsetof(CardObject, backtexts))));
    Handle alt = peekhandle(HandlePtr(c.cardata), offsetof(CardObject, altdata));
    check(putbacktextextras(c.backspots, &alt));
    // putbacktextextras takes the address of alt and may change the handle, so the result is
    // stored back in the card object.
    pokehandle(HandlePtr(c.cardata), offsetof(CardObject, altdata), alt);
    resetbgfields(c.backspots);
    // Without this the window table would keep the handles from before the reload.
    putwind(c.window, &c);
    purgepictbuffer();
    // The compiled scripts of the card, the background and their spots go: the reverted objects may hold
    // other scripts.
    ObjectDescriptor d{};
    // Copied only now, so that the descriptor carries the handles of the reverted objects.
    d.wind = c;
    for (const auto& [kind, level] :
         {std::pair{kObjectCard, kCardLevel}, std::pair{kObjectBackground, kBackLevel}}) {
        Handle owner = DebugNewHandle(0);
        // With no handle for the id the remaining script marking is given up, but the card is
        // still drawn and the revert still returns 0.
        if (!validhandle(owner)) break;
        d.kind = kind;
        const int16_t built =
            kind == kObjectCard ? buildcardid(&d, atom_long, owner) : buildbackid(&d, atom_long, owner);
        // When the id cannot be built only the object's own entry is passed over; its spots are
        // still marked.
        if (built == 0) markhier(level, owner);
        DebugDisposeHandle(owner);
        markspotscripts(&d);  // and those of its spots
    }
    drawarrived(c);
    return 0;
}

void getwtitle(WindowRef window, StringPtr title) {
    static constexpr struct {
        int16_t kind;
        const char* title;
    } kTitles[] = {
        {8, "-=[About Box]=-"},
        {132, "-=[About Box]=-"},
        {108, "-=[Foreign Window]=-"},
        {116, "-=[XRtn Window]=-"},
        {117, "-=[XRtn Window]=-"},
        {118, "-=[Message Box]=-"},
        {119, "-=[Tool Palette]=-"},
        {124, "-=[Resource Based Dialog]=-"},
        {126, "-=[ScriptEditor SubWindow]=-"},
        {127, "-=[ScriptEditor SubWindow]=-"},
        {129, "-=[Tracer SubWindow]=-"},
        {130, "-=[UserProperty Editor]=-"},
        {131, "-=[UserProperty SubWindow]=-"},
        {134, "-=[Backdrop Window]=-"},
    };
    std::string t = IsValidWindowRef(window) ? WindowTitle(window) : std::string();
    if (t.empty()) {
        // This stands when the kind is not in the table, and for an invalid window, whose kind is
        // taken as 0.
        t = "<Untitled>";
        const int16_t kind = IsValidWindowRef(window) ? WindowKind(window) : int16_t(0);
        for (const auto& row : kTitles)
            if (row.kind == kind) t = row.title;
    }
    // The result is a Pascal string: a length byte, then the text with no terminator. "<Untitled>"
    // gives a length byte of 10. Longer titles are cut at 255 bytes, so the buffer must have room
    // for 256.
    const size_t n = std::min<size_t>(t.size(), 255);
    title[0] = uint8_t(n);
    std::memcpy(title + 1, t.data(), n);
}

const char* valid(int16_t flag) {
    return flag ? "valid" : "invalid";
}

int16_t fsdesterr(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    const std::string leaf(reinterpret_cast<const char*>(name + 1), name[0]);
    FSRef ref{};
    // A lookup that fails, here or below, answers 0 without a message, just as a missing file
    // does.
    if (leaf.empty() || FSMakeFSRef(vrefnum, dirid, leaf.c_str(), &ref) != 0) return 0;
    std::string path;
    Boolean folder = false;
    if (FSRefMakePath(&ref, &path) != 0 || FSPathMakeRef(path.c_str(), &ref, &folder) != 0 || folder)
        return 0;
    FileInfo info{};
    if (FSGetFinderInfo(&ref, &info) != 0) return 0;
    // A project file whose type came from its extension records no creator.
    const bool nocreator = info.fileCreator == 0 || info.fileCreator == FourCC("????");
    if (info.fileType == kProjectType && (info.fileCreator == kProjectCreator || nocreator)) {
        // The open projects are compared by file reference rather than by name; those with a
        // forkref of 0 are skipped.
        for (ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next)
            if (p->forkref != 0 && FSCompareFSRefs(&p->fsref, &ref)) {
                dialogseam().domessage(kFatalList, kProjectInUseItem, nullptr);
                return 1;
            }
        return 0;
    }
    dialogseam().domessage(kFatalList, kFileInTheWayItem, name);
    return 1;
}

// ---- copying files ----

int16_t FSCopyFile(const FSRef* source, const FSRef* folder, ConstStr255Param name, FSRef* copy) {
    std::string from, into;
    if (FSRefMakePath(source, &from) != 0 || FSRefMakePath(folder, &into) != 0) return fnfErr;
    const std::string leaf(reinterpret_cast<const char*>(name + 1), name[0]);
    // The name must stay a single entry of the folder: a slash would lead into another folder, and
    // "." and ".." name folders themselves.
    if (leaf.empty() || leaf.find('/') != std::string::npos || leaf == "." || leaf == "..") return bdNamErr;
    const std::string to = into + "/" + leaf;
    std::error_code ec;
    // With copy_options::none an existing file makes the copy fail instead of being overwritten,
    // and that case becomes dupFNErr.
    if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec))
        return ec == std::errc::file_exists ? dupFNErr : FSErrorFromErrno(ec.value());
    if (!copy) return 0;
    Boolean isfolder = false;
    return FSPathMakeRef(to.c_str(), copy, &isfolder);
}

int16_t FSCopyFileMgrAttributes(const FSRef* source, const FSRef* dest, uint8_t copylock) {
    std::string from, to;
    if (FSRefMakePath(source, &from) != 0 || FSRefMakePath(dest, &to) != 0) return fnfErr;
    struct stat st {};
    if (stat(from.c_str(), &st) != 0) return FSErrorFromErrno(errno);
    // The mask keeps the permission, set-id and sticky bits and drops the file type. A source of
    // mode 0444 gives a copy of 0644 without copylock and 0444 with it.
    mode_t mode = st.st_mode & 07777;
    if (!copylock) mode |= S_IWUSR;  // the locked flag of this system is a file without write permission
    // utimensat expects the access time first and the modification time second.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (chmod(to.c_str(), mode) != 0 || utimensat(AT_FDCWD, to.c_str(), times, 0) != 0)
        return FSErrorFromErrno(errno);
    FileInfo info{};
    // Finder information is copied when it can be; a failure to read or write it does not change
    // the result. Clearing the flag makes the Finder treat the copy as a file it has not yet seen.
    if (FSGetFinderInfo(source, &info) == 0) {
        info.finderFlags &= uint16_t(~kHasBeenInited);
        FSSetFinderInfo(dest, &info);
    }
    return 0;
}

// ---- the standalone's temporary copy ----

namespace {

std::string newuuid() {
    uint8_t b[16] = {};
    std::ifstream("/dev/urandom", std::ios::binary).read(reinterpret_cast<char*>(b), sizeof b);
    // Six bits are fixed and the other 122 stay as read. For example, 0xA7 in byte 6 becomes 0x47,
    // and 0xFF in byte 8 becomes 0xBF.
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);  // the variant
    return UUIDText(b);
}

// The bundle: the folder of the program.
std::string bundlefolder() {
    // A null or empty mainbundle falls back to the path the system gives.
    return mainglobals.appshell.mainbundle && *mainglobals.appshell.mainbundle
               ? mainglobals.appshell.mainbundle
               : CFBundleGetBundlePath();
}

}  // namespace

bool proxypath(bool create, std::string* path) {
    const std::string bundle = bundlefolder();
    char value[64] = {};
    const ssize_t n = getxattr(bundle.c_str(), kInstanceAttribute, value, sizeof value - 1);
    // A UUID's text is 36 characters long. A missing attribute, a read error or another length
    // counts as having none, and with create such a value is replaced.
    std::string uuid = n == 36 ? std::string(value, 36) : std::string();
    if (uuid.empty()) {
        if (!create) return false;
        uuid = newuuid();
        setxattr(bundle.c_str(), kInstanceAttribute, uuid.data(), uuid.size(), 0);
    }
    // A 36-byte value that is not a UUID is left in place and gives false, even with create.
    if (!IsUUIDText(uuid)) return false;  // the attribute is outside input: only a UUID names a file
    // Only an absolute TMPDIR is used; unset, empty or relative, it gives way to /tmp, making the
    // folder /tmp/TemporaryItems.
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/" + kTemporaryItems;
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // Applied to a folder that was already there too, so that only its owner can enter it.
        chmod(folder.c_str(), 0700);
    }
    struct stat st {};
    // This test decides the outcome rather than the results of the calls above, and it also covers
    // a call without create when the folder is missing.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    *path = folder + "/." + uuid + ".tv45";
    return true;
}

int16_t getproxyfsref(FSRef* ref) {
    std::string path;
    Boolean isfolder = false;
    // Asking without create means a mere query never gives the bundle a UUID or makes the folder.
    // A folder at that path does not count as the copy.
    if (!proxypath(false, &path) || FSPathMakeRef(path.c_str(), ref, &isfolder) != 0 || isfolder) return 0;
    return 1;
}

int16_t killproxy() {
    FSRef ref{};
    if (!getproxyfsref(&ref)) return 0;
    // A deletion that fails answers 0, the same as when there was no copy.
    return FSDeleteObject(&ref) == 0 ? int16_t(1) : int16_t(0);
}

int16_t getproxypath(std::string* text) {
    FSRef ref{};
    std::string path;
    if (!getproxyfsref(&ref) || FSRefMakePath(&ref, &path) != 0) return 0;
    *text = posixtohfsutf8(path);
    return 1;
}
