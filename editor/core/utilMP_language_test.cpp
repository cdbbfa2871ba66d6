// The interface language: the locale the editor takes for the user, and the two-byte state that
// follows a change of the locale.
#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_language.h"
#include "platform/foundation/CFCore.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pellamy {
namespace {

// LC_ALL belongs to the process and not to the core's record, so the fixture saves it separately.
// The had flag tells an unset variable from an empty one, and TearDown unsets it again in the
// first case.
struct EditorLanguage : ::testing::Test {
    KeepState<EditorCoreState> keep{editorglobals.core};
    std::string saved;
    bool had = false;
    void SetUp() override {
        if (const char* v = std::getenv("LC_ALL")) {
            had = true;
            saved = v;
        }
    }
    void TearDown() override {
        if (had)
            setenv("LC_ALL", saved.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    // Leaves LC_ALL set to the given locale until TearDown. An empty result means that no locale
    // was obtained.
    std::string current(const char* locale) {
        setenv("LC_ALL", locale, 1);
        CFLocaleRef l = cfLocaleCopyCurrent();
        if (!l) return "";
        char buf[64] = {0};
        CFStringGetCString(CFLocaleGetIdentifier(l), buf, sizeof buf, kCFStringEncodingUTF8);
        CFRelease(l);
        return buf;
    }
};

TEST_F(EditorLanguage, ALanguageOfAnotherScriptBecomesEnglishForItsCountry) {
    EXPECT_EQ(current("fr_CA.UTF-8"), "fr_CA");
    // Russian is written in Cyrillic, so only the country survives.
    EXPECT_EQ(current("ru_RU.UTF-8"), "en_RU");
    EXPECT_EQ(current("ja_JP.UTF-8"), "ja_JP");
    // Checks just the language, leaving the form of the rest of the identifier open.
    EXPECT_EQ(current("zh_TW.UTF-8").rfind("zh", 0), 0u);
}

TEST_F(EditorLanguage, AChangeOfLocaleSetsTheInterfaceFlagAndScript) {
    // Starts with every flag at 0, so a 1 found later can only come from localeChanged.
    settwobytestate(kScriptNone);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    localeChanged();
    EXPECT_EQ(editorglobals.core.twobyteinterface, 1);
    EXPECT_EQ(editorglobals.core.scriptcode, kScriptJapanese);
    EXPECT_EQ(editorglobals.core.scriptcode16, kScriptJapanese);
    // Only the interface flag follows: the other two keep their start-up values.
    EXPECT_EQ(editorglobals.core.twobytescript, 0);
    // The way back matters as well: the flag and both script copies must be cleared, not merely
    // left alone.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    localeChanged();
    EXPECT_EQ(editorglobals.core.twobyteinterface, 0);
    EXPECT_EQ(editorglobals.core.scriptcode, kScriptNone);
    EXPECT_EQ(editorglobals.core.scriptcode16, kScriptNone);
}

TEST(EditorLanguageCodes, ChineseByItsScript) {
    struct Case {
        const char* language;
        const char* script;
        int16_t code;
    } cases[] = {{"ja", "", kScriptJapanese},
                 {"ko", "", kScriptKorean},
                 {"zh", "", kScriptSimpChinese},
                 {"zh", "Hans", kScriptSimpChinese},
                 {"zh", "Hant", kScriptTradChinese},
                 {"zh", "Latn", 77},
                 {"fr", "", kScriptNone},
                 {"", "", kScriptNone}};
    // 77 is passed as the unchanged code, so the row that expects 77 proves the argument itself
    // came back.
    for (const Case& c : cases)
        EXPECT_EQ(scriptforlanguage(c.language, c.script, 77), c.code) << c.language << "-" << c.script;
}

}  // namespace
}  // namespace pellamy
