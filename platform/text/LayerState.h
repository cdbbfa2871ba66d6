// The text layer's state: one record, `plattext`, valid when default-constructed, and one a thread,
// `plattextthread`.
#pragma once
#include "platform/memory/FirstUse.h"
#include "platform/text/LongDate.h"
#include "platform/text/ScriptManager.h"
#include <unicode/ucnv.h>
#include <unicode/ucol.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The converters TextEncoding.cpp opens through ICU (its kICUNames).
inline constexpr int kTextConverterCount = 10;

struct PlatTextState {
    // ---- the script system (ScriptManager.cpp) ----
    struct ScriptState {
        bool chosen = false;
        ScriptCode system = smRoman;
        int32_t fontForce = 0;
        int32_t keyScript = 0;
        int32_t genFlags = 0;
    };
    ScriptState script;

    // ---- comparing (TextCompare.cpp) ----
    struct CollatorCloser {
        void operator()(UCollator* c) const { ucol_close(c); }
    };
    // The collator of the current locale, opened on first use.
    FirstUse<std::unique_ptr<UCollator, CollatorCloser>> collator;

    LongDateClockProc clock = nullptr;  // the clock SetLongDateClock set (LongDate.cpp); null: the system's
};
extern constinit PlatTextState plattext;

struct PlatTextThreadState {
    // Converters are not thread-safe: each thread keeps its own, opened on first use.
    struct ConverterCache {
        UConverter* cnv[kTextConverterCount] = {};
        ~ConverterCache() {
            for (UConverter* c : cnv)
                if (c) ucnv_close(c);
        }
    };
    ConverterCache converters;
    // The scratch of encoding through a converter (TextEncoding.cpp), kept so that conversions of one
    // character at a time allocate nothing.
    std::vector<char> encodebytes;
    std::vector<int32_t> encodeoffsets;
    std::string unitout;
    std::vector<int32_t> unitoffsets;
};
extern thread_local PlatTextThreadState plattextthread;
