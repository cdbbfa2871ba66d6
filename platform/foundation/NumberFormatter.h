// The platform's number formatter over ICU: styles (0 none, 1 decimal, 2 currency, 3 percent,
// 4 scientific, 5 spelled out), a locale, digit limits, separators and symbols, rounding, lenient
// parsing and explicit format patterns. Settings are kept on the object and the ICU formatter is made
// again when one changes, so they can be set in any order. Text is UTF-16; the narrow no-break space
// that the locale data puts into some groupings becomes a plain space, since the runtime's text
// (MacRoman) has no such character, and the soft hyphens of spelled-out words are left out.
//
// Also the current locale: unless set, the environment's (LC_ALL, LC_NUMERIC, then LANG), read again at
// every call.
#pragma once
#include "platform/foundation/NSDecimal.h"

#include <optional>
#include <string>

typedef void* UNumberFormat;  // ICU's formatter handle (unicode/unum.h)

// Formatter styles.
enum : int {
    kFormatterNoStyle = 0,
    kFormatterDecimalStyle = 1,
    kFormatterCurrencyStyle = 2,
    kFormatterPercentStyle = 3,
    kFormatterScientificStyle = 4,
    kFormatterSpellOutStyle = 5,
};

// Formatter behaviours: 1000 reads a format text in the locale's symbols, 1040 follows the style.
enum : int {
    kFormatterBehaviorFormat = 1000,
    kFormatterBehaviorStyle = 1040,
};

// Formatter rounding modes.
enum : int {
    kFormatterRoundCeiling = 0,
    kFormatterRoundFloor = 1,
    kFormatterRoundDown = 2,
    kFormatterRoundUp = 3,
    kFormatterRoundHalfEven = 4,
    kFormatterRoundHalfDown = 5,
    kFormatterRoundHalfUp = 6,
};

class NumberFormatter {
  public:
    NumberFormatter();
    ~NumberFormatter();
    NumberFormatter(const NumberFormatter&) = delete;
    NumberFormatter& operator=(const NumberFormatter&) = delete;

    // Formatters alive now (for leak and cache tests).
    static long liveCount();

    void setLocale(const std::string& identifier);  // "" = the current locale
    const std::string& locale() const { return locale_; }
    void setStyle(int style);  // above 5 is taken as 5
    int style() const { return style_; }
    void setBehavior(int behavior) { behavior_ = behavior; }
    int behavior() const { return behavior_; }
    void setLocalizesFormat(bool on);
    // A format pattern (localized when localizesFormat is on); "" removes it.
    void setFormat(const std::u16string& pattern);

    void setMinimumIntegerDigits(int n);
    void setMaximumIntegerDigits(int n);
    void setMinimumFractionDigits(int n);
    void setMaximumFractionDigits(int n);
    int minimumIntegerDigits();
    int minimumFractionDigits();
    int maximumFractionDigits();
    // The fewest fraction digits of the style and locale before any setting changed them (2 for US
    // dollars, 0 for yen); 0 when there is no formatter.
    int styleMinimumFractionDigits();
    void setUsesGroupingSeparator(bool on);
    void setGroupingSeparator(const std::u16string& s);
    void setDecimalSeparator(const std::u16string& s);
    void setCurrencySymbol(const std::u16string& s);
    void setExponentSymbol(const std::u16string& s);
    void setInfinitySymbols(const std::u16string& positive, const std::u16string& negative);
    void setAllowsFloats(bool on);
    void setAlwaysShowsDecimalSeparator(bool on);
    void setMultiplier(int m);
    void setRoundingMode(int formatterMode);
    void setLenient(bool on);
    bool supportsLenient() const { return true; }

    // What the formatter uses now (its own setting or the locale's).
    std::u16string groupingSeparator();
    std::u16string decimalSeparator();
    std::u16string currencySymbol();
    std::string currencyCode();

    // False when the locale or pattern gives no formatter.
    bool valid();
    bool format(const NSDecimal* value, std::u16string* out);
    // The text of format() kept in the formatter until its next use (nullptr when none): a formatter
    // that is used again needs no new storage for texts no longer than before.
    const std::u16string* formatKept(const NSDecimal* value) {
        return format(value, &kept_) ? &kept_ : nullptr;
    }
    // The same text through ICU alone, never through the plain layout below (for tests that compare).
    bool formatThroughICU(const NSDecimal* value, std::u16string* out);
    // Whether format() now lays the digits out itself (see the plain layout below).
    bool usesPlainLayout() const { return plainState_ == 1; }
    // The whole text must read as a number (blanks around it allowed).
    bool parse(const std::u16string& text, NSDecimal* out);

  private:
    UNumberFormat* ensure();
    void invalidate();
    std::u16string symbol(int which);
    bool icuformat(const NSDecimal* value, std::u16string* out);
    void finish(std::u16string* out);

    // The plain layout. ICU's decimal formatting reads the number's text into its own decimal type
    // and runs its general pipeline, most of a microsecond for a short number. For the no-style and
    // decimal styles without a pattern, the text is only the rounded digits with the locale's
    // separators, grouping and affixes: read those from the ICU formatter once, check them against
    // ICU's own text for a set of probe values on the second use, and from then on lay the digits out
    // directly. Values outside the layout (NaN, a negative number that rounds to zero, more integer
    // digits than allowed) still go through ICU.
    struct Plain {
        bool grouping = false, alwaysPoint = false;
        int group1 = 0, group2 = 0, minGrouping = 0;
        int minInt = 0, maxInt = 0, minFrac = 0, maxFrac = 0;
        int mode = 0;  // NSRoundingMode
        char16_t zero = u'0';
        std::u16string decimal, group, posPrefix, posSuffix, negPrefix, negSuffix;
    };
    bool readplain();
    void decideplain();
    bool plainformat(const NSDecimal* value, std::u16string* out) const;
    Plain plain_;
    std::u16string kept_;
    int plainState_ = 0;  // 0 undecided, 1 in use, -1 not usable for this build
    int uses_ = 0;

    UNumberFormat* fmt_ = nullptr;
    bool built_ = false;
    std::string locale_;
    int style_ = 0;
    int styleMinFrac_ = 0;
    int behavior_ = 0;
    bool localizes_ = false;
    std::u16string pattern_;
    std::optional<int> minInt_, maxInt_, minFrac_, maxFrac_, multiplier_, rounding_;
    std::optional<bool> grouping_, allowsFloats_, alwaysPoint_, lenient_;
    std::optional<std::u16string> groupSep_, decSep_, currency_, exponent_, infPos_, infNeg_;
};

// The current locale's identifier ("en_US" for the POSIX locale or none).
std::string CurrentLocaleIdentifier();
// Sets the current locale ("" returns to the environment's).
void SetCurrentLocaleIdentifier(const std::string& identifier);
std::string LocaleCountryCode(const std::string& identifier);
std::string LocaleLanguageCode(const std::string& identifier);
// The locale's own decimal and grouping separators (false for a locale ICU cannot open).
bool LocaleNumberSeparators(const std::string& identifier, std::u16string* decimalSeparator,
                            std::u16string* groupingSeparator);

// UTF-16 and UTF-8 helpers for the formatter's callers.
std::u16string UTF8ToUTF16(const std::string& s);
std::string UTF16ToUTF8(const std::u16string& s);
