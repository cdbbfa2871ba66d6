// The editor's file checks, memory check and file helpers.
#include "editor/core/utilMP_files.h"

#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/sysinfo/VMStats.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/filesystem/bynameRT.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace pellamy {

namespace {

// The messages of string list 1002 the checks show.
constexpr int16_t kMsgInUse = 1, kMsgLocked = 2, kMsgNotProject = 3, kMsgVolumeLocked = 4, kMsgNoRoom = 5,
                  kMsgProjectInUse = 10, kMsgFileError = 32, kMsgReadOnlyText = 57, kMsgReadOnlyFileText = 94,
                  kMsgReadOnlyExplanation = 58, kMsgReadOnlyButton = 62;
// How long notify waits for the user to bring the editor forward, in ticks.
constexpr int32_t kNotifyTimeout = 60 * 60;
constexpr OSType kUnknownType = 0x3F3F3F3F;  // '????'
// A name that can't be read as Unicode.
constexpr int16_t kErrBadName = -37;

std::string cname(ConstStr255Param name) {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

int16_t keep(int16_t err) {
    editorglobals.core.lastsyserr = err;
    return err;
}

// A file of type 'ZIRi' and creator 'DAVa'. A file without Finder information of its own (no
// sidecar, creator 0) takes its type from its name's extension: a project's name makes it one.
bool isproject(const FileInfo& info) {
    return info.fileType == kProjectFileType &&
           (info.fileCreator == kProjectFileCreator || info.fileCreator == 0);
}

// The bytes the file and its sidecar take on the disk.
int64_t physicalsize(const FSRef* ref) {
    std::string path;
    if (FSRefMakePath(ref, &path) != noErr) return 0;
    int64_t total = 0;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) total += int64_t(st.st_blocks) * 512;
    if (stat(FSSidecarPath(path).c_str(), &st) == 0) total += int64_t(st.st_blocks) * 512;
    return total;
}

// True when another fork, of this process or another, has the file open for writing.
bool inuse(const FSRef* ref) {
    int16_t fork = 0;
    if (FSOpenFork(ref, fsRdPerm, &fork) != noErr) return false;
    const bool elsewhere = FSForkWriterElsewhere(fork);
    FSCloseFork(fork);
    return elsewhere;
}

void shownumber(int16_t err) {
    Str255 number;
    number[0] = uint8_t(std::snprintf(reinterpret_cast<char*>(number + 1), 255, "%d", int(err)));
    showmessagewith(kMsgFileError, number);
}

}  // namespace

int16_t nomemory(int32_t bytes) {
    auto freebytes = [] {
        const int64_t block = int32_t(TaskMaxVBlock()) < 0 ? INT32_MAX : int64_t(TaskMaxVBlock());
        return block - kMemoryReserveColour;
    };
    if (freebytes() >= bytes) return 0;
    // The record caches give back what they hold unheld, twice the request.
    editorglobals.hooks.memory.purgemem(int32_t(std::min<int64_t>(int64_t(bytes) * 2, INT32_MAX)));
    return freebytes() < bytes ? 1 : 0;
}

int16_t fsfilerr(int16_t vrefnum, int32_t dirid, ConstStr255Param name, int64_t needed) {
    bool replace = false;
    if (name) {
        setmessageparam(name);
        FSRef ref;
        const OSErr err = ::FSMakeFSRef(vrefnum, dirid, cname(name).c_str(), &ref);
        if (err != noErr && err != fnfErr) {
            shownumber(err);
            return 1;
        }
        if (err == noErr) {
            FileInfo info{};
            if (const OSErr ierr = FSGetFinderInfo(&ref, &info)) {
                shownumber(ierr);
                return 1;
            }
            if (inuse(&ref)) {
                showmessage(kMsgInUse);
                return 1;
            }
            if (FSIsLockedFile(&ref)) {
                showmessage(kMsgLocked);
                return 1;
            }
            if (!isproject(info)) {
                showmessagewith(kMsgNotProject, name);
                return 1;
            }
            needed -= physicalsize(&ref);
            replace = true;
        }
    }
    std::string volume;
    uint64_t free = 0;
    if (FSGetVolumeName(vrefnum, &volume) != noErr || FSGetVolumeFreeBytes(vrefnum, &free) != noErr) return 1;
    if (FSVolumeIsLocked(vrefnum)) {
        showmessage(kMsgVolumeLocked);
        return 1;
    }
    if (needed > 0 && free < uint64_t(needed)) {
        showmessage(kMsgNoRoom);
        return 1;
    }
    if (replace) {
        if (const OSErr err = FSDeleteFile(vrefnum, dirid, cname(name).c_str())) {
            shownumber(err);
            return 1;
        }
    }
    return 0;
}

int16_t desterr(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    FSRef ref;
    const OSErr err = ::FSMakeFSRef(vrefnum, dirid, cname(name).c_str(), &ref);
    if (err == fnfErr || (err == noErr && FSRefIsFolder(&ref))) return 0;
    if (err != noErr) {
        shownumber(err);
        return 1;
    }
    FileInfo info{};
    if (const OSErr ierr = FSGetFinderInfo(&ref, &info)) {
        shownumber(ierr);
        return 1;
    }
    if (isproject(info)) {
        if (!inuse(&ref)) return 0;
        showmessage(kMsgProjectInUse);
        return 1;
    }
    showmessagewith(kMsgNotProject, name);
    return 1;
}

int16_t islockedpath(const FSRef* file, int16_t* locked) {
    if (*locked) return 1;
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    std::string volume;
    if (FSRefGetParent(file, &vrefnum, &dirid) != noErr || FSGetVolumeName(vrefnum, &volume) != noErr ||
        FSVolumeIsLocked(vrefnum)) {
        *locked = 1;
        return 1;
    }
    std::string path;
    checkerr(FSRefMakePath(file, &path), "utilMP", "islockedpath", __LINE__);
    if (FSIsLockedFile(file)) {
        *locked = 1;
        return 1;
    }
    return 0;
}

bool supportsExclusiveFileAccess(int16_t vrefnum) {
    // The file layer locks with the system's record locks, which every mounted volume takes.
    std::string volume;
    return FSGetVolumeName(vrefnum, &volume) == noErr;
}

int16_t fspopenfile(int16_t vrefnum, int32_t dirid, ConstStr255Param name, bool readonly, int16_t* refnum,
                    FSRef* ref, bool* writable) {
    if (writable) *writable = false;
    FSRef file;
    if (const OSErr err = ::FSMakeFSRef(vrefnum, dirid, cname(name).c_str(), &file)) return keep(err);
    if (!readonly && FSOpenFork(&file, fsRdWrPerm, refnum) == noErr) {
        if (writable) *writable = true;
    } else if (const OSErr err = FSOpenFork(&file, fsRdPerm, refnum)) {
        return keep(err);
    }
    if (ref) *ref = file;
    return 0;
}

int16_t fsopenit(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t* refnum, FSRef* ref,
                 bool* writable) {
    Str255 leaf;
    std::memcpy(leaf, name, size_t(name[0]) + 1);
    if (resolvename(leaf, &vrefnum, &dirid, nullptr) != 0) return keep(fnfErr);
    const bool shared = editorglobals.core.openingshared != 0;
    const bool readonly = shared && !supportsExclusiveFileAccess(vrefnum);
    bool canwrite = false;
    if (const int16_t err = fspopenfile(vrefnum, dirid, leaf, readonly, refnum, ref, &canwrite)) return err;
    if (writable) *writable = canwrite;
    if (canwrite || shared) return 0;
    // Someone else writes the project, or the file itself may only be read: the user may open it
    // read-only. Which of the two it is, the open for writing tells again.
    int16_t probe = 0;
    const FSRef at = ref ? *ref : FSRef{};
    const OSErr why = ref ? FSOpenFork(&at, fsRdWrPerm, &probe) : opWrErr;
    if (why == noErr) FSCloseFork(probe);
    const bool elsewhere = why == noErr || why == opWrErr || why == fBsyErr;
    notify(kNotifyTimeout);
    // The cancel button takes the alert's standard title.
    Str255 format, text, explanation, button, cancel = {0};
    messagetext(kEditorErrors, elsewhere ? kMsgReadOnlyText : kMsgReadOnlyFileText, format);
    std::string f(reinterpret_cast<const char*>(format + 1), format[0]);
    char buf[512];
    const int n =
        std::snprintf(buf, sizeof buf, f.c_str(), int(leaf[0]), reinterpret_cast<const char*>(leaf + 1));
    text[0] = uint8_t(std::clamp(n, 0, 255));
    std::memcpy(text + 1, buf, text[0]);
    messagetext(kEditorErrors, kMsgReadOnlyExplanation, explanation);
    messagetext(kEditorErrors, kMsgReadOnlyButton, button);
    if (editorglobals.hooks.core.alert(kDialogIconCaution, text, explanation, 2, button, cancel) == 1)
        return 0;
    FSCloseFork(*refnum);
    *refnum = 0;
    return 1;
}

int16_t fsopenres(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t* refnum) {
    Str255 leaf;
    std::memcpy(leaf, name, size_t(name[0]) + 1);
    FSRef ref;
    if (resolvename(leaf, &vrefnum, &dirid, &ref) != 0) return fnfErr;
    return fsrefopenresfork(&ref, fsRdPerm, refnum);
}

int16_t fspopenresfork(int16_t vrefnum, int32_t dirid, ConstStr255Param name, int8_t permission,
                       int16_t* refnum) {
    FSRef ref;
    if (const OSErr err = ::FSMakeFSRef(vrefnum, dirid, cname(name).c_str(), &ref)) return keep(err);
    return fsrefopenresfork(&ref, permission, refnum);
}

int16_t fsrefopenresfork(const FSRef* ref, int8_t permission, int16_t* refnum) {
    if (const OSErr err = FSOpenResourceFile(ref, permission, refnum)) return keep(err);
    return 0;
}

int16_t fscreateresfork(const FSRef* ref) {
    return FSCreateResourceFork(ref);
}

int16_t fscreateresfile(int16_t vrefnum, int32_t dirid, ConstStr255Param name, OSType type, OSType creator,
                        FSRef* ref) {
    FSRef file;
    const std::string n = cname(name);
    if (FSMakeFSRef(vrefnum, dirid, n.c_str(), &file) != noErr) {
        std::u16string units;
        if (!TextDecodeToUTF16(kTextEncodingUTF8, name + 1, name[0], &units)) return kErrBadName;
        if (const OSErr err = FSCreateFile(vrefnum, dirid, n.c_str(), type ? type : kUnknownType,
                                           creator ? creator : kUnknownType, &file))
            return err;
    }
    if (ref) *ref = file;
    return fscreateresfork(&file);
}

int16_t fsprenamefile(int16_t vrefnum, int32_t dirid, ConstStr255Param oldname, ConstStr255Param newname) {
    if (oldname[0] == newname[0] && std::memcmp(oldname + 1, newname + 1, oldname[0]) == 0) return 0;
    std::string folder;
    if (const OSErr err = FSFolderPath(vrefnum, dirid, &folder)) return keep(err);
    FSRef target;
    if (::FSMakeFSRef(vrefnum, dirid, cname(newname).c_str(), &target) == noErr) return keep(dupFNErr);
    if (const OSErr err =
            FSRenamePath((folder + "/" + cname(oldname)).c_str(), (folder + "/" + cname(newname)).c_str()))
        return keep(err);
    return 0;
}

int16_t FSRefGetName(const FSRef* ref, StringPtr name) {
    std::string text;
    if (const OSErr err = ::FSRefGetName(ref, &text)) return err;
    name[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(name + 1, text.data(), name[0]);
    return 0;
}

int16_t myGetFSRefFromAEDesc(const AEDesc* desc, FSRef* ref) {
    // A file travels as the text of its path.
    if (!desc || desc->descriptorType != typeChar || desc->data.empty()) return errAECoercionFail;
    const std::string path =
        TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8, desc->data.data(), desc->data.size());
    Boolean folder = false;
    return FSPathMakeRef(path.c_str(), ref, &folder) == noErr ? int16_t(0) : errAECoercionFail;
}

}  // namespace pellamy
