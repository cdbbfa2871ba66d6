// Locales, time zones, Gregorian dates and date formatters over ICU, reference counted like the other
// Core Foundation objects of this layer and released with CFRelease.
//
// The current locale comes from the environment: LC_ALL, then LC_TIME, then LANG ("C", "POSIX" or none
// read as en_US); the preferred languages from LANGUAGE (then the current locale's language). The
// system time zone is TZ when set, else the host's. Both are read again at every call, so a change of
// the environment shows at the next one.
//
// Formatters are strict (not lenient), use the proleptic Gregorian calendar where the locale's calendar
// is Gregorian, and write a plain space where the locale data has a narrow no-break space (U+202F, put
// before AM/PM), since the runtime's text encodings have no such character; their patterns carry the
// plain space as well, so formatted text parses back.
#pragma once
#include "platform/cf/CFObjects.h"

// ---- locales ----
struct __CFLocale;
using CFLocaleRef = const __CFLocale*;

// The locale of an identifier ("fr_FR", "zh-Hant_TW", "de_DE@calendar=buddhist"); nullptr for a null or
// empty identifier. ICU makes a locale of any well-formed identifier, with the root data when it knows
// none of it.
CFLocaleRef CFLocaleCreate(CFAllocatorRef, CFStringRef identifier);
CFLocaleRef CFLocaleCopyCurrent();
// The canonical identifier ("en_US"), owned by the locale.
CFStringRef CFLocaleGetIdentifier(CFLocaleRef locale);

// Keys of CFLocaleGetValue. Every value is a string owned by the locale (nullptr when the locale has
// none): the identifier, ISO language and country codes, the ISO currency code, the calendar
// identifier ("gregorian"), the decimal and grouping separators, the currency symbol, and the
// measurement system ("Metric", "U.S." or "U.K.").
extern const CFStringRef kCFLocaleIdentifier;
extern const CFStringRef kCFLocaleLanguageCode;
extern const CFStringRef kCFLocaleCountryCode;
extern const CFStringRef kCFLocaleScriptCode;
extern const CFStringRef kCFLocaleCurrencyCode;
extern const CFStringRef kCFLocaleCalendarIdentifier;
extern const CFStringRef kCFLocaleDecimalSeparator;
extern const CFStringRef kCFLocaleGroupingSeparator;
extern const CFStringRef kCFLocaleCurrencySymbol;
extern const CFStringRef kCFLocaleMeasurementSystem;
CFTypeRef CFLocaleGetValue(CFLocaleRef locale, CFStringRef key);
// The name of a value of the identifier, language, country, script, currency or calendar key in the
// display locale's language ("English (United States)", "US Dollar"), as a new string; nullptr when
// there is none.
CFStringRef CFLocaleCopyDisplayNameForPropertyValue(CFLocaleRef displayLocale, CFStringRef key,
                                                    CFStringRef value);
// The user's preferred languages, most preferred first, as BCP 47 tags ("ja-JP", "en"): a new array.
CFArrayRef CFLocaleCopyPreferredLanguages();
// Every ISO 639 language code ICU knows: a new array.
CFArrayRef CFLocaleCopyISOLanguageCodes();
// Every ISO 3166 country code, every ISO 4217 currency code (current and historic), and every locale
// identifier ICU has data for ("en_US", "zh_Hant_TW"), in ICU's order: new arrays.
CFArrayRef CFLocaleCopyISOCountryCodes();
CFArrayRef CFLocaleCopyISOCurrencyCodes();
CFArrayRef CFLocaleCopyAvailableLocaleIdentifiers();
// The script the language of the identifier is most likely written in ("Latn", "Cyrl", "Jpan"), NUL
// ended in 8 bytes; "" when ICU cannot tell.
void CFLocaleLikelyScript(const char* identifier, char script[8]);

// ---- time zones ----
struct __CFTimeZone;
using CFTimeZoneRef = const __CFTimeZone*;
CFTimeZoneRef CFTimeZoneCopySystem();
// A zone at a fixed offset in seconds east of GMT ("GMT" itself at 0).
CFTimeZoneRef CFTimeZoneCreateWithTimeIntervalFromGMT(CFAllocatorRef, CFTimeInterval offset);
// The zone's offset from GMT at an instant, in seconds.
CFTimeInterval CFTimeZoneGetSecondsFromGMT(CFTimeZoneRef zone, CFAbsoluteTime at);

// ---- Gregorian dates (proleptic: no Julian calendar before 1582) ----
struct CFGregorianDate {
    int32_t year;
    int8_t month;
    int8_t day;
    int8_t hour;
    int8_t minute;
    double second;
};
// The wall-clock date and time of an instant in a zone (nullptr: GMT).
CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime at, CFTimeZoneRef zone);
// The instant of a wall-clock date and time in a zone; fields out of range carry over. A time that a
// change to summer time skips is read in the offset before the change.
CFAbsoluteTime CFGregorianDateGetAbsoluteTime(CFGregorianDate date, CFTimeZoneRef zone);

// ---- the clock ----
// Tests may replace the clock that CFAbsoluteTimeGetCurrent and the platform's date functions read
// (nullptr: the system's real-time clock).
using CFClockProc = CFAbsoluteTime (*)();
void CFSetClockProc(CFClockProc proc);

// ---- date formatters ----
struct __CFDateFormatter;
using CFDateFormatterRef = __CFDateFormatter*;
using CFDateFormatterStyle = CFIndex;
inline constexpr CFDateFormatterStyle kCFDateFormatterNoStyle = 0;
inline constexpr CFDateFormatterStyle kCFDateFormatterShortStyle = 1;
inline constexpr CFDateFormatterStyle kCFDateFormatterMediumStyle = 2;
inline constexpr CFDateFormatterStyle kCFDateFormatterLongStyle = 3;
inline constexpr CFDateFormatterStyle kCFDateFormatterFullStyle = 4;

// A formatter of the locale (nullptr: the current locale) with the locale's pattern of the two styles
// (both none: an empty pattern) in the system time zone; nullptr when ICU makes none.
CFDateFormatterRef CFDateFormatterCreate(CFAllocatorRef, CFLocaleRef locale, CFDateFormatterStyle dateStyle,
                                         CFDateFormatterStyle timeStyle);
// The pattern, owned by the formatter (valid until the pattern changes).
CFStringRef CFDateFormatterGetFormat(CFDateFormatterRef formatter);
void CFDateFormatterSetFormat(CFDateFormatterRef formatter, CFStringRef pattern);
// Properties: the time zone (a CFTimeZone) and the default date (a CFDate) whose fields a parse starts
// from, so fields the text does not give keep it; without one they are those of 1 January 1970, 00:00
// in the formatter's zone. Other keys or values of the wrong kind are ignored.
extern const CFStringRef kCFDateFormatterTimeZone;
extern const CFStringRef kCFDateFormatterDefaultDate;
void CFDateFormatterSetProperty(CFDateFormatterRef formatter, CFStringRef key, CFTypeRef value);
// The formatter's AM and PM markers, as new strings; nullptr for another key.
extern const CFStringRef kCFDateFormatterAMSymbol;
extern const CFStringRef kCFDateFormatterPMSymbol;
CFTypeRef CFDateFormatterCopyProperty(CFDateFormatterRef formatter, CFStringRef key);
CFStringRef CFDateFormatterCreateStringWithAbsoluteTime(CFAllocatorRef, CFDateFormatterRef formatter,
                                                        CFAbsoluteTime at);
// Parses from the start of the range (nullptr: the whole string); true with the instant when the
// formatter reads a date there, and then the range's length is set to the characters read. A
// two-digit day or month of the pattern ("dd", "MM") also reads a single digit ("4.3.09").
bool CFDateFormatterGetAbsoluteTimeFromString(CFDateFormatterRef formatter, CFStringRef string,
                                              CFRange* range, CFAbsoluteTime* at);
