// Inside the bundles: texts, the spell checker's words among them, to and from Core Foundation objects.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"

#include <cstring>
#include <string>
#include <vector>

// The string's text in UTF-8 ("" for nullptr).
inline std::string LWUTF8(CFStringRef s) {
    if (!s) return "";
    const CFIndex n = CFStringGetLength(s);
    std::string bytes(size_t(CFStringGetMaximumSizeForEncoding(n, kCFStringEncodingUTF8)) + 1, '\0');
    CFIndex used = 0;
    CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, '?', false,
                     reinterpret_cast<uint8_t*>(bytes.data()), CFIndex(bytes.size()), &used);
    bytes.resize(size_t(used));
    return bytes;
}

// The string's text in UTF-8 up to its first NUL ("" for nullptr, or for a string with a character
// UTF-8 cannot hold).
inline std::string LWUTF8UpToNul(CFStringRef s) {
    if (!s) return "";
    const CFIndex n = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
    std::string out(size_t(n), '\0');
    if (!CFStringGetCString(s, out.data(), n, kCFStringEncodingUTF8)) return "";
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The string's UTF-16 units (none for nullptr).
inline std::u16string LWUTF16(CFStringRef s) {
    if (!s) return {};
    const UniChar* p = CFStringGetCharactersPtr(s);
    return std::u16string(reinterpret_cast<const char16_t*>(p), size_t(CFStringGetLength(s)));
}

// The UTF-8 text of the string's UTF-16 units from `location` on, `length` of them, in *out; false
// when the range is empty or not within the string.
inline bool LWUTF8Range(CFStringRef s, int32_t location, int32_t length, std::string* out) {
    const std::u16string t = LWUTF16(s);
    if (location < 0 || length <= 0 || size_t(location) + size_t(length) > t.size()) return false;
    const CFStringRef part =
        CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(t.data()) + location, length);
    *out = LWUTF8(part);
    CFRelease(part);
    return true;
}

// A new string of UTF-8 text (nullptr when it is not UTF-8).
inline CFStringRef LWNewString(const std::string& text) {
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const uint8_t*>(text.data()),
                                   CFIndex(text.size()), kCFStringEncodingUTF8, false);
}

// A new array of the texts as strings, or nullptr when there are none.
inline CFArrayRef LWNewStringArray(const std::vector<std::string>& texts) {
    if (texts.empty()) return nullptr;
    CFMutableArrayRef a = CFArrayCreateMutable(nullptr, CFIndex(texts.size()), &kCFTypeArrayCallBacks);
    for (const std::string& t : texts)
        if (CFStringRef s = LWNewString(t)) {
            CFArrayAppendValue(a, s);
            CFRelease(s);
        }
    return a;
}

// The array's strings in UTF-8 (other objects are skipped).
inline std::vector<std::string> LWStringsOf(CFArrayRef a) {
    std::vector<std::string> out;
    for (CFIndex i = 0; i < CFArrayGetCount(a); i++)
        out.push_back(LWUTF8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(a, i))));
    return out;
}
