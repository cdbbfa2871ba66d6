// Inside the bundle: the exception wrapper every export that talks to platform objects runs its body
// in, and the public autorelease pool.
#pragma once
#include "Loomwork/LoomworkExports.h"
#include "platform/foundation/CFCore.h"

#include <string>
#include <vector>

// The platform's exception object: a name and a reason.
struct BridgeException {
    std::u16string name;
    std::u16string reason;
};
[[noreturn]] void RaiseBridgeException(const char* name, const std::u16string& reason);

// An autorelease pool: objects put into it are released when it is drained.
struct AutoreleasePool {
    std::vector<CFTypeRef> objects;
};
// Puts an object into the public pool (made on first use when the host has not made one yet).
CFTypeRef LWAutorelease(CFTypeRef object);

// Reports an escaped exception as the frame does: reason and name as NUL-ended MacRoman (nullptr when
// they cannot be converted without loss), the source file, the function and the line, to the host's
// reporter when it gave one; otherwise the exception is dropped.
void LWReportException(const BridgeException* e, const char* function, int line);

// Runs body in the exception handler; an escaped exception is reported and `failure` answered.
template <class R, class F> R LWGuarded(const char* function, int line, R failure, F&& body) {
    try {
        return body();
    } catch (const BridgeException& e) {
        LWReportException(&e, function, line);
    } catch (const std::exception& e) {
        std::string what = e.what();
        BridgeException be{u"NSGenericException", std::u16string(what.begin(), what.end())};
        LWReportException(&be, function, line);
    } catch (...) {
        BridgeException be{u"NSGenericException", u""};
        LWReportException(&be, function, line);
    }
    return failure;
}
#define LW_GUARDED(failure, ...) LWGuarded(__func__, __LINE__, failure, [&]() { __VA_ARGS__ })

// How often the version tests asked the system (for tests).
int LWGestaltCallCount();

// Test switch: the next guarded body raises this exception (name, reason) before it runs.
void LWInjectException(const char* name, const std::u16string& reason);
void LWMaybeInjected();

// The system's minor version as the version tests see it. This platform stands in for a current
// system, so every test of a later system answers true.
inline constexpr unsigned kLWSystemMinorVersion = 15;
