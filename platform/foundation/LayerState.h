// The Foundation layer's state: one record, `platfoundation`, valid when default-constructed, and one
// a thread, `platfoundationthread`.
#pragma once
#include "platform/foundation/DecimalWide.h"
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/FirstUse.h"
#include "platform/text/TextEncoding.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct __CFString;

struct PlatFoundationState {
    // ---- Core Foundation objects (CFCore.cpp) ----
    std::atomic<long> cflive{0};  // the live objects CFCore made
    struct MacRomanTable {
        char16_t toUnicode[256];
        std::map<char16_t, uint8_t> fromUnicode;
        MacRomanTable() {
            for (int i = 0; i < 256; i++) {
                const uint8_t in = uint8_t(i);
                std::u16string out;
                const bool one = TextDecodeToUTF16(kTextEncodingMacRoman, &in, 1, &out) && out.size() == 1;
                toUnicode[i] = one ? out[0] : char16_t(i < 128 ? i : 0xFFFD);
                fromUnicode.emplace(toUnicode[i], uint8_t(i));
            }
        }
    };
    FirstUse<MacRomanTable> macroman;
    // The constant strings CFSTR made, by their text: made on the first and kept for the program's life.
    std::mutex constantlock;
    std::map<std::string, __CFString*>* constants = nullptr;

    // ---- the decimal layer (DecimalMath.cpp, DecimalWide.cpp) ----
    FirstUse<NSDecimal> e;   // DecimalE, computed once
    FirstUse<NSDecimal> pi;  // DecimalPi, computed once
    struct Pow10Table {
        static constexpr int kMax = 400;
        decwide::Wide p[kMax + 1];
        Pow10Table() {
            p[0].set(1);
            for (int k = 1; k <= kMax; k++) {
                p[k] = p[k - 1];
                p[k].mulsmall(10);
            }
        }
    };
    FirstUse<Pow10Table> pow10;

    // ---- number formatters (NumberFormatter.cpp) ----
    std::atomic<long> formatterlive{0};  // the live formatters
    std::mutex localelock;
    FirstUse<std::string> currentlocale;  // "" = from the environment
};
extern constinit PlatFoundationState platfoundation;

struct PlatFoundationThreadState {
    // Strings are made and released all the time (every number shown passes through one), so released
    // string objects are kept, with their text's storage, for the next string made on the same thread.
    struct StringCache {
        std::vector<__CFString*> spare;
        ~StringCache();  // CFCore.cpp's: deletes the spare strings
    };
    StringCache strings;
    std::u16string decoded;  // CFStringCreateWithBytes's decoding, which keeps short storage
};
// Initial-exec: a small static slot, so the bundle's copy reaches it without a lookup call.
extern thread_local PlatFoundationThreadState platfoundationthread __attribute__((tls_model("initial-exec")));
