// Project-file paths and the search-folder list.
#include "runtime/filesystem/pathsRT.h"

#include "runtime/filesystem/userfilesRT.h"

#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_memory.h"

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

std::vector<FolderRef> searchlist() {
    std::vector<FolderRef> list;
    Handle h = mainglobals.appshell.searchfolders;
    if (!validhandle(h)) return list;
    list.resize(size_t(GetHandleSize(h)) / sizeof(FolderRef));
    if (!list.empty()) std::memcpy(list.data(), HandlePtr(h), list.size() * sizeof(FolderRef));
    return list;
}

bool searchfor(ConstStr255Param utf8leaf, int16_t* vrefnum, int32_t* dirid) {
    for (const FolderRef& f : searchlist()) {
        if (fileexists(f.vrefnum, f.dirid, utf8leaf)) {
            *vrefnum = f.vrefnum;
            *dirid = f.dirid;
            return true;
        }
    }
    return false;
}

}  // namespace

int16_t PathServices::decomposepath(Handle path, StringPtr leaf, int16_t* vrefnum, int32_t* dirid) {
    const uint8_t* text = HandlePtr(path);
    const size_t n = size_t(GetHandleSize(path));
    if (!text || n == 0) return paramErr;
    std::vector<std::string> parts;
    if (!std::memchr(text, ':', n)) {
        // A bare name: in the folder given, else in the default folder; 1 when that folder is missing.
        if (!components(text, n, &parts) || parts[0].empty() || parts[0].size() > 255) return bdNamErr;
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
    int16_t v = *vrefnum;
    int32_t d = *dirid;
    Str255 name;
    if (decomposepath(path, name, &v, &d) != noErr) return false;
    if (!fileexists(v, d, name) && !searchfor(name, &v, &d)) return false;
    std::memcpy(leaf, name, size_t(name[0]) + 1);
    *vrefnum = v;
    *dirid = d;
    addir(v, d);
    return true;
}

bool PathServices::shortfindfile(ConstStr255Param name, StringPtr leaf, int16_t* vrefnum, int32_t* dirid,
                                 OSType type, OSType creator) {
    // A short text may still be a path: it is looked for where it points first.
    if (std::memchr(name + 1, ':', name[0])) {
        Handle path = DebugNewHandle(name[0]);
        if (!path) return false;
        std::memcpy(HandlePtr(path), name + 1, name[0]);
        const bool found = findfile(path, leaf, vrefnum, dirid, type, creator);
        DebugDisposeHandle(path);
        return found;
    }
    Str255 utf;
    std::memcpy(utf, name, size_t(name[0]) + 1);
    if (makeutfstr(utf)) return false;
    for (uint8_t i = 1; i <= utf[0]; i++)
        if (utf[i] == '/') return false;
    int16_t v;
    int32_t d;
    if (!searchfor(utf, &v, &d)) return false;
    std::memcpy(leaf, utf, size_t(utf[0]) + 1);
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
