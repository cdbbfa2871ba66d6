// Arrays, numbers, data, booleans and dates on the common object header of the Foundation layer.
//
// They carry the Foundation layer's common header, so CFRetain and CFRelease serve them too; CFRelease
// calls their finalizer when the count reaches 0, so they free themselves (and their values) there.
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFObjectBase.h"
#include "platform/text/LongDate.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

namespace {

// The mark by which header recognises an object of this layer.
constexpr uint32_t kMagic = kCFObjectMagic;
// The kind in an object's header doubles as its CFTypeID, so the numbers must stay distinct and
// nonzero. Strings are not made here, but kString must equal the kind in their headers, because
// CFGetTypeID answers straight from it.
enum Kind : uint32_t {
    kString = 1,
    kArray = 16,
    kNumber = 17,
    kData = 18,
    kBoolean = 19,
    kDate = 20,
    kRangeValue = 21
};

using Header = CFObjectBase;

// Reads the mark through the pointer, so anything other than null must point to readable memory of
// at least that size. It relies on the header being the first member of each object type below.
const Header* header(CFTypeRef o) {
    auto* h = static_cast<const Header*>(o);
    return (h && h->magic == kMagic) ? h : nullptr;
}

// The kind must belong to T, because as later trusts the kind alone when it casts.
template <class T> T* make(Kind kind) {
    return NewCFObject<T>(kind);
}

// Turns an object of another kind, or null, into nullptr; the getters below build their fallback
// results of 0, false or nullptr on that.
template <class T> const T* as(const void* o, Kind kind) {
    const Header* h = header(o);
    return (h && h->kind == kind) ? static_cast<const T*>(o) : nullptr;
}

}  // namespace

struct __CFArray {
    Header head;
    // Fixed when the array is made. Changing it with values inside would unbalance the retains and
    // releases.
    bool retains = false;
    std::vector<const void*> values;
    // Gives back the references CFArrayAppendValue took; an array of plain pointers leaves its
    // values alone.
    ~__CFArray() {
        if (retains)
            for (const void* v : values) CFRelease(v);
    }
};

// Keeps the value in both forms so that reading needs no conversion back. For a float, i is 0 and
// d holds the value; for an integer, i is exact and d is its nearest double. The type is stored in
// its sized form.
struct __CFNumber {
    Header head;
    CFNumberType type;
    bool isfloat;
    int64_t i;
    double d;
};

struct __CFData {
    Header head;
    std::vector<uint8_t> bytes;
};

struct __CFBoolean {
    Header head;
    bool value;
};

struct __CFDate {
    Header head;
    CFAbsoluteTime at;
};

struct __CFRangeValue {
    Header head;
    CFRange range;
};

// CFArrayCreateMutable looks just at the flag, which makes the array retain its values.
const CFArrayCallBacks kCFTypeArrayCallBacks = {0, true};

namespace {
// Constants: CFRetain and CFRelease never write a constant object.
const __CFBoolean gTrue{{kMagic, kBoolean, {1}, true, nullptr}, true};
const __CFBoolean gFalse{{kMagic, kBoolean, {1}, true, nullptr}, false};
}  // namespace

const CFBooleanRef kCFBooleanTrue = &gTrue;
const CFBooleanRef kCFBooleanFalse = &gFalse;

// ---- types ----

CFTypeID CFGetTypeID(CFTypeRef object) {
    const Header* h = header(object);
    // No kind has the number 0, so it cannot be mistaken for a real type.
    return h ? h->kind : 0;
}
CFTypeID CFStringGetTypeID() {
    return kString;
}
CFTypeID CFArrayGetTypeID() {
    return kArray;
}
CFTypeID CFNumberGetTypeID() {
    return kNumber;
}
CFTypeID CFDataGetTypeID() {
    return kData;
}
CFTypeID CFBooleanGetTypeID() {
    return kBoolean;
}
CFTypeID CFDateGetTypeID() {
    return kDate;
}

// ---- range values ----

CFTypeID CFRangeValueGetTypeID() {
    return kRangeValue;
}

CFRangeValueRef CFRangeValueCreate(CFAllocatorRef, CFRange range) {
    auto* v = make<__CFRangeValue>(kRangeValue);
    v->range = range;
    return v;
}

CFRange CFRangeValueGetRange(CFTypeRef value) {
    const __CFRangeValue* v = as<__CFRangeValue>(value, kRangeValue);
    return v ? v->range : CFRange{0, 0};
}

// ---- arrays ----

CFArrayRef CFArrayCreate(CFAllocatorRef a, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks) {
    // A null values pointer is accepted with a count of 0 and gives an empty array.
    if (count < 0 || (count && !values)) return nullptr;
    CFMutableArrayRef array = CFArrayCreateMutable(a, count, callBacks);
    // Appending one by one lets CFArrayAppendValue do the retaining, so both ways of filling an
    // array keep the same ownership rule.
    for (CFIndex i = 0; i < count; i++) CFArrayAppendValue(array, values[i]);
    return array;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity, const CFArrayCallBacks* callBacks) {
    auto* array = make<__CFArray>(kArray);
    array->retains = callBacks && callBacks->retainsValues;
    // The capacity just reserves memory: the array grows past it when needed, and a negative one
    // is ignored.
    if (capacity > 0) array->values.reserve(size_t(capacity));
    return array;
}

void CFArrayAppendValue(CFMutableArrayRef array, const void* value) {
    if (!as<__CFArray>(array, kArray)) return;
    // A null value may be stored, and it is not retained.
    if (array->retains && value) CFRetain(value);
    array->values.push_back(value);
}

CFIndex CFArrayGetCount(CFArrayRef array) {
    const __CFArray* a = as<__CFArray>(array, kArray);
    return a ? CFIndex(a->values.size()) : 0;
}

// The result is borrowed: no reference is added, so a caller that wants it to outlive the array
// must retain it.
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
    const __CFArray* a = as<__CFArray>(array, kArray);
    if (!a || index < 0 || size_t(index) >= a->values.size()) return nullptr;
    return a->values[size_t(index)];
}

// ---- numbers ----

namespace {
// Maps the alias types to their sized forms, for example 9 to 3 and 13 to 6, so the switches below
// handle just the sized ones. Unknown types pass through unchanged and are refused there.
CFNumberType canonical(CFNumberType t) {
    switch (t) {
    case kCFNumberIntType:
        return kCFNumberSInt32Type;
    case kCFNumberLongLongType:
        return kCFNumberSInt64Type;
    case kCFNumberDoubleType:
        return kCFNumberFloat64Type;
    default:
        return t;
    }
}
}  // namespace

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr) {
    if (!valuePtr) return nullptr;
    type = canonical(type);
    int64_t i = 0;
    double d = 0;
    bool isfloat = false;
    // The value is copied bytewise, so valuePtr needs no particular alignment, but it must point
    // to as many bytes as the type has. Narrow integers are widened with their sign.
    switch (type) {
    case kCFNumberSInt16Type: {
        int16_t v;
        std::memcpy(&v, valuePtr, 2);
        i = v;
        break;
    }
    case kCFNumberSInt32Type: {
        int32_t v;
        std::memcpy(&v, valuePtr, 4);
        i = v;
        break;
    }
    case kCFNumberSInt64Type:
        std::memcpy(&i, valuePtr, 8);
        break;
    case kCFNumberFloat64Type:
        std::memcpy(&d, valuePtr, 8);
        isfloat = true;
        break;
    default:
        // Returns before any object is made, so an unknown type leaves nothing to free.
        return nullptr;
    }
    auto* n = make<__CFNumber>(kNumber);
    n->type = type;
    n->isfloat = isfloat;
    n->i = isfloat ? 0 : i;
    // Beyond 2 to the power 53 the double is rounded: 9007199254740993 is held here as
    // 9007199254740992, while i keeps it exactly.
    n->d = isfloat ? d : double(i);
    return n;
}

CFNumberType CFNumberGetType(CFNumberRef number) {
    const __CFNumber* n = as<__CFNumber>(number, kNumber);
    return n ? n->type : 0;
}

bool CFNumberIsFloatType(CFNumberRef number) {
    const __CFNumber* n = as<__CFNumber>(number, kNumber);
    return n && n->isfloat;
}

bool CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr) {
    const __CFNumber* n = as<__CFNumber>(number, kNumber);
    if (!n || !valuePtr) return false;
    type = canonical(type);
    if (type == kCFNumberFloat64Type) {
        std::memcpy(valuePtr, &n->d, 8);
        return n->isfloat || int64_t(n->d) == n->i;
    }
    // The limits of the asked integer type; a value beyond them is clamped to the nearer one.
    int64_t lo, hi;
    switch (type) {
    case kCFNumberSInt16Type:
        lo = INT16_MIN;
        hi = INT16_MAX;
        break;
    case kCFNumberSInt32Type:
        lo = INT32_MIN;
        hi = INT32_MAX;
        break;
    case kCFNumberSInt64Type:
        lo = INT64_MIN;
        hi = INT64_MAX;
        break;
    default:
        return false;
    }
    int64_t v;
    bool exact = true;
    if (n->isfloat) {
        // Rounds toward zero, so 2.5 gives 2 and -2.5 gives -2, both reported as inexact.
        double t = std::trunc(n->d);
        exact = t == n->d;
        // Tested first because NaN fails both comparisons below and would reach the cast to
        // int64_t, which is undefined for it.
        if (std::isnan(t)) {
            v = 0;
            exact = false;
        } else if (t <= double(lo)) {
            v = lo;
            exact = exact && t == double(lo);
        } else if (t >= double(hi)) {
            v = hi;
            // INT64_MAX has no exact double and converts to 2 to the power 63, one more than fits.
            // A double equal to that is therefore clamped and reported as a loss, whereas 32767.0
            // asked as 16 bits is exact.
            exact = exact && t == double(hi) && hi != INT64_MAX;
        } else
            v = int64_t(t);
    } else {
        v = n->i < lo ? lo : n->i > hi ? hi : n->i;
        exact = v == n->i;
    }
    // The value is within the limits by now, so narrowing changes nothing. It is stored even when
    // the result is false, and just the 2, 4 or 8 bytes of the asked type are written.
    switch (type) {
    case kCFNumberSInt16Type: {
        int16_t s = int16_t(v);
        std::memcpy(valuePtr, &s, 2);
        break;
    }
    case kCFNumberSInt32Type: {
        int32_t s = int32_t(v);
        std::memcpy(valuePtr, &s, 4);
        break;
    }
    default:
        std::memcpy(valuePtr, &v, 8);
        break;
    }
    return exact;
}

// ---- data ----

CFDataRef CFDataCreate(CFAllocatorRef, const uint8_t* bytes, CFIndex length) {
    if (length < 0 || (length && !bytes)) return nullptr;
    auto* d = make<__CFData>(kData);
    // The bytes are copied, so the caller's buffer may go away afterwards.
    d->bytes.assign(bytes, bytes + length);
    return d;
}

CFIndex CFDataGetLength(CFDataRef data) {
    const __CFData* d = as<__CFData>(data, kData);
    return d ? CFIndex(d->bytes.size()) : 0;
}

const uint8_t* CFDataGetBytePtr(CFDataRef data) {
    const __CFData* d = as<__CFData>(data, kData);
    // The pointer belongs to the data object and is valid as long as that lives. For empty data it
    // may be null, so go by the length.
    return d ? d->bytes.data() : nullptr;
}

// ---- booleans ----

bool CFBooleanGetValue(CFBooleanRef b) {
    const __CFBoolean* x = as<__CFBoolean>(b, kBoolean);
    return x && x->value;
}

// ---- dates ----

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
    // Goes through the layer's clock instead of asking the system directly, which is what lets a
    // test put a fixed time in its place.
    return LongDateClockNow();
}

CFDateRef CFDateCreate(CFAllocatorRef, CFAbsoluteTime at) {
    auto* d = make<__CFDate>(kDate);
    d->at = at;
    return d;
}

CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef date) {
    const __CFDate* d = as<__CFDate>(date, kDate);
    // 0 is also a real time, the start of 2001, so the result alone does not tell a wrong object
    // from that date.
    return d ? d->at : 0;
}
