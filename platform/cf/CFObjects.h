// Core Foundation collections and values: arrays, numbers, data, booleans and dates, reference counted
// like the strings of the Foundation layer (platform/foundation/CFCore.h) and released with the same
// CFRelease. Each object carries the common object header, whose finalizer frees it.
//
// Arrays made with kCFTypeArrayCallBacks retain their values and release them when they go; with no
// callbacks they hold plain pointers. kCFBooleanTrue and kCFBooleanFalse are constants.
#pragma once
#include "platform/foundation/CFCore.h"

using CFTypeID = unsigned long;
using CFAbsoluteTime = double;  // seconds since 1 January 2001, 00:00 GMT
using CFTimeInterval = double;
inline constexpr CFTimeInterval kCFAbsoluteTimeIntervalSince1970 = 978307200.0;

// ---- types ----
// The kind of any Core Foundation object (0 for nullptr or something that is none).
CFTypeID CFGetTypeID(CFTypeRef object);
CFTypeID CFStringGetTypeID();
CFTypeID CFArrayGetTypeID();
CFTypeID CFNumberGetTypeID();
CFTypeID CFDataGetTypeID();
CFTypeID CFBooleanGetTypeID();
CFTypeID CFDateGetTypeID();

// ---- arrays ----
struct __CFArray;
using CFArrayRef = const __CFArray*;
using CFMutableArrayRef = __CFArray*;
struct CFArrayCallBacks {
    CFIndex version;
    bool retainsValues;
};
extern const CFArrayCallBacks kCFTypeArrayCallBacks;

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks);
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity, const CFArrayCallBacks* callBacks);
void CFArrayAppendValue(CFMutableArrayRef array, const void* value);
CFIndex CFArrayGetCount(CFArrayRef array);
// nullptr for an index outside the array.
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);

// ---- numbers ----
struct __CFNumber;
using CFNumberRef = const __CFNumber*;
using CFNumberType = CFIndex;
inline constexpr CFNumberType kCFNumberSInt16Type = 2;
inline constexpr CFNumberType kCFNumberSInt32Type = 3;
inline constexpr CFNumberType kCFNumberSInt64Type = 4;
inline constexpr CFNumberType kCFNumberFloat64Type = 6;
inline constexpr CFNumberType kCFNumberIntType = 9;
inline constexpr CFNumberType kCFNumberLongLongType = 11;
inline constexpr CFNumberType kCFNumberDoubleType = 13;

// nullptr for a type not listed above.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr);
// The type the number was made with (the 32-bit and 64-bit aliases answer their sized forms).
CFNumberType CFNumberGetType(CFNumberRef number);
bool CFNumberIsFloatType(CFNumberRef number);
// Stores the value in the asked type; false when that loses anything (a fraction, or a value out of
// range, which is then clamped).
bool CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr);

// ---- data ----
struct __CFData;
using CFDataRef = const __CFData*;
CFDataRef CFDataCreate(CFAllocatorRef, const uint8_t* bytes, CFIndex length);
CFIndex CFDataGetLength(CFDataRef data);
const uint8_t* CFDataGetBytePtr(CFDataRef data);

// ---- booleans ----
struct __CFBoolean;
using CFBooleanRef = const __CFBoolean*;
extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;
bool CFBooleanGetValue(CFBooleanRef b);

// ---- range values: a text range held as an object, as lists of text problems carry them ----
struct __CFRangeValue;
using CFRangeValueRef = const __CFRangeValue*;
CFTypeID CFRangeValueGetTypeID();
CFRangeValueRef CFRangeValueCreate(CFAllocatorRef, CFRange range);
// The range the object holds; {0, 0} for nullptr or an object of another kind.
CFRange CFRangeValueGetRange(CFTypeRef value);

// ---- dates ----
struct __CFDate;
using CFDateRef = const __CFDate*;
CFAbsoluteTime CFAbsoluteTimeGetCurrent();
CFDateRef CFDateCreate(CFAllocatorRef, CFAbsoluteTime at);
CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef date);
