// The import dialogs' filters (see importMP_filters.h).
#include "editor/shell/importMP_filters.h"

#include "platform/files/Files.h"

#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace pellamy {

namespace {

enum class Item { missing, folder, file };

// What the item is once an alias is followed (stat follows symbolic links).
Item itemkind(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return Item::missing;
    return S_ISDIR(st.st_mode) ? Item::folder : Item::file;
}

// The name's extension from its last "." (with the dot), or empty when it has none; an alias's is its
// target's.
std::string extension(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    const std::string target = resolved ? resolved : path;
    std::free(resolved);
    const std::string leaf = target.substr(target.rfind('/') + 1);
    const size_t dot = leaf.rfind('.');
    return dot == std::string::npos ? std::string() : leaf.substr(dot);
}

}  // namespace

bool icnsOnlyFilterProc(const std::string& path) {
    const Item k = itemkind(path);
    if (k != Item::file) return k == Item::folder;
    return extension(path) == ".icns";
}

bool aiffOnlyFilterProc(const std::string& path) {
    const Item k = itemkind(path);
    if (k != Item::file) return k == Item::folder;
    const std::string e = extension(path);
    return strcasecmp(e.c_str(), ".aif") == 0 || strcasecmp(e.c_str(), ".aiff") == 0;
}

bool NavBundlesOnlyFilterProc(const std::string& path) {
    return itemkind(path) == Item::folder;
}

bool myImagesFilterProc(const std::string& path) {
    const Item k = itemkind(path);
    if (k != Item::file) return k == Item::folder;
    FSRef ref{};
    FileInfo info{};
    if (FSPathMakeRef(path.c_str(), &ref, nullptr) == noErr && FSGetFinderInfo(&ref, &info) == noErr &&
        std::find(std::begin(kGraphicTypes), std::end(kGraphicTypes), info.fileType) !=
            std::end(kGraphicTypes))
        return true;
    std::string e = extension(path);
    if (e.size() < 2) return false;
    e = "," + e.substr(1) + ",";
    for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::strstr(kGraphicExtensions, e.c_str()) != nullptr;
}

}  // namespace pellamy
