// The file flavour of a dragged file (see hfsflavorRT.h).
#include "runtime/valuecore/hfsflavorRT.h"

#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <iterator>

namespace {

constexpr OSType kFileTypeUnknown = FourCC("????");
constexpr OSType kPlainTextTypes[] = {FourCC("TEXT"), FourCC("ttxt"), FourCC("ttro"),
                                      FourCC("utxt"), FourCC("UTF8"), FourCC("osas")};
constexpr OSType kDocumentTypes[] = {FourCC("DOCX"), FourCC("W8BN"), FourCC("WDBN"), kFileTypeHTML,
                                     FourCC("PDF ")};
constexpr char kRTFDExtension[] = ".rtfd";

}  // namespace

int16_t readhfsflavor(const uint8_t* bytes, size_t length, DraggedFileInfo* info) {
    *info = DraggedFileInfo{};
    // The length is tested first, so bytes[0] is read only when there is one; the root "/" alone,
    // one byte long, is refused too. A NUL inside would end the path early at c_str() below.
    if (length < 2 || length >= PATH_MAX || bytes[0] != '/' || std::memchr(bytes, 0, length))
        return kErrBadDragItem;
    // Trailing slashes go so that the name taken below is not empty: "/a/b/" becomes "/a/b", named
    // "b".
    std::string path(reinterpret_cast<const char*>(bytes), length);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    FSRef ref{};
    Boolean folder = false;
    if (FSPathMakeRef(path.c_str(), &ref, &folder) != noErr) return fnfErr;
    // Filled only once the file is found, so after an error the record holds just its cleared
    // defaults.
    info->path = path;
    info->name = path.substr(path.rfind('/') + 1);
    info->folder = folder;
    if (folder) {
        info->fileType = kFileTypeFolder;
    } else {
        FileInfo finder{};
        // Failing to get Finder info is no error: the type stays 0, and droppedfiletype then goes
        // by the name.
        if (FSGetFinderInfo(&ref, &finder) == noErr) {
            info->fileType = finder.fileType;
            info->fileCreator = finder.fileCreator;
        }
    }
    return 0;
}

OSType droppedfiletype(const DraggedFileInfo& info, bool html, bool control) {
    const OSType t = info.fileType;
    // A folder returns here with 'fold', so its extension is not looked up.
    if (t != 0 && t != kFileTypeUnknown && !(html && t == kFileTypeHTML)) return t;
    return mainglobals.hooks.value.droptype(info.name.c_str(), control);
}

bool isplaintexttype(OSType type) {
    return std::find(std::begin(kPlainTextTypes), std::end(kPlainTextTypes), type) !=
           std::end(kPlainTextTypes);
}

bool isdocumenttype(OSType type) {
    return std::find(std::begin(kDocumentTypes), std::end(kDocumentTypes), type) != std::end(kDocumentTypes);
}

bool isrtfdfolder(const DraggedFileInfo& info) {
    const size_t n = sizeof kRTFDExtension - 1;
    // The length test also keeps the unsigned index below from wrapping.
    if (!info.folder || info.name.size() <= n) return false;
    // For "Note.RTFD", 9 - 5 starts the comparison at index 4. Only the name is lowered, so
    // kRTFDExtension must stay lower case; the uint8_t cast keeps bytes above 127 from reaching
    // tolower as negative values.
    for (size_t i = 0; i < n; i++)
        if (std::tolower(uint8_t(info.name[info.name.size() - n + i])) != kRTFDExtension[i]) return false;
    return true;
}
