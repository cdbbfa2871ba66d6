// Inside the bundles: the spell checker's words and texts to and from Core Foundation objects.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"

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

// The string's UTF-16 units (none for nullptr).
inline std::u16string LWUTF16(CFStringRef s) {
    if (!s) return {};
    const UniChar* p = CFStringGetCharactersPtr(s);
    return std::u16string(reinterpret_cast<const char16_t*>(p), size_t(CFStringGetLength(s)));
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
