// System probes, process facts and logging (see probesRT.h).
#include "runtime/osservices/probesRT.h"

#include "platform/time/Timing.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/osservices/osservicesown.h"
#include "runtime/valuecore/intlRT_convert.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The system's version as the probes ask it: the packed value and the minor number of the release this
// system poses as. Both queries succeed here.
bool packedversion(uint16_t* packed) {
    *packed = kPlatformSystemVersion;
    return true;
}

// Takes the second hex digit from the right, so 0x1068 gives 6. A hex digit reaches 15, which
// leaves room for the minor probes' thresholds of 10 to 14.
bool minorversion(uint16_t* minor) {
    *minor = uint16_t((kPlatformSystemVersion >> 4) & 0xF);
    return true;
}

// Runs compute on the first call only and answers from the memo afterwards, a 0 answer included,
// because `computed` and not the result marks the memo as filled.
uint8_t remembered(ProbeMemo& memo, uint8_t (*compute)()) {
    if (memo.computed) return memo.result;
    memo.computed = 1;
    memo.result = compute();
    return memo.result;
}

// The threshold is a template argument because remembered() takes a plain function without
// parameters, so each threshold needs a function of its own.
template <uint16_t threshold> uint8_t packedprobe() {
    uint16_t v = 0;
    const bool ok = packedversion(&v);
    return versionatleast(ok, v, threshold);
}

template <uint16_t threshold> uint8_t minorprobe() {
    uint16_t v = 0;
    const bool ok = minorversion(&v);
    return versionatleast(ok, v, threshold);
}

// The feature selectors of the desktop's toolbox do not exist on this system: the query fails.
uint8_t nofeature() {
    return 0;
}

// Returns a reference into the library's own state, so what remembered() writes there lasts
// between calls.
ProbeMemo& memo(Probe p) {
    return osservicesown().probes[p];
}

// The caller releases the result, which is null when the bytes are not valid in the system
// encoding.
CFStringRef systemstring(const char* text) {
    return CFStringCreateWithCString(nullptr, text, systemencoding());
}

}  // namespace

// A failed query counts as too old, whatever the value holds. Packed versions compare correctly as
// plain numbers because the major digits stand highest: 0x1068 is at least 0x1060 but below
// 0x1070.
uint8_t versionatleast(bool ok, uint16_t value, uint16_t threshold) {
    return ok && value >= threshold ? 1 : 0;
}

// Packs the version one decimal digit to each hex digit, two for the major number. Minor and third
// are held at 9 so that they cannot spill into the digit above: 10, 4, 11 gives 0x1049.
uint16_t packversion(uint16_t major, uint16_t minor, uint16_t third) {
    const auto cap = [](uint16_t n) { return uint16_t(n > 9 ? 9 : n); };
    return uint16_t(((major / 10) % 10) << 12 | (major % 10) << 8 | cap(minor) << 4 | cap(third));
}

uint8_t RunningOnCarbonXdothree() {
    return remembered(memo(kProbe103), packedprobe<0x1030>);
}
uint8_t RunningOnCarbonXdotfour() {
    return remembered(memo(kProbe104), packedprobe<0x1040>);
}
uint8_t RunningOnCarbonXdotfive() {
    return remembered(memo(kProbe105), packedprobe<0x1050>);
}
uint8_t RunningOnCarbonXdotsix() {
    return remembered(memo(kProbe106), packedprobe<0x1060>);
}
uint8_t RunningOnCarbonXdoteight() {
    return remembered(memo(kProbe108), packedprobe<0x1080>);
}
// From this probe on the minor number is compared alone. The packed form of packversion stops at
// 9, so 10.9 and 10.10 would both be 0x1090 there and no packed threshold could part them.
uint8_t RunningOnCarbonXdoten() {
    return remembered(memo(kProbe1010), minorprobe<10>);
}
uint8_t RunningOnCarbonXdoteleven() {
    return remembered(memo(kProbe1011), minorprobe<11>);
}
uint8_t RunningOnCarbonXdotwelve() {
    return remembered(memo(kProbe1012), minorprobe<12>);
}
uint8_t RunningOnCarbonXdothirteen() {
    return remembered(memo(kProbe1013), minorprobe<13>);
}
uint8_t RunningOnCarbonXdotfourteen() {
    return remembered(memo(kProbe1014), minorprobe<14>);
}
uint8_t hasControlMgr() {
    return remembered(memo(kProbeControlMgr), nofeature);
}
uint8_t CanUseATSUI() {
    return remembered(memo(kProbeATSUI), nofeature);
}

// Zero can stand for "not asked yet" because getpid does not give an ordinary process the id 0.
int32_t our_pid() {
    int32_t& pid = osservicesown().ourpid;
    if (pid == 0) pid = int32_t(getpid());
    return pid;
}

// Returns 0 on success, else errno or -1, and leaves both outputs untouched on failure. Either
// pointer may be null when that size is not wanted.
int32_t memusage(int64_t* virtualsize, int64_t* residentsize) {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return errno ? errno : -1;
    // The first two numbers of statm are the total and the resident size, counted in pages, hence
    // the multiplication below: 1000 pages of 4096 bytes are 4096000 bytes.
    long long pages = 0, resident = 0;
    const int got = std::fscanf(f, "%lld %lld", &pages, &resident);
    std::fclose(f);
    if (got != 2) return -1;
    const int64_t page = int64_t(sysconf(_SC_PAGESIZE));
    if (virtualsize) *virtualsize = int64_t(pages) * page;
    if (residentsize) *residentsize = int64_t(resident) * page;
    return 0;
}

int32_t is_pid_native(int32_t) {
    // The kernel has no value telling a translated process: the answer for a system without the name.
    return 1;
}

// Measures the room left as the distance from a local variable's address down to the stack floor,
// as the stack grows towards lower addresses. The floor is set up on first use, and a position at
// or below it gives 0 instead of a wrapped difference.
int64_t myStackSpace() {
    if (mainglobals.interpreter.stackfloor == 0) initstackfloor();
    volatile char here = 0;
    const uintptr_t at = reinterpret_cast<uintptr_t>(&here);
    const uintptr_t floor = mainglobals.interpreter.stackfloor;
    return at > floor ? int64_t(at - floor) : 0;
}

void getGlobalStyle(GlobalStyleRecord* style) {
    style->font = mainglobals.rendering.textfont;
    style->size = mainglobals.rendering.textsize;
    style->face = mainglobals.rendering.textstyle;
}

void TVBeep(int16_t) {
    SysBeep();
}

// Zero and negative counts return at once; a negative one would otherwise turn into a huge
// unsigned wait. The count is widened before the multiplication so that long delays do not
// overflow 32 bits.
void delay(int32_t ticks) {
    if (ticks > 0) usleepfor(uint64_t(ticks) * kMicrosecondsPerTick);
}

// Logs nothing when the text, the procedure table or its nslog entry is missing, and returns 0 in
// every case. The string stays the caller's to release.
int16_t NSLog(CFStringRef text) {
    const CocoaProcs* procs = cocoaprocs();
    if (text && procs && procs->nslog) procs->nslog(text);
    return 0;
}

int16_t nslog(const char* text) {
    // Asking for the table first avoids building a string that NSLog would drop.
    if (!text || !cocoaprocs()) return 0;
    if (CFStringRef s = systemstring(text)) {
        NSLog(s);
        CFRelease(s);
    }
    return 0;
}

int16_t Log(const char* text) {
    return nslog(text);
}

// Turns a Pascal string into a C string for nslog. The length byte is at most 255, so text and
// terminator always fit the 256 bytes; a null text becomes an empty line.
void TVDebugMsg(ConstStr255Param text) {
    char buffer[256];
    const size_t n = text ? text[0] : 0;
    if (n) std::memcpy(buffer, text + 1, n);
    buffer[n] = 0;
    nslog(buffer);
}

namespace {

// Appends the MacRoman bytes to the string; false when they cannot be made a string.
bool appendbytes(CFMutableStringRef out, std::string* bytes) {
    if (bytes->empty()) return true;
    CFStringRef piece = CFStringCreateWithCString(nullptr, bytes->c_str(), kCFStringEncodingMacRoman);
    if (!piece) return false;
    CFStringAppend(out, piece);
    CFRelease(piece);
    // Emptied so that the next run of plain text starts afresh and is not appended twice.
    bytes->clear();
    return true;
}

// One conversion of printf's, its directive in `directive` ("%-8.3ld"), formatted from the arguments.
bool formatone(const std::string& directive, char conversion, const std::string& length, va_list* args,
               std::string* into) {
    // Holds one number, character or pointer conversion; only %s, which can be far longer, is
    // measured first.
    char buffer[512];
    // Stays -1 when no case accepts the conversion with its length, which makes the function fail
    // without taking an argument.
    int n = -1;
    const char* f = directive.c_str();
    switch (conversion) {
    case 'd':
    case 'i':
        if (length == "l")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, long));
        else if (length == "ll" || length == "q")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, long long));
        else if (length == "j")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, intmax_t));
        else if (length == "z")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, ssize_t));
        else if (length == "t")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, ptrdiff_t));
        else if (length.empty() || length == "h" || length == "hh")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, int));
        break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (length == "l")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, unsigned long));
        else if (length == "ll" || length == "q")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, unsigned long long));
        else if (length == "j")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, uintmax_t));
        else if (length == "z")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, size_t));
        else if (length == "t")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, ptrdiff_t));
        else if (length.empty() || length == "h" || length == "hh")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, unsigned));
        break;
    case 'c':
        if (length.empty()) n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, int));
        break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        // A float arrives as a double through variable arguments, so no length and "l" read the
        // same type.
        if (length == "L")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, long double));
        else if (length.empty() || length == "l")
            n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, double));
        break;
    case 'p':
        if (length.empty()) n = std::snprintf(buffer, sizeof buffer, f, va_arg(*args, void*));
        break;
    case 's':
        if (length.empty()) {
            const char* text = va_arg(*args, const char*);
            // The first pass only measures, with width and precision applied, so text of any
            // length fits. The extra byte is for snprintf's terminator and is cut off again by the
            // resize.
            const int need = std::snprintf(nullptr, 0, f, text ? text : "(null)");
            if (need < 0) return false;
            std::string out(size_t(need) + 1, '\0');
            std::snprintf(out.data(), out.size(), f, text ? text : "(null)");
            out.resize(size_t(need));
            *into += out;
            return true;
        }
        break;
    default:
        break;
    }
    if (n < 0) return false;
    // snprintf returns the length it wanted, not what it wrote: a width of 600 returns 600 while
    // the buffer holds 511 characters, so the count is capped there.
    into->append(buffer, size_t(std::min<int>(n, int(sizeof buffer) - 1)));
    return true;
}

// The message of a log line: printf's conversions, and "%@" for a string object. None for a format
// that cannot be used.
CFMutableStringRef formatmessage(const char* format, va_list* args) {
    CFMutableStringRef out = CFStringCreateMutable(nullptr, 0);
    // Collects plain text and formatted conversions as MacRoman bytes until a string object or the
    // end of the format forces them out.
    std::string bytes;
    bool ok = true;
    for (const char* p = format; *p && ok;) {
        if (*p != '%') {
            bytes += *p++;
            continue;
        }
        std::string directive = "%";
        p++;
        while (*p && std::strchr("-+ #0'", *p)) directive += *p++;
        const auto number = [&] {
            if (*p == '*') {
                // The star's value is written into the directive as digits, because formatone
                // passes snprintf a single argument. "%-*ld" with 8 becomes "%-8ld".
                directive += std::to_string(va_arg(*args, int));
                p++;
            } else {
                while (std::isdigit(static_cast<unsigned char>(*p))) directive += *p++;
            }
        };
        number();
        if (*p == '.') {
            directive += *p++;
            number();
        }
        std::string length;
        while (*p && std::strchr("hlLqjzt", *p)) length += *p++;
        const char conversion = *p;
        // The format ended inside a directive, so the whole message is given up.
        if (!conversion) {
            ok = false;
            break;
        }
        p++;
        if (conversion == '%' && directive == "%" && length.empty()) {
            bytes += '%';
        } else if (conversion == '@' && directive == "%" && length.empty()) {
            CFStringRef object = va_arg(*args, CFStringRef);
            // The bytes gathered so far must go out before the object, or the text would change
            // order.
            ok = appendbytes(out, &bytes);
            if (ok) {
                if (object)
                    CFStringAppend(out, object);
                else
                    CFStringAppendCString(out, "(null)", kCFStringEncodingASCII);
            }
        } else {
            // Everything else goes here, also "%5%" or "%-@", which formatone refuses, so the
            // whole message fails.
            ok = formatone(directive + length + conversion, conversion, length, args, &bytes);
        }
    }
    if (ok) ok = appendbytes(out, &bytes);
    if (!ok) {
        CFRelease(out);
        return nullptr;
    }
    return out;
}

}  // namespace

void TVLog(const char* path, int32_t line, const char* function, const char* format, ...) {
    if (!path || !function || !format) return;
    va_list args;
    va_start(args, format);
    CFMutableStringRef text = formatmessage(format, &args);
    va_end(args);
    if (!text) return;
    // Only the file's own name is logged, not its directories.
    const char* slash = std::strrchr(path, '/');
    CFStringRef file = CFStringCreateWithCString(nullptr, slash ? slash + 1 : path, kCFStringEncodingUTF8);
    CFStringRef name = CFStringCreateWithCString(nullptr, function, kCFStringEncodingMacRoman);
    if (file && name) {
        CFMutableStringRef out = CFStringCreateMutable(nullptr, 0);
        // Right-aligns the function name in 26 columns: a name of 5 characters gets 21 spaces, and
        // one of 26 or more gets none.
        for (CFIndex pad = 26 - CFStringGetLength(name); pad > 0; pad--)
            CFStringAppendCString(out, " ", kCFStringEncodingASCII);
        CFStringAppend(out, name);
        CFStringAppendCString(out, "() ", kCFStringEncodingASCII);
        CFStringAppend(out, file);
        CFStringAppendCString(out, (":" + std::to_string(line) + " ").c_str(), kCFStringEncodingASCII);
        CFStringAppend(out, text);
        CFStringAppendCString(out, "\n", kCFStringEncodingASCII);
        NSLog(out);
        CFRelease(out);
    }
    // Runs whether or not the line was logged; file or name may be null here if its bytes could
    // not be converted.
    for (CFStringRef s : {file, name, static_cast<CFStringRef>(text)})
        if (s) CFRelease(s);
}

// Escapes control characters for logging: a tab becomes \t, byte 27 becomes \e and byte 1 becomes
// \001. A null text gives an empty string.
const char* LogString(const char* text) {
    char* out = osservicesown().logstring;
    size_t at = 0;
    for (const char* p = text ? text : ""; *p; p++) {
        const unsigned char c = static_cast<unsigned char>(*p);
        char piece[8];
        if (std::isprint(c)) {
            piece[0] = char(c);
            piece[1] = 0;
        } else if (c == '\t' || c == '\n' || c == '\r' || c == 27) {
            piece[0] = '\\';
            piece[1] = c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : 'e';
            piece[2] = 0;
        } else {
            std::snprintf(piece, sizeof piece, "\\%03o", unsigned(c));
        }
        const size_t n = std::strlen(piece);
        // Stops before a piece that would not fit whole, so an escape is never cut in half and a
        // byte remains for the terminator.
        if (at + n >= size_t(kLogStringSize)) break;
        std::memcpy(out + at, piece, n);
        at += n;
    }
    out[at] = 0;
    return out;
}
