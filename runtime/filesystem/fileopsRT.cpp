// Creating, copying, renaming and deleting files and folders, and their attributes (see fileopsRT.h).
#include "runtime/filesystem/fileopsRT.h"
#include "runtime/filesystem/filesystemown.h"

#include "platform/loader/Consent.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Deletion of a busy file is tried this often, this far apart.
constexpr int32_t kDeleteRetries = 10;
// Ten waits of 50 ms give a busy file about half a second to come free.
constexpr long kDeleteWaitNanoseconds = 50'000'000;
// The Finder flag of an invisible item.
constexpr uint16_t kIsInvisible = 0x4000;
// Sizes are reported as signed 32-bit counts.
constexpr int64_t kMaxReported = 0x7FFFFFFF;
// Codes the delete command's file forms report when the path names nothing.
constexpr int16_t kNoSuchFileCode = 56;
constexpr int16_t kBadFolderPathCode = 114;
// The package extensions, compared with regard to case.

int16_t fileerror(OSErr err) {
    // The cause survives only here, because callers get the same kErrNoSuchPath for every failure.
    // Success does not reset lastsyserr, so it is worth reading only straight after a failure that
    // came through this function.
    filesystemown().lastsyserr = err;
    return kErrNoSuchPath;
}

// The POSIX path of a path text; false for one that names no path.
bool posixof(Handle path, std::string* posix) {
    return userfilepath(path, posix) == noErr;
}

// The reference of the item a path text names, or the platform's error.
OSErr refof(Handle path, FSRef* ref) {
    std::string posix;
    if (!posixof(path, &posix)) return bdNamErr;
    return FSPathMakeRef(posix.c_str(), ref, nullptr);
}

// "/a/b" gives "/a", while "/a" and a name without a slash both give "/". Only the root result
// ends in a slash.
std::string parentof(const std::string& posix) {
    const size_t slash = posix.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : posix.substr(0, slash);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the leaf.
std::string leafof(const std::string& posix) {
    return posix.substr(posix.rfind('/') + 1);
}

OSType orunknown(OSType code) {
    return code ? code : FourCC("????");
}

// A signal can cut the sleep short. The delete loop counts tries and not time, so it still ends.
void waitabit() {
    const timespec wait{0, kDeleteWaitNanoseconds};
    nanosleep(&wait, nullptr);
}

// The command forms call this first, so that a message from an earlier command is not taken for
// their own outcome.
void emptyresult() {
    Handle& result = mainglobals.valuecore.resulttext;
    if (HandleIsLive(result)) SetHandleSize(result, 0);
}

// Copies the bytes of one open fork to another, from the start: 0 or the platform's code.
OSErr copyfork(int16_t from, int16_t to) {
    // One block of 1,048,576 bytes is reused for each pass, so memory use does not grow with the
    // fork.
    std::vector<uint8_t> buffer(1 << 20);
    int64_t at = 0;
    for (;;) {
        uint32_t got = 0;
        // eofErr can come with the last bytes, so it is no failure and those bytes are written
        // before the loop ends. For a fork of 1,500,000 bytes the first pass moves 1,048,576 and
        // the second 451,424 at offset 1,048,576.
        const OSErr err = FSReadFork(from, fsFromStart, at, uint32_t(buffer.size()), buffer.data(), &got);
        if (err != noErr && err != eofErr) return err;
        if (got == 0) return noErr;
        uint32_t put = 0;
        if (OSErr w = FSWriteFork(to, fsFromStart, at, got, buffer.data(), &put)) return w;
        at += got;
        if (err == eofErr) return noErr;
    }
}

}  // namespace

// ---- creating, copying, renaming ----

OSErr fscreatefile(int16_t vrefnum, int32_t dirid, const char* name, OSType type, OSType creator,
                   FSRef* ref) {
    // The name must be a single component of 1 to 255 bytes, so a slash is refused.
    // writehandtofile, which has a whole path, calls FSCreateFile directly for that reason.
    if (!name || !name[0] || std::strlen(name) > 255 || std::strchr(name, '/')) return bdNamErr;
    return FSCreateFile(vrefnum, dirid, name, orunknown(type), orunknown(creator), ref);
}

OSErr fsoverwritefile(int16_t vrefnum, int32_t dirid, const char* name, OSType type, OSType creator,
                      FSRef* ref) {
    // Creating comes first, so a lookup and a deletion happen only when the name is really taken.
    // Any other code goes back unchanged and nothing is deleted.
    OSErr err = fscreatefile(vrefnum, dirid, name, type, creator, ref);
    if (err != dupFNErr) return err;
    FSRef old{};
    if (FSMakeFSRef(vrefnum, dirid, name, &old) != noErr || fsrefdeletefile(&old) != 0) return kErrNoSuchPath;
    return fscreatefile(vrefnum, dirid, name, type, creator, ref);
}

int16_t fscreatedir(Handle path) {
    if (!HandleIsLive(path) || GetHandleSize(path) == 0) return kErrNoSuchPath;
    std::string posix;
    if (!posixof(path, &posix)) return fileerror(bdNamErr);
    FSRef ref{};
    Boolean folder = false;
    // An existing folder counts as made. A file of that name gives 227 without touching
    // lastsyserr, and newfolderx turns that code into its "in the way" text.
    if (FSPathMakeRef(posix.c_str(), &ref, &folder) == noErr) return folder ? int16_t(0) : kErrNoSuchPath;
    const OSErr err = FSCreateDirectoryAt(posix.c_str(), nullptr);
    if (err == noErr) return 0;
    // The code is stored by hand because fileerror can only answer 227, and a refusal of access
    // must stay distinct for newfolderx to report its number.
    filesystemown().lastsyserr = err;
    return err == permErr ? kErrAccessDenied : kErrNoSuchPath;
}

int16_t fscopyfile(Handle fromtext, Handle totext) {
    std::string from, to;
    if (!posixof(fromtext, &from) || !posixof(totext, &to)) return kErrNoSuchPath;
    // This comes before any lookup, so equal paths answer 0 even when nothing is there. Going on
    // would make the source its own destination.
    if (strcasecmp(from.c_str(), to.c_str()) == 0) return 0;
    FSRef source{};
    Boolean folder = false;
    if (OSErr err = FSPathMakeRef(from.c_str(), &source, &folder)) return fileerror(err);
    if (folder) return fileerror(notAFileErr);
    FSRef dest{};
    FileInfo info{};
    FSGetFinderInfo(&source, &info);
    // From here on folder describes the destination, and it is read only when exists is true.
    // exists is kept because the sidecar handling below depends on whether there was a file to
    // replace.
    const bool exists = FSPathMakeRef(to.c_str(), &dest, &folder) == noErr;
    if (exists && (folder || FSIsLocked(&dest))) return fileerror(fLckdErr);
    // Nor does a copy replace the user's answers about externals.
    if (IsExternalsConsentStore(to.c_str())) return fileerror(permErr);
    // Into a new file beside the destination, renamed over it once whole.
    char tag[40];
    // The counter gives each copy in this process its own temporary name: with a count of 3,
    // "report.txt" is written as ".3.copy.report.txt". The longest tag is 18 characters, well
    // inside the buffer.
    std::snprintf(tag, sizeof tag, "/.%u.copy.", unsigned(++filesystemown().tempcount));
    // Staying in the destination's folder lets the last step be a plain rename. Cutting the leaf
    // to 200 bytes leaves room for the tag within a 255-byte name.
    const std::string temp = parentof(to) + tag + leafof(to).substr(0, 200);
    FSRef tempref{};
    // Once this file exists, no step may return directly: each failure is carried in err to the
    // end of the function, where the temporary file is deleted.
    if (OSErr err = FSCreateFileLike(temp.c_str(), &source, &tempref)) return fileerror(err);
    int16_t in = 0, out = 0;
    OSErr err = FSOpenFork(&source, fsRdPerm, &in);
    if (!err) err = FSOpenFork(&tempref, fsRdWrPerm, &out);
    if (!err) err = copyfork(in, out);
    if (!err) err = FSFlushFork(out);
    if (in) FSCloseFork(in);
    if (out) {
        // A write error may show only at the close, so its code counts too, but it never hides an
        // earlier one. A fork number of 0 means the fork was never opened.
        const OSErr closed = FSCloseFork(out);
        if (!err) err = closed;
    }
    // The type, creator and resource fork live in the sidecar: it is copied whole when there is one.
    // A destination that exists with a sidecar of its own keeps its Finder information but for the
    // source's type and creator, and its resource fork when the source has none.
    const std::string side = FSSidecarPath(from);
    FSRef sideref{}, destside{};
    // This chooses among three cases: merge into the destination's own Finder information, copy
    // the source's sidecar whole, or set the information only when the new name would give another
    // type.
    const bool keepdest = exists && FSPathMakeRef(FSSidecarPath(to).c_str(), &destside, nullptr) == noErr;
    std::vector<uint8_t> sourceres, destres;
    if (!err && keepdest) {
        FileInfo kept{};
        // The destination's record is the base, so its flags, such as invisibility, survive. Only
        // type and creator are then overwritten from the source.
        FSGetFinderInfo(&dest, &kept);
        kept.fileType = info.fileType;
        kept.fileCreator = info.fileCreator;
        FSReadResourceFork(&source, &sourceres);
        // The destination's resource fork is read only when the source has none, so at most one of
        // the two writes below happens.
        if (sourceres.empty()) FSReadResourceFork(&dest, &destres);
        err = FSSetFinderInfo(&tempref, &kept);
        if (!err && !sourceres.empty()) err = FSWriteResourceFork(&tempref, sourceres);
        if (!err && !destres.empty()) err = FSWriteResourceFork(&tempref, destres);
    } else if (!err && FSPathMakeRef(side.c_str(), &sideref, nullptr) == noErr) {
        FSRef tempside{};
        int16_t a = 0, b = 0;
        // The sidecar is created under the temporary file's name, so the destination's own is not
        // written to here.
        err = FSCreateFileLike(FSSidecarPath(temp).c_str(), &sideref, &tempside);
        if (!err) err = FSOpenFork(&sideref, fsRdPerm, &a);
        if (!err) err = FSOpenFork(&tempside, fsRdWrPerm, &b);
        if (!err) err = copyfork(a, b);
        if (a) FSCloseFork(a);
        if (b) FSCloseFork(b);
    } else if (!err && (info.fileType != FSTypeForName(to.c_str()) || info.fileCreator)) {
        // A source without a sidecar has the type its name gives: the copy needs one only when its own
        // name gives another.
        FSSetFinderInfo(&tempref, &info);
    }
    // Until this rename the destination has not been changed, so any earlier failure leaves the
    // old file as it was.
    if (!err) err = FSRenamePath(temp.c_str(), to.c_str());
    if (err) {
        FSDeleteObject(&tempref);
        return fileerror(err);
    }
    return 0;
}

int16_t fsrenamefile(Handle fromtext, Handle totext) {
    std::string from, to;
    if (!posixof(fromtext, &from) || !posixof(totext, &to)) return kErrNoSuchPath;
    // Only paths that differ in letter case alone go on: "Report.txt" to "report.txt" is renamed,
    // while "a.txt" to "b.txt" and identical paths answer 0 with nothing done.
    if (strcasecmp(from.c_str(), to.c_str()) != 0 || from == to) return 0;
    FSRef ref{};
    if (OSErr err = FSPathMakeRef(from.c_str(), &ref, nullptr)) return fileerror(err);
    if (OSErr err = FSRenamePath(from.c_str(), to.c_str())) return fileerror(err);
    return 0;
}

OSErr writehandtofile(Handle h, ConstStr255Param name) {
    if (!HandleIsLive(h)) return memFullErr;
    // The name is a Pascal string: its first byte is the length and the characters start at the
    // second.
    std::string file(reinterpret_cast<const char*>(name + 1), name[0]);
    // The suffix is added a character at a time so the name stops at 255 bytes: a name of 253 gets
    // only ".t".
    for (const char c : std::string(".txt"))
        if (file.size() < 255) file += c;
    std::string utf8;
    if (!recodetext(reinterpret_cast<const uint8_t*>(file.data()), file.size(), current_text_encoding(),
                    kCFStringEncodingUTF8, &utf8))
        return bdNamErr;
    const std::string path = defaultfolderpath() + "/" + utf8;
    FSRef old{};
    if (FSPathMakeRef(path.c_str(), &old, nullptr) == noErr) FSDeleteObject(&old);
    FSRef ref{};
    if (OSErr err = FSCreateFile(0, 0, path.c_str(), FourCC("TEXT"), FourCC("CWIE"), &ref)) return err;
    int16_t fork = 0;
    if (OSErr err = FSOpenFork(&ref, fsRdWrPerm, &fork)) return err;
    uint32_t written = 0;
    // The write's code is held until the fork is closed, so a failed write does not leave it open.
    const OSErr err = FSWriteFork(fork, fsFromStart, 0, uint32_t(GetHandleSize(h)), HandlePtr(h), &written);
    FSCloseFork(fork);
    return err;
}

OSErr GenerateUniqueHFSUniStr(uint32_t* seed, const FSRef* folder, std::string* name) {
    std::string dir;
    if (OSErr err = FSRefMakePath(folder, &dir)) return err;
    for (;;) {
        char hex[9];
        // A seed of 26 gives "0000001A". Eight digits hold any 32-bit value, so the buffer needs
        // nine bytes with the terminator.
        std::snprintf(hex, sizeof hex, "%08X", unsigned(*seed));
        FSRef ref{};
        // Here fnfErr is the success case, since it means the name is free. Any other error ends
        // the search. The seed stays at the value returned, so a second call gives the same name
        // again unless the caller has created the item or raised the seed.
        const OSErr err = FSPathMakeRef((dir + "/" + hex).c_str(), &ref, nullptr);
        if (err == fnfErr) {
            *name = hex;
            return noErr;
        }
        if (err) return err;
        ++*seed;
    }
}

// ---- deleting ----

int16_t fsrefdeletefile(const FSRef* ref) {
    if (FSIsLocked(ref)) {
        if (OSErr err = FSSetLocked(ref, false)) return fileerror(err);
    }
    OSErr err = FSDeleteObject(ref);
    // With the first attempt this makes at most eleven tries. Only fBsyErr is worth waiting for;
    // any other code ends the loop at once.
    for (int32_t retry = 0; err == fBsyErr && retry < kDeleteRetries; retry++) {
        waitabit();
        err = FSDeleteObject(ref);
    }
    return err ? fileerror(err) : int16_t(0);
}

int16_t fsdeletefile(Handle path) {
    FSRef ref{};
    if (OSErr err = refof(path, &ref)) return fileerror(err);
    return fsrefdeletefile(&ref);
}

int16_t fsdeletedir(Handle path) {
    FSRef ref{};
    if (OSErr err = refof(path, &ref)) return fileerror(err);
    // Files are turned away here, since FSDeleteObject would take them as well. Unlike
    // FSDeleteContainer, this function does not empty the folder first.
    if (!FSRefIsFolder(&ref)) return fileerror(dirNFErr);
    const OSErr err = FSDeleteObject(&ref);
    return err ? fileerror(err) : int16_t(0);
}

OSErr FSDeleteContainerContents(const FSRef* folder) {
    std::string dir;
    if (OSErr err = FSRefMakePath(folder, &dir)) return err;
    std::vector<std::string> names;
    // All names are gathered before the first deletion, so the listing is not read while its
    // entries disappear. The first failure ends the loop, and items deleted before it stay
    // deleted.
    if (OSErr err = FSFolderNames(folder, &names)) return err;
    for (const std::string& n : names) {
        FSRef item{};
        const std::string path = dir + "/" + n;
        // A link is removed as it is: FSPathMakeRef would follow it, so a dangling one is made by hand.
        if (OSErr err = FSPathMakeRef(path.c_str(), &item, nullptr)) {
            if (unlink(path.c_str()) != 0) return err;
            continue;
        }
        struct stat st {};
        // lstat looks at the link itself, while item already refers to its target. The link test
        // must therefore come before any use of item, or the contents of a folder outside this one
        // would be deleted.
        const bool link = lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        if (!link && FSRefIsFolder(&item)) {
            // The two container functions call each other, one level of folders at a time, so the
            // deepest items go first.
            if (OSErr err = FSDeleteContainer(&item)) return err;
            continue;
        }
        if (link) {
            if (unlink(path.c_str()) != 0) return FSErrorFromErrno(errno);
            continue;
        }
        if (FSIsLocked(&item)) FSSetLocked(&item, false);
        if (OSErr err = FSDeleteObject(&item)) return err;
    }
    return noErr;
}

OSErr FSDeleteContainer(const FSRef* folder) {
    if (!FSRefIsFolder(folder)) return dirNFErr;
    // Removing entries needs write permission on the folder itself, so it is unlocked before its
    // contents are touched.
    if (FSIsLocked(folder)) FSSetLocked(folder, false);
    if (OSErr err = FSDeleteContainerContents(folder)) return err;
    return FSDeleteObject(folder);
}

// ---- attributes ----

namespace {

int16_t setlock(Handle path, bool locked) {
    FSRef ref{};
    if (refof(path, &ref) != noErr) return kErrNoSuchPath;
    // An item already in the wanted state is left alone and counts as success.
    if (FSIsLocked(&ref) == locked) return 0;
    const OSErr err = FSSetLocked(&ref, locked);
    return err ? fileerror(err) : int16_t(0);
}

bool volumelocked(const FSRef* ref) {
    int16_t vol = 0;
    int32_t dir = 0;
    // A parent that cannot be found counts as a volume that is not locked.
    return FSRefGetParent(ref, &vol, &dir) == noErr && FSVolumeIsLocked(vol);
}

}  // namespace

int16_t fslockfile(Handle path) {
    return setlock(path, true);
}
int16_t fsunlockfile(Handle path) {
    return setlock(path, false);
}

int16_t fshidefile(Handle path) {
    FSRef ref{};
    if (refof(path, &ref) != noErr) return kErrNoSuchPath;
    FileInfo info{};
    // The whole record is read and written back with one flag added, so the type, creator and
    // other flags stay as they are.
    if (OSErr err = FSGetFinderInfo(&ref, &info)) return fileerror(err);
    if (info.finderFlags & kIsInvisible) return 0;
    info.finderFlags |= kIsInvisible;
    const OSErr err = FSSetFinderInfo(&ref, &info);
    return err ? fileerror(err) : int16_t(0);
}

int16_t fshideextension(Handle path, bool hide) {
    FSRef ref{};
    if (refof(path, &ref) != noErr) return kErrNoSuchPath;
    const OSErr err = FSSetExtensionHidden(&ref, hide);
    return err ? fileerror(err) : int16_t(0);
}

int16_t fsgetfileinfo(Handle path, int16_t* inuse, int16_t* locked) {
    // Either pointer may be null when the caller does not want that answer. Both values are
    // cleared first, so they are defined even when the path names nothing.
    if (inuse) *inuse = 0;
    if (locked) *locked = 0;
    FSRef ref{};
    if (OSErr err = refof(path, &ref)) return fileerror(err);
    if (locked) *locked = FSIsLocked(&ref) || volumelocked(&ref) ? 1 : 0;
    if (inuse) {
        int16_t fork = 0;
        // Use is tested by trying to open for writing and closing again at once. permErr counts as
        // in use, so a file without write permission can report both flags. Other open errors
        // leave the flag at 0, and the call still succeeds.
        const OSErr err = FSOpenFork(&ref, fsRdWrPerm, &fork);
        if (err == noErr) FSCloseFork(fork);
        if (err == permErr || err == opWrErr || err == fBsyErr) *inuse = 1;
    }
    return 0;
}

int16_t fsgetfilesize(Handle path, int32_t* size) {
    *size = 0;
    FSRef ref{};
    if (OSErr err = refof(path, &ref)) return fileerror(err);
    // The sum is kept in 64 bits and cut only at the end: 3,000,000,000 bytes are reported as
    // 2,147,483,647 and not as a negative number.
    int64_t total = 0;
    int16_t fork = 0;
    if (OSErr err = FSOpenFork(&ref, fsRdPerm, &fork)) return fileerror(err);
    int64_t n = 0;
    FSGetForkSize(fork, &n);
    FSCloseFork(fork);
    total += n;
    // The resource fork is one entry of the sidecar: its Finder information and the sidecar's own
    // header are no part of the file's size.
    std::vector<uint8_t> resources;
    if (FSReadResourceFork(&ref, &resources) == noErr) total += int64_t(resources.size());
    *size = int32_t(std::min(total, kMaxReported));
    return 0;
}

int16_t fsgetfolderinfo(Handle path, int16_t* locked) {
    *locked = 0;
    FSRef ref{};
    if (OSErr err = refof(path, &ref)) return fileerror(err);
    *locked = FSIsLocked(&ref) || volumelocked(&ref) ? 1 : 0;
    return FSRefIsFolder(&ref) ? int16_t(0) : kErrNoSuchPath;
}

int16_t fsgetdiskfreespace(Handle path, int32_t* bytes) {
    *bytes = 0;
    FSRef ref{};
    if (OSErr err = refof(path, &ref)) return fileerror(err);
    // Nothing can be written to a locked volume, so the 0 set above stands and the call succeeds.
    if (volumelocked(&ref)) return 0;
    uint64_t free = 0;
    if (OSErr err = FSGetFreeBytes(&ref, &free)) return fileerror(err);
    *bytes = int32_t(std::min<uint64_t>(free, uint64_t(kMaxReported)));
    return 0;
}

bool FSRefValid(const FSRef* ref) {
    std::string path;
    FSRef again{};
    // The reference is turned into a path and back. The comparison catches a path that now leads
    // to a different item.
    return FSRefMakePath(ref, &path) == noErr && FSPathMakeRef(path.c_str(), &again, nullptr) == noErr &&
           FSCompareFSRefs(ref, &again);
}

bool FSRefIsPackage(const FSRef* ref) {
    std::string name;
    if (!FSRefIsFolder(ref) || FSRefGetName(ref, &name) != noErr) return false;
    return FSNameIsPackage(name);
}

// ---- the command forms ----

int16_t deletefilex(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    emptyresult();
    const bool folderform = atom->id == atom_folder;
    int32_t used = 0;
    Handle path = nilhandle;
    if (int16_t err = expressiontext(context, atom + 1, text, vars, &used, &path)) return err;
    if (!HandleIsLive(path)) return kErrNoMemory;
    // The text is copied because the handle is disposed of before the "::" test below.
    const std::string given(reinterpret_cast<const char*>(HandlePtr(path)), size_t(GetHandleSize(path)));
    FSRef ref{};
    const OSErr found = refof(path, &ref);
    DebugDisposeHandle(path);
    // In an HFS path "::" steps up to the enclosing folder. The folder form, which deletes
    // everything inside, refuses such a path even when it resolves.
    if (folderform && (given.find("::") != std::string::npos || found != noErr))
        return resultfilesystemerr(kBadFolderPathCode);
    if (found != noErr) return resultfilesystemerr(kNoSuchFileCode);
    int16_t vol = 0;
    int32_t dir = 0;
    // The parent must be found now, because after the deletion the reference names nothing and the
    // notification below still needs the folder.
    FSRefGetParent(&ref, &vol, &dir);
    int16_t code = 0;
    if (folderform) {
        code = FSDeleteContainer(&ref);
    } else if (FSRefIsFolder(&ref)) {
        // The file form deletes an application or document package as the folder it is.
        code = FSRefIsPackage(&ref) ? FSDeleteContainer(&ref) : fileerror(notAFileErr);
    } else {
        code = fsrefdeletefile(&ref);
    }
    if (code) return resultfilesystemerr(code);
    FNNotifyByFolderID(vol, dir);
    return 0;
}

int16_t newfolderx(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    emptyresult();
    if (atom[1].id == atom_endofline) return kErrBadParameter;
    fred cell{};
    int32_t used = 0;
    if (int16_t err = expression(context, atom + 1, text, vars, &used, &cell)) return err;
    // used is the number of atoms the expression took, so the atom after them must end the line.
    // The cell is released on this way out too.
    if (atom[1 + used].id != atom_endofline) {
        disposfred(&cell);
        return kErrExpectedEndOfLine;
    }
    Handle path = nilhandle;
    const int16_t err = fredtonewh(&cell, &path);
    // The cell is released before the error is looked at, so both outcomes free it.
    disposfred(&cell);
    if (err) return err;
    const int16_t made = fscreatedir(path);
    DebugForgetHandle(&path);
    if (made == kErrNoSuchPath) {
        putresultitem(kResultFolderInTheWay);
    } else if (made) {
        char line[32];
        std::snprintf(line, sizeof line, "err = %d", int(made));
        Str255 s;
        // The text is made into a Pascal string by hand: "err = 235" gives a length byte of 9. The
        // 32-byte line keeps the length far below 255.
        s[0] = uint8_t(std::strlen(line));
        std::memcpy(s + 1, line, s[0]);
        Handle& result = mainglobals.valuecore.resulttext;
        if (HandleIsLive(result)) stringtohand(s, result);
    }
    return 0;
}
