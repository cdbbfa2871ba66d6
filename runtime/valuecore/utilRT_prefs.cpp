// Values of a preferences domain in the runtime's forms (see utilRT_prefs.h).
#include "runtime/valuecore/utilRT_prefs.h"

#include "platform/cf/CFPreferences.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstring>

namespace {

// Rounding to the nearest, halves away from zero.
constexpr int16_t kRoundPlain = 3;

// The numeric types whose values are integers and those whose are floating.
bool integertype(CFNumberType t) {
    // CFNumberType numbers its fixed-width integers 1 to 4, its C integer types 7 to 11 and
    // CFIndex 14. floatingtype takes the four values left between them, so no type from 1 to 14
    // passes both tests.
    return (t >= 1 && t <= 4) || (t >= 7 && t <= 11) || t == 14;
}
bool floatingtype(CFNumberType t) {
    return t == 5 || t == 6 || t == 12 || t == 13;
}

// The caller owns the new handle. Empty data skips the copy, as its byte pointer may be null.
Handle handleofbytes(const uint8_t* bytes, CFIndex n) {
    Handle h = DebugNewHandle(Size(n));
    if (h && n > 0) std::memcpy(HandlePtr(h), bytes, size_t(n));
    return h;
}

// Empty text in the cell: a text handle kept and cut to nothing, any other cell made text first.
void emptytext(fred* cell) {
    if (cell->type != kFredHandText) formatfred(cell, kFredShortText);
    // The type is read again because the conversion above may have changed it: it decides whether
    // the length is the handle's size or the count in text[0].
    if (cell->type == kFredHandText)
        DebugSetHandleSize(cell->texthand, 0);
    else
        cell->text[0] = 0;
}

// The string in the system encoding, "?" for what it lacks.
Handle stringbytes(CFStringRef s) {
    const CFStringEncoding encoding = systemencoding();
    const CFIndex length = CFStringGetLength(s);
    // The handle is made for the worst case and the conversion may fill at most most + 8 of its
    // most + 16 bytes. used then gives the real length, to which the handle is cut: "café" in
    // MacRoman ends at 4 bytes.
    const CFIndex most = CFStringGetMaximumSizeForEncoding(length, encoding);
    Handle h = DebugNewHandle(Size(most + 16));
    if (!h) return nilhandle;
    CFIndex used = 0;
    CFStringGetBytes(s, CFRangeMake(0, length), encoding, '?', false,
                     reinterpret_cast<uint8_t*>(HandlePtr(h)), most + 8, &used);
    DebugSetHandleSize(h, Size(used));
    return h;
}

int16_t givebytes(Handle h, fred* cell) {
    if (!h) return 0;
    // On success the handle belongs to the cell; on an error, such as a read-only cell, it is
    // still ours and would leak if not disposed here.
    const int16_t err = givehandtofred(h, cell);
    if (err) DebugDisposeHandle(h);
    return err;
}

}  // namespace

bool ownpreferencesdomain(CFStringRef domain) {
    if (domain == kCFPreferencesCurrentApplication) return true;
    CFStringRef editor = CFStringCreateWithCString(nullptr, kEditorPrefsDomain, kCFStringEncodingUTF8);
    // The editor's domain is matched by its characters, so any string object that spells it will
    // do. CFEqual must not be given a null, hence the two tests before it.
    const bool same = domain && editor && CFEqual(domain, editor);
    if (editor) CFRelease(editor);
    return same;
}

uint8_t CFPreferencesSetAppHandleValue(CFStringRef key, Handle h, CFStringRef domain) {
    if (!validhandle(h) || !ownpreferencesdomain(domain)) return 0;
    // CFDataCreate copies the bytes, so the caller may change or dispose of the handle afterwards.
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>(HandlePtr(h)), GetHandleSize(h));
    if (!data) return 0;
    CFPreferencesSetAppValue(key, data, domain);
    CFRelease(data);
    return CFPreferencesAppSynchronize(domain) ? 1 : 0;
}

bool CFPreferencesGetAppNumber32(CFStringRef key, CFStringRef domain, int32_t* value) {
    CFPropertyListRef v = CFPreferencesCopyAppValue(key, domain);
    int64_t wide = 0;
    // The number is read at 64 bits and cut afterwards: 3000000000 is 0xB2D05E00 and comes out as
    // -1294967296, the same 32 bits.
    const bool ok = v && CFGetTypeID(v) == CFNumberGetTypeID() &&
                    CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt64Type, &wide);
    *value = ok ? int32_t(uint32_t(uint64_t(wide))) : 0;
    if (v) CFRelease(v);
    return ok;
}

Handle CFPreferencesGetAppHandleValue(CFStringRef key, CFStringRef domain) {
    CFPropertyListRef value = CFPreferencesCopyAppValue(key, domain);
    if (!value) return nilhandle;
    Handle h = nilhandle;
    if (CFGetTypeID(value) == CFDataGetTypeID()) {
        CFDataRef data = static_cast<CFDataRef>(value);
        h = handleofbytes(CFDataGetBytePtr(data), CFDataGetLength(data));
    } else if (ownpreferencesdomain(domain)) {
        // Setting a null value removes the key, so the next read finds nothing.
        CFPreferencesSetAppValue(key, nullptr, domain);
    }
    CFRelease(value);
    return h;
}

int32_t doubleplaces(double value) {
    int exponent = 0;
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The mask drops the sign bit, so -3.7 and 3.7 get the same answer.
    exponent = int((bits >> 52) & 0x7FF) - 1023;
    // One unit in the last place is 2^(exponent - 52): the least k with 10^(k + 1) >= 2^(52 - exponent).
    const int shift = 52 - exponent;
    // From 2^52 on a double has no bits left for a fraction.
    if (shift <= 0) return 0;
    // Shifting a 64-bit integer by 64 or more is undefined. Zero, whose exponent field is 0,
    // arrives with a shift of 1075 and leaves here.
    if (shift >= 64) return kMostDoublePlaces;
    const uint64_t unit = uint64_t(1) << shift;
    // For 3.7 the exponent is 1 and unit is 2^51, about 2.25 × 10^15: 10^15 falls short and 10^16
    // reaches it, so k is 15.
    uint64_t power = 10;
    for (int32_t k = 0; k < kMostDoublePlaces; k++, power *= 10)
        if (power >= unit) return k;
    return kMostDoublePlaces;
}

int16_t CFPreferencesGetAppFredValue(CFStringRef key, CFStringRef domain, fred* cell) {
    if (!cell) return 1;
    CFPropertyListRef value = CFPreferencesCopyAppValue(key, domain);
    const int16_t err = CFPreferencesValueToFred(value, cell);
    if (value) CFRelease(value);
    return err;
}

int16_t CFPreferencesValueToFred(CFPropertyListRef value, fred* cell) {
    if (!cell) return 1;
    const bool readonly = cell->kind == kFredConstant;
    int16_t err = 0;
    // CFGetTypeID needs an object, so a missing value gets 0 and each typed branch below tests
    // value as well.
    const CFTypeID type = value ? CFGetTypeID(value) : 0;
    if (value && type == CFDataGetTypeID()) {
        CFDataRef data = static_cast<CFDataRef>(value);
        // Data and strings leave the refusal of a read-only cell to givehandtofred; numbers and
        // booleans test readonly themselves.
        err = givebytes(handleofbytes(CFDataGetBytePtr(data), CFDataGetLength(data)), cell);
    } else if (value && type == CFStringGetTypeID()) {
        err = givebytes(stringbytes(static_cast<CFStringRef>(value)), cell);
    } else if (value && type == CFNumberGetTypeID()) {
        CFNumberRef number = static_cast<CFNumberRef>(value);
        const CFNumberType kind = CFNumberGetType(number);
        // The number is built aside and copied into the cell only without an error, so a failed
        // conversion leaves the old content.
        fred made{};
        if ((integertype(kind) || floatingtype(kind)) && readonly) {
            err = kErrReadOnly;
        } else if (integertype(kind)) {
            int32_t n = 0;
            CFNumberGetValue(number, kCFNumberSInt32Type, &n);
            NSDecimal d{};
            NSDecimalFromLong(n, &d);
            err = nsdecimaltonewfredaslong(&d, &made);
        } else if (floatingtype(kind)) {
            double d = 0;
            CFNumberGetValue(number, kCFNumberFloat64Type, &d);
            NSDecimal exact{}, rounded{};
            doubleToNSD(d, &exact);
            // Rounding drops the binary residue: the double nearest 3.7 is 3.70000000000000017…,
            // which gives 3.7 at 15 places but 3.7000000000000002 at 16.
            nsdRound(&rounded, &exact, int16_t(doubleplaces(d)), kRoundPlain);
            err = nsdecimaltonewfred(&rounded, &made);
            // Set last, so that a whole value such as 2.0 is a fraction too.
            made.type = kFredFraction;
        }
        if (!err && (integertype(kind) || floatingtype(kind))) fredtofred(&made, cell);
        disposfred(&made);
    } else if (value && type == CFBooleanGetTypeID()) {
        fred made{};
        err = readonly ? kErrReadOnly
                       : booltonewfred(CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? 1 : 0, &made);
        if (!err) fredtofred(&made, cell);
        disposfred(&made);
    } else if (!readonly) {
        // A read-only cell skips this and the answer is still 0: finding nothing is not an error.
        emptytext(cell);
    }
    return err;
}
