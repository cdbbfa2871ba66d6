// The file chooser's filter (see navfilterRT.h).
#include "runtime/dialogmenus/navfilterRT.h"
#include "runtime/dialogmenus/dialogmenusown.h"

#include "platform/files/Files.h"
#include "platform/text/TextCompare.h"
#include "runtime/core/mainglobals.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// File types that the file chooser offers by their name extensions on this system.
struct TypeExtensions {
    // Compared byte for byte with the caller's type, so a trailing space as in "PDF " counts.
    const char* type;
    // Written without a dot, unlike the extensions in `kContentTypes`; null fills the unused
    // places.
    const char* extensions[3];
};
constexpr TypeExtensions kTypeExtensions[] = {
    {"TEXT", {"txt", "text", nullptr}},  {"PICT", {"pict", "pct", nullptr}},
    {"JPEG", {"jpg", "jpeg", nullptr}},  {"PNGf", {"png", nullptr, nullptr}},
    {"GIFf", {"gif", nullptr, nullptr}}, {"TIFF", {"tif", "tiff", nullptr}},
    {"PDF ", {"pdf", nullptr, nullptr}}, {"RTF ", {"rtf", nullptr, nullptr}},
    {"MooV", {"mov", nullptr, nullptr}},
};

// The cast to unsigned char matters: `std::tolower` is undefined for the negative values a plain
// char can hold.
std::string lowered(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The content types this system can tell by a file's type or name, each with the types and extensions
// that conform to it (a type that conforms to a wider one is listed under both).
struct ContentType {
    // Matched exactly, case included, against the identifiers in `navutis`.
    const char* identifier;
    // Unused places are null, but a full row, such as that of "public.image", has no null at its
    // end. Loops must therefore run over the array's length and skip nulls, not stop at the first
    // one.
    const char* types[4];
    const char* extensions[8];
};
constexpr ContentType kContentTypes[] = {
    {"public.text", {"TEXT", "utxt", "RTF ", nullptr}, {".txt", ".text", ".rtf", ".html", ".htm", nullptr}},
    {"public.plain-text", {"TEXT", "utxt", nullptr}, {".txt", ".text", nullptr}},
    {"public.rtf", {"RTF ", nullptr}, {".rtf", nullptr}},
    {"public.html", {nullptr}, {".html", ".htm", nullptr}},
    {"public.image",
     {"PICT", "JPEG", "PNGf", "GIFf"},
     {".pict", ".pct", ".jpg", ".jpeg", ".png", ".gif", ".tif", ".tiff"}},
    {"public.jpeg", {"JPEG", nullptr}, {".jpg", ".jpeg", nullptr}},
    {"public.png", {"PNGf", nullptr}, {".png", nullptr}},
    {"public.tiff", {"TIFF", nullptr}, {".tif", ".tiff", nullptr}},
    {"com.compuserve.gif", {"GIFf", nullptr}, {".gif", nullptr}},
    {"com.apple.pict", {"PICT", nullptr}, {".pict", ".pct", nullptr}},
    {"com.adobe.pdf", {"PDF ", nullptr}, {".pdf", nullptr}},
    {"com.apple.quicktime-movie", {"MooV", nullptr}, {".mov", nullptr}},
};

// The part after the last slash: "/a/b.txt" gives "b.txt", a path without a slash is returned
// whole, and one that ends in a slash gives an empty string.
std::string leaf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The highest byte comes first, so 0x54455854 gives "TEXT".
std::string fourchars(OSType t) {
    return std::string{char(t >> 24), char(t >> 16), char(t >> 8), char(t)};
}

// The file's type: its Finder information, else the one its name implies (0 none).
OSType filetypeof(const std::string& path) {
    // A recorded type wins over the name. A folder, a failed call or a recorded type of 0 falls
    // through to the name, which is how a package gets its type.
    FSRef ref{};
    Boolean folder = false;
    FileInfo info{};
    if (FSPathMakeRef(path.c_str(), &ref, &folder) == noErr && !folder &&
        FSGetFinderInfo(&ref, &info) == noErr && info.fileType)
        return info.fileType;
    return FSTypeForName(leaf(path).c_str());
}

bool typematches(OSType type) {
    if (!type) return false;
    for (const std::string& t : dialogmenusown().navtypes)
        if (SameIgnoringCase(t, fourchars(type))) return true;
    return false;
}

// Whether the file of the type and name conforms to one of the content types.
bool conforms(OSType type, const std::string& name) {
    // Keeps the dot, as the table does: "a.tar.gz" gives ".gz". A name without a dot leaves this
    // empty and can conform only by its type.
    const std::string ext =
        name.rfind('.') == std::string::npos ? std::string() : name.substr(name.rfind('.'));
    // An identifier that the table lacks matches nothing.
    for (const std::string& id : dialogmenusown().navutis)
        for (const ContentType& c : kContentTypes) {
            if (id != c.identifier) continue;
            for (const char* t : c.types)
                if (t && type && fourchars(type) == t) return true;
            for (const char* e : c.extensions)
                if (e && !ext.empty() && SameIgnoringCase(ext, e)) return true;
        }
    return false;
}

// A file (or package) judged by its type, content type and name.
bool fileoffered(const std::string& path, const std::string& name) {
    // One match among the three tests is enough, so a file whose type is not listed is still
    // offered for its extension.
    const OSType type = filetypeof(path);
    return typematches(type) || conforms(type, name) || extensionmatches(name);
}

}  // namespace

std::vector<std::string> chooserextensions(const std::vector<std::string>& types,
                                           const std::vector<std::string>& extensions) {
    std::vector<std::string> out;
    for (const std::string& t : types) {
        const TypeExtensions* known = nullptr;
        for (const TypeExtensions& k : kTypeExtensions)
            if (t == k.type) known = &k;
        // A type without a row adds nothing, so the result can be empty even when types were
        // given.
        if (!known) continue;
        for (const char* e : known->extensions)
            if (e) out.push_back(e);
    }
    for (std::string e : extensions) {
        // Only one leading dot is dropped: ".TXT" becomes "txt", and "." alone is left out.
        // Duplicates stay: type "JPEG" with extension ".jpg" gives jpg, jpeg, jpg.
        if (!e.empty() && e[0] == '.') e.erase(0, 1);
        if (!e.empty()) out.push_back(lowered(e));
    }
    return out;
}

bool extensionmatches(const std::string& name) {
    // Taking the last path component first keeps a dot in a folder's name from passing for an
    // extension: "/a.b/notes" has none.
    const std::string n = leaf(name);
    const size_t dot = n.rfind('.');
    if (dot == std::string::npos) return false;
    // The dot is part of the comparison, so an entry of `navextensions` matches only if it starts
    // with one: "Notes.TXT" matches ".txt" but not "txt".
    const std::string ext = n.substr(dot);
    for (const std::string& e : dialogmenusown().navextensions)
        if (SameIgnoringCase(ext, e)) return true;
    return false;
}

bool NavLaunchServicesFilterProc(const std::string& path) {
    struct stat link {};
    // `lstat` looks at the link itself, so a link whose target is gone still gets past this test
    // and is judged below.
    if (lstat(path.c_str(), &link) != 0) return false;
    std::string target = path;
    if (S_ISLNK(link.st_mode)) {
        std::vector<char> buf(4096);
        // `readlink` writes no terminating zero, so the string is built from the returned length.
        const ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return false;
        std::string to(buf.data(), size_t(n));
        // A relative target counts from the link's own folder, not the working directory:
        // "/a/b/link" to "../c.txt" becomes "/a/b/../c.txt".
        if (!to.empty() && to[0] != '/') {
            const size_t slash = path.rfind('/');
            to = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + to;
        }
        struct stat st {};
        if (stat(to.c_str(), &st) != 0) {
            // A link whose target is gone: what its name says.
            const OSType type = FSTypeForName(leaf(to).c_str());
            return typematches(type) || conforms(type, leaf(to)) || extensionmatches(to);
        }
        target = to;
    }
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) return false;
    // A plain folder passes whatever the filter lists hold, while a package goes on to be judged
    // like a file.
    if (S_ISDIR(st.st_mode) && !FSNameIsPackage(leaf(target))) return true;
    // Sockets, pipes and devices are refused before type or name is looked at.
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return false;
    return fileoffered(target, leaf(target));
}
