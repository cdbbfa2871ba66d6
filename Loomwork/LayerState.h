// The state of the bundle 10.4 (Frameworks/10.4.bundle): one record, `loomwork104`, valid when
// default-constructed. The bundle's exported data (`carbacks`, `publicpool`, LoomworkExports.h) keep
// their interface's names outside it.
#pragma once
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/LoomworkFrame.h"
#include "Loomwork/nsdTextLists.h"
#include "platform/foundation/NSDecimal.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/memory/FirstUse.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

struct Loomwork104State {
    // ---- the frame (LoomworkFrame.cpp) ----
    ResultSetter resultsetter = nullptr;  // InitResult's
    // A version test: Gestalt 'sys2', asked once and remembered, also when it fails.
    struct VersionFlag {
        uint8_t done = 0;
        uint8_t answer = 0;
    };
    VersionFlag five, six, seven;             // RunningOnTen{Five,Six,Seven}
    VersionFlag twelve, thirteen;             // RunningOnCarbonXdot{twelve,thirteen} (nsdFormatting.cpp)
    int gestaltcalls = 0;                     // the Gestalt calls made (for the tests)
    std::optional<BridgeException> injected;  // the exception a test set to be thrown next
    FirstUse<std::regex> emailaddress;        // NSStringIsValidEmail's pattern, compiled once

    // ---- background tasks (bkgndTasks.cpp) ----
    struct Task {
        int32_t pid = 0;
        std::string path;  // the command path as the host gave it (UTF-8)
        std::mutex lock;
        std::vector<uint8_t> out, err;
        bool ended = false;
        int status = 0;         // the raw wait status once ended; -1 when the task thread failed
        bool dequeued = false;  // the host let go of it: its thread ends the child
    };

    // The queue: every task from its launch until the host dequeues it, in launch order.
    struct TaskList {
        std::mutex lock;
        std::vector<std::shared_ptr<Task>> tasks;
    };
    // Made on first use and never destroyed, so a task thread still running at exit never touches a
    // destroyed list.
    FirstUse<TaskList*> tasklist;

    // ---- numbers (nsdArithmetic.cpp) ----
    NSDecimal one{}, zero{};
    bool onebuilt = false, zerobuilt = false;
    FirstUse<NSDecimal> two;

    // ---- formatters (nsdFormatting.cpp) ----
    static constexpr int kStyles = 6;
    static constexpr int kGuests = 4;
    struct GuestLocale {
        char identifier[64];
        NumberFormatter* formatters[kStyles];
    };
    NumberFormatter* localformatters[kStyles] = {};
    GuestLocale guestlocales[kGuests] = {};
    int16_t guestlocalecount = 0;
    bool behaviourset = false;
    int defaultbehaviour = 0;

    // ---- the text lists (nsdTextLists.cpp) ----
    FirstUse<std::map<std::string, std::string>> overrides;
    // A plain list: one entry per non-empty line, cut to 15 bytes (nsdTextLists.cpp's).
    struct PlainList {
        std::vector<Field<15>> entries;
        bool loaded = false;
        void load(const char* name, size_t capacity, bool append = false);
        void finish();  // sorts; a list that loaded nothing is looked for again next time
        bool has(const char* s) const;
    };
    PlainList scientific, latin, numbernames, nonarabic;
    std::optional<std::vector<CurrencyOverride>> currency;
    std::vector<DecimalOverride> decimal;
    bool decimalloaded = false;
    std::vector<UnicodeSymbol> unicode;
    std::vector<CompoundSymbol> compound;
    bool symbolstried = false;
    FirstUse<std::u16string> symbolset;
};
extern constinit Loomwork104State loomwork104;
