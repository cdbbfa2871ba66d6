// The bundle frame: the host link (InitializeCocoa, InitCarbonCallbacks, servicePublicPool, InitResult),
// the exception report, logging and the shared helpers.
#include "Loomwork/LoomworkFrame.h"
#include "Loomwork/LayerState.h"
#include "platform/process/SystemLog.h"

#include <unicode/uchar.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <regex>

// Connects the host to the bundle through process-wide state: carbacks holds the host's callbacks,
// publicpool the objects awaiting release, and loomwork104 the result setter, a pending injected
// exception and the remembered version answers. servicePublicPool, ReportError, nslog and
// NSStringIsValidEmail run their bodies in LW_GUARDED, so an exception there goes to
// LWReportException and the body yields its failure value instead. A report reaches the host only
// after InitCarbonCallbacks has stored a reporter. Objects given to LWAutorelease live until the
// next servicePublicPool(0).
CarbonCallbacks carbacks = {};
AutoreleasePool* publicpool = nullptr;

// constinit makes the build fail if this would need run-time initialization, so the state is ready
// before any static constructor can use it.
constinit Loomwork104State loomwork104;

namespace {
using VersionFlag = Loomwork104State::VersionFlag;

// The pool owns one reference per entry and gives it back here. A null pool is accepted because
// the first renewal may find none.
void drain(AutoreleasePool* pool) {
    if (!pool) return;
    for (CFTypeRef o : pool->objects) CFRelease(o);
    delete pool;
}

// NUL-ended MacRoman text of a UTF-16 string, or empty when it does not convert without loss.
bool macroman(const std::u16string& s, std::string* out) {
    CFStringRef cf =
        CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(s.data()), CFIndex(s.size()));
    // MacRoman takes one byte per character, so one byte per UTF-16 unit plus the NUL is enough:
    // four units get five bytes.
    std::vector<char> buf(s.size() + 1);
    bool ok = cf && CFStringGetCString(cf, buf.data(), CFIndex(buf.size()), kCFStringEncodingMacRoman);
    CFRelease(cf);
    if (ok) *out = buf.data();
    return ok;
}

std::u16string units(CFStringRef s) {
    const UniChar* p = CFStringGetCharactersPtr(s);
    return p ? std::u16string(reinterpret_cast<const char16_t*>(p), size_t(CFStringGetLength(s)))
             : std::u16string();
}

// Gestalt 'sys2', asked once per test and remembered, also when it fails.
uint8_t versiontest(VersionFlag& f, unsigned above) {
    if (!f.done) {
        f.done = 1;
        loomwork104.gestaltcalls++;
        // The comparison is strict: with the constant at 15, the limits 4, 5 and 6 used below all
        // give true.
        f.answer = kLWSystemMinorVersion > above;
    }
    return f.answer;
}
}  // namespace

// The name is widened byte by byte, so it must be a non-null ASCII string.
[[noreturn]] void RaiseBridgeException(const char* name, const std::u16string& reason) {
    throw BridgeException{std::u16string(name, name + std::strlen(name)), reason};
}

void LWInjectException(const char* name, const std::u16string& reason) {
    // Only one exception can be pending; a second injection replaces the first.
    loomwork104.injected = BridgeException{std::u16string(name, name + std::strlen(name)), reason};
}

void LWMaybeInjected() {
    if (!loomwork104.injected) return;
    BridgeException e = *loomwork104.injected;
    // Cleared before the throw so that it fires once; otherwise each later body that checks for it
    // would fail too.
    loomwork104.injected.reset();
    throw e;
}

int LWGestaltCallCount() {
    return loomwork104.gestaltcalls;
}

CFTypeRef LWAutorelease(CFTypeRef object) {
    if (!object) return object;
    if (!publicpool) publicpool = new AutoreleasePool();
    // The pool takes over the caller's reference without retaining, so the caller must not release
    // it as well.
    publicpool->objects.push_back(object);
    return object;
}

void LWReportException(const BridgeException* e, const char* function, int line) {
    if (!carbacks.exceptionReporterProc) return;
    std::string reason, name;
    bool hasreason = macroman(e->reason, &reason);
    bool hasname = macroman(e->name, &name);
    // Both texts point into strings local to this call, so a reporter that keeps them must copy
    // them.
    carbacks.exceptionReporterProc(e, hasname ? name.c_str() : nullptr, hasreason ? reason.c_str() : nullptr,
                                   __FILE__, function, line);
}

extern "C" {

uint8_t InitializeCocoa() {
    return 1;
}  // nothing to start on this platform

void InitCarbonCallbacks(const CarbonCallbacks* record) {
    // The whole record is copied, replacing the earlier one; the pointer must not be null.
    carbacks = *record;
}

void servicePublicPool(int16_t busy) {
    // A busy call leaves before the guard, so a pending injected exception stays pending too.
    if (busy != 0) return;
    // The new pool is installed before the old one is drained, so an object autoreleased during
    // the drain joins the new pool and not the list being walked. An injected exception is raised
    // before the swap and leaves the old pool in place.
    LW_GUARDED(0, {
        LWMaybeInjected();
        AutoreleasePool* old = publicpool;
        publicpool = new AutoreleasePool();
        drain(old);
        return 0;
    });
}

void InitResult(ResultSetter setter) {
    loomwork104.resultsetter = setter;
}

void ReportError(CFErrorRef error) {
    // The joined text belongs to the public pool, so the setter may read it without releasing it,
    // until the next renewal.
    CFStringRef text = LW_GUARDED(static_cast<CFStringRef>(nullptr), {
        LWMaybeInjected();
        CFStringRef d = CFErrorCopyDescription(error);
        CFStringRef r = CFErrorCopyFailureReason(error);
        if (!d) RaiseBridgeException("NSInvalidArgumentException", u"not an error object");
        CFMutableStringRef t = CFStringCreateMutableCopy(nullptr, 0, d);
        CFStringAppendCString(t, " : ", kCFStringEncodingASCII);
        if (r)
            CFStringAppend(t, r);
        else
            CFStringAppendCString(t, "(null)", kCFStringEncodingASCII);
        CFRelease(d);
        CFRelease(r);
        return static_cast<CFStringRef>(LWAutorelease(t));
    });
    // This runs outside the guard and also after a failure, when text is nullptr.
    if (loomwork104.resultsetter) loomwork104.resultsetter(text);
}

void nslog(CFStringRef text) {
    // A unit that cannot be converted, such as a lone surrogate, becomes '?' instead of losing the
    // line, and the buffer is sized for the longest possible UTF-8 form.
    LW_GUARDED(0, {
        LWMaybeInjected();
        std::u16string u = units(text);
        CFIndex used = 0;
        std::vector<uint8_t> buf(
            size_t(CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingUTF8)) + 1);
        CFStringGetBytes(text, CFRangeMake(0, CFStringGetLength(text)), kCFStringEncodingUTF8, '?', false,
                         buf.data(), CFIndex(buf.size()), &used);
        // The text is an argument, never the format: percent signs reach the log unchanged.
        const std::string line(reinterpret_cast<const char*>(buf.data()), size_t(used));
        WriteSystemLog(kSystemLogNotice, line.c_str());
        std::fprintf(stderr, "%.*s\n", int(used), reinterpret_cast<const char*>(buf.data()));
        return 0;
    });
}

int32_t LoadFrameworkBundle(CFStringRef name, CFBundleRef* bundle) {
    if (!bundle) return -1;
    *bundle = nullptr;
    // The Frameworks folder beside the executable, made when it is missing.
    char exe[PATH_MAX];
    // readlink writes no NUL, so one byte is held back for the terminator added below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return -43;  // fnfErr
    exe[n] = 0;
    std::string folder(exe);
    // An executable at /opt/app/tool gives /opt/app/Frameworks.
    folder = folder.substr(0, folder.rfind('/')) + "/Frameworks";
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return -5000;  // afpAccessDenied
    char leaf[PATH_MAX];
    // A slash is refused before the path is joined, so "../x.bundle" cannot lead out of the
    // folder. A null name or one too long for leaf gets the same code.
    if (!name || !CFStringGetCString(name, leaf, sizeof leaf, kCFStringEncodingUTF8) ||
        std::strchr(leaf, '/'))
        return -4960;
    CFBundleRef b = CFBundleCreateWithPath(nullptr, (folder + "/" + leaf).c_str());
    if (!b || !CFBundleLoadExecutable(b)) {
        CFRelease(b);
        return -4960;
    }
    *bundle = b;
    return 0;
}

uint8_t RunningOnCarbonXdotfive() {
    return versiontest(loomwork104.five, 4);
}
uint8_t RunningOnCarbonXdotsix() {
    return versiontest(loomwork104.six, 5);
}
uint8_t RunningOnCarbonXdotseven() {
    return versiontest(loomwork104.seven, 6);
}

uint8_t isAllDigits(CFStringRef text) {
    std::u16string u = units(text);
    if (u.empty()) return 0;
    for (size_t i = 0; i < u.size(); i++) {
        UChar32 c = u[i];
        // A surrogate pair is judged as one character: D835 DFCE becomes U+1D7CE, a bold zero,
        // which counts as a digit. The inner ++i steps over the trail unit; a lone surrogate is no
        // digit and gives 0.
        if (U16_IS_LEAD(c) && i + 1 < u.size() && U16_IS_TRAIL(u[i + 1]))
            c = U16_GET_SUPPLEMENTARY(c, u[++i]);
        if (u_charType(c) != U_DECIMAL_DIGIT_NUMBER) return 0;
    }
    return 1;
}

uint8_t NSStringIsValidEmail(CFStringRef text) {
    // regex_match must cover the whole text, so an address inside a longer text gives 0. An
    // exception from the regex library also ends as 0 through the guard.
    return LW_GUARDED(uint8_t(0), {
        LWMaybeInjected();
        // Dot-atoms or a quoted string, "@", then dotted labels or a bracketed address literal.
        const std::regex& address = loomwork104.emailaddress.get([] {
            return std::regex(
                R"((?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"
                R"(|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*"))"
                R"(@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)"
                R"(|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3})"
                R"((?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)"
                R"(|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))");
        });
        std::u16string u = units(text);
        std::string ascii;
        for (char16_t c : u) {
            // The pattern covers ASCII only, so other characters and NUL are refused before
            // matching. The returns are cast because all returns of the lambda must have one type.
            if (c == 0 || c > 0x7F) return uint8_t(0);
            ascii.push_back(char(c));
        }
        return uint8_t(std::regex_match(ascii, address) ? 1 : 0);
    });
}

}  // extern "C"
