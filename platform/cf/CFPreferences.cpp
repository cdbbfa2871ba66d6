// Preferences domains as property-list files, written through a temporary file and a rename.
#include "platform/cf/CFPreferences.h"
#include "platform/cf/LayerState.h"
#include "platform/cf/PlistEntries.h"

#include <plist/plist.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// These names are markers, not file names. sameconstant compares them by content as well, so an
// equal string built elsewhere counts as the same marker.
const CFStringRef kCFPreferencesCurrentApplication = CFSTR("kCFPreferencesCurrentApplication");
const CFStringRef kCFPreferencesAnyApplication = CFSTR("kCFPreferencesAnyApplication");
const CFStringRef kCFPreferencesCurrentUser = CFSTR("kCFPreferencesCurrentUser");
const CFStringRef kCFPreferencesAnyUser = CFSTR("kCFPreferencesAnyUser");
const CFStringRef kCFPreferencesCurrentHost = CFSTR("kCFPreferencesCurrentHost");
const CFStringRef kCFPreferencesAnyHost = CFSTR("kCFPreferencesAnyHost");

// constinit guarantees that no run-time initialiser is needed, so code that runs while other
// static objects are being set up can already use this state.
constinit PlatCFState platcf;

namespace {

using Domain = PlatCFState::Domain;

// The caller must hold preferencelock, because this state holds the loaded domains and the current
// application's name.
PlatCFState::Preferences& preferences() {
    return platcf.preferences.get();
}

std::string utf8(CFStringRef s) {
    if (!s) return {};
    CFIndex n = CFStringGetLength(s), used = 0;
    // The first call has no buffer and just measures the UTF-8 length; the second fills a string
    // of that size.
    CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, 0, false, nullptr, 0, &used);
    std::string out(size_t(used), '\0');
    CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, 0, false,
                     reinterpret_cast<uint8_t*>(out.data()), used, &used);
    out.resize(size_t(used));
    return out;
}

bool sameconstant(CFStringRef a, CFStringRef b) {
    return a == b || (a && b && CFEqual(a, b));
}

std::string configfolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The setting counts only as an absolute path. Otherwise the folder is .config under HOME, or
    // under /tmp when HOME is unset or empty.
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config";
}

// The domain's file, or "" for a refused domain.
std::string domainpath(CFStringRef application, CFStringRef host) {
    // The path depends on the application and the host. The current application stands for the
    // name kept in the shared state, and any application for the file of global settings.
    std::string app = sameconstant(application, kCFPreferencesCurrentApplication) ? preferences().currentapp
                      : sameconstant(application, kCFPreferencesAnyApplication)
                          ? std::string(".GlobalPreferences")
                          : utf8(application);
    bool global = sameconstant(application, kCFPreferencesAnyApplication);
    // A slash could lead out of the settings folder, and a NUL would cut the path short in the C
    // calls. The leading dot is refused for ordinary names, so none of them can reach the global
    // file, whose own name starts with one.
    if (app.empty() || app.size() > 200 || (!global && app[0] == '.') || app.find('/') != std::string::npos ||
        app.find('\0') != std::string::npos)
        return {};
    std::string name = app;
    if (sameconstant(host, kCFPreferencesCurrentHost)) {
        char h[256] = {};
        // One byte less than the buffer is offered so that a truncated name still ends in NUL. A
        // name that cannot be used as part of a file name is replaced by "localhost". For an
        // application "editor" on the host "box" the file is editor.box.plist.
        if (gethostname(h, sizeof h - 1) != 0 || !*h || std::string(h).find('/') != std::string::npos)
            std::snprintf(h, sizeof h, "localhost");
        name += std::string(".") + h;
    }
    return configfolder() + "/" + name + ".plist";
}

// A string holding a NUL byte: the file is damaged there (the library's string accessors would stop the
// process on it), so the value is dropped.
bool damagedstring(plist_t node) {
    uint64_t n = 0;
    // The pointer refers to memory inside the node, so it must not be freed, and the length is
    // needed to see past a NUL.
    const char* s = plist_get_string_ptr(node, &n);
    return !s || std::memchr(s, 0, size_t(n)) != nullptr;
}

// Removes every damaged string from the arrays and dictionaries under node, a dictionary's with its key,
// so that no later read or write of the domain meets one.
void scrub(plist_t node, int depth) {
    // Bounds the recursion on deeply nested files; toplist and fromplist stop at the same depth.
    if (depth > 32) return;
    plist_type t = plist_get_node_type(node);
    if (t == PLIST_ARRAY) {
        // Runs from the end because removing an item moves the later ones down. Taking out index 2
        // of 4 shifts just index 3, which has already been visited.
        for (uint32_t i = plist_array_get_size(node); i-- > 0;) {
            plist_t item = plist_array_get_item(node, i);
            if (plist_get_node_type(item) == PLIST_STRING && damagedstring(item))
                plist_array_remove_item(node, i);
            else
                scrub(item, depth + 1);
        }
    } else if (t == PLIST_DICT) {
        // The keys are collected first and removed after the loop, since removing an entry during
        // the walk would disturb the iteration.
        std::vector<std::string> damaged;
        for (const auto& [key, value] : PlistEntries(node)) {
            if (plist_get_node_type(value) == PLIST_STRING && damagedstring(value))
                damaged.push_back(key);
            else
                scrub(value, depth + 1);
        }
        for (const std::string& key : damaged) plist_dict_remove_item(node, key.c_str());
    }
}

// The caller owns the result. A file that is missing, empty, too large, not parsable or not a
// dictionary at its root gives nullptr.
plist_t readfile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::string text;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    plist_t p = nullptr;
    if (!text.empty() && text.size() < 0x7FFFFFFF) plist_from_xml(text.data(), uint32_t(text.size()), &p);
    // A domain maps keys to values, so any other root is useless here and is freed at once.
    if (p && plist_get_node_type(p) != PLIST_DICT) {
        plist_free(p);
        p = nullptr;
    }
    if (p) scrub(p, 0);
    return p;
}

// The domain held in memory, read from its file on first use.
Domain& domainfor(const std::string& path) {
    // The first lookup of a path creates its entry. The tree belongs to that entry, so callers
    // must not free it.
    Domain& d = preferences().domains[path];
    if (!d.dict) {
        d.dict = readfile(path);
        // A missing or unusable file becomes an empty dictionary, so callers can count on a
        // dictionary being there.
        if (!d.dict) d.dict = plist_new_dict();
    }
    return d;
}

bool makefolders(const std::string& folder) {
    // Starts at 1 to skip the leading slash. For "/home/u/.config" it makes "/home", "/home/u" and
    // "/home/u/.config" in turn, and a folder that already exists counts as success.
    for (size_t at = 1; at <= folder.size(); at++) {
        if (at != folder.size() && folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool writefile(const std::string& path, plist_t dict) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(dict, &xml, &length);
    if (!xml) return false;
    // The path comes from domainpath and so always contains a slash.
    std::string folder = path.substr(0, path.find_last_of('/'));
    bool ok = makefolders(folder);
    // The temporary file sits beside the target because rename works just within one file system,
    // where it replaces the old file in one step.
    std::string temp = path + ".XXXXXX";
    // mkstemp writes the chosen name over the six X characters, so it needs a modifiable buffer
    // ending in NUL.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ok ? mkstemp(name.data()) : -1;
    if (fd >= 0) {
        size_t done = 0;
        // write may take just part of the data, so the loop continues from what is done. An
        // interrupted call is repeated, and a result of 0 counts as failure so the loop cannot run
        // forever.
        while (ok && done < length) {
            ssize_t w = ::write(fd, xml + done, length - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0)
                ok = false;
            else
                done += size_t(w);
        }
        // The contents must reach the disk before the rename; otherwise a crash could leave the
        // real name pointing at an incomplete file.
        ok = ok && fsync(fd) == 0;
        // The close stands first in the expression so that it happens even after an earlier
        // failure.
        ok = (::close(fd) == 0) && ok;
        ok = ok && std::rename(name.data(), path.c_str()) == 0;
        // On failure the temporary file is removed, and the previous settings file stays as it
        // was.
        if (!ok) ::unlink(name.data());
    } else {
        ok = false;
    }
    plist_to_xml_free(xml);
    return ok;
}

// The caller owns the returned node. It is nullptr for a value with no form here, such as a range
// value, and for nesting deeper than 32.
plist_t toplist(CFTypeRef value, int depth) {
    if (!value || depth > 32) return nullptr;
    CFTypeID t = CFGetTypeID(value);
    if (t == CFStringGetTypeID()) return plist_new_string(utf8(static_cast<CFStringRef>(value)).c_str());
    if (t == CFBooleanGetTypeID()) return plist_new_bool(CFBooleanGetValue(static_cast<CFBooleanRef>(value)));
    if (t == CFNumberGetTypeID()) {
        CFNumberRef n = static_cast<CFNumberRef>(value);
        if (CFNumberIsFloatType(n)) {
            double d = 0;
            CFNumberGetValue(n, kCFNumberFloat64Type, &d);
            return plist_new_real(d);
        }
        int64_t i = 0;
        CFNumberGetValue(n, kCFNumberSInt64Type, &i);
        return plist_new_uint(uint64_t(i));  // written as a signed integer
    }
    if (t == CFDataGetTypeID()) {
        CFDataRef d = static_cast<CFDataRef>(value);
        return plist_new_data(reinterpret_cast<const char*>(CFDataGetBytePtr(d)),
                              uint64_t(CFDataGetLength(d)));
    }
    if (t == CFDateGetTypeID()) {
        double at = CFDateGetAbsoluteTime(static_cast<CFDateRef>(value));
        // Rounding down keeps the microseconds positive: -0.25 becomes second -1 and 750000
        // microseconds.
        double sec = std::floor(at);
        // Written as a negated test so that NaN, which fails both comparisons, is refused along
        // with seconds beyond 32 bits.
        if (!(sec >= -2147483648.0 && sec <= 2147483647.0)) return nullptr;
        return plist_new_date(int32_t(sec), int32_t((at - sec) * 1e6));
    }
    if (t == CFArrayGetTypeID()) {
        CFArrayRef a = static_cast<CFArrayRef>(value);
        plist_t out = plist_new_array();
        for (CFIndex i = 0; i < CFArrayGetCount(a); i++) {
            plist_t item = toplist(CFArrayGetValueAtIndex(a, i), depth + 1);
            // One item that cannot be converted refuses the whole array, so no shortened list is
            // stored. Freeing the array also frees the items already in it.
            if (!item) {
                plist_free(out);
                return nullptr;
            }
            plist_array_append_item(out, item);
        }
        return out;
    }
    return nullptr;
}

// Returns a reference the caller must release, or nullptr when the node has no value here.
CFTypeRef fromplist(plist_t node, int depth) {
    if (!node || depth > 32) return nullptr;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        // By pointer and length: a damaged string is no value.
        if (damagedstring(node)) return nullptr;
        uint64_t n = 0;
        const char* s = plist_get_string_ptr(node, &n);
        if (n > uint64_t(INT32_MAX)) return nullptr;
        return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const uint8_t*>(s), CFIndex(n),
                                       kCFStringEncodingUTF8, false);
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        // The constants are handed out without a retain, because releasing them has no effect.
        return b ? kCFBooleanTrue : kCFBooleanFalse;
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // Undoes the cast in toplist: -1 travels as 18446744073709551615 and becomes -1 again
        // here.
        int64_t i = int64_t(u);
        // The number's type follows from its size and not from the type it was stored with:
        // 2147483647 comes back as 32-bit, 2147483648 as 64-bit.
        if (i >= INT32_MIN && i <= INT32_MAX) {
            int32_t small = int32_t(i);
            return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &small);
        }
        return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &i);
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &d);
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t n = 0;
        plist_get_data_val(node, &bytes, &n);
        CFDataRef r = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const uint8_t*>(bytes), CFIndex(n));
        // The library hands over its own copy of the bytes, and CFDataCreate has made another, so
        // this one is freed.
        std::free(bytes);
        return r;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Joins the two parts that toplist split: -1 and 750000 microseconds give -0.25.
        return CFDateCreate(kCFAllocatorDefault, double(sec) + double(usec) / 1e6);
    }
    case PLIST_ARRAY: {
        CFMutableArrayRef a = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
        for (uint32_t i = 0; i < plist_array_get_size(node); i++) {
            CFTypeRef item = fromplist(plist_array_get_item(node, i), depth + 1);
            // An item that cannot be read is left out, so the ones after it move up by one index.
            if (!item) continue;
            CFArrayAppendValue(a, item);
            // The array took its own reference when the item was appended, so the one from
            // fromplist is given back.
            CFRelease(item);
        }
        return a;
    }
    // Also reached by a dictionary nested as a value, which therefore reads as no value.
    default:
        return nullptr;
    }
}

}  // namespace

void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef application,
                           CFStringRef user, CFStringRef host) {
    if (!key) return;
    std::lock_guard<std::mutex> g(platcf.preferencelock);
    std::string path = domainpath(application, host);
    if (path.empty()) return;
    std::string k = utf8(key);
    Domain& d = domainfor(path);
    // A null value removes the key. The change stays in memory until CFPreferencesSynchronize
    // writes it out.
    if (!value) {
        if (plist_dict_get_item(d.dict, k.c_str())) plist_dict_remove_item(d.dict, k.c_str());
    } else {
        plist_t node = toplist(value, 0);
        // A value that cannot be converted leaves both the earlier value and the dirty mark as
        // they were.
        if (!node) return;
        // The dictionary takes over the node and replaces the key's previous value.
        plist_dict_set_item(d.dict, k.c_str(), node);
    }
    d.dirty = true;
}

CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef application, CFStringRef user,
                                         CFStringRef host) {
    if (!key) return nullptr;
    std::lock_guard<std::mutex> g(platcf.preferencelock);
    std::string path = domainpath(application, host);
    if (path.empty()) return nullptr;
    Domain& d = domainfor(path);
    // A missing key gives a null node, which fromplist turns into nullptr. Any other result
    // belongs to the caller.
    return fromplist(plist_dict_get_item(d.dict, utf8(key).c_str()), 0);
}

bool CFPreferencesSynchronize(CFStringRef application, CFStringRef user, CFStringRef host) {
    std::lock_guard<std::mutex> g(platcf.preferencelock);
    std::string path = domainpath(application, host);
    if (path.empty()) return false;
    Domain& d = domainfor(path);
    if (d.dirty) {
        // With changes pending, memory wins: the whole dictionary replaces the file without being
        // merged with it. If writing fails, the domain stays dirty and the next call tries again.
        if (!writefile(path, d.dict)) return false;
        d.dirty = false;
        return true;
    }
    plist_t fresh = readfile(path);
    // Without pending changes the file is read anew, which picks up what other processes wrote. If
    // it cannot be read, the copy in memory is kept.
    if (fresh) {
        plist_free(d.dict);
        d.dict = fresh;
    }
    return true;
}

void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef application) {
    // The App forms fix the current user and any host. They leave the locking to the call they
    // forward to, since locking the mutex twice in one thread is undefined.
    CFPreferencesSetValue(key, value, application, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
}

CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef application) {
    return CFPreferencesCopyValue(key, application, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
}

bool CFPreferencesAppSynchronize(CFStringRef application) {
    return CFPreferencesSynchronize(application, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
}

std::string CFPreferencesDomainFile(CFStringRef application, CFStringRef host) {
    std::lock_guard<std::mutex> g(platcf.preferencelock);
    return domainpath(application, host);
}

void CFPreferencesSetCurrentApplicationID(CFStringRef application) {
    std::lock_guard<std::mutex> g(platcf.preferencelock);
    std::string id = utf8(application);
    // An empty or null name is ignored and the earlier one stays. A new name changes which file
    // the current application means, while domains already loaded stay under their own paths.
    if (!id.empty()) preferences().currentapp = id;
}

CFStringRef CFPreferencesCopyCurrentApplicationID() {
    std::lock_guard<std::mutex> g(platcf.preferencelock);
    return CFStringCreateWithCString(nullptr, preferences().currentapp.c_str(), kCFStringEncodingUTF8);
}

PlatCFState::Preferences::~Preferences() {
    // Frees the trees without writing them, so changes not yet synchronized are lost here.
    for (auto& [path, d] : domains) plist_free(d.dict);
}

void CFPreferencesResetForTests() {
    std::lock_guard<std::mutex> g(platcf.preferencelock);
    // The entries hold bare handles, so the trees are freed before the map is cleared. Files are
    // left alone, and the next access reads them again.
    for (auto& [path, d] : preferences().domains) plist_free(d.dict);
    preferences().domains.clear();
}
