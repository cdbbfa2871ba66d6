// The system probes on this machine and their remembered answers, the version rule of the desktop
// releases, the process facts, and the log lines as the system log's sink receives them.
#include "runtime/osservices/probesRT.h"
#include "runtime/osservices/osservicesown.h"

#include "platform/process/SystemLog.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"
#include "testing/state/keepstate.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gLines;

void sink(int16_t, const char* line) {
    gLines.push_back(line);
}

// The first bundle's log entry as the runtime reaches it: the string's UTF-8 to the system log.
void bundlelog(CFStringRef text) {
    CFIndex used = 0;
    std::string out(size_t(CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingUTF8)),
                    '\0');
    CFStringGetBytes(text, CFRangeMake(0, CFStringGetLength(text)), kCFStringEncodingUTF8, '?', false,
                     reinterpret_cast<uint8_t*>(out.data()), CFIndex(out.size()), &used);
    out.resize(size_t(used));
    WriteSystemLog(kSystemLogNotice, out.c_str());
}

struct Probes : ::testing::Test {
    Probes() { mainglobals.own.osservices.reset(); }
    ~Probes() override { mainglobals.own.osservices.reset(); }
};

struct Logging : Probes {
    CocoaProcs procs{};
    KeepState<CocoaProcs*> keep{cocoabridgeown().cocoaprocs};
    Logging() {
        gLines.clear();
        procs.nslog = bundlelog;
        cocoabridgeown().cocoaprocs = &procs;
        SetSystemLogSink(sink);
    }
    ~Logging() override { SetSystemLogSink(nullptr); }
};

TEST_F(Probes, AnswerForTheReleaseThisSystemPosesAs) {
    struct Case {
        const char* name;
        uint8_t (*probe)();
        uint8_t want;
    } cases[] = {
        {"10.3", RunningOnCarbonXdothree, 1},     {"10.4", RunningOnCarbonXdotfour, 1},
        {"10.5", RunningOnCarbonXdotfive, 1},     {"10.6", RunningOnCarbonXdotsix, 1},
        {"10.8", RunningOnCarbonXdoteight, 0},    {"10.10", RunningOnCarbonXdoten, 0},
        {"10.11", RunningOnCarbonXdoteleven, 0},  {"10.12", RunningOnCarbonXdotwelve, 0},
        {"10.13", RunningOnCarbonXdothirteen, 0}, {"10.14", RunningOnCarbonXdotfourteen, 0},
        {"control manager", hasControlMgr, 0},    {"ATSUI", CanUseATSUI, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.probe(), c.want) << c.name;
        EXPECT_EQ(c.probe(), c.want) << c.name << " asked again";
    }
    for (const ProbeMemo& m : osservicesown().probes) EXPECT_EQ(m.computed, 1);
}

TEST_F(Probes, AnswerWhatTheyFoundFirst) {
    // A probe answered before the system was fully up keeps that answer for the run.
    osservicesown().probes[kProbe106] = {1, 0};
    osservicesown().probes[kProbe1012] = {1, 1};
    EXPECT_EQ(RunningOnCarbonXdotsix(), 0);
    EXPECT_EQ(RunningOnCarbonXdotwelve(), 1);
}

TEST(VersionRule, PackedValueCannotTellReleasesPastNine) {
    struct Case {
        uint16_t major, minor, third;
        uint16_t packed;
        bool eight, ten, eleven, twelve;
    } cases[] = {
        {10, 5, 2, 0x1052, false, false, false, false},
        {10, 9, 5, 0x1095, true, false, false, false},
        // From 10.10 on the minor digit stays 9: the packed rule still says 10.8, the minor one knows.
        {10, 11, 6, 0x1096, true, true, true, false},
        {10, 14, 12, 0x1099, true, true, true, true},
    };
    for (const Case& c : cases) {
        const uint16_t packed = packversion(c.major, c.minor, c.third);
        EXPECT_EQ(packed, c.packed) << c.minor;
        EXPECT_EQ(versionatleast(true, packed, 0x1080), c.eight) << c.minor;
        EXPECT_EQ(versionatleast(true, c.minor, 10), c.ten) << c.minor;
        EXPECT_EQ(versionatleast(true, c.minor, 11), c.eleven) << c.minor;
        EXPECT_EQ(versionatleast(true, c.minor, 12), c.twelve) << c.minor;
    }
    EXPECT_EQ(versionatleast(false, 0x1099, 0x1030), 0);  // a query that failed
}

TEST_F(Probes, ProcessFacts) {
    EXPECT_EQ(our_pid(), int32_t(getpid()));
    EXPECT_EQ(osservicesown().ourpid, int32_t(getpid()));

    EXPECT_EQ(memusage(nullptr, nullptr), 0);
    int64_t virt = -1, resident = -1;
    ASSERT_EQ(memusage(&virt, nullptr), 0);
    EXPECT_EQ(resident, -1);
    ASSERT_EQ(memusage(&virt, &resident), 0);
    EXPECT_GT(resident, 0);
    EXPECT_GE(virt, resident);
    EXPECT_EQ(resident % sysconf(_SC_PAGESIZE), 0);

    EXPECT_EQ(is_pid_native(0), 1);
    EXPECT_EQ(is_pid_native(int32_t(getpid())), 1);

    KeepState<uintptr_t> keepfloor{mainglobals.interpreter.stackfloor};
    const int64_t room = myStackSpace();
    EXPECT_GT(room, 0);
    mainglobals.interpreter.stackfloor = UINTPTR_MAX;  // the position is below the floor
    EXPECT_EQ(myStackSpace(), 0);
}

TEST_F(Probes, GlobalStyleAndBeep) {
    KeepState<int16_t, int16_t, int16_t> keep{mainglobals.rendering.textfont, mainglobals.rendering.textsize,
                                              mainglobals.rendering.textstyle};
    mainglobals.rendering.textfont = 21, mainglobals.rendering.textsize = 18,
    mainglobals.rendering.textstyle = 5;
    GlobalStyleRecord style{77, 0, 0, 0};
    getGlobalStyle(&style);
    EXPECT_EQ(style.start, 77);
    EXPECT_EQ(style.font, 21);
    EXPECT_EQ(style.size, 18);
    EXPECT_EQ(style.face, 5);

    const uint32_t beeps = BeepCount();
    TVBeep(3);
    EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(Logging, TVLogLines) {
    TVLog("/src/alpha/beta", 42, "checkit", "count %d", 3);
    TVLog("beta", 7, "averyveryverylongfunctionname", "%s", "");  // wider than the column, empty message
    TVLog("/src/caf\xE9", 1, "f", "x");                           // not UTF-8: nothing
    TVLog("/src/d", 2, "caf\x8E", "%s", "\x8E%");                 // MacRoman text, a percent sign kept
    ASSERT_EQ(gLines.size(), 3u);
    EXPECT_EQ(gLines[0], std::string(19, ' ') + "checkit() beta:42 count 3\n");
    EXPECT_EQ(gLines[1], "averyveryverylongfunctionname() beta:7 \n");
    EXPECT_EQ(gLines[2], std::string(22, ' ') + "caf\xC3\xA9() d:2 \xC3\xA9%\n");
}

TEST_F(Logging, TVLogTakesStringObjectsAndRefusesFormatsItCannotUse) {
    CFStringRef name = CFStringCreateWithCString(nullptr, "caf\xC3\xA9", kCFStringEncodingUTF8);
    TVLog("/src/e", 3, "f", "%@ %-4s|%5.2f %ld%% %*d %@", name, "ab", 3.14159, 7L, 3, 9, nullptr);
    TVLog("/src/e", 4, "f", "%@", CFSTR(""));  // an empty message
    TVLog("/src/e", 5, "f", "ends in %");      // unusable: nothing
    TVLog("/src/e", 6, "f", "%k", 1);          // no such conversion: nothing
    CFRelease(name);
    ASSERT_EQ(gLines.size(), 2u);
    EXPECT_EQ(gLines[0], std::string(25, ' ') + "f() e:3 caf\xC3\xA9 ab  | 3.14 7%   9 (null)\n");
    EXPECT_EQ(gLines[1], std::string(25, ' ') + "f() e:4 \n");
}

TEST_F(Logging, TextsAndShortStrings) {
    nslog("100% sure");
    Log("second");
    TVDebugMsg(reinterpret_cast<const uint8_t*>("\x05short"));
    NSLog(CFSTR("as a string"));
    EXPECT_EQ(gLines, (std::vector<std::string>{"100% sure", "second", "short", "as a string"}));

    cocoabridgeown().cocoaprocs = nullptr;  // the bundle's table not bound yet
    gLines.clear();
    EXPECT_EQ(nslog("lost"), 0);
    EXPECT_EQ(NSLog(CFSTR("lost")), 0);
    TVLog("a", 1, "f", "lost");
    EXPECT_TRUE(gLines.empty());
}

TEST(LogStringTest, Escapes) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"\t\x01\xE9", "\\t\\001\\351"},
        {"ATDT 555,1", "ATDT 555,1"},
        {"\n\r\x1b\x7f\xff", "\\n\\r\\e\\177\\377"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(LogString(c.text), c.want) << c.want;
}

TEST(LogStringTest, CutsWhatWouldNotFit) {
    // 255 escapes of four bytes fill 1020 of the buffer; the next would leave no room for the zero.
    const std::string many(300, '\x01');
    const std::string out = LogString(many.c_str());
    EXPECT_EQ(out.size(), 1020u);
    EXPECT_EQ(out.substr(1016), "\\001");
    // After 1022 characters there is no room for an escaped tab and the zero.
    const std::string mixed = std::string(1022, 'a') + "\t";
    EXPECT_EQ(std::string(LogString(mixed.c_str())), std::string(1022, 'a'));
}

}  // namespace
