// The frame the runtime bundle's conversions run in, inside the editor's first bundle: an exception a
// conversion lets escape goes to the editor's reporter (the second word of its shorter record), and
// nothing is ever injected.
#include "Loomwork/LoomworkFrame.h"
#include "editor/loomwork/pellamyFrame104.h"

#include <string>

namespace {
// The text in Mac OS Roman, NUL-ended; false when it cannot be converted without loss.
bool macroman(const std::u16string& s, std::string* out) {
    CFStringRef cf =
        CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(s.data()), CFIndex(s.size()));
    std::vector<char> buf(s.size() + 1);
    const bool ok = cf && CFStringGetCString(cf, buf.data(), CFIndex(buf.size()), kCFStringEncodingMacRoman);
    if (cf) CFRelease(cf);
    if (ok) *out = buf.data();
    return ok;
}
}  // namespace

void LWReportException(const BridgeException* e, const char* function, int line) {
    const PellamyReporter report = pellamyreporter();
    if (!report) return;
    std::string reason, name;
    const bool hasreason = macroman(e->reason, &reason);
    const bool hasname = macroman(e->name, &name);
    report(e, hasname ? name.c_str() : nullptr, hasreason ? reason.c_str() : nullptr, __FILE__, function,
           line);
}

void LWMaybeInjected() {}
