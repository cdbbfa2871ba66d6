// The global setter: the statement's form and errors, each setting set and read back through the global
// getter with its clamp, the delimiters (local copies, two bytes), the two-byte mode and script and the
// ignored keys.
#include "runtime/setters/globalsetRT.h"

#include "platform/events/Events.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/commands/comRT_testkit.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/functions/probesRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/globalgetRT.h"
#include "runtime/getters/globalget_testkit.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/textstate_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using comkit::CommandTest;
using globalgetkit::get;

namespace {

class GlobalSetTest : public CommandTest {
  protected:
    KeepState<Seams> keepseams{mainglobals.seams};
    void SetUp() override {
        CommandTest::SetUp();
        ASSERT_EQ(startupkit::install(
                      {"evalhooks", "commandtable", "functiontable", "commandhooks", "functionhooks"}),
                  0);
        saved = mainglobals;
        ASSERT_EQ(startupkit::install({"globalsethooks", "drawseam", "menubarseam"}), 0);
    }
    void TearDown() override {
        // Put back the settings the tests change; the handles they made are given up here.
        if (HandleIsLive(mainglobals.appshell.ignoredkeys))
            DebugDisposeHandle(mainglobals.appshell.ignoredkeys);
        for (Handle* h : {&mainglobals.valuecore.numberformat, &mainglobals.valuecore.defaultnumberformat})
            if (HandleIsLive(*h) &&
                *h != (h == &mainglobals.valuecore.numberformat ? saved.valuecore.numberformat
                                                                : saved.valuecore.defaultnumberformat))
                DebugDisposeHandle(*h);
        const Handle result = mainglobals.valuecore.resulttext, msgbox = mainglobals.appshell.msgboxtext;
        const Handle levels = mainglobals.interpreter.levels, globals = mainglobals.valuecore.globalvars;
        const int16_t levelcount = interpreterown().levelcount;
        static_cast<SharedGlobals&>(mainglobals) = saved;
        mainglobals.valuecore.resulttext = result, mainglobals.appshell.msgboxtext = msgbox;
        mainglobals.interpreter.levels = levels, interpreterown().levelcount = levelcount,
        mainglobals.valuecore.globalvars = globals;
        mainglobals.hooks.globalset = GlobalSetHooks{};
        mainglobals.hooks.function = FunctionHooks{};
        // The locale re-reads' announcements, with the identifiers they hold.
        for (EventRecord e{}; FetchEventFromInternalQueue(&e);)
            if (e.what == kLocaleChangeEvent)
                for (const Handle h : {Handle{e.message}, Handle{e.when}})
                    if (HandleIsLive(h)) DebugDisposeHandle(h);
        CommandTest::TearDown();
    }
    // setglobal over the words of the phrase (what follows "set"), as comset and setspot hand them on.
    int16_t set(const char* phrase, int16_t prop) {
        Handle text = ScriptKit::maketext(phrase);
        Handle list{};
        EXPECT_EQ(tokenize(text, &list), 0);
        const int16_t err = setglobal(nullptr, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(text),
                                      kit.callervars(), prop);
        DebugDisposeHandle(list);
        DebugDisposeHandle(text);
        return err;
    }
    SharedGlobals saved{};
};

}  // namespace

TEST_F(GlobalSetTest, StatementFormAndErrors) {
    EXPECT_EQ(kit.call("set the lockMessages to true"), 0);
    EXPECT_EQ(get(atom_lockmessages), "true");
    EXPECT_EQ(kit.call("set lockMessages true"), kErrChunkBadIndex);
    EXPECT_EQ(kit.call("set the lockMessages to false false"), kErrExpectedEndOfLine);
    EXPECT_EQ(get(atom_lockmessages), "true");
    EXPECT_EQ(kit.call("set the lockMessages to \"FALSE\""), 0);
    EXPECT_EQ(get(atom_lockmessages), "false");
    mainglobals.interpreter.lockmessages = 1;
    EXPECT_EQ(kit.call("set the lockMessages to \"yes\""), kErrNotTrueOrFalse);
    EXPECT_EQ(get(atom_lockmessages), "false");
    EXPECT_EQ(kit.call("set the objectCache to \"many\""), kErrNotInteger);
    EXPECT_EQ(get(atom_objectcache), std::to_string(saved.recordstore.objectcache));
    // The properties that change nothing.
    EXPECT_EQ(kit.call("set the language to en"), kErrReadOnlyProperty);
    EXPECT_EQ(kit.call("set the countryCodes to x"), kErrReadOnlyProperty);
    EXPECT_EQ(kit.call("set the colorWorld to true"), kErrReadOnlyProperty);
    EXPECT_EQ(kit.call("set the backColor to 3"), kErrNoSuchProperty);
    EXPECT_EQ(kit.call("set the tracerTextSize to 12"), kErrNoSuchProperty);
    EXPECT_EQ(kit.call("set the helpBalloons to 5"), 0);
    EXPECT_EQ(kit.call("set the multiEffect to 5 6"), kErrExpectedEndOfLine);
    // A switch with its side effect is stored as the others; the print settings are kept for the jobs.
    EXPECT_EQ(kit.call("set the allowModal to false"), 0);
    EXPECT_EQ(get(atom_allowmodal), "false");
    EXPECT_EQ(kit.call("set the printRange to all"), 0);
}

// Each setting set and read back: the clamps of the table, the stored widths (a 16-bit setting keeps
// the nearest end of its range, not the low bits of the number), the index and colour forms.
TEST_F(GlobalSetTest, SetThenGetOverEverySetting) {
    struct Case {
        int16_t prop;
        const char* value;
        const char* reads;
    };
    const Case cases[] = {
        {atom_objectcache, "5", "10"},
        {atom_objectcache, "300", "254"},
        {atom_objectcache, "254", "254"},
        {atom_scriptcache, "100", "31"},
        {atom_scriptcache, "3", "8"},
        {atom_pictcache, "0", "1"},
        {atom_pictcache, "25", "20"},
        {atom_paletteopacity, "30", "30"},
        {atom_paletteopacity, "150", "100"},
        {atom_paletteopacity, "-5", "0"},
        {atom_fillpat, "64", "63"},
        {atom_fillpat, "0", "1"},
        {atom_penpat, "7", "7"},
        {atom_fillfore, "256", "256"},
        {atom_fillfore, "0", "256"},
        {atom_fillfore, "257", "1"},
        {atom_fillback, "-1", "255"},
        {atom_penfore, "2", "2"},
        {atom_penback, "513", "1"},
        {atom_brush, "0", "1"},
        {atom_brush, "41", "40"},
        {atom_penwidth, "-4", "1"},
        {atom_penwidth, "2000", "1000"},
        {atom_penheight, "-1", "0"},
        {atom_polysides, "2", "3"},
        {atom_polysides, "60", "50"},
        {atom_multispace, "0", "1"},
        {atom_multispace, "10", "9"},
        {atom_cardscrollstep, "0", "1"},
        {atom_cardscrollstep, "65536", "32767"},
        {atom_fieldscrollstep, "100000", "32767"},
        {atom_fieldscrollstep, "12", "12"},
        {atom_dragspeed, "40000", "32767"},
        {atom_dragspeed, "-3", "0"},
        {atom_userlevel, "0", "1"},
        {atom_translucentdraglimit, "-1", "0"},
        {atom_tabsize, "300", "255"},
        {atom_tabsize, "-1", "0"},
        {atom_fgsleeptime, "7", "7"},
        {atom_backgroundsleeptime, "-9", "-9"},
        {atom_fgscripttime, "100000", "100000"},
        {atom_backgroundscripttime, "3", "3"},
        {atom_progressticks, "4", "4"},
        {atom_dialingtime, "200", "200"},
        {atom_streambuffer, "4096", "4096"},
        {atom_streamrate, "9", "9"},
        {atom_appleeventtimeout, "forever", "forever"},
        {atom_appleeventtimeout, "600", "600"},
        {atom_appleeventtimeout, "default", "default"},
        {atom_allowlossyconversion, "false", "false"},
        {atom_allowlossyconversion, "\"TRUE\"", "true"},
        {atom_filled, "false", "false"},
        {atom_createpaint, "false", "false"},
        {atom_openresourceforks, "true", "true"},
        {atom_allowdeletecardmessages, "true", "true"},
        {atom_localdelimiters, "false", "false"},
    };
    for (const Case& c : cases) {
        const std::string phrase = std::string("the x to ") + c.value;
        EXPECT_EQ(set(phrase.c_str(), c.prop), 0) << c.prop << " " << c.value;
        EXPECT_EQ(get(c.prop), c.reads) << c.prop << " " << c.value;
    }
    // The stored forms behind the readings.
    EXPECT_EQ(set("the x to 30", atom_paletteopacity), 0);
    EXPECT_EQ(mainglobals.rendering.paletteopacity, 70);
    EXPECT_EQ(set("the x to 64", atom_fillpat), 0);
    EXPECT_EQ(mainglobals.appshell.fillpat, 62);
    EXPECT_EQ(set("the x to 256", atom_fillfore), 0);
    EXPECT_EQ(mainglobals.appshell.fillfore, 255);
    EXPECT_EQ(set("the x to 41", atom_brush), 0);
    EXPECT_EQ(mainglobals.appshell.brush, 39);
    EXPECT_EQ(set("the x to forever", atom_appleeventtimeout), 0);
    EXPECT_EQ(mainglobals.appshell.appleEventTimeout, -2);
    EXPECT_EQ(set("the x to forever now", atom_appleeventtimeout), kErrExpectedEndOfLine);
    // A value whose text is one of the two words, as reading the setting gives it, stands for the word.
    EXPECT_EQ(set("the x to \"Default\"", atom_appleeventtimeout), 0);
    EXPECT_EQ(mainglobals.appshell.appleEventTimeout, -1);
    EXPECT_EQ(set("the x to \"forever\"", atom_appleeventtimeout), 0);
    EXPECT_EQ(mainglobals.appshell.appleEventTimeout, -2);
    EXPECT_EQ(set("the x to \"soon\"", atom_appleeventtimeout), kErrNotInteger);
    EXPECT_EQ(mainglobals.appshell.appleEventTimeout, -2);
    EXPECT_EQ(set("the x to 12", atom_pictcache), 0);
    EXPECT_EQ(mainglobals.objectrefs.pictcachelimit, 12);
    // The line size sets both sides of the pen, and reads their mean.
    EXPECT_EQ(set("the x to -4", atom_linesize), 0);
    EXPECT_EQ(mainglobals.appshell.penwidth, 0);
    EXPECT_EQ(mainglobals.appshell.penheight, 0);
    EXPECT_EQ(set("the x to 2000", atom_linesize), 0);
    EXPECT_EQ(get(atom_linesize), "1000");
    // The next idle step falls due from now.
    const uint32_t before = TickCount();
    EXPECT_EQ(set("the x to 30", atom_idleticks), 0);
    EXPECT_EQ(get(atom_idleticks), "30");
    EXPECT_GE(mainglobals.appshell.nextidle, int32_t(before + 30));
    EXPECT_LE(mainglobals.appshell.nextidle, int32_t(TickCount() + 30));
}

TEST_F(GlobalSetTest, SideEffectsRunThroughTheirServices) {
    static int calls[3];
    calls[0] = calls[1] = calls[2] = 0;
    struct Drawing : PendingDrawing {
        void checkpalettealpha() override { calls[0]++; }
        void draweditall() override { calls[2]++; }
    } drawing;
    mainglobals.seams.draw = &drawing;
    mainglobals.hooks.globalset = GlobalSetHooks{.resetglobaltabs = [] { calls[1]++; }};
    EXPECT_EQ(set("the x to 50", atom_paletteopacity), 0);
    EXPECT_EQ(set("the x to 40", atom_tabsize), 0);
    EXPECT_EQ(set("the x to \"wide\"", atom_tabsize), kErrNotInteger);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 1);
    EXPECT_EQ(calls[2], 1);
}

// Pattern numbers are brought into 1 to 63 alone (the table above): a project whose own pattern list is
// shorter keeps the number set, and the paint tools draw a pattern the list does not hold solid.
TEST_F(GlobalSetTest, PatternsAreKeptBeyondTheProjectsList) {
    struct PatternWindow : fakes::BlankWindow {
        const WindRecord* topwindowrecord() override { return &record; }
        WindRecord record{};
    } window;
    window.record.headata = DebugNewHandleClear(Size(sizeof(HeadObject)));
    Handle patterns = DebugNewHandleClear(2 + 2 * 8);
    const int16_t count = 2;
    std::memcpy(HandlePtr(patterns), &count, sizeof count);
    pokehandle(HandlePtr(window.record.headata), offsetof(HeadObject, patterns), patterns);
    KeepState keep(mainglobals.seams.window);
    mainglobals.seams.window = &window;
    EXPECT_EQ(set("the x to 40", atom_fillpat), 0);
    EXPECT_EQ(get(atom_fillpat), "40");
    EXPECT_EQ(set("the x to 12", atom_penpat), 0);
    EXPECT_EQ(get(atom_penpat), "12");
    DebugDisposeHandle(patterns);
    DebugDisposeHandle(window.record.headata);
}

TEST_F(GlobalSetTest, DelimitersAndTheirLocalCopies) {
    const SavedTextState text;
    EXPECT_EQ(kit.call("set the itemDelimiter to tab"), 0);
    EXPECT_EQ(mainglobals.valuecore.itemdelimiter, 9);
    EXPECT_EQ(kit.call("set the itemDelimiter to empty"), kErrBadParameter);
    EXPECT_EQ(mainglobals.valuecore.itemdelimiter, 9);
    EXPECT_EQ(kit.call("set the wordDel to \";x\""), 0);
    EXPECT_EQ(get(atom_worddel), ";");
    mainglobals.valuecore.itemdelimiter = 44, mainglobals.valuecore.worddelimiter = 32;
    // A handler's delimiter stays its own: the caller's is the same after the call.
    kit.load(
        "on outer\r global g, h\r inner\r put the itemDelimiter into h\rend outer\r"
        "on inner\r global g\r set the itemDelimiter to \";\"\r put the itemDelimiter into g\rend inner\r");
    EXPECT_EQ(kit.call("outer"), 0);
    EXPECT_EQ(kit.global("g"), ";");
    EXPECT_EQ(kit.global("h"), ",");
    EXPECT_EQ(get(atom_itemdel), ",");
    // Without local delimiters the change stays.
    mainglobals.interpreter.localdelimiters = 0;
    EXPECT_EQ(kit.call("outer"), 0);
    EXPECT_EQ(kit.global("h"), ";");
    EXPECT_EQ(get(atom_itemdel), ";");
    // In a two-byte script a two-byte delimiter goes round, high byte first.
    mainglobals.valuecore.twobyte = 1, mainglobals.valuecore.scriptcode = 1;
    EXPECT_EQ(set("the x to \"\x82\xA0\"", atom_linedel), 0);
    EXPECT_EQ(mainglobals.valuecore.linedelimiter, 0x82A0);
    EXPECT_EQ(get(atom_linedel), "\x82\xA0");
    EXPECT_EQ(set("the x to \"abc\"", atom_linedel), kErrBadParameter);
    EXPECT_EQ(mainglobals.valuecore.linedelimiter, 0x82A0);
}

namespace {

// The locale the two-byte setters re-read and the user's languages they check: LANG and LANGUAGE as
// given (LC_ALL and LC_TIME cleared); the environment is put back and the locale cache the re-reads
// built is released when it goes.
struct LocaleEnv {
    explicit LocaleEnv(const char* lang, const char* languages) {
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_TIME"}) {
            const char* v = std::getenv(name);
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        unsetenv("LC_ALL");
        unsetenv("LC_TIME");
        use(lang, languages);
    }
    ~LocaleEnv() {
        for (const auto& [name, v] : saved)
            if (v)
                setenv(name.c_str(), v->c_str(), 1);
            else
                unsetenv(name.c_str());
        dumplcache(1);
    }
    static void use(const char* lang, const char* languages) {
        setenv("LANG", lang, 1);
        setenv("LANGUAGE", languages, 1);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// How often the locale was re-read: the locale cache's builds.
int32_t rereads() {
    return functionsown().lcache.builds;
}

}  // namespace

TEST_F(GlobalSetTest, TwoByteModeAndScript) {
    const LocaleEnv env("en_US.UTF-8", "en");
    mainglobals.valuecore.twobyte = 0;
    const int32_t before = rereads();
    EXPECT_EQ(set("the x to true", atom_twobytemode), 0);
    EXPECT_EQ(get(atom_twobytemode), "true");
    EXPECT_EQ(set("the x to true", atom_twobytemode), 0);
    EXPECT_EQ(rereads(), before + 1);
    EXPECT_EQ(set("the x to \"maybe\"", atom_twobytemode), kErrNotTrueOrFalse);
    EXPECT_EQ(get(atom_twobytemode), "false");
    EXPECT_EQ(rereads(), before + 2);
    // Each name asks for its own language among the user's (the user's country trimmed from them): the
    // others offered, it is refused and nothing changes.
    struct Case {
        const char* name;
        const char* languages;  // the user's
        int16_t err;
        int16_t script;  // afterwards
    };
    const Case cases[] = {
        {"korean", "ko", 0, 3},
        {"Japanese", "ko:zh-Hans:zh-Hant", kErrLanguageMissing, 3},
        {"Japanese", "ja-US", 0, 1},
        {"CHINESE", "zh-Hans", 0, 25},
        {"Chinese Simplified", "zh-Hant:ja:ko", kErrLanguageMissing, 25},
        {"Chinese Traditional", "zh-Hans:ja:ko", kErrLanguageMissing, 25},
        {"Chinese Traditional", "zh-Hant", 0, 2},
        {"Chinese Simplified", "zh-Hans", 0, 25},
        {"Korean", "ko-KR", kErrLanguageMissing, 25},
        {"Koreax", "ko", kErrBadParameter, 25},
        {"Korean2", "ko", kErrBadParameter, 25},
    };
    for (const Case& c : cases) {
        LocaleEnv::use("en_US.UTF-8", c.languages);
        const int32_t reread = rereads();
        const std::string phrase = std::string("the x to \"") + c.name + "\"";
        EXPECT_EQ(set(phrase.c_str(), atom_twobytescript), c.err) << c.name << " " << c.languages;
        EXPECT_EQ(mainglobals.valuecore.scriptcode, c.script) << c.name << " " << c.languages;
        EXPECT_EQ(mainglobals.valuecore.scriptencoding, uint32_t(c.script)) << c.name;
        EXPECT_EQ(rereads(), reread + (c.err ? 0 : 1)) << c.name;
    }
}

// The locale's re-read takes over what is not in use and keeps what the user set, in either order: a
// script set in an English locale outlasts the mode's re-read, the mode set first outlasts the script's,
// and a Japanese locale gives its script to a mode turned on with none set.
TEST_F(GlobalSetTest, TwoByteSettingsOutlastTheLocaleReread) {
    const char* const languages = "ja:ko:zh-Hans:zh-Hant";
    struct Case {
        const char* lang;
        const char* first;  // what follows "set the", in this order
        const char* second;
        const char* script;  // then the twoByteScript and twoByteMode
        const char* mode;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "twoByteScript to Japanese", "twoByteMode to true", "Japanese", "true"},
        {"en_US.UTF-8", "twoByteMode to true", "twoByteScript to Korean", "Korean", "true"},
        {"en_US.UTF-8", "twoByteScript to Korean", "twoByteScript to Japanese", "Japanese", "false"},
        {"ko_KR.UTF-8", "twoByteScript to Japanese", "twoByteMode to false", "Japanese", "false"},
        {"ja_JP.UTF-8", "twoByteMode to true", "twoByteMode to false", "Japanese", "false"},
        {"ja_JP.UTF-8", "twoByteMode to true", "twoByteScript to \"Chinese Traditional\"",
         "Chinese Traditional", "true"},
    };
    const LocaleEnv env("en_US.UTF-8", languages);
    for (const Case& c : cases) {
        LocaleEnv::use(c.lang, languages);
        mainglobals.valuecore.twobyte = 0, mainglobals.valuecore.scriptcode = 0;
        mainglobals.valuecore.scriptencoding = 0;
        for (const char* step : {c.first, c.second})
            EXPECT_EQ(kit.call(std::string("set the ") + step), 0) << c.lang << ": " << step;
        EXPECT_EQ(get(atom_twobytescript), c.script) << c.lang << ": " << c.first << ", " << c.second;
        EXPECT_EQ(get(atom_twobytemode), c.mode) << c.lang << ": " << c.first << ", " << c.second;
    }
}

TEST_F(GlobalSetTest, NumberFormats) {
    EXPECT_EQ(kit.call("set the numberFormat to \"0.00\""), 0);
    EXPECT_EQ(get(atom_numberformat), "0.00");
    EXPECT_EQ(kit.call("put 1/3 into x"), 0);
    EXPECT_EQ(kit.var("x"), "0.33");
    EXPECT_EQ(kit.call("set the defaultNumberFormat to \"0.#\""), 0);
    EXPECT_EQ(get(atom_defaultnumberformat), "0.#");
}

TEST_F(GlobalSetTest, IgnoredKeysKeepWhatWasReadBeforeAnError) {
    auto keys = [] {
        const Handle h = mainglobals.appshell.ignoredkeys;
        return HandleIsLive(h)
                   ? std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)))
                   : std::string("<none>");
    };
    EXPECT_EQ(kit.call("set the ignoredKeys to \"9,13,27\""), 0);
    EXPECT_EQ(keys(), "\t\r\x1b");
    EXPECT_EQ(kit.call("set the ignoredKeys to 9, 8 + 2"), 0);
    EXPECT_EQ(keys(), "\t\n");
    EXPECT_EQ(kit.call("set the ignoredKeys to \"9,300\""), kErrBadParameter);
    EXPECT_EQ(keys(), "\t");
    EXPECT_EQ(kit.call("set the ignoredKeys to \"9 13\""), kErrBadParameter);
    EXPECT_EQ(keys(), "\t");
    EXPECT_EQ(kit.call("set the ignoredKeys to \"300\""), kErrBadParameter);
    EXPECT_EQ(keys(), "<none>");
    EXPECT_EQ(kit.call("set the ignoredKeys to \"27\""), 0);
    EXPECT_EQ(kit.call("set the ignoredKeys to empty"), 0);
    EXPECT_EQ(keys(), "<none>");
    EXPECT_EQ(kit.call("set the ignoredKeys to \"27\""), 0);
    EXPECT_EQ(kit.call("set the ignoredKeys to \"\""), 0);
    EXPECT_EQ(keys(), "<none>");
}

// Allowing interrupts drops the keys typed before (key-down, key-up and auto-key), nothing else;
// turning them off drops nothing.
TEST_F(GlobalSetTest, AllowingInterruptsFlushesTheWaitingKeys) {
    FlushEvents(0xFFFF);
    auto post = [](uint16_t what) {
        EventRecord e{};
        e.what = what;
        PostHeadlessEvent(&e);
    };
    for (const uint16_t what : {keyDown, mouseDown, autoKey, keyUp}) post(what);
    EXPECT_EQ(set("the x to false", atom_allowinterrupts), 0);
    EXPECT_EQ(HeadlessEventCount(), 4);
    EXPECT_EQ(set("the x to true", atom_allowinterrupts), 0);
    EXPECT_EQ(HeadlessEventCount(), 1);
    EventRecord e{};
    EXPECT_TRUE(WaitNextEvent(0xFFFF, &e, 0));
    EXPECT_EQ(e.what, mouseDown);
}

// validateUserProps is what allows the handle probes: while it is false they cannot be switched on, and
// once it is set they can.
TEST_F(GlobalSetTest, ValidateUserPropsAllowsTheHandleProbes) {
    KeepState keep(mainglobals.valuecore.probeon);
    EXPECT_EQ(kit.call("set the validateUserProps to false"), 0);
    EXPECT_EQ(installsigcatchers(1), 0);
    EXPECT_EQ(installsigcatchers(0), 0);
    EXPECT_EQ(kit.call("set the validateUserProps to true"), 0);
    EXPECT_EQ(installsigcatchers(1), 0);
    EXPECT_EQ(installsigcatchers(0), 1);
}

namespace {

uint64_t gClock = 0;

class FrontCardWindow : public fakes::BlankWindow {
  public:
    const WindRecord* topwindowrecord() override { return &record; }
    WindRecord record{.window = WindowRef(0x9000)};
};

}  // namespace

// An animated cursor turns one frame each time its timer fires while a script runs, the timer firing
// where the events are looked at (here the abort check after each statement, half a second apart). Behind
// another program the timer stops until the program comes back; another cursor ends the animation first.
TEST_F(GlobalSetTest, AnAnimatedCursorTurnsWhileAScriptRunsUntilAnotherCursorIsSet) {
    gClock = 5'000'000'000;
    SetMicrosecondsClock([] { return gClock; });
    FrontCardWindow window;
    KeepState keep(mainglobals.seams.window, mainglobals.interpreter.isfront,
                   mainglobals.hooks.interp.isabort);
    mainglobals.seams.window = &window;
    mainglobals.interpreter.isfront = 1;
    mainglobals.hooks.interp.isabort = [](uint32_t) -> int16_t {
        gClock += 500'000;
        CheckEventQueueForUserCancel();
        return 0;
    };
    kit.load("on spin\r  set the cursor to busy\r  put 1 into x\r  put 2 into x\r  put 3 into x\rend spin\r");
    EXPECT_EQ(kit.call("spin"), 0);
    EXPECT_EQ(CurrentCursor(), kThemeSpinningCursor);
    EXPECT_EQ(CurrentCursorFrame(), 3);  // one frame before each of the three statements after the set
    EXPECT_EQ(mainglobals.appshell.timerinstalled, 1);
    EXPECT_EQ(interpreterown().busy, 1);
    EXPECT_EQ(TimeTaskWait(), 500'000);

    // Behind: the timer fires once more, raises no step and is not armed again; the resume arms it.
    mainglobals.interpreter.isfront = 0;
    mainglobals.interpreter.cursorstep = 0;
    gClock += 500'000;
    EventRecord e{};
    WaitNextEvent(everyEvent, &e, 0);
    EXPECT_EQ(mainglobals.interpreter.cursorstep, 0);
    EXPECT_EQ(TimeTaskWait(), -1);
    mainglobals.interpreter.isfront = 1;
    rearmcursortimer();
    EXPECT_EQ(TimeTaskWait(), 500'000);

    // Any other cursor removes the timer first.
    EXPECT_EQ(kit.call("set the cursor to hand"), 0);
    EXPECT_EQ(CurrentCursor(), kThemePointingHandCursor);
    EXPECT_EQ(CurrentCursorFrame(), -1);
    EXPECT_EQ(mainglobals.appshell.timerinstalled, 0);
    EXPECT_EQ(interpreterown().busy, 0);
    EXPECT_EQ(TimeTaskWait(), -1);
    // "spin" is the animated watch and "ball" the ball, each from its first frame.
    EXPECT_EQ(kit.call("set the cursor to Spin"), 0);
    EXPECT_EQ(CurrentCursor(), kThemeWatchCursor);
    EXPECT_EQ(CurrentCursorFrame(), 0);
    EXPECT_EQ(kit.call("set the cursor to ball"), 0);
    EXPECT_EQ(CurrentCursor(), kThemeBallCursor);
    EXPECT_EQ(kit.call("set the cursor to 0"), 0);
    EXPECT_TRUE(CursorHidden());
    EXPECT_EQ(TimeTaskWait(), -1);
    ShowCursor();
    SetMicrosecondsClock(nullptr);
}
