// Core Foundation objects of the bridge: a common header with a reference count and the finalizer of
// the code that made the object, strings held as UTF-16, errors with two texts, and bundles that are
// shared objects loaded with dlopen.
#include "platform/foundation/CFCore.h"
#include "platform/foundation/CFObjectBase.h"
#include "platform/foundation/LayerState.h"

#include "platform/text/TextEncoding.h"
#include "platform/text/UTF8.h"

#include <unicode/ucnv.h>

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Hands out pointers whose targets begin with a shared header, and each public function checks
// that header, and the kind where it matters, before touching the rest. Creation goes through
// StartCFObject and adds to the live count; CFRelease runs the stored finalizer at zero, which
// takes the object off the count again. Text enters through decode and leaves through encodeone,
// with UTF-16 units in between. The live count, the MacRoman table and the constants are shared by
// the process, while spare strings and the decoding buffer belong to each thread and need no lock.
constinit PlatFoundationState platfoundation;
// The initial-exec model reaches this state at a fixed offset from the thread pointer, with no
// call to look it up. In return, the module holding it has to find room in the static TLS block,
// which is normally set aside at program start.
thread_local PlatFoundationThreadState platfoundationthread __attribute__((tls_model("initial-exec")));

namespace {
constexpr uint32_t kMagic = kCFObjectMagic;
enum Kind : uint32_t { kString = 1, kError = 2, kBundle = 3 };

// Answers nullptr for null and for a header without the magic, which callers turn into a no-op or
// an empty answer. The test reads the header itself, so a pointer that is not null must point at
// readable memory.
CFObjectBase* base(CFTypeRef o) {
    auto* b = static_cast<CFObjectBase*>(const_cast<void*>(o));
    return (b && b->magic == kMagic) ? b : nullptr;
}

// Makes errors and bundles; strings go through makestring. The finalizer captures nothing and
// knows the type from the template, so T must have its CFObjectBase as first member for the cast
// back to hold.
template <class T> T* newobject(Kind kind) {
    T* t = new T();
    StartCFObject(&t->base, kind, [](CFObjectBase* b) {
        b->magic = 0;
        delete reinterpret_cast<T*>(b);
        platfoundation.cflive--;
    });
    platfoundation.cflive++;
    return t;
}
}  // namespace

// The header stays first, because pointers to it and to the string are cast into one another. The
// units are stored as given, so CFStringCreateWithCharacters can leave an unpaired surrogate here.
struct __CFString {
    CFObjectBase base;
    std::u16string text;
};

// Holds one reference to each text. The description is set at creation even when none was passed;
// the reason may be null.
struct __CFError {
    CFObjectBase base;
    CFStringRef description;
    CFStringRef reason;
};

// The handle stays null until a load succeeds, and loaderror keeps the text of the last load that
// failed.
struct __CFBundle {
    CFObjectBase base;
    std::string path;
    void* handle;
    std::string loaderror;
};

CFTypeRef CFRetain(CFTypeRef object) {
    if (CFObjectBase* b = base(object); b && !b->constant) b->refs++;
    return object;
}

void CFRelease(CFTypeRef object) {
    CFObjectBase* b = base(object);
    if (!b || b->constant) return;
    if (--b->refs == 0) {
        // The finalizer of an error deletes just the struct, whose texts are plain pointers, so
        // their references are given back first. A null reason is ignored by CFRelease.
        if (b->kind == kError) {
            auto* e = reinterpret_cast<__CFError*>(b);
            CFRelease(e->description);
            CFRelease(e->reason);
        }
        b->finalize(b);
    }
}

// A constant answers 1 however often it is retained, since its count never moves; null answers 0.
CFIndex CFGetRetainCount(CFTypeRef object) {
    CFObjectBase* b = base(object);
    return b ? b->refs.load() : 0;
}

// Strings compare unit by unit without normalization: U+00E9 differs from e followed by U+0301.
// Errors and bundles are equal only to themselves, and two nulls are equal.
bool CFEqual(CFTypeRef a, CFTypeRef b) {
    if (a == b) return true;
    CFObjectBase *x = base(a), *y = base(b);
    if (!x || !y || x->kind != y->kind) return false;
    if (x->kind == kString)
        return reinterpret_cast<const __CFString*>(x)->text == reinterpret_cast<const __CFString*>(y)->text;
    return false;
}

// Constants are not counted, nor are finalized strings waiting in a thread's spare list.
long CFLiveObjectCount() {
    return platfoundation.cflive.load();
}

// ---- encodings ----
namespace {

// One character as UTF-16 units (a surrogate pair above the first plane); answers how many.
size_t toutf16(uint32_t c, char16_t u[2]) {
    if (c < 0x10000) {
        u[0] = char16_t(c);
        return 1;
    }
    // U+1F600 less 0x10000 is 0xF600; its upper bits give 0x3D and its low ten 0x200, so the pair
    // is D83D DE00.
    u[0] = char16_t(0xD800 + ((c - 0x10000) >> 10));
    u[1] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    return 2;
}

using MacRomanTable = PlatFoundationState::MacRomanTable;
const MacRomanTable& macroman() {
    return platfoundation.macroman.get();
}

// Strict decoding that appends to out. On false, out may already hold the characters before the
// bad one, so a caller that wants all or nothing must discard it.
bool decodeutf8(const uint8_t* p, size_t n, std::u16string* out) {
    // The smallest code point that needs each length, indexed by the number of continuation bytes.
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < n;) {
        uint32_t c = p[i];
        // The lead byte's top bits tell how many bytes follow: 0xE2 >> 4 is 14, so two. A stray
        // continuation byte, or 0xF8 and above, matches none and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // i is below n here, so the subtraction cannot wrap; a sequence cut off by the end of the
        // input is refused before its missing bytes are read.
        if (extra < 0 || n - i <= size_t(extra)) return false;
        if (extra > 0) {
            // Strips the length bits from the lead: the mask is 0x1F, 0x0F or 0x07 for one, two or
            // three more bytes. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
            c &= 0x3Fu >> extra;
            for (int k = 1; k <= extra; k++) {
                uint8_t cont = p[i + size_t(k)];
                if ((cont & 0xC0) != 0x80) return false;
                c = (c << 6) | (cont & 0x3F);
            }
            // Refuses overlong forms (C0 80 would give 0, below 0x80), values past the last code
            // point (F4 90 80 80 gives 0x110000) and encoded surrogates (ED A0 80 gives 0xD800).
            if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        }
        i += size_t(extra) + 1;
        char16_t u[2];
        out->append(u, toutf16(c, u));
    }
    return true;
}

bool decode(const uint8_t* p, size_t n, CFStringEncoding enc, std::u16string* out) {
    out->reserve(out->size() + n);  // one unit a byte at most for the byte encodings below
    switch (enc) {
    case kCFStringEncodingMacRoman: {
        const char16_t* t = macroman().toUnicode;
        size_t at = out->size();
        // Each MacRoman byte becomes exactly one unit, so the room is made once and filled by
        // index; this case cannot fail.
        out->resize(at + n);
        char16_t* d = out->data() + at;
        for (size_t i = 0; i < n; i++) d[i] = t[p[i]];
        return true;
    }
    case kCFStringEncodingASCII:
        for (size_t i = 0; i < n; i++) {
            if (p[i] >= 0x80) return false;
            out->push_back(char16_t(p[i]));
        }
        return true;
    case kCFStringEncodingUTF8:
        return decodeutf8(p, n, out);
    case kCFStringEncodingUTF16:
        if (n % 2) return false;
        for (size_t i = 0; i < n; i += 2) {
            char16_t c;
            // The input may be unaligned, hence the copy. Units are taken in the machine's byte
            // order, and a byte order mark stays in the text as an ordinary unit.
            std::memcpy(&c, p + i, 2);
            out->push_back(c);
        }
        return true;
    default: {
        // The script encodings and the other Unicode forms: the text layer's converters.
        std::u16string t;
        // Decoded into a string of its own, so out gains nothing when the converter fails.
        if (!TextDecodeToUTF16(enc, p, n, &t)) return false;
        *out += t;
        return true;
    }
    }
}

// Encodes one character (a surrogate pair counts as one); false when the encoding has no form for it.
bool encodeone(uint32_t c, CFStringEncoding enc, std::string* out) {
    switch (enc) {
    case kCFStringEncodingMacRoman: {
        const auto& t = macroman().fromUnicode;
        // The table is keyed by single units, so a character above 0xFFFF is refused before the
        // cast could cut it down to another character.
        auto it = c < 0x10000 ? t.find(char16_t(c)) : t.end();
        if (it == t.end()) return false;
        out->push_back(char(it->second));
        return true;
    }
    case kCFStringEncodingASCII:
        if (c >= 0x80) return false;
        out->push_back(char(c));
        return true;
    case kCFStringEncodingUTF8:
        TextAppendUTF8(c, out);
        return true;
    case kCFStringEncodingUTF16: {
        char16_t u[2];
        const size_t k = toutf16(c, u);
        out->append(reinterpret_cast<const char*>(u), k * 2);
        return true;
    }
    default: {
        char16_t u[2];
        const size_t k = toutf16(c, u);
        uint8_t bytes[8];
        TextEncodeResult r = TextEncodeFromUTF16(enc, u, k, 0, false, bytes, sizeof bytes);
        // Counts as encoded only if the converter took the whole character, both halves of a pair
        // included; otherwise nothing is appended.
        if (r.unitsConverted != k) return false;
        out->append(reinterpret_cast<const char*>(bytes), r.bytesWritten);
        return true;
    }
    }
}

}  // namespace

// Runs at thread exit. The spares were finalized and uncounted when they were put here, so only
// their memory is left to free.
PlatFoundationThreadState::StringCache::~StringCache() {
    for (__CFString* s : spare) delete s;
}

namespace {

// Reuses a string this thread finalized earlier, if there is one, and starts its header afresh. A
// string released on another thread goes to that thread's list.
CFMutableStringRef makestring(const char16_t* units, size_t count) {
    __CFString* s;
    if (!platfoundationthread.strings.spare.empty()) {
        s = platfoundationthread.strings.spare.back();
        platfoundationthread.strings.spare.pop_back();
    } else {
        s = new __CFString();
    }
    StartCFObject(&s->base, kString, [](CFObjectBase* b) {
        // A spare string carries no magic while it waits, so base refuses an old pointer to it
        // until it is reused.
        b->magic = 0;
        auto* x = reinterpret_cast<__CFString*>(b);
        // Bounds what a thread keeps: 32 strings of at most 256 units, about 16 KB of text
        // storage.
        if (platfoundationthread.strings.spare.size() < 32 && x->text.capacity() <= 256)
            platfoundationthread.strings.spare.push_back(x);
        else
            delete x;
        platfoundation.cflive--;
    });
    platfoundation.cflive++;
    // A reused string still holds its former text, which this replaces.
    s->text.assign(units, count);
    return s;
}

CFMutableStringRef makestring(const std::u16string& text) {
    return makestring(text.data(), text.size());
}

// A string that takes the text's storage instead of copying it.
CFMutableStringRef makestring(std::u16string&& text) {
    CFMutableStringRef s = makestring(u"", 0);
    s->text = std::move(text);
    return s;
}

// The most units of storage a thread keeps for decoding between strings; a longer text's storage passes
// to its string instead, so that a long text is neither copied nor kept.
constexpr size_t kKeptDecodeUnits = 4096;

// The kind check keeps an error or a bundle passed as a string from being read as one.
const __CFString* str(CFStringRef s) {
    CFObjectBase* b = base(s);
    return (b && b->kind == kString) ? s : nullptr;
}
}  // namespace

// Null bytes with length 0 make an empty string; bytes that do not decode make nullptr. The last
// argument is ignored.
CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const uint8_t* bytes, CFIndex length,
                                    CFStringEncoding encoding, bool) {
    if (length < 0 || (!bytes && length)) return nullptr;
    std::u16string& t = platfoundationthread.decoded;  // keeps short storage
    t.clear();
    const bool decoded = decode(bytes, size_t(length), encoding, &t);
    // Tests capacity, not length, since decode reserves a unit per byte up front: 5000 bytes
    // exceed the limit even if they decode to fewer units or fail. The buffer is given up in each
    // of those cases.
    if (t.capacity() > kKeptDecodeUnits) {
        std::u16string text = std::move(t);
        // A moved-from string has unspecified contents, so the thread's buffer is put back to a
        // known empty one.
        t = std::u16string();
        return decoded ? makestring(std::move(text)) : nullptr;
    }
    return decoded ? makestring(t) : nullptr;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef a, const char* text, CFStringEncoding encoding) {
    if (!text) return nullptr;
    return CFStringCreateWithBytes(a, reinterpret_cast<const uint8_t*>(text), CFIndex(std::strlen(text)),
                                   encoding, false);
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex count) {
    if (count < 0 || (!chars && count)) return nullptr;
    return makestring(reinterpret_cast<const char16_t*>(chars), size_t(count));
}

// Makes a separate object, even from a constant; the copy is counted and must be released.
CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef s) {
    const __CFString* x = str(s);
    return x ? makestring(x->text) : nullptr;
}

// The maximum length is ignored, and the string grows as needed.
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex) {
    return makestring(u"", 0);
}

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex, CFStringRef s) {
    const __CFString* x = str(s);
    return x ? makestring(x->text) : nullptr;
}

void CFStringAppend(CFMutableStringRef s, CFStringRef tail) {
    const __CFString* t = str(tail);
    // Appending a string to itself works, as std::u16string allows its own text as the source.
    // Constants are left unchanged, being shared by all who asked for the same text.
    if (str(s) && t && !s->base.constant) s->text += t->text;
}

void CFStringAppendCString(CFMutableStringRef s, const char* text, CFStringEncoding encoding) {
    if (!str(s) || !text || s->base.constant) return;
    // Decoded aside first, so text that fails halfway leaves the string as it was.
    std::u16string t;
    if (decode(reinterpret_cast<const uint8_t*>(text), std::strlen(text), encoding, &t)) s->text += t;
}

void CFStringAppendCharacters(CFMutableStringRef s, const UniChar* chars, CFIndex count) {
    if (!str(s) || !chars || count <= 0 || s->base.constant) return;
    s->text.append(reinterpret_cast<const char16_t*>(chars), size_t(count));
}

// Counts UTF-16 units, so a character above the first plane counts as two.
CFIndex CFStringGetLength(CFStringRef s) {
    const __CFString* x = str(s);
    return x ? CFIndex(x->text.size()) : 0;
}

// An index out of range answers 0, which a U+0000 in the text also gives.
UniChar CFStringGetCharacterAtIndex(CFStringRef s, CFIndex index) {
    const __CFString* x = str(s);
    if (!x || index < 0 || size_t(index) >= x->text.size()) return 0;
    return x->text[size_t(index)];
}

// Points into the string's own storage, ended by a zero unit; it holds until the string is changed
// or finalized.
const UniChar* CFStringGetCharactersPtr(CFStringRef s) {
    const __CFString* x = str(s);
    return x ? reinterpret_cast<const UniChar*>(x->text.c_str()) : nullptr;
}

// Answers the units converted and puts the bytes in usedBufLen. With a null buffer it only
// measures, and maxBufLen is not applied.
CFIndex CFStringGetBytes(CFStringRef s, CFRange range, CFStringEncoding encoding, uint8_t lossByte, bool,
                         uint8_t* buffer, CFIndex maxBufLen, CFIndex* usedBufLen) {
    if (usedBufLen) *usedBufLen = 0;
    const __CFString* x = str(s);
    if (!x || range.location < 0 || range.length < 0 ||
        size_t(range.location + range.length) > x->text.size())
        return 0;
    CFIndex used = 0, done = 0;
    const std::u16string& t = x->text;
    for (size_t i = size_t(range.location); i < size_t(range.location + range.length);) {
        uint32_t c = t[i];
        size_t step = 1;
        // A pair is joined only when both halves lie inside the range; one split by the range's
        // end is handled as a lone surrogate.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000 &&
            i + 1 < size_t(range.location + range.length)) {
            c = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            step = 2;
        }
        std::string bytes;
        if (!encodeone(c, encoding, &bytes)) {
            // Without a loss byte, conversion stops at the first character the encoding lacks.
            // With one, a single byte stands for the whole character, even a surrogate pair.
            if (!lossByte) break;
            bytes.assign(1, char(lossByte));
        }
        // Stops before a character that does not fit whole, so the caller can go on from location
        // plus the answer. In UTF-8, a four-byte buffer takes "a€" out of "a€€": four bytes used,
        // two units done.
        if (buffer && used + CFIndex(bytes.size()) > maxBufLen) break;
        if (buffer) std::memcpy(buffer + used, bytes.data(), bytes.size());
        used += CFIndex(bytes.size());
        done += CFIndex(step);
        i += step;
    }
    if (usedBufLen) *usedBufLen = used;
    return done;
}

bool CFStringGetCString(CFStringRef s, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
    if (!buffer || bufferSize <= 0) return false;
    buffer[0] = 0;
    const __CFString* x = str(s);
    if (!x) return false;
    CFIndex used = 0;
    // One byte is held back for the terminator, and a loss byte of 0 makes an unencodable
    // character stop the conversion.
    CFIndex n = CFStringGetBytes(s, CFRangeMake(0, CFIndex(x->text.size())), encoding, 0, false,
                                 reinterpret_cast<uint8_t*>(buffer), bufferSize - 1, &used);
    // Fewer units than the string has means it did not fit or could not be encoded. The buffer is
    // then emptied, so no partial text is left.
    if (n != CFIndex(x->text.size())) {
        buffer[0] = 0;
        return false;
    }
    buffer[used] = 0;
    return true;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
    switch (encoding) {
    case kCFStringEncodingUTF8:
        // A unit needs at most three bytes; a surrogate pair needs four for its two units, within
        // the six allowed. No terminator is included.
        return length * 3;
    case kCFStringEncodingUTF16:
        return length * 2;
    case kCFStringEncodingMacRoman:
    case kCFStringEncodingASCII:
        return length;
    default: {
        int32_t per = TextEncodingMaxBytesPerUnit(encoding);
        // Falls back to one byte per unit when the text layer gives no positive figure.
        return length * (per > 0 ? per : 1);
    }
    }
}

// Answers the same object for equal texts. The lock covers both lookup and insertion, so two
// threads cannot make one constant twice; text must not be null.
CFStringRef __CFStringMakeConstantString(const char* text) {
    std::lock_guard<std::mutex> g(platfoundation.constantlock);
    // Made on the first constant and kept for the program's life, as the constants are.
    std::map<std::string, __CFString*>*& table = platfoundation.constants;
    if (!table) table = new std::map<std::string, __CFString*>();
    auto it = table->find(text);
    if (it != table->end()) return it->second;
    auto* s = new __CFString();
    s->base.magic = kMagic;
    s->base.kind = kString;
    s->base.refs = 1;
    s->base.constant = true;
    // Never called, because CFRelease returns early for a constant.
    s->base.finalize = nullptr;
    decode(reinterpret_cast<const uint8_t*>(text), std::strlen(text), kCFStringEncodingUTF8, &s->text);
    table->emplace(text, s);
    return s;
}

// ---- errors ----
CFErrorRef CFErrorCreateWithTexts(CFAllocatorRef, CFStringRef description, CFStringRef failureReason) {
    auto* e = newobject<__CFError>(kError);
    // A missing description becomes an empty string, so CFErrorCopyDescription has an object to
    // retain. The texts are shared with the caller, not copied.
    e->description = description ? static_cast<CFStringRef>(CFRetain(description))
                                 : CFStringCreateWithCString(nullptr, "", kCFStringEncodingASCII);
    e->reason = failureReason ? static_cast<CFStringRef>(CFRetain(failureReason)) : nullptr;
    return e;
}

// The caller receives a reference of its own and must release it; it may outlive the error.
CFStringRef CFErrorCopyDescription(CFErrorRef e) {
    CFObjectBase* b = base(e);
    if (!b || b->kind != kError) return nullptr;
    return static_cast<CFStringRef>(CFRetain(e->description));
}

CFStringRef CFErrorCopyFailureReason(CFErrorRef e) {
    CFObjectBase* b = base(e);
    if (!b || b->kind != kError || !e->reason) return nullptr;
    return static_cast<CFStringRef>(CFRetain(e->reason));
}

// ---- bundles ----
CFBundleRef CFBundleCreateWithPath(CFAllocatorRef, const char* posixPath) {
    // Only records the path; whether a file is there shows at CFBundleLoadExecutable.
    if (!posixPath || !*posixPath) return nullptr;
    auto* b = newobject<__CFBundle>(kBundle);
    b->path = posixPath;
    b->handle = nullptr;
    return b;
}

namespace {
__CFBundle* bundle(CFBundleRef b) {
    CFObjectBase* x = base(b);
    return (x && x->kind == kBundle) ? b : nullptr;
}
}  // namespace

bool CFBundleLoadExecutable(CFBundleRef b) {
    __CFBundle* x = bundle(b);
    if (!x) return false;
    // A second call succeeds without another dlopen, whereas a failed load is tried again.
    if (x->handle) return true;
    // A loaded bundle stays loaded for the life of the process (its functions sit in the host's tables),
    // so releasing the bundle object never unloads it. Its functions are bound on their first calls, not
    // all at the load (start-up loads the bridge bundles, whose calls are mostly rare); the bundles built
    // here resolve every reference when they are linked.
    x->handle = dlopen(x->path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!x->handle) {
        // dlerror clears its message once read, so the text is copied into the bundle at once.
        const char* why = dlerror();
        x->loaderror = why ? why : "";
    }
    return x->handle != nullptr;
}

bool CFBundleIsExecutableLoaded(CFBundleRef b) {
    __CFBundle* x = bundle(b);
    return x && x->handle;
}

// Answers nullptr until the bundle is loaded, and for a name dlsym does not find.
void* CFBundleGetFunctionPointerForCName(CFBundleRef b, const char* name) {
    __CFBundle* x = bundle(b);
    if (!x || !x->handle || !name) return nullptr;
    return dlsym(x->handle, name);
}

void* CFBundleGetFunctionPointerForName(CFBundleRef b, CFStringRef name) {
    char buf[256];
    // A name over 255 UTF-8 bytes answers nullptr rather than being looked up cut short.
    if (!CFStringGetCString(name, buf, sizeof buf, kCFStringEncodingUTF8)) return nullptr;
    return CFBundleGetFunctionPointerForCName(b, buf);
}

// The text belongs to the bundle and is empty if no load has failed.
const char* CFBundleLoadErrorText(CFBundleRef b) {
    __CFBundle* x = bundle(b);
    return x ? x->loaderror.c_str() : "";
}
