// The date, time and locale functions: `fundate`, `funtime` and `funlocale`.
//
// The date and time are the present moment written with the locale cache's formatters, or with
// formatters made for a locale the call names; the locale facts are the values of a locale's keys,
// some with their English display names.
#include "platform/cf/CFLocale.h"
#include "runtime/functions/datesRT.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <cstdio>
#include <string>

namespace {

// The first token of the cell's text (atom_endofhand for none); the lexer's error.
int16_t firsttoken(fred* cell, int32_t* id) {
    *id = atom_endofhand;
    Handle list{};
    const int16_t err = tokenizefred(cell, &list);
    // An Atom is read only when the list holds at least one whole Atom, so an empty list leaves
    // atom_endofhand in *id, as does a failed tokenizefred.
    if (!err && list && GetHandleSize(list) >= Size(sizeof(Atom)))
        *id = reinterpret_cast<const Atom*>(HandlePtr(list))->id;
    if (list) DisposeHandle(list);
    return err;
}

// The form and the locale of a date or time call; *count covers the call. The locale (new, the caller
// releases it) stays null when the call names none.
int16_t readcall(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int16_t word,
                 int32_t* count, int16_t* form, CFLocaleRef* locale) {
    *form = atom_short;
    *locale = nullptr;
    // The forms without parentheses: `the date`, `the long date` and `long date`, which cover 2, 3
    // and 2 atoms. No locale can be named here, so *locale stays null. A form word not followed by
    // the expected word gives kErrNoSuchFunction.
    if (atom->id == atom_the || isatomnameform(atom->id)) {
        Atom* p = atom->id == atom_the ? atom + 1 : atom;
        if (isatomnameform(p->id)) *form = int16_t(p++->id);
        if (p->id != word) return kErrNoSuchFunction;
        *count = int32_t(p + 1 - atom);
        return 0;
    }
    if (atom[1].id != atom_leftparn) return kErrNoOpenParen;
    Atom* p = atom + 2;
    if (p->id == atom_comma) return kErrBadParameter;
    fred named{};
    bool hasnamed = false;
    // A bare form word is taken straight from the atoms and not evaluated. Anything else is
    // evaluated, and the first token of its value decides: a variable holding `long` works like
    // the word itself, a plain word names the locale, and other kinds of token give
    // kErrBadParameter.
    if (isatomnameform(p->id)) {
        *form = int16_t(p++->id);
    } else if (p->id != atom_rightparn) {
        int32_t used = 0;
        fred v{};
        if (int16_t err = expression(context, p, text, vars, &used, &v)) return err;
        p += used;
        int32_t id = 0;
        if (int16_t err = firsttoken(&v, &id)) {
            disposfred(&v);
            return err;
        }
        if (isatomnameform(id)) {
            *form = int16_t(id);
            disposfred(&v);
        } else if (id == atom_unknown || id == atom_variable) {
            named = v;  // the value names the locale; the form stays short
            hasnamed = true;
        } else {
            disposfred(&v);
            return kErrBadParameter;
        }
    }
    // A second argument is read as a locale only if the first did not name one; otherwise a
    // further comma fails the test for the closing parenthesis below. Text that ends here also
    // falls through to that test and reports kErrNoCloseParen, not kErrNoComma.
    if (!hasnamed && p->id == atom_comma) {
        int32_t used = 0;
        if (int16_t err = expression(context, p + 1, text, vars, &used, &named)) return err;
        p += 1 + used;
        hasnamed = true;
    } else if (!hasnamed && p->id != atom_rightparn && p->id != atom_endofline && p->id != atom_endofhand) {
        return kErrNoComma;
    }
    if (p->id != atom_rightparn) {
        if (hasnamed) disposfred(&named);
        return kErrNoCloseParen;
    }
    *count = int32_t(p + 1 - atom);
    // The locale is made last, once the syntax has been accepted, so the error returns above have
    // no CF object to release. The id string is released whether or not a locale came of it; a
    // null locale sends the caller to the cached formatters.
    if (hasnamed) {
        CFStringRef id = nullptr;
        const int16_t err = fredtonewcfstring(&named, &id);
        disposfred(&named);
        if (err) return err;
        if (!id) return kErrBadParameter;
        *locale = CFLocaleCreate(nullptr, id);
        CFRelease(id);
    }
    return 0;
}

// A formatter of the named locale for the form (dates: the style, else the fixed pattern).
CFDateFormatterRef namedformatter(CFLocaleRef locale, bool date, int16_t form) {
    // The intl date ignores the named locale: the pattern is fixed and en_US is used throughout.
    // The cached locale is retained so that the one CFRelease below fits both the borrowed and the
    // newly created case.
    if (date && form == atom_intl) {
        CFLocaleRef us = lcache().enUSLocale ? CFLocaleRef(CFRetain(lcache().enUSLocale)) : nullptr;
        if (!us) {
            us = CFLocaleCreate(nullptr, CFSTR("en_US"));
        }
        CFDateFormatterRef f =
            CFDateFormatterCreate(nullptr, us, kCFDateFormatterNoStyle, kCFDateFormatterNoStyle);
        if (us) CFRelease(us);
        if (f) CFDateFormatterSetFormat(f, CFSTR("yyyy-MM-dd"));
        return f;
    }
    if (date) {
        // Any form but short starts from the full style; for abbr that style's pattern is then
        // shortened. The pattern from CFDateFormatterGetFormat belongs to the formatter and is not
        // released, while the shortened one is.
        CFDateFormatterRef f = CFDateFormatterCreate(
            nullptr, locale, form == atom_short ? kCFDateFormatterShortStyle : kCFDateFormatterFullStyle,
            kCFDateFormatterNoStyle);
        if (f && form == atom_abbr) {
            if (CFStringRef abbr = abbreviatepattern(CFDateFormatterGetFormat(f))) {
                CFDateFormatterSetFormat(f, abbr);
                CFRelease(abbr);
            }
        }
        return f;
    }
    CFDateFormatterRef f =
        CFDateFormatterCreate(nullptr, locale, kCFDateFormatterNoStyle, kCFDateFormatterNoStyle);
    // Times use fixed patterns, and the locale supplies the wording of the `a` marker. With
    // English wording, five past three in the afternoon is 3:05:00 PM in long, 15:05:00 and the
    // zone offset in intl, and 3:05 PM in the other forms, abbr included.
    if (f)
        CFDateFormatterSetFormat(f, form == atom_long   ? CFSTR("h:mm:ss a")
                                    : form == atom_intl ? CFSTR("HH:mm:ss ZZZ")
                                                        : CFSTR("h:mm a"));
    return f;
}

// The present date or time in the form.
int16_t writenow(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value,
                 bool date) {
    int16_t form = atom_short;
    CFLocaleRef locale = nullptr;
    if (int16_t err =
            readcall(context, atom, text, vars, date ? atom_date : atom_time, count, &form, &locale))
        return err;
    const CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
    CFStringRef out = nullptr;
    if (locale) {
        if (CFDateFormatterRef f = namedformatter(locale, date, form)) {
            out = CFDateFormatterCreateStringWithAbsoluteTime(nullptr, f, now);
            CFRelease(f);
        }
        CFRelease(locale);
    } else {
        if (!lcache().inited) initlcache();
        CFDateFormatterRef f = nullptr;
        if (date)
            f = form == atom_long   ? lcache().fullDate
                : form == atom_abbr ? lcache().abbrevDate
                : form == atom_intl ? lcache().isoDateFormatter
                                    : lcache().shortDate;
        else
            f = form == atom_long   ? lcache().longTime
                : form == atom_intl ? lcache().isoTimeFormatter
                                    : lcache().shortTime;
        const bool intl = form == atom_intl;
        // The cached intl formatter is shared, so it is switched to the system zone for this one
        // string and put back to GMT afterwards, also when no string came out. Without the second
        // call, a later user of the cache would get local times from it.
        if (f && intl) CFDateFormatterSetProperty(f, kCFDateFormatterTimeZone, lcache().systemZone);
        if (f) out = CFDateFormatterCreateStringWithAbsoluteTime(nullptr, f, now);
        if (f && intl) CFDateFormatterSetProperty(f, kCFDateFormatterTimeZone, lcache().gmtZone);
    }
    // A formatter or string that could not be made gives empty text and no error.
    if (!out) return textonewfred("", value);
    const int16_t err = datestringtofred(out, value);
    CFRelease(out);
    return err;
}

// The locale facts: the keyword's atom, the locale key, and whether the English display name follows.
struct LocaleFact {
    int16_t atom;
    // This points at the CoreFoundation constant rather than holding it, so the table is
    // initialised with addresses and the string is fetched through *key when used.
    const CFStringRef* key;
    bool displayname;
};
// The first row is also the default: `the locale` and `locale()` answer with the identifier.
const LocaleFact kFacts[] = {
    {atom_identifier, &kCFLocaleIdentifier, true},
    {atom_language, &kCFLocaleLanguageCode, true},
    {atom_country, &kCFLocaleCountryCode, true},
    {atom_currency, &kCFLocaleCurrencyCode, true},
    {atom_calendar, &kCFLocaleCalendarIdentifier, true},
    {atom_decimalseparator, &kCFLocaleDecimalSeparator, false},
    {atom_currencysymbol, &kCFLocaleCurrencySymbol, false},
    {atom_groupingseparator, &kCFLocaleGroupingSeparator, false},
    {atom_measurementsystem, &kCFLocaleMeasurementSystem, false},
};

}  // namespace

int16_t fundate(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    return writenow(context, atom, text, vars, count, value, true);
}

int16_t funtime(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    return writenow(context, atom, text, vars, count, value, false);
}

int16_t funlocale(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  fred* value) {
    const LocaleFact* fact = &kFacts[0];
    CFLocaleRef locale = nullptr;
    bool named = false;
    if (atom->id == atom_the) {
        if (atom[1].id != atom_locale) return kErrNoSuchFunction;
        *count = 2;
    } else {
        fred args[2] = {};
        int16_t given = 0;
        if (int16_t err = arguments(context, atom, text, vars, 0, 2, args, &given, count)) return err;
        int16_t err = 0;
        if (given >= 1) {
            int32_t id = 0;
            err = firsttoken(&args[0], &id);
            fact = nullptr;
            for (const LocaleFact& f : kFacts)
                if (f.atom == id) fact = &f;
            if (!err && !fact) err = kErrBadParameter;
        }
        // named is set before the locale is made, so a name that yields no locale ends in empty
        // text below and does not fall back to the current locale.
        if (!err && given == 2) {
            named = true;
            CFStringRef id = nullptr;
            err = fredtonewcfstring(&args[1], &id);
            if (!err && id) {
                locale = CFLocaleCreate(nullptr, id);
                CFRelease(id);
            }
        }
        for (int16_t i = 0; i < given; i++) disposfred(&args[i]);
        if (err) return err;
    }
    if (!named) locale = cfLocaleCopyCurrent();
    if (!locale) return textonewfred("", value);
    std::string answer;
    // The value is borrowed from the locale, so the locale is released after the answer has been
    // built. With a display name the answer is two tab-separated parts, such as `en` and `English`
    // for the language; if no name is found, the answer stays empty.
    CFStringRef v = static_cast<CFStringRef>(CFLocaleGetValue(locale, *fact->key));
    if (v && fact->displayname) {
        CFLocaleRef us = CFLocaleCreate(nullptr, CFSTR("en_US"));
        CFStringRef name = CFLocaleCopyDisplayNameForPropertyValue(us, *fact->key, v);
        if (name) {
            answer = romanbytes(v) + "\t" + romanbytes(name);
            CFRelease(name);
        }
        if (us) CFRelease(us);
    } else if (v) {
        answer = romanbytes(v);
    }
    CFRelease(locale);
    return textonewfred(answer.c_str(), value);
}
