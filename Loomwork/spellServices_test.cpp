/*
 * Checks the spelling exports against the runtime's slots, first at compile time by type and then
 * by calling them through GoogleTest. The tests pin what a caller gets on failure, such as a zero
 * length, a zero tag or a null array, beside the ordinary results. Injected exceptions and
 * environment variables are process-wide state, so each test uses up or puts back what it sets.
 * The last test covers the UTF-16 range conversion on its own.
 */
#include "Loomwork/Loomwork105/Exports105.h"
#include "Loomwork/Loomwork106/Exports106.h"
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/LoomworkFrame.h"
#include "Loomwork/SpellText.h"
#include "runtime/cocoabridge/nsdprocs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <type_traits>

// Every spelling export of the three bundles has exactly the type of the runtime's slot it is bound
// into.
#define SAME_SLOT(name) static_assert(std::is_same_v<decltype(&::name), decltype(CocoaProcs::name)>, #name)
// A mismatch in parameters or return type stops the build with the export's name as the message.
SAME_SLOT(CloseSpellDocumentWithTag);
SAME_SLOT(CheckSpellingOfString);
SAME_SLOT(CheckSpellingOfStringWithOptions);
SAME_SLOT(CheckGrammarOfStringWithOptions);
SAME_SLOT(IgnoreWord);
SAME_SLOT(LearnWord);
SAME_SLOT(UnLearnWord);
SAME_SLOT(HasLearnedWord);
SAME_SLOT(CopyGuessesForWord);
SAME_SLOT(GuessesForWordWithOptions);
SAME_SLOT(CompletionsForWord);
SAME_SLOT(CopyIgnoredWordsInSpellDocumentWithTag);
SAME_SLOT(SetIgnoredWords);
SAME_SLOT(UniqueSpellDocumentTag);
SAME_SLOT(CountWords);
SAME_SLOT(NSValueToCFRange);
SAME_SLOT(AvailableLanguages);
SAME_SLOT(PreferredLanguages);
SAME_SLOT(GetLanguage);
SAME_SLOT(SetLanguage);
SAME_SLOT(GetAutoIdentify);
SAME_SLOT(SetAutoIdentify);
SAME_SLOT(nslog);
SAME_SLOT(nslocaleCopyPreferredLanguages);
SAME_SLOT(nsLocale);

namespace {

TEST(SpellExports, RangeValuesAndFailureValues) {
    CFTypeRef value = CFRangeValueCreate(nullptr, CFRangeMake(5, 3));
    const CFRange r = NSValueToCFRange(&value);
    EXPECT_EQ(r.location, 5);
    EXPECT_EQ(r.length, 3);
    CFRelease(value);
    CFTypeRef none = nullptr;
    // A null value behind a valid pointer reads as an empty range.
    EXPECT_EQ(NSValueToCFRange(&none).length, 0);
    // An exception inside the checker gives the failure value.
    LWInjectException("NSInternalInconsistencyException", u"checker gone");
    EXPECT_EQ(UniqueSpellDocumentTag(), 0);
    LWInjectException("NSInternalInconsistencyException", u"checker gone");
    EXPECT_EQ(CheckSpellingOfString(CFSTR("wrng"), 0).length, 0);
    // The injected exception is spent by the call before, so the same call now reports the
    // misspelling, all 4 units of "wrng".
    EXPECT_EQ(CheckSpellingOfString(CFSTR("wrng"), 0).length, 4);
}

TEST(SpellExports, IgnoredWordsAndCompletions) {
    const int32_t tag = UniqueSpellDocumentTag();
    // Zero is the failure value, so a usable tag must differ from it.
    ASSERT_NE(tag, 0);
    CFArrayRef ignored = CopyIgnoredWordsInSpellDocumentWithTag(tag);
    ASSERT_NE(ignored, nullptr);  // an empty list, not none
    EXPECT_EQ(CFArrayGetCount(ignored), 0);
    CFRelease(ignored);
    // The partial word is the range of the text; a range outside it gives none.
    CFArrayRef completions = CompletionsForWord(4, 6, CFSTR("the elepha"), CFSTR(""), tag);
    ASSERT_NE(completions, nullptr);
    EXPECT_GT(CFArrayGetCount(completions), 0);
    CFRelease(completions);
    // The text has 10 units: 4 + 6 just reaches its end, while 4 + 9 = 13 runs past it.
    EXPECT_EQ(CompletionsForWord(4, 9, CFSTR("the elepha"), CFSTR(""), tag), nullptr);
    CloseSpellDocumentWithTag(tag);
    // Starts non-null so that the last check proves the call itself cleared it.
    CFTypeRef details = CFSTR("x");
    EXPECT_EQ(CheckGrammarOfStringWithOptions(CFSTR("This are bad."), 0, CFSTR(""), 0, tag,
                                              reinterpret_cast<CFArrayRef*>(&details))
                  .length,
              0);
    EXPECT_EQ(details, nullptr);
}

TEST(SpellExports, TheUsersLocaleSetting) {
    const char* const kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::string kept[3];
    // Tells an unset variable from one set to an empty string, which the kept text alone cannot.
    bool had[3];
    for (int i = 0; i < 3; i++) {
        const char* v = std::getenv(kNames[i]);
        had[i] = v != nullptr;
        kept[i] = v ? v : "";
        unsetenv(kNames[i]);
    }
    EXPECT_EQ(nsLocale(), nullptr);  // none set
    setenv("LANG", "fr_CA.UTF-8", 1);
    CFStringRef locale = nsLocale();
    ASSERT_NE(locale, nullptr);
    EXPECT_TRUE(CFEqual(locale, CFSTR("fr_CA")));
    CFRelease(locale);
    // LC_NUMERIC goes before LANG, which is still set to fr_CA, and the "@euro" modifier is cut
    // off.
    setenv("LC_NUMERIC", "de_DE@euro", 1);
    locale = nsLocale();
    EXPECT_TRUE(CFEqual(locale, CFSTR("de_DE")));
    CFRelease(locale);
    // "C" names no locale, yet it still ends the search: the answer is null, not the de_DE of
    // LC_NUMERIC.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(nsLocale(), nullptr);
    for (int i = 0; i < 3; i++) {
        if (had[i])
            setenv(kNames[i], kept[i].c_str(), 1);
        else
            unsetenv(kNames[i]);
    }
}

}  // namespace

// A range of a string's UTF-16 units as UTF-8: the word the guesses and completions are asked for.
TEST(SpellText, ARangeOfAStringIsItsUTF8) {
    const CFStringRef text = LWNewString("the caf\xc3\xa9 elepha");
    // The text is 15 UTF-16 units long, the accented letter being one unit but two bytes of UTF-8.
    // So 9 + 6 = 15 is the last range that fits, and 9 + 7 = 16 is refused, as are an empty range
    // and a negative start.
    const struct {
        int32_t location, length;
        bool ok;
        const char* word;
    } cases[] = {
        {4, 4, true, "caf\xc3\xa9"}, {9, 6, true, "elepha"}, {0, 15, true, "the caf\xc3\xa9 elepha"},
        {9, 7, false, ""},           {4, 0, false, ""},      {-1, 3, false, ""},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a refused range must leave it empty.
        std::string word;
        EXPECT_EQ(LWUTF8Range(text, c.location, c.length, &word), c.ok) << c.location << "," << c.length;
        EXPECT_EQ(word, c.word) << c.location << "," << c.length;
    }
    std::string none;
    EXPECT_FALSE(LWUTF8Range(nullptr, 0, 1, &none));
    CFRelease(text);
}
