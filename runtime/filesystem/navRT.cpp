// The file layer's dialogs (see navRT.h).
#include "runtime/filesystem/navRT.h"
#include "runtime/filesystem/filesystemown.h"

#include "platform/text/TextEncoding.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/seams/DialogSeam.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Builds a Chooser for each dialog, hands it to the dialog seam and turns the POSIX path that
// comes back into the caller's outputs. The filter for file types is given only a path, so the
// wanted types reach it through the navtypes list of filesystemown(), filled before the chooser
// runs and emptied after it. Prompts go from MacRoman to UTF-8 on the way in, and an opened file's
// leaf name goes back to MacRoman. A cancel is turned into 0 before an output is written.
std::string text(ConstStr255Param s) {
    return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : std::string();
}

// The length must fit in the first byte, so a text of 300 bytes is stored as length 255 and its
// first 255 bytes. `out` needs room for the text and that byte.
void setstring(const std::string& s, StringPtr out) {
    const size_t n = std::min<size_t>(s.size(), 255);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, s.data(), n);
}

std::string macromantoutf8(const std::string& s) {
    std::string out;
    recodetext(reinterpret_cast<const uint8_t*>(s.data()), s.size(), kCFStringEncodingMacRoman,
               kCFStringEncodingUTF8, &out);
    return out;
}

std::string utf8tomacroman(const std::string& s) {
    std::string out;
    recodetext(reinterpret_cast<const uint8_t*>(s.data()), s.size(), kCFStringEncodingUTF8,
               kCFStringEncodingMacRoman, &out);
    return out;
}

std::string leafof(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A nonzero Finder type wins. A folder, a path without a reference, unreadable information or a
// type of 0 falls back on the type that the leaf name suggests.
OSType filetypeof(const std::string& path) {
    FSRef ref{};
    Boolean folder = false;
    FileInfo info{};
    if (FSPathMakeRef(path.c_str(), &ref, &folder) == 0 && !folder && FSGetFinderInfo(&ref, &info) == 0 &&
        info.fileType)
        return info.fileType;
    return FSTypeForName(leafof(path).c_str());
}

// Reads the list at the moment of the call, so it must stay filled while the chooser runs. An
// empty list would refuse every path.
bool oftype(const std::string& path) {
    const std::vector<OSType>& types = filesystemown().navtypes;
    return std::find(types.begin(), types.end(), filetypeof(path)) != types.end();
}

// Option held in the event being handled (the click or key that asked for the dialog), or now.
bool optiondown() {
    return ((uint16_t(mainglobals.appshell.theevent.modifiers) | GetCurrentKeyModifiers()) & optionKey) != 0;
}

// The chosen file's name and reference, each when asked for.
OSErr chosenfile(const std::string& path, StringPtr name, FSRef* ref) {
    FSRef chosen{};
    Boolean folder = false;
    // The reference is made first, so a failure leaves both outputs untouched.
    if (OSErr err = FSPathMakeRef(path.c_str(), &chosen, &folder)) return err;
    if (name) setstring(utf8tomacroman(leafof(path)), name);
    if (ref) *ref = chosen;
    return 0;
}

// The folder every dialog starts in: the defaultFolder when one is set, else the chooser's own.
void startindefaultfolder(Chooser* c) {
    const Handle folder = mainglobals.appshell.defaultfolder;
    if (HandleIsLive(folder))
        c->startfolder.assign(reinterpret_cast<const char*>(HandlePtr(folder)),
                              size_t(GetHandleSize(folder)));
}

}  // namespace

OSErr myNavPutDialog(ConstStr255Param prompt, StringPtr name, OSType, OSType, int16_t* vrefnum,
                     int32_t* dirid, uint8_t* replacing) {
    Chooser c;
    c.kind = ChooserKind::save;
    c.prompt = macromantoutf8(text(prompt));
    // Not recoded, unlike the prompt: the save name is UTF-8 on the way in and on the way out.
    c.defaultname = text(name);
    startindefaultfolder(&c);
    std::string path;
    const int16_t err = dialogseam().choose(c, &path);
    if (err == kUserCanceled) return 0;
    if (err) return err;
    const size_t slash = path.rfind('/');
    // A file at the root, as in "/x", has its slash at 0 and would give an empty folder, hence
    // "/"; "/tmp/x" gives "/tmp".
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    int16_t v = 0;
    int32_t d = 0;
    // Resolved into locals, so that a failure here changes no output.
    if (OSErr e = FSFolderForPath(folder.c_str(), &v, &d)) return e;
    struct stat st {};
    *replacing = stat(path.c_str(), &st) == 0 ? 1 : 0;
    setstring(leafof(path), name);
    *vrefnum = v, *dirid = d;
    return 0;
}

OSErr myNavGetDialog(ConstStr255Param prompt, StringPtr name, Handle types, bool, FSRef* ref) {
    std::vector<OSType>& navtypes = filesystemown().navtypes;
    navtypes.clear();
    if (types && HandleIsLive(types)) {
        // Whole types only: a handle of 10 bytes gives 2.
        const Size n = GetHandleSize(types) / Size(sizeof(OSType));
        for (Size i = 0; i < n; i++) {
            OSType t = 0;
            std::memcpy(&t, HandlePtr(types) + i * Size(sizeof t), sizeof t);
            navtypes.push_back(t);
        }
    }
    // The types are copied by now, so disposing here covers the cancel and error returns below as
    // well.
    if (types && HandleIsLive(types)) DisposeHandle(types);
    Chooser c;
    c.prompt = macromantoutf8(text(prompt));
    // Without types no filter is set, which offers every file.
    if (!navtypes.empty()) c.accept = oftype;
    startindefaultfolder(&c);
    std::string path;
    const int16_t err = dialogseam().choose(c, &path);
    // Emptied before the answer is looked at, so that no return leaves old types behind.
    navtypes.clear();
    if (err == kUserCanceled) return 0;
    if (err) return err;
    return chosenfile(path, name, ref);
}

OSErr myNavGetProjectDialog(ConstStr255Param prompt, StringPtr name, FSRef* ref) {
    Chooser c;
    c.prompt = macromantoutf8(text(prompt));
    if (!optiondown()) c.accept = isprojectfile;
    startindefaultfolder(&c);
    std::string path;
    const int16_t err = dialogseam().choose(c, &path);
    if (err == kUserCanceled) return 0;
    if (err) return err;
    return chosenfile(path, name, ref);
}
