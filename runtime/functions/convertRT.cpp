// The convert command (see convertRT.h).
//
// The statement is read atom by atom: the source (one factor), "to" or "from", a phrase of the table,
// then for a date an optional "and" and a second phrase, and for either an optional "using" and an
// expression naming a locale. The source is converted into a new text cell, and only a conversion that
// produced text is put back into the source's container, resolved again as a destination.
#include "runtime/functions/convertRT.h"

#include "platform/cf/CFLocale.h"
#include "runtime/core/mainglobals.h"
#include "runtime/commands/comRT.h"
#include "runtime/functions/datesRT.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/functions/numkindRT.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_put.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

const CvEntry cvtable[] = {
    {atom_seconds, 0, kDateFormSeconds},
    {atom_date, 0, kDateFormShortDate},
    {atom_time, 0, kDateFormShortTime},
    {atom_dateitems, 0, kDateFormItems},
    {atom_long, atom_date, kDateFormLongDate},
    {atom_long, atom_time, kDateFormLongTime},
    {atom_short, atom_date, kDateFormShortDate},
    {atom_short, atom_time, kDateFormShortTime},
    {atom_abbr, atom_date, kDateFormAbbrevDate},
    {atom_abbr, atom_time, kDateFormAbbrevTime},
    {atom_intl, atom_date, kDateFormIntlDate},
    {atom_intl, atom_time, kDateFormIntlTime},
    {atom_decimal, atom_using, kNumberKindDecimal},
    {atom_decimal, 0, kNumberKindDecimal},
    {atom_currency, atom_using, kNumberKindCurrency},
    {atom_currency, 0, kNumberKindCurrency},
    {atom_percent, atom_using, kNumberKindPercent},
    {atom_percent, 0, kNumberKindPercent},
    {atom_words, atom_using, kNumberKindWords},
    {atom_words, 0, kNumberKindWords},
    {atom_scientific, atom_using, kNumberKindScientific},
    {atom_scientific, 0, kNumberKindScientific},
    {atom_any, atom_using, kNumberKindAny},
    {atom_any, 0, kNumberKindAny},
    {0, 0, 0},
};

namespace {

// The first phrase of the table at *at, which moves past it: a two-word phrase may have "style" between
// its words. nullptr when none matches. (The second and third atoms are read only when the one before
// them is no end of the statement.)
const CvEntry* lookup(Atom** at) {
    const Atom* a = *at;
    for (const CvEntry* e = cvtable; e->first; e++) {
        if (a[0].id != e->first) continue;
        if (e->second == 0) {
            *at += 1;
            return e;
        }
        if (a[1].id == e->second) {
            *at += 2;
            return e;
        }
        if (a[1].id == atom_style && a[2].id == e->second) {
            *at += 3;
            return e;
        }
    }
    return nullptr;
}

// Releases a destination that pututil did not take.
void releasedest(ObjectDescriptor* dest) {
    if (dest->destkind == destspot)
        fieldseam().writeobj(dest);
    else
        disposfred(&dest->cell);
}

// The expression at *at (which moves past it) as a cell; the evaluator's error.
int16_t usingvalue(HierSlot* context, Atom** at, const uint8_t* text, Handle vars, fred* value) {
    int32_t used = 0;
    if (int16_t err = expression(context, *at, text, vars, &used, value)) {
        disposfred(value);
        return err;
    }
    *at += used;
    return 0;
}

// The date forms written in a named locale: for this one conversion the locale cache's locale and its
// ten locale formatters are the named locale's; the fixed formatters, the zones and the short date's
// order stay the user's. The cache is put back as it was.
void convertinlocale(CFLocaleRef locale, fred* source, fred* out, int16_t form1, int16_t form2) {
    if (!lcache().inited) initlcache();
    const LocaleCache saved = lcache();
    lcache().userLocale = locale;
    lcache().systemLocale = locale;
    makelocaleformatters(locale);
    doconvertdatetime(source, out, form1, form2);
    releaselocaleformatters();
    lcache() = saved;
}

// The conversion of the source into `out` (a text cell). 0 with text in out, 0 with out empty (the
// result text says why), or a script error.
int16_t convert(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, fred* source, fred* out) {
    Atom* p = atom;
    const bool from = p->id == atom_from;
    if (!from && p->id != atom_to) return kErrChunkBadIndex;
    Atom* a = p + 1;
    const CvEntry* first = lookup(&a);
    if (!first) return kErrBadParameter;
    const CvEntry* second = nullptr;
    // A kind followed by "using" ends the phrases at once.
    bool named = first->second == atom_using;
    if (!named) {
        if (a->id == atom_style) a++;
        if (a->id == atom_and) {
            a++;
            second = lookup(&a);
            if (!second) return kErrBadParameter;
            named = second->second == atom_using;
            if (!named && a->id == atom_style) a++;
        }
        if (!named && a->id == atom_using) {
            a++;
            named = true;
        }
        if (!named && a->id != atom_endofline) return kErrBadParameter;
    }

    if (isnumberkind(first->code)) {
        Str255 locale = {0};
        if (named) {
            fred value{};
            if (int16_t err = usingvalue(context, &a, text, vars, &value)) return err;
            fredtostring(&value, locale);
            disposfred(&value);
        }
        if (a->id != atom_endofline) return kErrExpectedEndOfLine;
        const int16_t done = from ? dounformatnumber(source, out, first->code, locale)
                                  : doformatnumber(source, out, first->code, locale);
        if (!done || getfredsize(out) == 0) {
            setfredsize(out, 0);
            putresultitem(kResultNotANumber);
        }
        return 0;
    }

    if (from) return kErrChunkBadIndex;
    const int16_t form1 = first->code;
    const int16_t form2 = second ? second->code : 0;
    if (!named) {
        doconvertdatetime(source, out, form1, form2);
    } else {
        fred value{};
        if (int16_t err = usingvalue(context, &a, text, vars, &value)) return err;
        if (a->id != atom_endofline) {
            disposfred(&value);
            return kErrExpectedEndOfLine;
        }
        CFStringRef identifier = nullptr;
        const int16_t err = fredtonewcfstring(&value, &identifier);
        disposfred(&value);
        if (err) return err;
        if (!identifier) return kErrBadParameter;
        CFLocaleRef locale = CFLocaleCreate(nullptr, identifier);
        CFRelease(identifier);
        if (!locale) return kErrBadParameter;
        convertinlocale(locale, source, out, form1, form2);
        CFRelease(locale);
    }
    if (getfredsize(out) == 0) putresultitem(kResultNotADate);
    return 0;
}

}  // namespace

int16_t comconvert(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (validhandle(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    // The source is converted from a copy of its own, so that reading it as a number never reaches back
    // into a variable.
    fred value{};
    int32_t used = 0;
    if (int16_t err = factor(context, atom + 1, text, vars, &used, &value)) {
        disposfred(&value);
        return err;
    }
    fred source{};
    newfred(&source, kFredOwner, kFredShortText, 0);
    fredtofred(&value, &source);
    disposfred(&value);
    if (getfredsize(&source) == 0) {
        disposfred(&source);
        putresultitem(kResultNotADate);
        return 0;
    }
    fred out{};
    textonewfred("", &out);
    const int16_t err = convert(context, atom + 1 + used, text, vars, &source, &out);
    disposfred(&source);
    if (err || getfredsize(&out) == 0) {
        disposfred(&out);
        return err;
    }
    ObjectDescriptor dest{};
    int32_t n = 0;
    // The source must already be a container: a variable that does not exist is not made here, and a
    // quoted source puts the answer into it.
    if (int16_t derr = destination(context, atom + 1, text, vars, &n, &dest, 0, 1)) {
        disposfred(&out);
        return derr;
    }
    const int16_t perr = pututil(&dest, &out, atom_into);
    if (perr == kErrReadOnly) {
        disposfred(&out);
        releasedest(&dest);
    }
    return perr;
}
