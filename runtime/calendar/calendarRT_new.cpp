// The alarm, task and recurrence clauses and the new command's calendar forms: new calendar, new event,
// new task and new alarm (see calendarRT.h).
#include "runtime/calendar/calendarRT.h"
#include "runtime/calendar/calendarRT_kit.h"

#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

namespace {

// CFRelease crashes on a null reference, and the optional fields of the zeroed requests are null
// until their clause is read. Going through this lets a clause release its old value without
// testing whether there was one.
void release(CFTypeRef object) {
    if (object) CFRelease(object);
}

// The two ways a statement can end. The clause loops test this before reading a clause word, so
// they stop at the end of the line or of the handler and never read past it.
bool ends(const Atom* a) {
    return a->id == atom_endofline || a->id == atom_endofhand;
}

// One operand as text bytes in the script's encoding.
int16_t operandtext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                    std::string* out) {
    // Only a factor is read, so a following "and" is left for the clause loops as a separator. The
    // handle belongs to this function once the conversion succeeds; its bytes are copied by
    // length, so a zero byte inside the text survives into the string.
    Handle h = nilhandle;
    if (int16_t err = readoperand(factor, context, atom, script, vars, count, fredtonewh, &h)) return err;
    out->assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DisposeHandle(h);
    return 0;
}

// Leaves *out untouched when the reading fails, so callers start it at 0 and look at the error
// before using it.
int16_t operandnumber(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                      int32_t* out) {
    return readoperand(factor, context, atom, script, vars, count, fredtolong, out);
}

int16_t operanddate(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                    CFDateRef* out) {
    // Whatever goes wrong, in the evaluator or in the conversion, the answer is the one error
    // kErrNotADate. On success the date belongs to the caller, who releases it.
    return readoperand(evaldate, context, atom, script, vars, count, fredtocfdate, out) ? kErrNotADate : 0;
}

int16_t operandbool(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                    uint8_t* out) {
    // Not done through readoperand because fredtobool writes a 16-bit flag while the request
    // fields are single bytes. The flag is narrowed to exactly 0 or 1, and a failed conversion
    // stores 0 along with its error.
    fred cell{};
    if (int16_t err = factor(context, atom, script, vars, count, &cell)) return err;
    int16_t flag = 0;
    const int16_t err = fredtobool(&cell, &flag);
    disposfred(&cell);
    *out = flag ? 1 : 0;
    return err;
}

// Names must fit on one line: a carriage return or a line feed anywhere in the text makes the
// callers answer kErrNameHasReturn.
bool hasreturn(const std::string& s) {
    return s.find('\r') != std::string::npos || s.find('\n') != std::string::npos;
}

// The bytes are copied into a new string that the caller owns. They are read as Mac Roman, so this
// is for text still in the script's encoding, not for UTF-8.
CFStringRef macromanstring(const std::string& s) {
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const uint8_t*>(s.data()), CFIndex(s.size()),
                                   kCFStringEncodingMacRoman, false);
}

// A URL text: no blanks or control characters and a scheme before ":".
bool validurl(const std::string& s) {
    // The first colon ends the scheme, so "mailto:a@b" has the scheme "mailto". Text with no
    // colon, or with nothing before it, is refused.
    const size_t colon = s.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; i++)
        if (!isalnum(uint8_t(s[i])) && s[i] != '+' && s[i] != '-' && s[i] != '.') return false;
    for (uint8_t c : s)
        if (c <= ' ' || c >= 0x7F || c == '"' || c == '<' || c == '>') return false;
    return true;
}

// The calendar of a clause, by uid or title, as a uid string.
int16_t clausecalendar(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                       CFStringRef* out) {
    // A clause given twice replaces the first calendar. The field is nulled at once because the
    // operand may still fail, and the request's disposal must not release the old string a second
    // time.
    release(*out);
    *out = nullptr;
    fred cell{};
    if (int16_t err = factor(context, atom, script, vars, count, &cell)) return err;
    // The check runs on the value before it is converted and disposed. A value that is already a
    // uid skips the lookup by name below.
    const bool uuid = validateuuidfred(&cell, 1) == 0;
    int16_t err = fredtonewcfstring(&cell, out);
    disposfred(&cell);
    if (err || uuid) return err;
    void** cal = caltable();
    // The slot gets the address of the string, so it can replace the title with a uid in place.
    // Its answer is not looked at, and with no slot the text stays as it was read: this function
    // reports reading and conversion errors only.
    if (cal && cal[kCalUUIDFromName]) reinterpret_cast<int16_t (*)(CFStringRef*)>(cal[kCalUUIDFromName])(out);
    return 0;
}

// Seconds since 2001 of a date.
double seconds(CFDateRef date) {
    // A missing date counts as 0, the start of 2001, so callers test their error before storing
    // the result.
    return date ? CFDateGetAbsoluteTime(date) : 0;
}

// Puts the new item's uid into the handler's "it". A cell that is not live and a failed conversion
// both answer kErrReadOnly, so a command can report an error after its item was already created.
int16_t setit(Handle vars, CFStringRef uid) {
    VarRecord it{};
    getitvars(vars, &it);
    if (!HandleIsLive(it.cell)) return kErrReadOnly;
    return CFStringtofred(uid, handfred(it.cell)) ? kErrReadOnly : 0;
}

// The end of a new calendar, event or task: the bundle's function of the slot called unless err, the
// new item's uid put into it, the request disposed.
template <class R> int16_t created(int16_t err, int slot, R* r, Handle vars, void (*dispose)(R*)) {
    // The caller's parse error comes in as err, so a request that was only partly read skips both
    // the slot and "it" but still reaches the disposal. Callers must not touch the request
    // afterwards. The uid has to be stored before the disposal, which releases the result.
    if (!err) err = callslot(slot, r);
    if (!err) err = setit(vars, r->result);
    dispose(r);
    return err;
}

// Pairs a word's atom with the number stored in a request. Tables searched with lookup must not
// use 0 as a number, since lookup answers 0 for a word it does not find.
struct WordNumber {
    int16_t atom;
    int16_t number;
};
// "last" is stored as -1, counting from the end of the month, so the week of the month is signed
// and a test for "found" must compare with 0, not with greater than 0.
constexpr WordNumber kOrdinals[] = {
    {atom_first, 1}, {atom_second, 2}, {atom_third, 3}, {atom_fourth, 4}, {atom_last, -1}};
// Days count from Sunday as 1 to Saturday as 7. The day list ends at its first 0, so no day may be
// numbered 0.
constexpr WordNumber kWeekdays[] = {{atom_sunday, 1},    {atom_monday, 2},   {atom_tuesday, 3},
                                    {atom_wednesday, 4}, {atom_thursday, 5}, {atom_friday, 6},
                                    {atom_saturday, 7}};
const char* const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                               "july",    "august",   "september", "october", "november", "december"};

int16_t lookup(const WordNumber* table, size_t n, int32_t id) {
    for (size_t i = 0; i < n; i++)
        if (table[i].atom == id) return table[i].number;
    return 0;
}

// The month a word spells (the month words have no atoms of their own: they are plain words), or 0.
int16_t monthofword(const Atom* a, const uint8_t* script) {
    // The length test keeps long tokens from being copied; the longest month name has 9 letters.
    // The atom gives only an offset and a length into the script, so the word is copied to get the
    // terminating zero strcasecmp needs.
    if (a->length <= 0 || a->length > 12) return 0;
    const std::string word(reinterpret_cast<const char*>(script + a->offset), size_t(a->length));
    for (int i = 0; i < 12; i++)
        if (strcasecmp(word.c_str(), kMonths[i]) == 0) return int16_t(i + 1);
    return 0;
}

// Adds to a list in which 0 marks a free place, so the value must not be 0. A duplicate is
// dropped, and so is a value that finds the list full: adding 2, 4, 2 to an empty list leaves 2,
// 4.
void addbyte(uint8_t* list, size_t size, uint8_t value) {
    for (size_t i = 0; i < size; i++) {
        if (list[i] == value) return;
        if (list[i] == 0) {
            list[i] = value;
            return;
        }
    }
}

// Words at which the day and month part of a recurrence is over. "until" and "repeat" are left
// unread here because evalrecurrence handles them after that part.
bool stopword(const Atom* a) {
    return ends(a) || a->id == atom_repeat || a->id == atom_until;
}

// A comma-separated list of numbers from 1 to max into the day list, written as operands joined by commas
// or as one text of items joined by commas; 209 for too many items or one out of range.
int16_t daynumbers(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count, int max,
                   RecurrenceRequest* request) {
    Atom* a = atom;
    int items = 0;
    for (;;) {
        int32_t used = 0;
        std::string text;
        if (int16_t err = operandtext(context, a, script, vars, &used, &text)) return err;
        a += used;
        // Splits one operand's text at its commas. The operands 2, 4 and the single text "2,4"
        // both end as the days 2 and 4.
        size_t from = 0;
        for (;;) {
            const size_t comma = text.find(',', from);
            const std::string item =
                text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            char* end = nullptr;
            const long n = strtol(item.c_str(), &end, 10);
            // Items are counted across all operands, and duplicates count too, so with max 7 an
            // eighth item is an error even if it repeats a day. The empty test is needed because
            // strtol leaves *end at the terminator for an empty item, as in "1,,3"; *end refuses
            // trailing characters, as in "3x".
            if (++items > max || item.empty() || *end || n < 1 || n > max) return kErrColourRange;
            addbyte(request->days, sizeof request->days, uint8_t(n));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        // A comma atom here is one between operands; commas inside a text were used up above.
        // Without one the list ends, and the next word stays unread for the caller.
        if (a->id != atom_comma) break;
        a++;
    }
    *count = int32_t(a - atom);
    return 0;
}

// An ordinal and a weekday ("first monday", the words after "the") as the week of the month and the
// day; kErrBadParameter for another word.
int16_t ordinalweekday(const Atom* a, RecurrenceRequest* request) {
    const int16_t week = lookup(kOrdinals, std::size(kOrdinals), a[0].id);
    if (!week) return kErrBadParameter;
    const int16_t day = lookup(kWeekdays, std::size(kWeekdays), a[1].id);
    if (!day) return kErrBadParameter;
    // Nothing is stored until both words are known. "first monday" gives week 1 and day 2, "last
    // friday" gives week -1 and day 6. The day goes straight into the first place, which relies on
    // the day list being empty.
    request->weekOfMonth = week;
    request->days[0] = uint8_t(day);
    return 0;
}

}  // namespace

// Reads an optional action (mail, dialog, sound, file or script) and then the trigger, a date or a
// distance from the item. The actions return directly on their errors because the path is not yet
// allocated; errors in the trigger go through the common exit that frees it.
int16_t evalalarm(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                  AlarmRequest* request) {
    Atom* a = atom;
    request->kind = int16_t(a->id);
    int32_t used = 0;
    int16_t err = 0;
    std::string text;
    switch (a->id) {
    case atom_send:
        if (a[1].id != atom_email) return kErrBadParameter;
        if (a[2].id != atom_to) return kErrChunkBadIndex;
        err = operandtext(context, a + 3, script, vars, &used, &text);
        if (err) return err;
        // The text is stored as a Pascal string: a length byte, then the characters. Anything
        // beyond 255 bytes is cut, since the length must fit in that byte.
        request->text[0] = uint8_t(std::min<size_t>(text.size(), 255));
        memcpy(request->text + 1, text.data(), request->text[0]);
        a += 3 + used;
        break;
    case atom_display:
        if (a[1].id != atom_dialog) return kErrBadParameter;
        a += 2;
        if (a->id == atom_with) {
            if (a[1].id != atom_sound) return kErrBadParameter;
            err = operandtext(context, a + 2, script, vars, &used, &text);
            if (err) return err;
            // The kind was set to "display" from the first word. A dialog with a sound becomes its
            // own kind, and the text then holds the sound's name.
            request->kind = atom_sound;
            request->text[0] = uint8_t(std::min<size_t>(text.size(), 255));
            memcpy(request->text + 1, text.data(), request->text[0]);
            a += 2 + used;
        }
        break;
    case atom_open:
    case atom_run:
        if (a[1].id != (a->id == atom_open ? atom_file : atom_script))
            return a->id == atom_open ? kErrExpectedFile : kErrBadParameter;
        err = operandtext(context, a + 2, script, vars, &used, &text);
        if (err) return err;
        // The path is a malloc copy owned by the request, so on success the caller has to free it,
        // as newcaldata does at its end.
        request->path = strdup(text.c_str());
        a += 2 + used;
        break;
    case atom_none:
        *count = 1;
        // "none" takes no trigger, so it returns before the trigger is read and consumes just its
        // own word.
        return 0;
    default:
        break;
    }
    // Either "on" with a date, kept as seconds since 2001, or a number, a unit and "before" or
    // "after". The date object is only needed for the conversion and is released on both outcomes.
    if (a->id == atom_on) {
        CFDateRef date = nullptr;
        err = operanddate(context, a + 1, script, vars, &used, &date);
        if (!err) request->absoluteTrigger = seconds(date);
        release(date);
        a += 1 + used;
    } else {
        int32_t n = 0;
        err = operandnumber(context, a, script, vars, &used, &n);
        if (!err) {
            a += used;
            const int32_t unit = a->id == atom_minute || a->id == atom_minutes ? 60
                                 : a->id == atom_hour || a->id == atom_hours   ? 3600
                                 : a->id == atom_day                           ? 86400
                                                                               : 0;
            const int direction = a[1].id == atom_after ? 1 : a[1].id == atom_before ? -1 : 0;
            if (!unit || !direction) err = kErrBadParameter;
            // Signed seconds from the item: 15 minutes before is -1 * 15 * 60 = -900. Starting the
            // product with a double keeps a large count of hours or days from overflowing 32 bits.
            request->relativeTrigger = double(direction) * n * unit;
            a += 2;
        }
    }
    if (err) {
        free(request->path);
        request->path = nullptr;
        return err;
    }
    *count = int32_t(a - atom);
    return 0;
}

// Reads the frequency, then the days or months that frequency allows, then an end by date or by
// count. The request must come in zeroed: a frequency of 0 is how the code tells that no word has
// matched yet, and the day and month lists use 0 for free places.
int16_t evalrecurrence(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                       RecurrenceRequest* request) {
    struct Frequency {
        int16_t word, frequency;
    };
    // Both tables lead to the same plural unit atoms, so "daily" and "every day" store the same
    // frequency and the later tests need to know one form only.
    static const Frequency kPlain[] = {{atom_daily, atom_days},
                                       {atom_weekly, atom_weeks},
                                       {atom_monthly, atom_months},
                                       {atom_yearly, atom_years}};
    static const Frequency kUnits[] = {
        {atom_day, atom_days}, {atom_week, atom_weeks}, {atom_month, atom_months}, {atom_year, atom_years}};
    Atom* a = atom;
    int32_t used = 0;
    int16_t err = 0;
    if (a->id == atom_none) {
        request->frequency = atom_none;
        *count = 1;
        return 0;
    }
    for (const Frequency& f : kPlain)
        if (a->id == f.word) request->frequency = f.frequency;
    if (request->frequency) {
        request->interval = 1;
        a++;
    } else if (a->id == atom_each || a->id == atom_every) {
        a++;
        // A unit directly after "every" or "each" means an interval of 1. If none matches, the
        // word must start a number, and the units are tried again after it.
        for (const Frequency& f : kUnits)
            if (a->id == f.word) request->frequency = f.frequency;
        if (request->frequency) {
            request->interval = 1;
            a++;
        } else {
            int32_t n = 0;
            if ((err = operandnumber(context, a, script, vars, &used, &n))) return err;
            a += used;
            for (const Frequency& f : kUnits)
                if (a->id == f.word) request->frequency = f.frequency;
            if (!request->frequency) return kErrBadParameter;
            request->interval = int16_t(n);
            a++;
        }
    } else {
        return kErrBadParameter;
    }
    // Each frequency has its own qualifiers. A daily one has none, so whatever follows it is left
    // unread for the caller.
    if (!stopword(a)) {
        if (request->frequency == atom_weeks) {
            if (a->id == atom_on) a++;
            // Days come as numbers after "day" or as weekday names. For the names, "and" is
            // optional between two days but may not end the list: "weekly on monday wednesday and
            // friday" stores 2, 4, 6.
            if (a->id == atom_day) {
                if ((err = daynumbers(context, a + 1, script, vars, &used, 7, request))) return err;
                a += 1 + used;
            } else {
                int stored = 0;
                while (!stopword(a) && stored < 7) {
                    const int16_t day = lookup(kWeekdays, std::size(kWeekdays), a->id);
                    if (!day) return kErrBadParameter;
                    addbyte(request->days, sizeof request->days, uint8_t(day));
                    stored++;
                    a++;
                    if (a->id == atom_and) {
                        a++;
                        if (stopword(a)) return kErrBadParameter;
                    }
                }
            }
        } else if (request->frequency == atom_months) {
            if (a->id == atom_on) {
                a++;
                if (a->id == atom_day) {
                    // Days of the month, from 1 to 31. The same list holds a weekday when an
                    // ordinal is given, so weekOfMonth, which is not 0 in that case, tells the two
                    // apart.
                    if ((err = daynumbers(context, a + 1, script, vars, &used, 31, request))) return err;
                    a += 1 + used;
                } else if (a->id == atom_the) {
                    if ((err = ordinalweekday(a + 1, request))) return err;
                    // Steps over "the", the ordinal and the weekday.
                    a += 3;
                } else {
                    a++;
                }
            }
        } else if (request->frequency == atom_years) {
            // A yearly clause with qualifiers must name months after "in"; the weekday before them
            // is optional. "yearly on the last friday in november" stores week -1, day 6 and month
            // 11.
            if (a->id == atom_on) {
                if (a[1].id != atom_the) return kErrGlobalWithoutThe;
                if ((err = ordinalweekday(a + 2, request))) return err;
                // Steps over "on", "the", the ordinal and the weekday, so that "in" is the next
                // word.
                a += 4;
            }
            if (a->id != atom_in) return kErrChunkNoOf;
            a++;
            while (!stopword(a)) {
                const int16_t month = monthofword(a, script);
                if (month) addbyte(request->months, sizeof request->months, uint8_t(month));
                a++;
                if (a->id == atom_and) {
                    a++;
                    if (stopword(a)) return kErrBadParameter;
                }
            }
        }
    }
    // The end is a date or a number of occurrences, not both: after one of them the other is not
    // looked for. With neither, endDate and count keep the 0 they came in with.
    if (a->id == atom_until) {
        CFDateRef date = nullptr;
        err = operanddate(context, a + 1, script, vars, &used, &date);
        if (!err) request->endDate = seconds(date);
        release(date);
        if (err) return err;
        a += 1 + used;
    } else if (a->id == atom_repeat) {
        int32_t n = 0;
        if ((err = operandnumber(context, a + 1, script, vars, &used, &n))) return err;
        request->count = n;
        a += 1 + used;
        // "times" is optional, so "repeat 10" and "repeat 10 times" both store a count of 10.
        if (a->id == atom_times) a++;
    }
    *count = int32_t(a - atom);
    return 0;
}

int16_t evaltask(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                 TaskRequest* r) {
    Atom* a = atom;
    int32_t used = 0;
    int16_t err = 0;
    std::string text;
    // Reads clauses in any order until the statement ends or one fails. Each clause word is one
    // atom and used counts its operand, so the step at the bottom lands on the next clause word.
    // Objects already read stay in the request on an error, for the caller to dispose.
    while (!err && !ends(a)) {
        const int32_t word = a->id;
        used = 0;
        switch (word) {
        case atom_and:
            // The separator is consumed here, and continue goes to the loop's test, skipping the
            // step at the bottom that would jump over the next clause word.
            a++;
            continue;
        case atom_calendar:
            err = clausecalendar(context, a + 1, script, vars, &used, &r->calendarUUID);
            break;
        case atom_alarm:
            err = evalalarm(context, a + 1, script, vars, &used, &r->alarm.alarm);
            break;
        case atom_completed:
            err = operandbool(context, a + 1, script, vars, &used, &r->completed);
            break;
        case atom_completeddate:
            // The old date is released and the field nulled before reading, because operanddate
            // writes into the field directly and may fail without setting it.
            release(r->completedDate);
            r->completedDate = nullptr;
            err = operanddate(context, a + 1, script, vars, &used, &r->completedDate);
            break;
        case atom_duedate:
            release(r->dueDate);
            r->dueDate = nullptr;
            err = operanddate(context, a + 1, script, vars, &used, &r->dueDate);
            break;
        case atom_name:
            err = operandtext(context, a + 1, script, vars, &used, &text);
            if (!err && hasreturn(text)) err = kErrNameHasReturn;
            if (!err) {
                release(r->title);
                r->title = macromanstring(text);
            }
            break;
        case atom_priority: {
            // Searched by hand and not with lookup, because "none" stands for 0, which lookup
            // answers for a missing word. The order must match kPriorityWords below, which uses
            // the same index.
            static const WordNumber kPriorities[] = {
                {atom_none, 0}, {atom_high, 1}, {atom_medium, 5}, {atom_low, 9}};
            int32_t n = 0;
            bool named = false;
            for (const WordNumber& p : kPriorities)
                if (a[1].id == p.atom) {
                    n = p.number;
                    named = true;
                    // The priority word is itself the operand: one atom, added to the clause word
                    // by the step at the bottom.
                    used = 1;
                }
            if (!named) {
                // A word that names nothing is its own text, and no priority.
                fred cell{};
                err = anyfact(context, a + 1, script, vars, &used, &cell);
                Handle h = nilhandle;
                if (!err) err = fredtonewh(&cell, &h);
                disposfred(&cell);
                if (!err) {
                    text.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
                    DisposeHandle(h);
                }
                // The operand's text: a priority word (as in quotes or a variable), else a whole number.
                static const char* const kPriorityWords[] = {"none", "high", "medium", "low"};
                for (size_t w = 0; !err && !named && w < std::size(kPriorityWords); w++)
                    if (strcasecmp(text.c_str(), kPriorityWords[w]) == 0) {
                        n = kPriorities[w].number;
                        named = true;
                    }
                if (!err && !named) {
                    char* end = nullptr;
                    const long v = strtol(text.c_str(), &end, 10);  // whole numbers only
                    if (text.empty() || *end) err = kErrColourRange;
                    // Numbers outside the range are pulled into it rather than refused: "12"
                    // becomes 9 and "-3" becomes 0, while "2.5" and an empty text are errors.
                    // Clamping comes before the narrowing to 32 bits, so a huge number cannot
                    // wrap.
                    n = int32_t(std::clamp(v, 0L, 9L));
                }
            }
            // The priority is kept as a byte, which the values 0 to 9 fit.
            r->priority = uint8_t(n);
            break;
        }
        case atom_url:
            err = operandtext(context, a + 1, script, vars, &used, &text);
            if (!err && !validurl(text)) err = kErrNotAURL;
            if (!err) {
                release(r->url);
                r->url = macromanstring(text);
            }
            break;
        default:
            err = kErrBadParameter;
            break;
        }
        a += 1 + used;
    }
    *count = int32_t(a - atom);
    return err;
}

// Each kind of item has its own branch. Calendar, event and task fill a request and finish in
// created; the alarm branch at the end handles its own objects and does not touch "it".
int16_t newcaldata(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    Atom* a = atom;
    int32_t used = 0;
    int16_t err = 0;
    std::string text;
    CFStringRef uid = nullptr;
    if (a->id == atom_calendar) {
        CalendarRequest r{};
        startrequest(&r);
        r.calendarType = atom_all;
        a++;
        // The "with" clauses are optional for a calendar; without them the request goes to the
        // bundle with no title, notes or colour. Events and tasks do require "with".
        if (a->id == atom_with) {
            a++;
            while (!err && !ends(a)) {
                used = 0;
                if (a->id == atom_and) {
                    a++;
                    continue;
                }
                const int32_t word = a->id;
                if (word != atom_name && word != atom_notes && word != atom_color) {
                    err = kErrBadParameter;
                    break;
                }
                err = operandtext(context, a + 1, script, vars, &used, &text);
                if (!err && word == atom_name) {
                    if (hasreturn(text)) err = kErrNameHasReturn;
                    release(r.title);
                    r.title = macromanstring(text);
                } else if (!err && word == atom_notes) {
                    // Notes may have several lines. The script's carriage returns become line
                    // feeds before the string is made.
                    for (char& c : text)
                        if (c == '\r') c = '\n';
                    release(r.notes);
                    r.notes = macromanstring(text);
                } else if (!err) {
                    unsigned short red, green, blue;
                    if (sscanf(text.c_str(), "%hu,%hu,%hu", &red, &green, &blue) != 3) err = kErrBadParameter;
                    r.red = red;
                    r.green = green;
                    r.blue = blue;
                    // Marks that a colour was given; otherwise black, which is 0,0,0, would look
                    // the same as no colour in the zeroed request.
                    r.flags |= 1;
                }
                a += 1 + used;
            }
        }
        return created(err, kCalCreateCalendar, &r, vars, disposcalendar);
    }
    if (a->id == atom_event) {
        if (a[1].id != atom_with) return kErrAnswerButtonsOnly;
        EventRequest r{};
        startrequest(&r);
        a += 2;
        while (!err && !ends(a)) {
            used = 0;
            switch (a->id) {
            case atom_and:
                a++;
                continue;
            case atom_calendar:
                err = clausecalendar(context, a + 1, script, vars, &used, &r.calendarUUID);
                break;
            case atom_name:
            case atom_location:
                err = operandtext(context, a + 1, script, vars, &used, &text);
                if (!err && a->id == atom_name && hasreturn(text)) err = kErrNameHasReturn;
                // Only a location can still hold a return here, since a name with one has just
                // been refused. Its returns become line feeds.
                for (char& c : text)
                    if (c == '\r') c = '\n';
                if (!err) {
                    CFStringRef& slot = a->id == atom_name ? r.title : r.location;
                    release(slot);
                    slot = macromanstring(text);
                }
                break;
            case atom_url:
                err = operandtext(context, a + 1, script, vars, &used, &text);
                if (!err && !validurl(text)) err = kErrNotAURL;
                if (!err) {
                    release(r.url);
                    r.url = macromanstring(text);
                }
                break;
            case atom_isallday:
                err = operandbool(context, a + 1, script, vars, &used, &r.isAllDay);
                break;
            case atom_startdate:
            case atom_enddate: {
                // A reference to the chosen field, so that both dates share the release, the
                // nulling and the reading.
                CalDateRef& slot = a->id == atom_startdate ? r.startDate : r.endDate;
                release(slot);
                slot = nullptr;
                err = operanddate(context, a + 1, script, vars, &used, &slot);
                break;
            }
            case atom_alarm:
                err = evalalarm(context, a + 1, script, vars, &used, &r.alarm.alarm);
                break;
            case atom_recurrence:
                err = evalrecurrence(context, a + 1, script, vars, &used, &r.recurrence);
                break;
            default:
                err = kErrBadParameter;
                break;
            }
            a += 1 + used;
        }
        // Checked after the loop because the clauses may come in any order; the calendar can be
        // the last one.
        if (!err && !r.calendarUUID) err = kErrNoCalendarGiven;
        if (!err && (!r.startDate || !r.endDate)) {
            // Today from 00:00:00 to 23:59:59 stands in for the dates not given.
            time_t now = time(nullptr);
            struct tm tm;
            localtime_r(&now, &tm);
            tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
            // -1 makes mktime work out for itself whether daylight saving applies. It is set again
            // for the end of the day, since mktime fills in the field and the clocks may change
            // between the two times.
            tm.tm_isdst = -1;
            // mktime counts from 1970 and CFDate from 2001; 978307200 is the number of seconds
            // between the two.
            const double midnight = double(mktime(&tm)) - 978307200.0;
            if (!r.startDate) r.startDate = CFDateCreate(nullptr, midnight);
            tm.tm_hour = 23;
            tm.tm_min = tm.tm_sec = 59;
            tm.tm_isdst = -1;
            if (!r.endDate) r.endDate = CFDateCreate(nullptr, double(mktime(&tm)) - 978307200.0);
        }
        return created(err, kCalCreateEvent, &r, vars, disposevent);
    }
    if (a->id == atom_task) {
        if (a[1].id != atom_with) return kErrAnswerButtonsOnly;
        TaskRequest r{};
        startrequest(&r);
        err = evaltask(context, a + 2, script, vars, &used, &r);
        if (!err && !r.calendarUUID) err = kErrNoCalendarGiven;
        // The consumed count is not needed, because evaltask succeeds only at the end of the
        // statement. An error still passes through created, which disposes what was read.
        return created(err, kCalCreateTask, &r, vars, dispostask);
    }
    // new alarm for (event | task | all events | future events) ["with" "uuid"] uid [occurring] clause
    if (a->id != atom_alarm) return kErrBadParameter;
    if (a[1].id != atom_for) return kErrExpectedFor;
    a += 2;
    int16_t span = 0;
    bool task = false;
    if (a->id == atom_all || a->id == atom_future) {
        if (a[1].id != atom_events) return kErrBadParameter;
        // 0 for a single event or task, 1 for the future events, 2 for all of them.
        span = a->id == atom_all ? 2 : 1;
        a += 2;
    } else if (a->id == atom_event || a->id == atom_task) {
        task = a->id == atom_task;
        a++;
    } else {
        return kErrBadParameter;
    }
    if (a->id == atom_with && a[1].id == atom_uid) a += 2;
    // Can return directly because nothing has been created yet. From here on errors are kept in
    // err, so that every path reaches the releases at the end.
    if ((err = operandtext(context, a, script, vars, &used, &text))) return err;
    uid = macromanstring(text);
    a += used;
    CFDateRef occurrence = nullptr;
    // An "on" straight after the uid belongs to the occurrence, not to the alarm's trigger. A
    // trigger by date therefore needs its own "on" after the occurrence's date. Tasks have no
    // occurrences, so for them "on" goes to the alarm clause.
    if (!task && (a->id == atom_occurring || a->id == atom_on)) {
        if (a->id == atom_occurring) a++;
        if (a->id == atom_on) {
            a++;
            if (a->id == atom_on) err = kErrBadParameter;
        }
        if (!err) err = operanddate(context, a, script, vars, &used, &occurrence);
        a += used;
    }
    AlarmRequestWithSpan request{};
    request.span = span;
    if (!err) err = evalalarm(context, a, script, vars, &used, &request.alarm);
    void** cal = caltable();
    if (!err && (!cal || !cal[kCalSetEventAlarm])) err = kErrNotBuiltYet;
    if (!err && task)
        err = reinterpret_cast<int16_t (*)(CFStringRef, int16_t, AlarmRequestWithSpan*)>(
            cal[kCalSetTaskAlarm])(uid, 0, &request);
    else if (!err)
        err = reinterpret_cast<int16_t (*)(CFStringRef, CFDateRef, int16_t, AlarmRequestWithSpan*)>(
            cal[kCalSetEventAlarm])(uid, occurrence, 0, &request);
    // The request is a local that no dispose function sees, so its path is freed here. After a
    // failed clause evalalarm has already set it to null, which free accepts.
    free(request.alarm.path);
    release(occurrence);
    release(uid);
    return err;
}
