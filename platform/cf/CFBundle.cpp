// The information property list of the main bundle, through libplist.
#include "platform/cf/CFBundle.h"
#include "platform/cf/LayerState.h"
#include "platform/cf/PlistEntries.h"
#include "platform/files/Files.h"

#include <plist/plist.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// The largest property list read as a program's information file.
constexpr uint64_t kInfoFileMaxBytes = uint64_t(16) << 20;

PlatCFState::BundleInfo& bundleinfo() {
    return platcf.bundle.get();
}

// Gives the folder with its closing "/", so a file name can be appended directly: "/opt/app/tv"
// becomes "/opt/app/". When the link can't be read the result is "", and "Info.plist" is then
// looked up in the current directory.
std::string programfolder() {
    char buf[4096];
    // readlink writes no terminating zero, so the path is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, size_t(n));
    return path.substr(0, path.rfind('/') + 1);
}

// Copies a libplist node and everything below it, by recursion, into values that own their data.
// Nothing in the result points into the libplist tree, so the caller may free that tree
// afterwards.
CFInfoValue convert(plist_t node) {
    CFInfoValue v;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char* s = nullptr;
        plist_get_string_val(node, &s);
        v.kind = CFInfoValue::kString;
        v.text = s ? s : "";
        // libplist hands out an allocated copy of the string, which the caller has to free.
        std::free(s);
        break;
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        v.kind = CFInfoValue::kBoolean;
        v.boolean = b != 0;
        // The flattening below reads only the text, so a boolean needs it as well as the flag.
        v.text = b ? "true" : "false";
        break;
    }
    // An integer stored as 0xFFFFFFFFFFFFFFF9 comes out as "-7".
    case PLIST_UINT: {
        uint64_t n = 0;
        plist_get_uint_val(node, &n);
        v.kind = CFInfoValue::kNumber;
        // libplist keeps negative integers as their two's complement.
        v.text = n > uint64_t(INT64_MAX) ? std::to_string(int64_t(n)) : std::to_string(n);
        break;
    }
    case PLIST_REAL: {
        double x = 0;
        plist_get_real_val(node, &x);
        char buf[40];
        // Fifteen significant digits keep binary rounding out of the text: 0.1 gives "0.1", and
        // 2.0 gives "2".
        std::snprintf(buf, sizeof buf, "%.15g", x);
        v.kind = CFInfoValue::kNumber;
        v.text = buf;
        break;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        v.kind = CFInfoValue::kDate;
        v.text = std::to_string(sec);
        break;
    }
    case PLIST_DICT: {
        v.kind = CFInfoValue::kDictionary;
        for (const auto& [key, item] : PlistEntries(node))
            v.entries.push_back(CFInfoEntry{key, convert(item)});
        break;
    }
    case PLIST_ARRAY: {
        v.kind = CFInfoValue::kArray;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; i++) v.elements.push_back(convert(plist_array_get_item(node, i)));
        break;
    }
    // Other node types keep kOther and an empty text, but their key still appears among the
    // dictionary's entries.
    default:
        break;
    }
    return v;
}

// Runs with bundlelock held by the caller.
void readinfo() {
    PlatCFState::BundleInfo& b = bundleinfo();
    // Set before the attempt, so a failed read is remembered too and isn't repeated until
    // CFBundleSetInfoPath clears it.
    b.read = true;
    // CFReadInfoFile leaves its target alone on failure, so the previous file's values must be
    // cleared here.
    b.info = CFInfoValue{};
    b.found = CFReadInfoFile(b.path.empty() ? programfolder() + "Info.plist" : b.path, &b.info);
}

}  // namespace

bool CFReadInfoFile(const std::string& path, CFInfoValue* dictionary) {
    std::string bytes;
    if (FSReadWholeFile(path, kInfoFileMaxBytes, &bytes) != noErr) return false;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
    if (!root) return false;
    const bool found = plist_get_node_type(root) == PLIST_DICT;
    if (found) *dictionary = convert(root);
    plist_free(root);
    return found;
}

// The pointer leads into the shared state and outlives the lock. The tree it shows is replaced by
// the first call after CFBundleSetInfoPath, so don't keep it across a change of path.
const CFInfoValue* CFBundleGetInfoDictionary() {
    std::lock_guard<std::mutex> hold(platcf.bundlelock);
    PlatCFState::BundleInfo& b = bundleinfo();
    if (!b.read) readinfo();
    return b.found ? &b.info : nullptr;
}

// Compares keys exactly, case included, and the first match in file order wins. The lock is taken
// inside CFBundleGetInfoDictionary, not here.
const CFInfoValue* CFBundleGetValueForInfoDictionaryKey(const std::string& key) {
    const CFInfoValue* info = CFBundleGetInfoDictionary();
    if (!info) return nullptr;
    for (const auto& [k, v] : info->entries)
        if (k == key) return &v;
    return nullptr;
}

const char* CFBundleGetBundlePath() {
    PlatCFState::BundleInfo& b = bundleinfo();
    std::string& folder = b.bundlepath;
    std::lock_guard<std::mutex> hold(platcf.bundlelock);
    const std::string info = b.path.empty() ? programfolder() + "Info.plist" : b.path;
    const size_t slash = info.rfind('/');
    // "/opt/app/Info.plist" gives "/opt/app", "/Info.plist" gives "/", and a bare "Info.plist"
    // gives ".".
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : info.substr(0, slash);
    return folder.c_str();
}

void CFBundleSetInfoPath(const std::string& path) {
    std::lock_guard<std::mutex> hold(platcf.bundlelock);
    PlatCFState::BundleInfo& b = bundleinfo();
    b.path = path;
    // Only marks the list as unread; the old tree stays in place until the next lookup.
    b.read = false;
}

std::string CFDictionaryCopyKeysAndValues(const CFInfoValue& dictionary) {
    // Numbers fail this test although convert gives them a text, so they are dropped both under a
    // key and inside arrays.
    auto plain = [](const CFInfoValue& v) {
        return v.kind == CFInfoValue::kString || v.kind == CFInfoValue::kBoolean ||
               v.kind == CFInfoValue::kDate;
    };
    std::vector<std::string> entries;
    for (const auto& [key, v] : dictionary.entries) {
        if (plain(v)) {
            entries.push_back(key + ":" + v.text);
        } else if (v.kind == CFInfoValue::kArray && !v.elements.empty()) {
            // The count covers all elements, including those skipped below. For true, a dictionary
            // {z:1, Y:2} and the number 9, the entry is "list[3]:true,Y:2", a TAB, then "z:1,":
            // the 9 adds nothing, but the comma written after the dictionary remains.
            std::string entry = key + "[" + std::to_string(v.elements.size()) + "]:";
            for (size_t i = 0; i < v.elements.size(); i++) {
                const CFInfoValue& e = v.elements[i];
                if (plain(e))
                    entry += e.text;
                else if (e.kind == CFInfoValue::kDictionary)
                    entry += CFDictionaryCopyKeysAndValues(e);
                else
                    continue;
                if (i + 1 < v.elements.size()) entry += ",";
            }
            entries.push_back(entry);
        }
    }
    // Compares whole entries, not just keys, so "a1:x" sorts before "a:x" because "1" precedes
    // ":". Entries that differ only in case keep their file order.
    std::stable_sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    std::string out;
    for (size_t i = 0; i < entries.size(); i++) out += (i ? "\t" : "") + entries[i];
    return out;
}
