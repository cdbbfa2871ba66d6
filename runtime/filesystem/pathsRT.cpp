// Project-file paths and the search-folder list.
#include "runtime/filesystem/pathsRT.h"

#include "runtime/filesystem/userfilesRT.h"

#include "platform/files/Files.h"
#include "platform/text/TextEncoding.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

PathServices gPaths;

// The components of a colon path in UTF-8 ("/" inside a component stands for ":").
bool components(const uint8_t* text, size_t n, std::vector<std::string>* out) {
    size_t i = 0;
    while (i <= n) {
        size_t j = i;
        while (j < n && text[j] != ':') j++;
        if (j - i > 255) return false;
        Str255 part;
        part[0] = uint8_t(j - i);
        std::memcpy(part + 1, text + i, j - i);
        if (makeutfstr(part)) return false;
        std::string c(reinterpret_cast<const char*>(part + 1), part[0]);
        for (char& ch : c) ch = ch == '/' ? ':' : ch;
        out->push_back(c);
        i = j + 1;
    }
    return true;
}

bool fileexists(int16_t vrefnum, int32_t dirid, ConstStr255Param utf8leaf) {
    std::string name(reinterpret_cast<const char*>(utf8leaf + 1), utf8leaf[0]);
    FSRef ref;
    return FSMakeFSRef(vrefnum, dirid, name.c_str(), &ref) == noErr;
}

// The Finder flag of a folder that shows as one item, an application or other bundle.
constexpr uint16_t kHasBundleFlag = 0x2000;

// Whether an item a search finds by name is the one it looks for. A folder counts only when it is
// package-like: it has the has-bundle flag, or 'APPL' as its type. A file passes the caller's type and
// creator: any file for the creator '****'; else the type must be 0, the file's own, or 'APPL' for an
// application alias ('adrp'), and the creator 0 or the file's own.
bool counts(int16_t vrefnum, int32_t dirid, ConstStr255Param utf8leaf, OSType type, OSType creator) {
    std::string name(reinterpret_cast<const char*>(utf8leaf + 1), utf8leaf[0]);
    FSRef ref;
    if (FSMakeFSRef(vrefnum, dirid, name.c_str(), &ref) != noErr) return false;
    FileInfo info{};
    const bool known = FSGetFinderInfo(&ref, &info) == noErr;
    if (FSRefIsFolder(&ref))
        return known && ((info.finderFlags & kHasBundleFlag) != 0 || info.fileType == FourCC("APPL"));
    if (creator == FourCC("****")) return true;
    if (!known) return false;
    const bool typeok =
        type == 0 || type == info.fileType || (type == FourCC("APPL") && info.fileType == FourCC("adrp"));
    return typeok && (creator == 0 || creator == info.fileCreator);
}

std::vector<FolderRef> searchlist() {
    std::vector<FolderRef> list;
    Handle h = mainglobals.appshell.searchfolders;
    if (!validhandle(h)) return list;
    list.resize(size_t(GetHandleSize(h)) / sizeof(FolderRef));
    if (!list.empty()) std::memcpy(list.data(), HandlePtr(h), list.size() * sizeof(FolderRef));
    return list;
}

bool searchfor(ConstStr255Param utf8leaf, int16_t* vrefnum, int32_t* dirid, OSType type, OSType creator) {
    for (const FolderRef& f : searchlist()) {
        if (counts(f.vrefnum, f.dirid, utf8leaf, type, creator)) {
            *vrefnum = f.vrefnum;
            *dirid = f.dirid;
            return true;
        }
    }
    return false;
}

// The "Where is …?" question: the user picks the file the text names, in a file chooser that starts in
// the defaultFolder when one is set. True with the chosen file's folder and its leaf name (UTF-8); false
// when the user cancelled or the choice cannot be used. A chosen file is taken as it is: its type is
// not tested.
bool askuser(const uint8_t* text, size_t n, StringPtr utf8leaf, int16_t* vrefnum, int32_t* dirid) {
    std::string shown;
    recodetext(text, n, systemencoding(), kCFStringEncodingUTF8, &shown);
    Chooser c;
    c.kind = ChooserKind::file;
    c.prompt = "Where is " + shown + "?";
    const Handle folder = mainglobals.appshell.defaultfolder;
    if (HandleIsLive(folder))
        c.startfolder.assign(reinterpret_cast<const char*>(HandlePtr(folder)), size_t(GetHandleSize(folder)));
    std::string path;
    if (dialogseam().choose(c, &path) != 0) return false;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    const std::string leaf = path.substr(slash + 1);
    if (leaf.empty() || leaf.size() > 255) return false;
    int16_t v = 0;
    int32_t d = 0;
    if (FSFolderForPath(slash == 0 ? "/" : path.substr(0, slash).c_str(), &v, &d) != noErr) return false;
    *vrefnum = v;
    *dirid = d;
    utf8leaf[0] = uint8_t(leaf.size());
    std::memcpy(utf8leaf + 1, leaf.data(), leaf.size());
    return true;
}

bool askuser(ConstStr255Param text, StringPtr utf8leaf, int16_t* vrefnum, int32_t* dirid) {
    return askuser(text + 1, text[0], utf8leaf, vrefnum, dirid);
}

// The HFS form of a folder, ending in ":" (the start of a full path to something inside it).
std::string hfsfolder(int16_t vrefnum, int32_t dirid) {
    std::string posix;
    if (FSFolderPath(vrefnum, dirid, &posix) != noErr) return std::string();
    // Things inside the root begin with their top folder.
    std::string hfs = posixtohfsutf8(posix);
    if (hfs == kRootPathText)
        hfs.clear();
    else if (hfs.back() != ':')
        hfs += ':';
    std::string out;
    recodetext(reinterpret_cast<const uint8_t*>(hfs.data()), hfs.size(), kCFStringEncodingUTF8,
               systemencoding(), &out);
    return out;
}

// A short name's search: a full path where it points, else the search folders for the name; when
// neither holds it the user is asked. The name and the out leaf are length-prefixed (the leaf UTF-8).
bool shortsearch(PathServices& paths, ConstStr255Param name, StringPtr leaf, int16_t* vrefnum, int32_t* dirid,
                 OSType type, OSType creator) {
    const bool path = name[0] > 0 && std::memchr(name + 1, ':', name[0]);
    int16_t v = *vrefnum;
    int32_t d = *dirid;
    Str255 found;
    bool ok = false;
    if (path) {
        Handle h = DebugNewHandle(name[0]);
        if (!h) return false;
        std::memcpy(HandlePtr(h), name + 1, name[0]);
        ok = paths.decomposepath(h, found, &v, &d) == noErr && counts(v, d, found, type, creator);
        DebugDisposeHandle(h);
    } else {
        std::memcpy(found, name, size_t(name[0]) + 1);
        ok = makeutfstr(found) == 0 && !std::memchr(found + 1, '/', found[0]) &&
             searchfor(found, &v, &d, type, creator);
    }
    if (!ok) ok = askuser(name, found, &v, &d);
    if (!ok) return false;
    std::memcpy(leaf, found, size_t(found[0]) + 1);
    *vrefnum = v;
    *dirid = d;
    return true;
}

}  // namespace

int16_t PathServices::decomposepath(Handle path, StringPtr leaf, int16_t* vrefnum, int32_t* dirid) {
    const uint8_t* text = HandlePtr(path);
    const size_t n = size_t(GetHandleSize(path));
    if (!text || n == 0) return paramErr;
    std::vector<std::string> parts;
    if (!std::memchr(text, ':', n)) {
        // A bare name (its first 255 bytes, trailing NULs dropped): in the folder given, else in the
        // default folder; 1 when that folder is missing.
        size_t m = std::min<size_t>(n, 255);
        while (m > 0 && text[m - 1] == 0) m--;
        if (!components(text, m, &parts) || parts[0].empty() || parts[0].size() > 255) return bdNamErr;
        std::string folder;
        if (*dirid == 0) {
            folder = defaultfolderpath();
            if (FSFolderForPath(folder.c_str(), vrefnum, dirid) != noErr) return 1;
        } else if (FSFolderPath(*vrefnum, *dirid, &folder) != noErr) {
            return 1;
        }
        leaf[0] = uint8_t(parts[0].size());
        std::memcpy(leaf + 1, parts[0].data(), parts[0].size());
        return noErr;
    }
    const bool relative = text[0] == ':';
    if (!components(relative ? text + 1 : text, relative ? n - 1 : n, &parts)) return bdNamErr;
    std::string folder;
    if (relative) {
        if (OSErr err = FSFolderPath(*vrefnum, *dirid, &folder)) return err;
    }
    for (size_t i = 0; i + 1 < parts.size(); i++) folder += "/" + parts[i];
    const std::string& name = parts.back();
    if (name.empty() || name.size() > 255) return bdNamErr;
    if (folder.empty()) folder = "/";
    int16_t v = 0;
    int32_t d = 0;
    if (OSErr err = FSFolderForPath(folder.c_str(), &v, &d)) return err;
    *vrefnum = v;
    *dirid = d;
    leaf[0] = uint8_t(name.size());
    std::memcpy(leaf + 1, name.data(), name.size());
    return noErr;
}

bool PathServices::findfile(Handle path, StringPtr leaf, int16_t* vrefnum, int32_t* dirid, OSType type,
                            OSType creator) {
    if (!validhandle(path) || GetHandleSize(path) == 0 || !leaf || !vrefnum || !dirid) return false;
    const size_t n = size_t(GetHandleSize(path));
    const std::string text(reinterpret_cast<const char*>(HandlePtr(path)), n);
    const bool relative = text[0] == ':';
    const bool ispath = text.find(':') != std::string::npos;
    int16_t v = *vrefnum;
    int32_t d = *dirid;
    Str255 name{};
    const OSErr err = decomposepath(path, name, &v, &d);
    if (err == paramErr) return false;
    // A path names what it names; a bare name must be what the caller looks for.
    bool found = err == noErr && (ispath ? fileexists(v, d, name) : counts(v, d, name, type, creator));
    // Each step that fails asks on its own, so a cancelled question can be asked again by the next.
    if (!found && relative) {
        // First the full path the relative one stands for, then the text as the caller gave it.
        const std::string full = hfsfolder(*vrefnum, *dirid) + text.substr(1);
        found = askuser(reinterpret_cast<const uint8_t*>(full.data()), full.size(), name, &v, &d) ||
                askuser(HandlePtr(path), n, name, &v, &d);
    }
    if (!found && !relative && n <= 255 && systemencoding() == kCFStringEncodingMacRoman &&
        !pathHasLongComponent(text.c_str())) {
        Str255 shortname;
        shortname[0] = uint8_t(n);
        std::memcpy(shortname + 1, text.data(), n);
        v = *vrefnum, d = *dirid;
        found = shortsearch(*this, shortname, name, &v, &d, type, creator);
    }
    if (!found && !relative) {
        if (ispath) found = askuser(HandlePtr(path), n, name, &v, &d);
        if (!found) {
            // The last component in the search folders, then the question about the whole text.
            Str255 last;
            const size_t colon = text.rfind(':');
            const std::string tail = colon == std::string::npos ? text : text.substr(colon + 1);
            last[0] = uint8_t(std::min<size_t>(tail.size(), 255));
            std::memcpy(last + 1, tail.data(), last[0]);
            if (!tail.empty() && tail.size() <= 255 && makeutfstr(last) == 0 &&
                !std::memchr(last + 1, '/', last[0]) && searchfor(last, &v, &d, type, creator)) {
                std::memcpy(name, last, size_t(last[0]) + 1);
                found = true;
            } else {
                found = askuser(HandlePtr(path), n, name, &v, &d);
            }
        }
    }
    if (!found) return false;
    std::memcpy(leaf, name, size_t(name[0]) + 1);
    *vrefnum = v;
    *dirid = d;
    addir(v, d);
    return true;
}

bool PathServices::shortfindfile(ConstStr255Param name, StringPtr leaf, int16_t* vrefnum, int32_t* dirid,
                                 OSType type, OSType creator) {
    if (!name || name[0] == 0 || !leaf || !vrefnum || !dirid) return false;
    int16_t v = *vrefnum;
    int32_t d = *dirid;
    Str255 found;
    if (!shortsearch(*this, name, found, &v, &d, type, creator)) return false;
    std::memcpy(leaf, found, size_t(found[0]) + 1);
    *vrefnum = v;
    *dirid = d;
    addir(v, d);
    return true;
}

void PathServices::addir(int16_t vrefnum, int32_t dirid) {
    ::addir(vrefnum, dirid);
}

bool PathServices::listUserFiles(Handle* list) {
    return ::listUserFiles(list);
}

void addir(int16_t vrefnum, int32_t dirid) {
    Handle& h = mainglobals.appshell.searchfolders;
    if (!validhandle(h)) h = DebugNewHandle(0);
    if (!validhandle(h)) return;
    std::vector<FolderRef> list = searchlist();
    for (FolderRef& f : list)
        if (f.vrefnum == vrefnum && f.dirid == dirid) {
            f.uses++;
            std::memcpy(HandlePtr(h), list.data(), list.size() * sizeof(FolderRef));
            return;
        }
    if (list.size() >= size_t(kMaxSearchFolders)) list.erase(list.begin() + 1);
    list.push_back(FolderRef{vrefnum, dirid, 1});
    if (DebugSetHandleSize(h, Size(list.size() * sizeof(FolderRef)))) return;
    std::memcpy(HandlePtr(h), list.data(), list.size() * sizeof(FolderRef));
}

void killdir(int16_t vrefnum, int32_t dirid) {
    Handle h = mainglobals.appshell.searchfolders;
    if (!validhandle(h)) return;
    std::vector<FolderRef> list = searchlist();
    for (size_t i = 0; i < list.size(); i++) {
        if (list[i].vrefnum != vrefnum || list[i].dirid != dirid) continue;
        if (list[i].uses > 1)
            list[i].uses--;
        else
            list.erase(list.begin() + ptrdiff_t(i));
        SetHandleSize(h, Size(list.size() * sizeof(FolderRef)));
        if (!list.empty()) std::memcpy(HandlePtr(h), list.data(), list.size() * sizeof(FolderRef));
        return;
    }
}

FileSeam& pathservices() {
    return gPaths;
}

void clearsearchfolders() {
    DebugForgetHandle(&mainglobals.appshell.searchfolders);
}
