// The Core Foundation objects that cross the bridge between the runtime and its bundles: strings
// (UTF-16 inside), errors and bundles, reference counted.
//
// Every object starts with a header that carries its own finalizer, so an object made by one copy of
// this code (inside a bundle) is released correctly by another (the host). Constant strings from CFSTR
// are never freed; retain and release do nothing to them.
#pragma once
#include <cstddef>
#include <cstdint>

using CFTypeRef = const void*;
using CFIndex = long;
using UniChar = uint16_t;
using CFStringEncoding = uint32_t;
using CFAllocatorRef = const void*;
inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

struct __CFString;
using CFStringRef = const __CFString*;
using CFMutableStringRef = __CFString*;
struct __CFError;
using CFErrorRef = __CFError*;
struct __CFBundle;
using CFBundleRef = __CFBundle*;

struct CFRange {
    CFIndex location;
    CFIndex length;
};
inline CFRange CFRangeMake(CFIndex loc, CFIndex len) {
    return CFRange{loc, len};
}

inline constexpr CFStringEncoding kCFStringEncodingMacRoman = 0;
inline constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
inline constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
inline constexpr CFStringEncoding kCFStringEncodingUTF16 = 0x0100;
inline constexpr CFStringEncoding kCFStringEncodingInvalidId = 0xFFFFFFFFu;

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
CFIndex CFGetRetainCount(CFTypeRef object);
// Equal kind and contents (strings: the same UTF-16 units).
bool CFEqual(CFTypeRef a, CFTypeRef b);
// Objects made and not yet freed (constants excluded): for leak tests.
long CFLiveObjectCount();

// ---- strings ----
// nullptr when the bytes are not valid in the encoding (MacRoman, ASCII, UTF-8, UTF-16 native order;
// a Mac script encoding number is read through the platform's converter).
CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const uint8_t* bytes, CFIndex length,
                                    CFStringEncoding encoding, bool isExternalRepresentation);
CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding);
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex count);
CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef s);
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex maxLength);
CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex maxLength, CFStringRef s);
void CFStringAppend(CFMutableStringRef s, CFStringRef tail);
void CFStringAppendCString(CFMutableStringRef s, const char* text, CFStringEncoding encoding);
void CFStringAppendCharacters(CFMutableStringRef s, const UniChar* chars, CFIndex count);
CFIndex CFStringGetLength(CFStringRef s);
UniChar CFStringGetCharacterAtIndex(CFStringRef s, CFIndex index);
// The UTF-16 units (valid while the string lives and is not changed).
const UniChar* CFStringGetCharactersPtr(CFStringRef s);
// The whole text NUL-ended in the encoding; false (buffer holds "") when it does not fit or a
// character has no form in the encoding.
bool CFStringGetCString(CFStringRef s, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);
// Converts a range; unconvertible characters become lossByte, or end the conversion when it is 0.
// Answers the number of characters converted; *usedBufLen the bytes written (buffer may be nullptr to
// measure).
CFIndex CFStringGetBytes(CFStringRef s, CFRange range, CFStringEncoding encoding, uint8_t lossByte,
                         bool external, uint8_t* buffer, CFIndex maxBufLen, CFIndex* usedBufLen);
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
// A constant string of ASCII text, made once per distinct text and never freed.
CFStringRef __CFStringMakeConstantString(const char* text);
#define CFSTR(text) __CFStringMakeConstantString("" text "")

// ---- errors ----
// An error with a localized description and an optional failure reason (both retained).
CFErrorRef CFErrorCreateWithTexts(CFAllocatorRef, CFStringRef description, CFStringRef failureReason);
CFStringRef CFErrorCopyDescription(CFErrorRef e);    // retained, never nullptr for an error
CFStringRef CFErrorCopyFailureReason(CFErrorRef e);  // retained, or nullptr

// ---- bundles: a shared object loaded by path ----
CFBundleRef CFBundleCreateWithPath(CFAllocatorRef, const char* posixPath);
bool CFBundleLoadExecutable(CFBundleRef b);
bool CFBundleIsExecutableLoaded(CFBundleRef b);
// The address of an exported function, or nullptr.
void* CFBundleGetFunctionPointerForName(CFBundleRef b, CFStringRef name);
void* CFBundleGetFunctionPointerForCName(CFBundleRef b, const char* name);
// The text dlopen gave when loading failed ("" when none).
const char* CFBundleLoadErrorText(CFBundleRef b);
