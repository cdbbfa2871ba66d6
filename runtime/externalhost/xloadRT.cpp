// Externals loaded from disk for trying them out: "load xcmd PATH" (or "debug", "trace"; "xfcn",
// "xrtn") enters the shared object at PATH in the current project's debug externals table under its
// file's name, once consent to run it is given. Its kind is the command's word: a shared object on
// disk carries no information list, so "external", which reads the kind from one, answers 230.
#include "runtime/externalhost/xloadRT.h"

#include "platform/loader/Consent.h"
#include "runtime/core/mainglobals.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/xcmdRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns a load command into a linked entry of a project's debug externals table. xload evaluates
// the path expression, derives the external's name from the file name and passes both to loadxcmd.
// That function looks for an external already loaded, reads the file into memory, asks for consent
// on a digest of those bytes, and only then links and enters it. The outcome is left in the global
// result text, so a return of 0 means either a new entry or the message that one exists.
constexpr const char* kAlreadyLoaded =
    "That external is already loaded! You must quit TV first before you can debug a new version.";
// xload applies this limit before loadxcmd copies the name, so at most 32 bytes with the length
// byte reach the entry.
constexpr size_t kNameMost = 31;

// Replaces the earlier result text. A handle that is no longer live is made anew, and the size is
// set to 0 first because PtrAndHand appends.
void setresult(const std::string& text) {
    Handle& result = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(result)) result = NewHandle(0);
    SetHandleSize(result, 0);
    PtrAndHand(text.data(), result, Size(text.size()));
}

// Looks through the debug tables of all open projects, not just the one being loaded into. Kind
// and name must both match, so a command and a function may share a name.
bool alreadyloaded(uint8_t kind, ConstStr255Param name) {
    for (ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next) {
        if (!HandleIsLive(p->debugxtable)) continue;
        const size_t n = size_t(GetHandleSize(p->debugxtable)) / sizeof(DebugExternalEntry);
        for (size_t i = 0; i < n; i++) {
            DebugExternalEntry d;
            std::memcpy(&d, HandlePtr(p->debugxtable) + i * sizeof d, sizeof d);
            if (d.entry.kind == kind && myequalstring(d.name, name)) return true;
        }
    }
    return false;
}

// The whole file in new page memory: 0, or 37 for any failure (nothing left allocated).
int16_t readfile(const char* path, uint8_t** code, size_t* size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kErrNoMemory;
    struct stat st {};
    // Only a regular file of 1 to INT32_MAX bytes is accepted. The upper limit also lets the size
    // fit the 32-bit fields it is later stored in.
    int16_t err = fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > INT32_MAX
                      ? kErrNoMemory
                      : int16_t(0);
    if (!err) {
        *size = size_t(st.st_size);
        // The file is read into private memory, not mapped, so a later change to it can't alter
        // the buffer. The digest is computed over this buffer, and the same one goes to
        // linkexternalcode.
        void* p = mmap(nullptr, *size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            err = kErrNoMemory;
        } else {
            *code = static_cast<uint8_t*>(p);
            size_t got = 0;
            // pread may return fewer bytes than asked for, so it is repeated from the point
            // reached. It stops early on an error or when the file has become shorter, and the
            // check below then frees the memory.
            while (got < *size) {
                const ssize_t r = pread(fd, *code + got, *size - got, off_t(got));
                if (r <= 0) break;
                got += size_t(r);
            }
            if (got != *size) {
                munmap(p, *size);
                err = kErrNoMemory;
            }
        }
    }
    close(fd);
    return err;
}

}  // namespace

// The buffer from readfile belongs to this function until linking succeeds, so a refusal or a link
// error has to unmap it. After that it belongs to the entry.
int16_t loadxcmd(ProjectContext* project, const char* path, const char* name, OSType type) {
    uint8_t kind, calltype;
    if (type == kXCmdType) {
        kind = kExternalCommand, calltype = kCallCommand;
    } else if (type == kXFcnType) {
        kind = kExternalFunction, calltype = kCallFunction;
    } else if (type == kXRtnType) {
        kind = kExternalNative, calltype = kCallFunction;
    } else {
        return kErrExternalType;
    }
    if (!project) return kErrNoMemory;
    Str255 pname{};
    cstrtopstr(name, pname);
    // This comes before the file is opened, so a second load of the same kind and name neither
    // reads it nor asks the user.
    if (alreadyloaded(kind, pname)) {
        setresult(kAlreadyLoaded);
        return 0;
    }
    uint8_t* code = nullptr;
    size_t size = 0;
    if (int16_t err = readfile(path, &code, &size)) return err;
    // The file's code runs once linked: the user is asked first, as for a project's externals.
    ExternalsDigest digest;
    ExternalsDigestStart(&digest);
    ExternalsDigestAdd(&digest, code, size);
    uint8_t sum[32];
    ExternalsDigestEnd(&digest, sum);
    if (ExternalsConsent(path, name, sum, externalhostown().consentasker, nullptr) != kConsentRun) {
        munmap(code, size);
        return kErrExternalRefused;
    }
    DebugExternalEntry d{};
    ExternalEntry& e = d.entry;
    e.kind = kind, e.calltype = calltype, e.project = project, e.debugmark = -1;
    if (int16_t err = linkexternalcode(&e, code, size, path,
                                       NSLINKMODULE_OPTION_BINDNOW | NSLINKMODULE_OPTION_PRIVATE |
                                           NSLINKMODULE_OPTION_RETURN_ON_ERROR)) {
        munmap(code, size);
        return err;
    }
    uint32_t key = 0;
    getkey(pname, &key);
    e.namekey = int32_t(key);
    e.code = code;
    e.codesize = uint32_t(size);
    std::memcpy(d.name, pname, size_t(pname[0]) + 1);
    if (!HandleIsLive(project->debugxtable)) project->debugxtable = NewHandle(0);
    // The count is worked out from the handle's new size, so it agrees with the entries present.
    // If the entry can't be appended, nothing refers to the linked code, and it is unloaded.
    if (PtrAndHand(&d, project->debugxtable, Size(sizeof d)) == noErr)
        project->debugxcount = int32_t(GetHandleSize(project->debugxtable) / Size(sizeof d));
    else
        unloadexternal(&e);
    // The type's four characters are taken from its highest byte down, so kXCmdType reads "XCmd".
    // For an external named sample the result is "sample", a return and "XCmd".
    char typetext[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
    setresult(std::string(name) + "\r" + typetext);
    return 0;
}

int16_t xload(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    OSType type = 0;
    if (atom->id == atom_xcmd) type = kXCmdType;
    if (atom->id == atom_xfcn) type = kXFcnType;
    if (atom->id == atom_xrtn) type = kXRtnType;
    fred value{};
    int32_t count = 0;
    // The expression starts after the kind word and reports how many atoms it used. If it used
    // one, atom[2] is the next and must be the end of the line or of the text.
    int16_t err = expression(context, atom + 1, text, vars, &count, &value);
    if (!err && atom[1 + count].id != atom_endofline && atom[1 + count].id != atom_endofhand)
        err = kErrExpectedEndOfLine;
    if (!err) err = hfs2posixfred(&value);
    std::string path;
    if (!err) {
        Handle h{};
        err = fredtonewh(&value, &h);
        if (!err) {
            path.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
            DisposeHandle(h);
        }
    }
    // The value is disposed on success and on failure, which is why the steps above collect their
    // error in err and don't return early. An unknown kind is refused only after this, so an error
    // in the expression is reported first.
    disposfred(&value);
    if (err) return err;
    if (!type) return kErrExternalType;
    // The name: the file's name without its extension, plain ASCII of at most 31 characters.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (const size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    if (name.empty() || name.size() > kNameMost) return kErrExternalType;
    for (const char c : name)
        if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) return kErrExternalType;
    return loadxcmd(mainglobals.appshell.currwind.path, path.c_str(), name.c_str(), type);
}
