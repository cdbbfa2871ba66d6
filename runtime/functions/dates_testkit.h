// The date tests' fixture: fixed zones, locales and a fixed clock, with the locale cache rebuilt for
// each, and helpers that read and write dates. Shared by the date and the convert command tests.
#pragma once
#include "platform/cf/CFLocale.h"
#include "platform/text/LongDate.h"
#include "platform/text/LongDate_testkit.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/datesRT.h"
#include "runtime/functions/funRT_testkit.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dateskit {

// 2009-03-04 14:07:09 GMT, a Wednesday: 15:07:09 in Berlin.
inline constexpr CFAbsoluteTime kInstant = 257868429.0;
inline CFAbsoluteTime fixedclock() {
    return kInstant;
}

using longdatekit::secondsof;

using scriptkit::celltext;

// Runs with the zone and locale set (LC_ALL, LC_TIME and LC_NUMERIC cleared, LANGUAGE as given) and the clock
// fixed; everything is put back afterwards.
class DateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        startupkit::install({"hashtokens", "lexhooks", "evalhooks", "commandtable", "functiontable",
                             "interphooks", "valuehooks", "functionhooks"});
        CFSetClockProc(fixedclock);
        for (const char* name : {"TZ", "LANG", "LC_ALL", "LC_TIME", "LC_NUMERIC", "LANGUAGE"}) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        unsetenv("LC_ALL");
        unsetenv("LC_TIME");
        unsetenv("LC_NUMERIC");
        unsetenv("LANGUAGE");
        use("Europe/Berlin", "en_US.UTF-8");
    }
    void TearDown() override {
        for (auto& [name, v] : saved_) {
            if (v)
                setenv(name.c_str(), v->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        tzset();
        dumplcache(1);
        release(&lcache().systemZone);
        release(&lcache().gmtZone);
        CFSetClockProc(nullptr);
        mainglobals.valuecore.twobyte = 0;
        mainglobals.valuecore.scriptcode = 0;
        mainglobals.valuecore.scriptencoding = 0;
        mainglobals.hooks.function = FunctionHooks{};
        localechanges();
    }
    // The locale changes announced since the last call, each the new and the old identifier, taken off
    // the internal queue (their texts disposed of).
    static std::vector<std::pair<std::string, std::string>> localechanges() {
        std::vector<std::pair<std::string, std::string>> seen;
        auto text = [](uint32_t id) {
            const Handle h{id};
            if (!HandleIsLive(h)) return std::string();
            std::string t(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
            DebugDisposeHandle(h);
            return t;
        };
        for (EventRecord e{}; FetchEventFromInternalQueue(&e);)
            if (e.what == kLocaleChangeEvent) {
                std::string now = text(e.message);
                seen.emplace_back(now, text(e.when));
            }
        return seen;
    }
    template <class T> static void release(T* slot) {
        if (*slot) CFRelease(*slot);
        *slot = nullptr;
    }
    // The zone and the locale, and the cache rebuilt for them.
    void use(const char* tz, const char* lang) {
        setenv("TZ", tz, 1);
        setenv("LANG", lang, 1);
        tzset();
        dumplcache(1);
        release(&lcache().systemZone);  // made again for the new zone
        localeChanged();
        localechanges();
    }
    std::string eval(const std::string& expr) { return funkit::evalput(kit, expr); }
    // The text read as seconds, or the error as a negative number below -1e12.
    static int64_t read(const std::string& text) {
        fred cell{};
        charstonewfred(text.data(), int32_t(text.size()), &cell);
        int64_t s = 0;
        const int16_t err = getlongdatetime(&cell, &s, 1);
        disposfred(&cell);
        return err ? -1000000000000 - err : s;
    }
    static std::string convert(const std::string& text, int16_t form1, int16_t form2 = 0) {
        fred source{}, result{};
        charstonewfred(text.data(), int32_t(text.size()), &source);
        textonewfred("", &result);
        doconvertdatetime(&source, &result, form1, form2);
        std::string out = celltext(&result);
        disposfred(&source);
        disposfred(&result);
        return out;
    }
    ScriptKit kit;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
// The cell's text in the script's encoding as UTF-8.
inline std::string utf8(const std::string& bytes) {
    CFStringRef s =
        CFStringCreateWithBytes(nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                                CFIndex(bytes.size()), mainglobals.valuecore.scriptencoding, false);
    char buf[512] = {};
    if (!s) return "<not text>";
    CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8);
    CFRelease(s);
    return buf;
}

}  // namespace dateskit
