// The user-file table and the file commands (see userfilesRT.h).
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/filesystem/accesRT.h"
#include "runtime/filesystem/filesystemown.h"

#include "platform/files/Files.h"
#include "platform/loader/Consent.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/pathsRT.h"
#include "runtime/media/PmovieRT.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/filesystem/prefsRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cellsRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The largest text a read may give: what one handle holds.
constexpr uint64_t kMaxReadBytes = uint64_t(kMaxHandleSize);
// The block in which reads up to a terminating byte look ahead.
constexpr uint32_t kScanBlock = 65536;
// The fileType property's start-up value: the creator's four characters, then the type's.
constexpr char kDefaultFileType[] = "ttxtTEXT";

// The open-file table lives in the file system's shared state. A slot is free exactly while its
// path handle is nil, and every search and loop below relies on that.
UserFileEntry* slots() {
    return filesystemown().files;
}

// Empties the result text in place and does nothing when no such handle is live. For the file
// commands an empty result means success, so a script can test the result after each one.
void emptyresult() {
    Handle& result = mainglobals.valuecore.resulttext;
    if (HandleIsLive(result)) SetHandleSize(result, 0);
}

// The first slot opened under the path text (case ignored), or -1.
int32_t findslot(Handle path) {
    // The comparison is with the text the script opened the file under, not with a resolved path,
    // so a file opened by a bare name is not found by its full path. When two slots hold the same
    // text, the lower one answers.
    for (int32_t i = 0; i < kUserFileSlots; i++)
        if (slots()[i].path && equalhands(slots()[i].path, path)) return i;
    return -1;
}

// The fork must be closed before the slot is reset, since the slot holds the only copy of its
// number here. The final reset also clears both positions, so the next file in this slot starts at
// 0. The close error is dropped.
void freeslot(UserFileEntry* slot) {
    fsclose(slot->fork);
    DebugForgetHandle(&slot->path);
    *slot = UserFileEntry{};
}

// "/a/b.txt" gives "/a". A file directly under the root, such as "/b.txt", gives "/" rather than
// an empty string.
std::string parentof(const std::string& posix) {
    const size_t slash = posix.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : posix.substr(0, slash);
}

// The fileType property's type and creator for new files. The start-up codes, those of a plain text
// file, give none: such a file is made without a sidecar, as the other programs of this system make
// their text files, and its type follows its name. Codes a script set are kept in the sidecar.
void newfilecodes(OSType* type, OSType* creator) {
    char codes[8];
    std::memcpy(codes, kDefaultFileType, sizeof codes);
    Handle h = mainglobals.appshell.fileType;
    // A property value shorter than eight bytes counts as unset and leaves the start-up codes in
    // place; of a longer one only the first eight bytes are used.
    if (HandleIsLive(h) && GetHandleSize(h) >= 8) std::memcpy(codes, HandlePtr(h), sizeof codes);
    if (std::memcmp(codes, kDefaultFileType, sizeof codes) == 0) {
        *type = *creator = 0;
        return;
    }
    // Packs four characters with the first in the highest byte: "TEXT" becomes 0x54455854. Going
    // through uint8_t keeps characters above 127 from being sign-extended into the other bytes.
    auto code = [](const char* c) {
        return OSType(uint8_t(c[0])) << 24 | OSType(uint8_t(c[1])) << 16 | OSType(uint8_t(c[2])) << 8 |
               OSType(uint8_t(c[3]));
    };
    *creator = code(codes);
    *type = code(codes + 4);
}

// Opens the file (creating it when missing) into the slot's fork; the result item to set, or 0.
int16_t openinto(const std::string& posix, int16_t* fork) {
    FSRef ref{};
    Boolean folder = false;
    OSErr err = FSPathMakeRef(posix.c_str(), &ref, &folder);
    // Only a missing file is created; any other lookup error ends in kResultCannotOpen below.
    if (err == fnfErr) {
        OSType type = 0, creator = 0;
        newfilecodes(&type, &creator);
        err = FSCreateFile(0, 0, posix.c_str(), type, creator, &ref);
        // Not found again, now from the create call, means that the path itself leads nowhere, so
        // the script is told about the name rather than about opening.
        if (err == fnfErr || err == dirNFErr) return kResultNoFileName;
        if (err) return kResultCannotOpen;
        if (FSOpenFork(&ref, fsCurPerm, fork) != noErr) return kResultCannotOpen;
        // The folder has gained an entry, so its watchers are notified. A parent that cannot be
        // found just skips the notice: the file is open by then.
        int16_t vol = 0;
        int32_t dir = 0;
        if (FSRefGetParent(&ref, &vol, &dir) == noErr) FNNotifyByFolderID(vol, dir);
        return 0;
    }
    if (err) return kResultCannotOpen;
    if (folder) return kResultCannotOpen;
    // With fsCurPerm the fork may come back read-only, and the open still succeeds. That is why
    // comwrite asks FSForkIsWritable before it replaces a file, and why listUserFiles shows "R" or
    // "RW".
    err = FSOpenFork(&ref, fsCurPerm, fork);
    if (err == fBsyErr || err == opWrErr || err == permErr || err == wrPermErr) return kResultFileBusy;
    return err ? kResultCannotOpen : int16_t(0);
}

// A path whose folder does not exist names its last component in the default folder, as a path split
// that finds no folder leaves the default one in place.
std::string existingfolder(const std::string& posix) {
    // With no folder "/no/such", the path "/no/such/a.txt" becomes the default folder plus
    // "/a.txt"; the substring from the slash on keeps the separator. Paths directly under the root
    // are returned unchanged, as the root exists.
    const size_t slash = posix.rfind('/');
    if (slash == std::string::npos || slash == 0) return posix;
    struct stat st {};
    if (stat(posix.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return posix;
    return defaultfolderpath() + posix.substr(slash);
}

// The POSIX path of the file behind a fork, symbolic links resolved.
OSErr forkpath(int16_t fork, std::string* path) {
    FSRef ref{};
    if (OSErr err = FSGetForkRef(fork, &ref)) return err;
    std::string given;
    if (OSErr err = FSRefMakePath(&ref, &given)) return err;
    // Links are resolved because replacewhole renames a new file over this path: renaming over a
    // link would replace the link and leave its target with the old bytes. If resolving fails, the
    // path as given is used.
    char real[PATH_MAX];
    *path = realpath(given.c_str(), real) ? std::string(real) : given;
    return noErr;
}

// Replaces the whole file of the slot by the bytes: they go to a new file beside it, made durable, which
// is then renamed over it, and the slot's fork is opened again on the new file. Answers the platform's
// error; paramErr when no temporary file can be made there (the caller then writes in place).
OSErr replacewhole(UserFileEntry* slot, const uint8_t* bytes, uint32_t count) {
    std::string path;
    if (OSErr err = forkpath(slot->fork, &path)) return err;
    // openfilex makes this check on the path as the script wrote it; here it is made on the
    // resolved path of the file actually behind the fork. The caller reports wrPermErr as a file
    // that was not saved.
    if (IsExternalsConsentStore(path.c_str())) return wrPermErr;
    FSRef model{};
    if (OSErr err = FSGetForkRef(slot->fork, &model)) return err;
    const std::string folder = parentof(path);
    const std::string leaf = path.substr(path.rfind('/') + 1);
    std::string temp;
    FSRef tempref{};
    OSErr err = dupFNErr;
    // The counter goes up on every attempt, so a name that is already taken is never tried twice.
    // Errors other than a duplicate name end the loop at once.
    for (int attempt = 0; attempt < 100 && err == dupFNErr; attempt++) {
        char tag[40];
        std::snprintf(tag, sizeof tag, ".%d.%u.", int(getpid()), unsigned(++filesystemown().tempcount));
        // The file goes into the target's own folder because a rename replaces a file in one step
        // only within one file system. For notes.txt the name looks like ".812.3.notes.txt.tmp".
        // Cutting the leaf to 200 bytes keeps the whole below the usual 255-byte limit: at most 23
        // for the tag, 200 and 4.
        temp = folder + "/" + tag + leaf.substr(0, std::min<size_t>(leaf.size(), 200)) + ".tmp";
        err = FSCreateFileLike(temp.c_str(), &model, &tempref);
    }
    // Nothing has been touched yet, so the caller can still write in place, for example in a
    // folder where new files are not allowed.
    if (err) return paramErr;
    int16_t tempfork = 0;
    err = FSOpenFork(&tempref, fsRdWrPerm, &tempfork);
    uint32_t written = 0;
    if (!err) err = FSWriteFork(tempfork, fsFromStart, 0, count, bytes, &written);
    // The bytes must reach the disk before the rename. In the other order a crash could leave the
    // file's name on incomplete contents.
    if (!err) err = FSFlushFork(tempfork);
    if (tempfork) {
        // The fork is closed on failure too, but an earlier error is kept in preference to the one
        // from closing.
        const OSErr closed = FSCloseFork(tempfork);
        if (!err) err = closed;
    }
    if (!err && std::rename(temp.c_str(), path.c_str()) != 0) err = FSErrorFromErrno(errno);
    if (err) {
        // The target is replaced only by a successful rename, so on every failure it still has its
        // old contents and just the temporary file is removed.
        unlink(temp.c_str());
        return err;
    }
    FSRef newref{};
    if (FSPathMakeRef(path.c_str(), &newref, nullptr) == noErr) FSFlushParentFolder(&newref);
    // The slot's fork still reads the old contents: it follows the file to its new bytes.
    int16_t fresh = 0;
    // The new fork is opened before the old one is closed, so the slot never holds the number of a
    // closed fork.
    if (FSPathMakeRef(path.c_str(), &newref, nullptr) == noErr &&
        FSOpenFork(&newref, fsCurPerm, &fresh) == noErr) {
        FSCloseFork(slot->fork);
        slot->fork = fresh;
    }
    // The next plain write continues after these bytes. With an empty text this stays 0, and the
    // next plain write replaces the whole file again. The read position is left alone.
    slot->writepos = count;
    return noErr;
}

// Sets the result for a failed write.
void writefailed(OSErr err) {
    // Errors that mean the file may not be written share one result text; any other is reported
    // from its own code. The wrPermErr that comwrite and replacewhole produce themselves also ends
    // here.
    if (err == wrPermErr || err == wPrErr || err == fLckdErr || err == -46)
        putresultitem(kResultNotSaved);
    else
        resultfilesystemerr(err);
}

}  // namespace

std::string defaultfolderpath() {
    std::string path;
    const AppShellState& shell = mainglobals.appshell;
    // A directory id of 0 means that no default folder is set. That case, and a set folder whose
    // path can no longer be made, both fall back to the folder that FSFolderPath gives for 0, 0.
    if (shell.defdir != 0 && FSFolderPath(shell.defvol, shell.defdir, &path) == noErr) return path;
    FSFolderPath(0, 0, &path);
    return path;
}

std::string projectfolderpath() {
    std::string path;
    const WindRecord* cur = currentwindrecord();
    // Without a current project, or with one that has no directory id, the default folder is used,
    // so callers need no case of their own for it.
    if (cur && validcontext(cur->path) && cur->path->dirid != 0 &&
        FSFolderPath(cur->path->vrefnum, cur->path->dirid, &path) == noErr)
        return path;
    return defaultfolderpath();
}

OSErr userfilepath(Handle text, std::string* posix) {
    if (!HandleIsLive(text) || GetHandleSize(text) == 0) return bdNamErr;
    std::string utf8;
    if (!recodetext(HandlePtr(text), size_t(GetHandleSize(text)), current_text_encoding(),
                    kCFStringEncodingUTF8, &utf8))
        return bdNamErr;
    // A NUL inside the name would end the path early in the system calls, and a different file
    // from the one named would be opened.
    if (utf8.find('\0') != std::string::npos) return bdNamErr;
    if (utf8[0] == '/' || utf8 == "~" || utf8.compare(0, 2, "~/") == 0) {
        // A POSIX path: its components are checked as names are.
        std::string p = tildexpanded(utf8);
        // Checks the pieces between slashes, each at most 255 bytes. The condition is <= so that
        // the last piece, which ends at the end of the string and not at a slash, is handled by
        // the same loop; start then becomes size + 1 and ends it.
        size_t start = 0;
        while (start <= p.size()) {
            size_t end = p.find('/', start);
            if (end == std::string::npos) end = p.size();
            if (end - start > 255) return bdNamErr;
            start = end + 1;
        }
        if (p.size() >= PATH_MAX) return bdNamErr;
        *posix = p;
        return noErr;
    }
    if (utf8.find(':') == std::string::npos) {
        // A bare name: in the default folder; a "/" in it is a ":" of the file's name.
        if (utf8.size() > 255 || utf8 == "." || utf8 == "..") return bdNamErr;
        // "notes/2" names one file, stored as "notes:2", and not a file "2" in a folder "notes".
        // Only a leading "/" or "~" makes a POSIX path, and those were handled above.
        for (char& c : utf8)
            if (c == '/') c = ':';
        *posix = defaultfolderpath() + "/" + utf8;
        return noErr;
    }
    // A path that begins with ":" counts from the folder of the current project's file (a new folder
    // ":Data" goes beside the project), and from the default folder while no project is open.
    if (OSErr err = hfsutf8toposix(utf8, utf8[0] == ':' ? projectfolderpath() : defaultfolderpath(), posix))
        return err;
    return posix->size() >= PATH_MAX ? OSErr(bdNamErr) : OSErr(noErr);
}

OSErr fsclose(int16_t fork) {
    FSRef ref{};
    int16_t vol = 0;
    int32_t dir = 0;
    // killdir takes back the addir that openfilex did for this folder. It has to come before the
    // close, since the folder is found through the fork, which must still be open.
    if (FSGetForkRef(fork, &ref) == noErr && FSRefGetParent(&ref, &vol, &dir) == noErr) killdir(vol, dir);
    return FSCloseFork(fork);
}

int16_t openfilex(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Handle path = nilhandle;
    int32_t used = 0;
    // Only an error in evaluating the path is returned as a script error. Everything that goes
    // wrong with the file itself is put into the result, and the command returns 0.
    if (int16_t err = expressiontext(context, atom + 1, text, vars, &used, &path)) return err;
    UserFileEntry* slot = nullptr;
    for (int32_t i = 0; i < kUserFileSlots && !slot; i++)
        if (!slots()[i].path) slot = &slots()[i];
    std::string posix;
    int16_t item = 0;
    int16_t fork = 0;
    if (!slot)
        item = kResultTooManyFiles;
    else if (userfilepath(path, &posix) != noErr)
        item = kResultNoFileName;
    else if (IsExternalsConsentStore(existingfolder(posix).c_str()))
        // The consent answers are the user's alone: a script that could write them could let its own
        // externals run unasked.
        item = kResultFileBusy;
    else
        item = openinto(existingfolder(posix), &fork);
    // Until the slot takes it over, the path handle belongs to this function, so each failure
    // disposes of it here. After success it lives until freeslot.
    if (item) {
        DebugDisposeHandle(path);
        putresultitem(item);
        return 0;
    }
    *slot = UserFileEntry{path, fork, 0, 0};
    FSRef ref{};
    int16_t vol = 0;
    int32_t dir = 0;
    // Registers the file's folder; fsclose undoes this with killdir, so every close of a user file
    // must go through fsclose.
    if (FSGetForkRef(fork, &ref) == noErr && FSRefGetParent(&ref, &vol, &dir) == noErr) addir(vol, dir);
    emptyresult();
    return 0;
}

int16_t closefilex(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Handle path = nilhandle;
    int32_t used = 0;
    if (int16_t err = expressiontext(context, atom + 1, text, vars, &used, &path)) return err;
    const int32_t at = findslot(path);
    DebugDisposeHandle(path);
    if (at < 0) {
        putresultitem(kResultNoOpenFile);
        return 0;
    }
    freeslot(&slots()[at]);
    emptyresult();
    return 0;
}

int16_t readuserfile(Handle path, ReadMode mode, int32_t count, uint8_t until, int64_t position, bool haspos,
                     fred* it) {
    const int32_t at = findslot(path);
    if (at < 0) {
        putresultitem(kResultNoOpenFile);
        return 0;
    }
    UserFileEntry* slot = &slots()[at];
    // The size is asked for at each read, so bytes written since the last one are seen. If it
    // cannot be had, the command ends without an error and leaves "it" as it was.
    int64_t size = 0;
    if (FSGetForkSize(slot->fork, &size) != noErr) return 0;
    // A negative position counts back from the end and stops at the start: in a file of 100 bytes,
    // -10 reads from 90 and -200 from 0.
    if (haspos) slot->readpos = uint64_t(position >= 0 ? position : std::max<int64_t>(0, size + position));
    const uint64_t from = slot->readpos;
    // A read position at or past the end leaves nothing to read. The comparison comes first
    // because the unsigned subtraction would otherwise wrap round to a huge number.
    const uint64_t left = uint64_t(size) > from ? uint64_t(size) - from : 0;
    // Has to come before the cast to unsigned below, where -1 would turn into a request for
    // everything that is left.
    if (mode == ReadMode::count && count < 0) return kErrBadParameter;
    uint64_t want = mode == ReadMode::count ? std::min<uint64_t>(uint64_t(count), left) : left;
    if (mode == ReadMode::toend && want > kMaxReadBytes) return kErrFileTooLarge;
    Handle buffer = nilhandle;
    uint64_t got = 0;
    if (mode == ReadMode::until) {
        // Looks ahead block by block for the terminator, which the text includes.
        buffer = NewHandle(0);
        if (!buffer) return kErrNoMemory;
        bool found = false;
        while (!found && got < left) {
            const uint32_t block = uint32_t(std::min<uint64_t>(kScanBlock, left - got));
            // The limit is tested with the whole block added, before the handle grows. The data
            // pointer is fetched anew on each round, as resizing may move the block.
            if (got + block > kMaxReadBytes) {
                DisposeHandle(buffer);
                return kErrFileTooLarge;
            }
            SetHandleSize(buffer, Size(got + block));
            if (MemError() != noErr) {
                DisposeHandle(buffer);
                return kErrNoMemory;
            }
            uint32_t n = 0;
            const OSErr err =
                FSReadFork(slot->fork, fsFromStart, int64_t(from + got), block, HandlePtr(buffer) + got, &n);
            if (err != noErr && err != eofErr) {
                DisposeHandle(buffer);
                return 0;
            }
            const uint8_t* start = HandlePtr(buffer) + got;
            if (const void* hit = std::memchr(start, until, n)) {
                // The +1 takes in the terminator. If it stands 70000 bytes ahead, the first block
                // adds 65536 bytes without a hit, the second finds it at index 4464 and adds 4465,
                // and the text is 70001 bytes long.
                n = uint32_t(static_cast<const uint8_t*>(hit) - start) + 1;
                found = true;
            }
            got += n;
            // A read that delivers nothing would otherwise repeat for ever, as got would no longer
            // grow. This can happen when the file has become shorter since its size was taken.
            if (n == 0) break;
        }
        // Cuts off what the last block read beyond the terminator. When no terminator was found,
        // the text up to the end of the file is given.
        SetHandleSize(buffer, Size(got));
    } else {
        if (nomemoryfor(int64_t(want)) != 0) return kErrNoMemory;
        buffer = NewHandle(Size(want));
        if (!buffer) return kErrNoMemory;
        uint32_t n = 0;
        const OSErr err =
            want ? FSReadFork(slot->fork, fsFromStart, int64_t(from), uint32_t(want), HandlePtr(buffer), &n)
                 : 0;
        if (err != noErr && err != eofErr) {
            DisposeHandle(buffer);
            return 0;
        }
        got = n;
        SetHandleSize(buffer, Size(got));
    }
    // The next read goes on after the last byte given, terminator included. The position has moved
    // even if storing the text in "it" fails below.
    slot->readpos = from + got;
    if (givehandtofred(buffer, it) != 0) {
        DisposeHandle(buffer);
        return kErrReadOnly;
    }
    return 0;
}

int16_t comread(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    VarRecord it{};
    getitvars(vars, &it);
    emptyresult();
    Atom* a = atom + 1;
    // From here on a walks the clauses: each evaluation reports in used how many atoms it took,
    // and a moves on by that many.
    if (a->id == atom_preference) {
        fred* cell = HandleIsLive(it.cell) ? handfred(it.cell) : nullptr;
        return cell ? readpreference(context, a, text, vars, cell) : kErrNoMemory;
    }
    if (a->id != atom_from) return kErrExpectedFrom;
    if ((++a)->id != atom_file) return kErrExpectedFile;
    a++;
    Handle path = nilhandle;
    int32_t used = 0;
    if (int16_t err = expressiontext(context, a, text, vars, &used, &path)) return err;
    a += used;
    int64_t position = 0;
    bool haspos = false;
    // From here errors are collected in err instead of being returned, so that the path handle is
    // disposed of at one place at the end.
    int16_t err = 0;
    if (a->id == atom_at) {
        fred cell{};
        err = expression(context, a + 1, text, vars, &used, &cell);
        if (!err) err = fredtolonglong(&cell, &position);
        disposfred(&cell);
        a += 1 + used;
        haspos = true;
    }
    ReadMode mode = ReadMode::count;
    int32_t count = 0;
    uint8_t until = 0;
    if (!err && a->id == atom_until) {
        if (a[1].id == atom_end || a[1].id == atom_eof) {
            mode = ReadMode::toend;
        } else {
            fred cell{};
            err = expression(context, a + 1, text, vars, &used, &cell);
            if (!err && getfredsize(&cell) != 1) err = kErrUntilOneChar;
            // The byte is fetched only after the length was found to be exactly 1. A NUL as
            // terminator means read to the end, so no search for a NUL byte is possible.
            if (!err) until = fredaddr(&cell)[0];
            disposfred(&cell);
            mode = until == 0 ? ReadMode::toend : ReadMode::until;
        }
    } else if (!err && a->id == atom_for) {
        err = expressionlong(context, a + 1, text, vars, &used, &count);
    } else if (!err) {
        err = kErrExpectedForUntil;
    }
    // The cell of "it" is looked up only now, after all expressions of the command have been
    // evaluated.
    fred* cell = HandleIsLive(it.cell) ? handfred(it.cell) : nullptr;
    if (!err && !cell) err = kErrNoMemory;
    if (!err) err = readuserfile(path, mode, count, until, position, haspos, cell);
    DebugDisposeHandle(path);
    return err;
}

int16_t comwrite(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    emptyresult();
    fred value{};
    int32_t used = 0;
    if (int16_t err = expression(context, atom + 1, text, vars, &used, &value)) return err;
    Atom* a = atom + 1 + used;
    Handle bytes = nilhandle;
    int16_t err = 0;
    const bool after = a->id == atom_after;
    if (a->id != atom_to && !after) err = kErrExpectedToAfter;
    // Preferences are written only with "to". "after preference" falls through to the next test
    // and gives kErrExpectedFile.
    if (!err && a[1].id == atom_preference && !after) {
        err = writepreference(context, a + 1, text, vars, &value);
        disposfred(&value);
        return err;
    }
    if (!err && a[1].id != atom_console && a[1].id != atom_file) err = kErrExpectedFile;
    if (!err) err = fredtonewh(&value, &bytes);
    disposfred(&value);
    if (!err && !HandleIsLive(bytes)) err = kErrNoMemory;
    if (err) {
        DebugForgetHandle(&bytes);
        return err;
    }
    if (a[1].id == atom_console) {
        std::string line;
        recodetext(HandlePtr(bytes), size_t(GetHandleSize(bytes)), current_text_encoding(),
                   kCFStringEncodingUTF8, &line);
        // The text is passed as an argument and not as the format, so a "%" in it is logged as it
        // is.
        syslog(LOG_NOTICE, "%s", line.c_str());
        DebugDisposeHandle(bytes);
        return 0;
    }
    Handle path = nilhandle;
    a += 2;
    err = expressiontext(context, a, text, vars, &used, &path);
    a += used;
    // The position clause: at start, at end (or eof), or at an offset.
    enum { plain, atstart, atend, atoffset } where = after ? atend : plain;
    int64_t offset = 0;
    // An "at" clause overrides the end position that "after" has set.
    if (!err && a->id == atom_at) {
        if (a[1].id == atom_start) {
            where = atstart;
        } else if (a[1].id == atom_end || a[1].id == atom_eof) {
            where = atend;
        } else {
            fred cell{};
            err = expression(context, a + 1, text, vars, &used, &cell);
            if (!err) err = fredtolonglong(&cell, &offset);
            disposfred(&cell);
            if (!err && offset < 0) err = kErrFileTooLarge;
            where = atoffset;
        }
    }
    const int32_t at = err ? -1 : findslot(path);
    DebugForgetHandle(&path);
    if (!err && at < 0) putresultitem(kResultNoOpenFile);
    if (err || at < 0) {
        DebugDisposeHandle(bytes);
        return err;
    }
    UserFileEntry* slot = &slots()[at];
    const uint32_t count = uint32_t(GetHandleSize(bytes));
    OSErr oserr = noErr;
    // The first plain write replaces the file and later ones continue it: writes of 5 and then 3
    // bytes leave a file of 8. Any write with a position skips this branch, so "at start"
    // overwrites the first bytes and keeps the rest.
    if (where == plain && slot->writepos == 0) {
        if (!FSForkIsWritable(slot->fork))
            oserr = wrPermErr;
        else if ((oserr = replacewhole(slot, HandlePtr(bytes), count)) == paramErr)
            oserr = FSSetForkSize(slot->fork, fsFromStart, 0);  // no temporary file there: in place
        else {
            DebugDisposeHandle(bytes);
            if (oserr) writefailed(oserr);
            return 0;
        }
    }
    int64_t start = 0;
    // "at start" needs no case of its own, since start is already 0. After an in-place emptying
    // the plain case gives 0 as well.
    if (!oserr) {
        if (where == atend)
            oserr = FSGetForkSize(slot->fork, &start);
        else if (where == atoffset)
            start = offset;
        else if (where == plain)
            start = int64_t(slot->writepos);
    }
    uint32_t written = 0;
    if (!oserr) oserr = FSWriteFork(slot->fork, fsFromStart, start, count, HandlePtr(bytes), &written);
    DebugDisposeHandle(bytes);
    if (oserr) {
        writefailed(oserr);
        return 0;
    }
    // Positioned writes move the write position too: 20 bytes written after a file of 100 set it
    // to 120, and a following plain write continues there instead of replacing the file.
    slot->writepos = uint64_t(start) + written;
    return 0;
}

bool listUserFiles(Handle* list) {
    *list = nilhandle;
    std::string text;
    for (int32_t i = 0; i < kUserFileSlots; i++) {
        const UserFileEntry& slot = slots()[i];
        if (!slot.path) continue;
        char line[96];
        // One line for each open file, its fields separated by tabs: fork, access, read position,
        // write position, path. The path is appended separately because its length has no bound
        // here, while the numbers fit into the 96 bytes.
        std::snprintf(line, sizeof line, "%hd\t%s\t%llu\t%llu\t", slot.fork,
                      FSForkIsWritable(slot.fork) ? "RW" : "R", static_cast<unsigned long long>(slot.readpos),
                      static_cast<unsigned long long>(slot.writepos));
        text += line;
        text.append(reinterpret_cast<const char*>(HandlePtr(slot.path)), size_t(GetHandleSize(slot.path)));
        text += '\r';
    }
    if (text.empty()) return false;
    // Ends the list with an empty line. With no file open the function has already answered false,
    // with the list nil.
    text += '\r';
    return PtrToHand(text.data(), list, Size(text.size())) == noErr;
}

int16_t closealluserfiles() {
    // freeslot empties a slot without moving the others, so the loop can run straight through the
    // table.
    for (int32_t i = 0; i < kUserFileSlots; i++)
        if (slots()[i].path) freeslot(&slots()[i]);
    closemovie(nullptr, nullptr, nullptr);  // an unfinished recording is finished, silently
    closepics(nullptr, nullptr, nullptr);   // and an open picture sequence closed, silently
    return 0;
}
