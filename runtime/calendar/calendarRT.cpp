// The calendar, event and task functions (see calendarRT.h).
#include "runtime/calendar/calendarRT.h"
#include "runtime/calendar/calendarRT_kit.h"

#include "platform/calendar/CalendarStore.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/propRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstring>
#include <span>

namespace {

struct FieldWord {
    int16_t atom;
    uint8_t code;
};

constexpr FieldWord kCalendarWords[] = {
    {atom_name, kFieldTitle},
    {atom_uid, kFieldUID},
    {atom_type, kFieldType},
    {atom_color, kFieldColor},
    {atom_cantmodify, kFieldCantModify},
    {atom_notes, kFieldNotes},
};

// The fields events and tasks both have, then each one's own.
constexpr FieldWord kItemWords[] = {
    {atom_name, kFieldTitle},          {atom_uid, kFieldUID},      {atom_calendar, kFieldCalendar},
    {atom_datestamp, kFieldDateStamp}, {atom_url, kFieldURL},      {atom_notes, kFieldItemNotes},
    {atom_hasalarm, kFieldHasAlarm},   {atom_alarm, kFieldAlarms}, {atom_alarms, kFieldAlarms},
};

constexpr FieldWord kEventWords[] = {
    {atom_attendees, kFieldAttendees},
    {atom_isallday, kFieldIsAllDay},
    {atom_isdetached, kFieldIsDetached},
    {atom_isrecurring, kFieldIsRecurring},
    {atom_location, kFieldLocation},
    {atom_recurrence, kFieldRecurrence},
    {atom_startdate, kFieldStartDate},
    {atom_enddate, kFieldEndDate},
    {atom_occurrencedate, kFieldOccurrenceDate},
};

constexpr FieldWord kTaskWords[] = {
    {atom_duedate, kFieldDueDate},
    {atom_priority, kFieldPriority},
    {atom_completed, kFieldCompleted},
    {atom_completeddate, kFieldCompletedDate},
};

// A field list up to the closing parenthesis, each word looked up in `words`, then in `more`.
int16_t readfields(const Atom* atom, int32_t* count, uint8_t* fields, int size,
                   std::span<const FieldWord> words, std::span<const FieldWord> more = {}) {
    memset(fields, 0, size_t(size));
    *count = 0;
    const Atom* a = atom;
    if (a->id == atom_rightparn) {
        fields[0] = kFieldTitle;
        return 0;
    }
    int n = 0;
    for (;;) {
        if (a->id == atom_comma) {
            a++;
            if (a->id == atom_rightparn) return kErrNoExpression;
        }
        uint8_t code = 0;
        for (std::span<const FieldWord> table : {words, more})
            for (const FieldWord& w : table)
                if (w.atom == a->id) code = w.code;
        if (!code || n >= size || memchr(fields, code, size_t(n))) return kErrNoExpression;
        fields[n++] = code;
        a++;
        *count = int32_t(a - atom);
        if (a->id == atom_rightparn) return 0;
    }
}

void release(CFTypeRef object) {
    if (object) CFRelease(object);
}

uint8_t itemdelimiter() {
    return uint8_t(mainglobals.valuecore.itemdelimiter);
}
uint8_t linedelimiter() {
    return uint8_t(mainglobals.valuecore.linedelimiter);
}

// The calendar a script names, by uid or title, as a uid string (the caller releases it); 238 when it
// is neither. The name is a whole expression, or with `operand` one operand.
int16_t calendaruid(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                    CFStringRef* out, bool operand = false) {
    *out = nullptr;
    fred cell{};
    const int16_t given = operand ? factor(context, atom, script, vars, count, &cell)
                                  : expression(context, atom, script, vars, count, &cell);
    if (given) return given;
    const bool uuid = validateuuidfred(&cell, 1) == 0;
    int16_t err = fredtonewcfstring(&cell, out);
    disposfred(&cell);
    if (err) return err;
    if (uuid) return 0;
    void** cal = caltable();
    if (!cal || !cal[kCalUUIDFromName]) return kErrNotBuiltYet;
    if (reinterpret_cast<int16_t (*)(CFStringRef*)>(cal[kCalUUIDFromName])(out) == 1) return 0;
    release(*out);
    *out = nullptr;
    return kErrNotAUUID;
}

// An operand as a text string (the caller releases it).
int16_t textarg(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                CFStringRef* out) {
    return readoperand(expression, context, atom, script, vars, count, fredtonewcfstring, out);
}

// A date operand as a date (the caller releases it); with `endofday`, a date without a time stands for
// 23:59:59 of its day.
int16_t datearg(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                CFDateRef* out, bool endofday = false) {
    return readoperand(evaldate, context, atom, script, vars, count,
                       endofday ? fredtocinderellatime : fredtocfdate, out);
}

// The occurring phrase: "occurring" date, "on" date or "occurring" "on" date. *found false when the atom
// starts none; 2 for "on" "on".
int16_t occurring(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                  CFDateRef* date, bool* found) {
    Atom* a = atom;
    *found = false;
    if (a->id == atom_occurring) a++;
    if (a->id == atom_on) {
        a++;
        if (a->id == atom_on) return kErrBadParameter;
    }
    if (a == atom) return 0;
    *found = true;
    int32_t used = 0;
    const int16_t err = datearg(context, a, script, vars, &used, date);
    *count = int32_t(a + used - atom);
    return err;
}

// The calendar phrase: an optional "of" or "in", then "all" "calendars" or "calendar" expression.
int16_t calendarphrase(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                       CFStringRef* uid, bool* found) {
    Atom* a = atom;
    *found = false;
    *uid = nullptr;
    if (a->id == atom_of && (a[1].id == atom_all || a[1].id == atom_calendar)) a++;
    if (a->id == atom_all && a[1].id == atom_calendars) {
        *found = true;
        *count = int32_t(a + 2 - atom);
        return 0;
    }
    if (a->id != atom_calendar) return 0;
    *found = true;
    int32_t used = 0;
    const int16_t err = calendaruid(context, a + 1, script, vars, &used, uid);
    *count = int32_t(a + 1 + used - atom);
    return err;
}

bool calendarobject(int32_t id) {
    return id == atom_calendar || id == atom_event || id == atom_task;
}

bool ends(const Atom* a) {
    return a->id == atom_endofline || a->id == atom_endofhand;
}

// The bundle function of a slot of the `cal` table, or nullptr while the bundle has none.
template <class F> F calfunction(int slot) {
    void** cal = caltable();
    return cal && cal[slot] ? reinterpret_cast<F>(cal[slot]) : nullptr;
}

// An object of a calendar property, the delete command and the like: the object word, then "with"
// "uuid" (skipped), one operand giving the object, and for an event the occurring phrase. A calendar is
// named by uid or title; a task's uid must be a UUID when `checktask` (else 238); an event's is taken as
// it is. *count covers the phrase from the object word; the caller releases *uid and *occurrence.
int16_t itemphrase(HierSlot* context, Atom* word, const uint8_t* script, Handle vars, bool checktask,
                   int32_t* count, CFStringRef* uid, CFDateRef* occurrence, bool* occurs) {
    Atom* a = word + 1;
    *occurs = false;
    if (a->id == atom_with && a[1].id == atom_uid) a += 2;
    int32_t used = 0;
    int16_t err = 0;
    if (word->id == atom_calendar) {
        err = calendaruid(context, a, script, vars, &used, uid, true);
    } else {
        fred cell{};
        err = factor(context, a, script, vars, &used, &cell);
        if (!err && checktask && word->id == atom_task && validateuuidfred(&cell, 1)) err = kErrNotAUUID;
        if (!err) err = fredtonewcfstring(&cell, uid);
        disposfred(&cell);
    }
    a += used;
    if (!err && word->id == atom_event) {
        err = occurring(context, a, script, vars, &used, occurrence, occurs);
        if (*occurs) a += used;
    }
    *count = int32_t(a - word);
    return err;
}

// A one-character text of a delimiter byte.
CFStringRef delimitertext(uint8_t byte) {
    return CFStringCreateWithBytes(nullptr, &byte, 1, kCFStringEncodingMacRoman, false);
}

int16_t answer(int16_t err, CFStringRef result, fred* value) {
    if (!err) err = cfstrtonewfred(result, value);
    return err;
}

}  // namespace

int16_t calendarfields(const Atom* atom, int32_t* count, uint8_t* fields) {
    return readfields(atom, count, fields, kCalendarFieldCount, kCalendarWords);
}
int16_t eventfields(const Atom* atom, int32_t* count, uint8_t* fields) {
    return readfields(atom, count, fields, kEventFieldCount, kItemWords, kEventWords);
}
int16_t taskfields(const Atom* atom, int32_t* count, uint8_t* fields) {
    return readfields(atom, count, fields, kTaskFieldCount, kItemWords, kTaskWords);
}

void disposcalendar(CalendarRequest* r) {
    for (CFTypeRef o : {CFTypeRef(r->result), CFTypeRef(r->title), CFTypeRef(r->calendarUUID), r->reserved16,
                        CFTypeRef(r->notes)})
        release(o);
    memset(static_cast<void*>(r), 0, sizeof *r);
}

void disposevent(EventRequest* r) {
    for (CFTypeRef o : {CFTypeRef(r->result), CFTypeRef(r->title), CFTypeRef(r->calendarUUID),
                        CFTypeRef(r->itemUUID), r->reserved20, CFTypeRef(r->url), r->reserved28[0],
                        r->reserved28[1], r->reserved28[2], CFTypeRef(r->location), r->reserved44,
                        CFTypeRef(r->startDate), CFTypeRef(r->endDate), CFTypeRef(r->occurrenceDate)})
        release(o);
    free(r->alarm.alarm.path);
    memset(static_cast<void*>(r), 0, sizeof *r);
}

void dispostask(TaskRequest* r) {
    for (CFTypeRef o :
         {CFTypeRef(r->result), CFTypeRef(r->title), CFTypeRef(r->calendarUUID), CFTypeRef(r->itemUUID),
          r->reserved20, CFTypeRef(r->url), r->reserved28[0], r->reserved28[1], r->reserved28[2],
          CFTypeRef(r->dueDate), CFTypeRef(r->completedDate)})
        release(o);
    free(r->alarm.alarm.path);
    memset(static_cast<void*>(r), 0, sizeof *r);
}

namespace {

// A listing's end: the bundle's function of the slot called unless err, its answer the value, the
// request disposed.
template <class R> int16_t listing(int16_t err, int slot, R* r, fred* value, void (*dispose)(R*)) {
    if (!err) err = callslot(slot, r);
    err = answer(err, r->result, value);
    dispose(r);
    return err;
}

// The end of a listing's parentheses: an optional comma and field list (read by `read`), then the
// closing parenthesis; *at moves past them.
int16_t closefields(Atom** at, int16_t (*read)(const Atom*, int32_t*, uint8_t*), uint8_t* fields) {
    Atom* a = *at;
    int16_t err = 0;
    if (a->id == atom_comma) a++;
    if (a->id != atom_rightparn) {
        int32_t used = 0;
        err = read(a, &used, fields);
        a += used;
    }
    if (!err && a->id != atom_rightparn) err = kErrNoCloseParen;
    if (!err) a++;
    *at = a;
    return err;
}

}  // namespace

// calendar(s): "calendars()", "calendars(" type [, fields] ")", "calendar(" ["with"] "uuid" expr [, fields]
// ")", and with "the": "the calendars", "the calendars of type" word, "the calendar(s) with uuid" expr.
int16_t funcalendars(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                     fred* value) {
    static const int16_t kTypes[] = {atom_all,      atom_local, atom_birthday,    atom_distributed,
                                     atom_exchange, atom_imap,  atom_subscription};
    CalendarRequest r{};
    startrequest(&r);
    r.calendarType = atom_all;
    const bool the = atom->id == atom_the;
    Atom* a = atom + (the ? 2 : 1);
    int16_t err = 0;
    int slot = kCalGetCalendars;
    if (!the && a->id != atom_leftparn) return kErrNoOpenParen;
    if (!the) a++;
    if (a->id == atom_with && a[1].id == atom_uid) a++;
    // "the calendar" of anything else is the calendar property of an event or task.
    if (the && atom[1].id == atom_calendar && a->id != atom_uid)
        return propcalendarphrase(context, atom, script, vars, count, value);
    if (a->id == atom_uid) {
        int32_t used = 0;
        fred cell{};
        err = expression(context, a + 1, script, vars, &used, &cell);
        if (!err) err = validateuuidfred(&cell, 1);
        if (!err) err = fredtonewcfstring(&cell, &r.calendarUUID);
        disposfred(&cell);
        a += 1 + used;
        slot = kCalGetCalendarWithUUID;
    } else if (!the && atom[1 + 0].id == atom_leftparn && atom->id == atom_calendar) {
        err = kErrBadParameter;
    } else if (the) {
        if (a->id == atom_of && a[1].id == atom_type) {
            a += 2;
            bool known = false;
            for (int16_t t : kTypes) known |= a->id == t;
            if (!known) err = kErrNoExpression;
            r.calendarType = int16_t(a->id);
            a++;
        }
    } else if (a->id != atom_rightparn) {
        bool known = false;
        for (int16_t t : kTypes) known |= a->id == t;
        if (!known) err = kErrNoExpression;
        r.calendarType = int16_t(a->id);
        a++;
    }
    if (!err && !the) {
        if (a->id == atom_comma) {
            int32_t used = 0;
            err = calendarfields(a + 1, &used, r.fields);
            a += 1 + used;
        }
        if (!err && a->id != atom_rightparn) err = kErrNoCloseParen;
        if (!err) a++;
    }
    *count = int32_t(a - atom);
    return listing(err, slot, &r, value, disposcalendar);
}

// event(s): "events(" ["with"] "uuid" expr [occurring] [, fields] ")", "events(" [calendar phrase] [,]
// [fields | occurring [fields] | "from" date "to" date [fields]] ")", and the same with "the" and no
// field list.
int16_t funevents(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                  fred* value) {
    EventRequest r{};
    startrequest(&r);
    const bool the = atom->id == atom_the;
    Atom* a = atom + (the ? 2 : 1);
    if (!the && a->id != atom_leftparn) return kErrNoOpenParen;
    if (!the) a++;
    int16_t err = 0;
    int slot = kCalGetEvents;
    int32_t used = 0;
    bool found = false;
    if (a->id == atom_with && a[1].id == atom_uid) a++;
    if (a->id == atom_uid) {
        slot = kCalGetEventsWithUUID;
        err = textarg(context, a + 1, script, vars, &used, &r.itemUUID);
        a += 1 + used;
        if (!err) err = occurring(context, a, script, vars, &used, &r.occurrenceDate, &found);
        if (found) a += used;
    } else {
        err = calendarphrase(context, a, script, vars, &used, &r.calendarUUID, &found);
        if (found) a += used;
        if (!err && !the && a->id == atom_comma) a++;
        Atom* phrase = a;
        if (!err) err = occurring(context, a, script, vars, &used, &r.startDate, &found);
        if (!err && found) {
            // The events of that day, or of that instant when the date has a time.
            a += used;
            slot = kCalGetEventsInDateRange;
            Atom* d = phrase + (phrase->id == atom_occurring ? 1 : 0);
            if (d->id == atom_on) d++;
            int32_t dateused = 0;
            err = datearg(context, d, script, vars, &dateused, &r.endDate, true);
        } else if (!err && a->id == atom_from) {
            slot = kCalGetEventsInDateRange;
            err = datearg(context, a + 1, script, vars, &used, &r.startDate);
            a += 1 + used;
            if (!err && a->id != atom_to) err = kErrChunkBadIndex;
            if (!err) err = datearg(context, a + 1, script, vars, &used, &r.endDate, true);
            if (!err) a += 1 + used;
        }
    }
    if (!err && !the) err = closefields(&a, eventfields, r.fields);
    *count = int32_t(a - atom);
    return listing(err, slot, &r, value, disposevent);
}

// task(s), toDo(s), complete, incomplete: "tasks()", "tasks(" ["with"] "uuid" expr [, fields] ")",
// "tasks(" [calendar phrase] [, (incomplete | complete | due by|on|before date | completed since date |
// fields)] ")", and with "the": "the complete tasks", "the incomplete tasks", "the tasks" [calendar phrase]
// [due ... | completed since ...].
int16_t funtasks(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                 fred* value) {
    const bool the = atom->id == atom_the;
    Atom* a = atom + 1;
    TaskRequest r{};
    startrequest(&r);
    int16_t err = 0;
    int slot = kCalGetTasks;
    int32_t used = 0;
    bool found = false;
    if (the) {
        if (a->id == atom_complete || a->id == atom_incomplete) {
            slot = a->id == atom_complete ? kCalGetTasksCompletedSince : kCalGetUncompletedTasks;
            if (a[1].id != atom_tasks) return kErrBadParameter;
            a += 2;
        } else {
            const bool one = a->id == atom_task;
            a++;
            if (a->id == atom_with && a[1].id == atom_uid) a++;
            if (a->id == atom_uid) {
                slot = kCalGetTaskWithUUID;
                err = textarg(context, a + 1, script, vars, &used, &r.itemUUID);
                a += 1 + used;
            } else if (one) {
                return kErrBadParameter;
            }
        }
    } else {
        a++;
        if (a[-1].id != atom_leftparn) return kErrNoOpenParen;
        if (a->id == atom_comma) return kErrBadParameter;
        if (a->id == atom_with && a[1].id == atom_uid) a++;
        if (a->id == atom_uid) {
            slot = kCalGetTaskWithUUID;
            err = textarg(context, a + 1, script, vars, &used, &r.itemUUID);
            a += 1 + used;
        }
    }
    if (!err && slot != kCalGetTaskWithUUID) {
        err = calendarphrase(context, a, script, vars, &used, &r.calendarUUID, &found);
        if (found) a += used;
        if (!err && !the && a->id == atom_comma) a++;
        if (!err && !the && (a->id == atom_incomplete || a->id == atom_complete)) {
            slot = a->id == atom_complete ? kCalGetTasksCompletedSince : kCalGetUncompletedTasks;
            a++;
            if (a->id != atom_comma && a->id != atom_rightparn) err = kErrNoCloseParen;
        } else if (!err && a->id == atom_due &&
                   (a[1].id == atom_by || a[1].id == atom_on || a[1].id == atom_before)) {
            slot = a[1].id == atom_by   ? kCalGetUncompletedTasksDueBy
                   : a[1].id == atom_on ? kCalGetUncompletedTasksDueOn
                                        : kCalGetUncompletedTasksDueBefore;
            err = datearg(context, a + 2, script, vars, &used, &r.dueDate);
            a += 2 + used;
        } else if (!err && a->id == atom_completed && a[1].id == atom_since) {
            slot = kCalGetTasksCompletedSince;
            err = datearg(context, a + 2, script, vars, &used, &r.completedDate);
            a += 2 + used;
        }
    }
    if (!err && slot == kCalGetTasksCompletedSince && !r.completedDate)
        r.completedDate = CFDateCreate(nullptr, -63113904000.0);  // 1 January of the year 1: every one
    if (!err && !the) err = closefields(&a, taskfields, r.fields);
    *count = int32_t(a - atom);
    return listing(err, slot, &r, value, dispostask);
}

// ---- the calendar properties ----

// "[the] P of|in (calendar | event | task) [with uuid] operand [occurring phrase]": the bundle's text of
// the property. Another object word gives an empty value.
int16_t propcalendar(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                     fred* value) {
    Atom* a = atom->id == atom_the ? atom + 1 : atom;
    const int32_t prop = a->id;
    if (a[1].id != atom_of && a[1].id != atom_in) return kErrChunkNoOf;
    Atom* word = a + 2;
    *count = int32_t(word + 1 - atom);
    if (!calendarobject(word->id)) return 0;
    CFStringRef uid = nullptr, text = nullptr, item = nullptr, line = nullptr;
    CFDateRef occurrence = nullptr;
    bool occurs = false;
    int32_t used = 0;
    int16_t err = itemphrase(context, word, script, vars, false, &used, &uid, &occurrence, &occurs);
    *count = int32_t(word + used - atom);
    if (!err && word->id != atom_calendar) {
        item = delimitertext(itemdelimiter());
        line = delimitertext(linedelimiter());
        if (!item || !line) err = kErrNotConvertible;
    }
    if (!err && word->id == atom_calendar) {
        const auto get =
            calfunction<int16_t (*)(CFStringRef, int32_t, CFStringRef*)>(kCalGetCalendarProperty);
        err = get ? get(uid, prop, &text) : kErrNotBuiltYet;
    } else if (!err && word->id == atom_event) {
        const auto get =
            calfunction<int16_t (*)(CFStringRef, CFDateRef, int32_t, CFStringRef, CFStringRef, CFStringRef*)>(
                kCalGetEventProperty);
        err = get ? get(uid, occurrence, prop, item, line, &text) : kErrNotBuiltYet;
    } else if (!err) {
        const auto get =
            calfunction<int16_t (*)(CFStringRef, int32_t, CFStringRef, CFStringRef, CFStringRef*)>(
                kCalGetTaskProperty);
        err = get ? get(uid, prop, item, line, &text) : kErrNotBuiltYet;
    }
    err = answer(err, text, value);
    for (CFTypeRef o :
         {CFTypeRef(uid), CFTypeRef(text), CFTypeRef(item), CFTypeRef(line), CFTypeRef(occurrence)})
        release(o);
    return err;
}

// "set [the] P of (calendar | event | task) ... to value", "set [the] alarm [n] of|for (event | task | all
// events | future events) ... to alarm clause", "set [the] recurrence of (event | all events | future
// events) ... to recurrence clause".
int16_t setcalendar(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t prop) {
    Atom* a = atom->id == atom_the ? atom + 1 : atom;
    if (a->id != prop) return kErrBadParameter;
    a++;
    int16_t span = 0;
    int32_t number = 0, used = 0;
    int32_t kind = 0;
    if (prop == atom_alarm) {
        if (a->id == atom_of || a->id == atom_for) {
            a++;
        } else {
            fred cell{};
            int16_t err = factor(context, a, script, vars, &used, &cell);
            if (!err) err = fredtolong(&cell, &number);
            disposfred(&cell);
            if (err) return err;
            a += used;
            if (a->id != atom_of) return kErrChunkNoOf;
            a++;
        }
        if (a->id == atom_all || a->id == atom_future) {
            if (a[1].id != atom_events) return kErrBadParameter;
            span = a->id == atom_all ? kCalAllEvents : kCalFutureEvents;
            a++;
            kind = atom_event;
        } else if (a->id == atom_event || a->id == atom_task) {
            kind = a->id;
        } else {
            return kErrAlarmOfItem;
        }
    } else if (prop == atom_recurrence) {
        if (a->id != atom_of) return kErrChunkNoOf;
        a++;
        if ((a->id == atom_all || a->id == atom_future) && a[1].id == atom_events) {
            span = a->id == atom_all ? kCalAllEvents : kCalFutureEvents;
            a++;
        } else if (a->id != atom_event) {
            return kErrRecurrenceOfEvent;
        }
        kind = atom_event;
    } else {
        if (a->id == atom_of) a++;
        if (!calendarobject(a->id)) return kErrBadParameter;
        kind = a->id;
    }
    // `a` is at the object word ("events" of the two spans): its phrase follows.
    Atom object = *a;
    object.id = int16_t(kind);
    CFStringRef uid = nullptr, text = nullptr;
    CFDateRef occurrence = nullptr;
    bool occurs = false;
    AlarmRequestWithSpan alarm{};
    RecurrenceRequest rule{};
    int16_t err = 0;
    {
        // The phrase reader starts at an object word; the span's "events" stands for "event".
        const Atom saved = *a;
        *a = object;
        err = itemphrase(context, a, script, vars, true, &used, &uid, &occurrence, &occurs);
        *a = saved;
    }
    a += used;
    if (!err && occurs && (prop == atom_recurrence || span == kCalAllEvents)) err = kErrOccurrenceHere;
    if (!err && a->id != atom_to) err = kErrChunkBadIndex;
    if (!err) a++;
    if (!err && prop == atom_alarm) {
        alarm.span = span;
        err = evalalarm(context, a, script, vars, &used, &alarm.alarm);
    } else if (!err && prop == atom_recurrence) {
        err = evalrecurrence(context, a, script, vars, &used, &rule);
    } else if (!err) {
        fred cell{};
        err = expression(context, a, script, vars, &used, &cell);
        Handle h = nilhandle;
        if (!err) err = fredtonewh(&cell, &h);
        disposfred(&cell);
        if (!err) {
            uint8_t* bytes = HandlePtr(h);
            const int32_t size = GetHandleSize(h);
            for (int32_t i = 0; i < size; i++)
                if (bytes[i] == '\r') bytes[i] = '\n';
            text = CFStringCreateWithBytes(nullptr, bytes, size, kCFStringEncodingMacRoman, false);
            DisposeHandle(h);
            if (!text) err = kErrNotConvertible;
        }
    }
    if (!err) a += used;
    if (!err && !ends(a)) err = kErrExpectedEndOfLine;
    if (!err && prop == atom_alarm && kind == atom_task) {
        const auto set =
            calfunction<int16_t (*)(CFStringRef, int16_t, AlarmRequestWithSpan*)>(kCalSetTaskAlarm);
        err = set ? set(uid, int16_t(number), &alarm) : kErrNotBuiltYet;
    } else if (!err && prop == atom_alarm) {
        const auto set = calfunction<int16_t (*)(CFStringRef, CFDateRef, int16_t, AlarmRequestWithSpan*)>(
            kCalSetEventAlarm);
        err = set ? set(uid, occurrence, int16_t(number), &alarm) : kErrNotBuiltYet;
    } else if (!err && prop == atom_recurrence) {
        const auto set = calfunction<int16_t (*)(CFStringRef, RecurrenceRequest*)>(kCalSetEventRecurrence);
        err = set ? set(uid, &rule) : kErrNotBuiltYet;
    } else if (!err && kind == atom_event) {
        const auto set = calfunction<int16_t (*)(CFStringRef, CFDateRef, int16_t, int32_t, CFStringRef)>(
            kCalSetEventProperty);
        err = set ? set(uid, occurrence, kCalThisEvent, prop, text) : kErrNotBuiltYet;
    } else if (!err) {
        const auto set = calfunction<int16_t (*)(CFStringRef, int32_t, CFStringRef)>(
            kind == atom_calendar ? kCalSetCalendarProperty : kCalSetTaskProperty);
        err = set ? set(uid, prop, text) : kErrNotBuiltYet;
    }
    free(alarm.alarm.path);
    for (CFTypeRef o : {CFTypeRef(uid), CFTypeRef(text), CFTypeRef(occurrence)}) release(o);
    return err;
}

// ---- the delete command's calendar forms ----

namespace {

// The occurrence clause of the delete forms: "occurring" or "starting", then "on" and a date. *found
// false when the atom starts none; 158 without "on", 87 for a date that cannot be read.
int16_t deleteoccurrence(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                         CFDateRef* date, bool* found) {
    *found = false;
    *count = 0;
    if (atom->id != atom_occurring && atom->id != atom_starting) return 0;
    *found = true;
    if (atom[1].id != atom_on) return kErrExpectedOn;
    fred cell{};
    int32_t used = 0;
    int16_t err = evaldate(context, atom + 2, script, vars, &used, &cell);
    if (!err && fredtocfdate(&cell, date)) err = kErrNotADate;
    disposfred(&cell);
    *count = 2 + used;
    return err;
}

// The identifier operand of a delete form: its text, or none when it is not a UUID.
int16_t deleteuid(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                  CFStringRef* uid) {
    fred cell{};
    int16_t err = factor(context, atom, script, vars, count, &cell);
    if (!err && validateuuidfred(&cell, 1) == 0) err = fredtonewcfstring(&cell, uid);
    disposfred(&cell);
    return err;
}

// The event part of a delete form from its first word: "event", "all events" or "future events", the
// identifier and the occurrence clause (refused after "all events" when `nospanclause`).
int16_t deleteevent(HierSlot* context, Atom* a, const uint8_t* script, Handle vars, bool nospanclause,
                    int16_t* span, CFStringRef* uid, CFDateRef* occurrence) {
    *span = kCalThisEvent;
    if (a->id == atom_all || a->id == atom_future) {
        if (a[1].id != atom_events) return kErrBadParameter;
        *span = a->id == atom_all ? kCalAllEvents : kCalFutureEvents;
        a++;
    } else if (a->id != atom_event) {
        return kErrBadParameter;
    }
    a++;
    int32_t used = 0;
    if (int16_t err = deleteuid(context, a, script, vars, &used, uid)) return err;
    a += used;
    bool found = false;
    if (nospanclause && *span == kCalAllEvents && (a->id == atom_occurring || a->id == atom_starting))
        return kErrOccurrenceHere;
    return deleteoccurrence(context, a, script, vars, &used, occurrence, &found);
}

}  // namespace

int16_t deletecaldata(HierSlot* context, Atom* word, const uint8_t* script, Handle vars) {
    CFStringRef uid = nullptr;
    CFDateRef occurrence = nullptr;
    int16_t span = kCalThisEvent;
    int32_t used = 0;
    int16_t err = 0;
    Atom* a = word;
    if (a->id == atom_alarm || a->id == atom_the) {
        int32_t number = 1;
        if (a->id == atom_the) {
            number = 0;
            a += 2;
        } else if (a[1].id == atom_of || a[1].id == atom_in || a[1].id == atom_for) {
            a++;
        } else {
            fred cell{};
            err = expression(context, a + 1, script, vars, &used, &cell);
            if (!err) err = fredtolong(&cell, &number);
            disposfred(&cell);
            if (err) return err;
            if (number < 1) return kErrColourRange;
            a += 1 + used;
        }
        if (a->id != atom_of && a->id != atom_in && a->id != atom_for) return kErrChunkNoOf;
        a++;
        if (a->id == atom_task) {
            err = deleteuid(context, a + 1, script, vars, &used, &uid);
            const auto del = calfunction<int16_t (*)(CFStringRef, int16_t)>(kCalDeleteTaskAlarm);
            if (!err) err = del ? del(uid, int16_t(number)) : kErrNotBuiltYet;
        } else {
            err = deleteevent(context, a, script, vars, true, &span, &uid, &occurrence);
            const auto del =
                calfunction<int16_t (*)(CFStringRef, CFDateRef, int16_t, int16_t)>(kCalDeleteEventAlarm);
            if (!err) err = del ? del(uid, occurrence, span, int16_t(number)) : kErrNotBuiltYet;
        }
    } else if (a->id == atom_calendar) {
        err = calendaruid(context, a + 1, script, vars, &used, &uid, true);
        const auto del = calfunction<int16_t (*)(CFStringRef)>(kCalDeleteCalendar);
        // The command answers 0 whatever the store says of the calendar.
        if (!err && del) del(uid);
        if (!err && !del) err = kErrNotBuiltYet;
    } else if (a->id == atom_task) {
        err = deleteuid(context, a + 1, script, vars, &used, &uid);
        const auto del = calfunction<int16_t (*)(CFStringRef)>(kCalDeleteTask);
        if (!err) err = del ? del(uid) : kErrNotBuiltYet;
    } else {
        err = deleteevent(context, a, script, vars, false, &span, &uid, &occurrence);
        const auto del = calfunction<int16_t (*)(CFStringRef, CFDateRef, int16_t)>(kCalDeleteEvent);
        if (!err) err = del ? del(uid, occurrence, span) : kErrNotBuiltYet;
    }
    release(uid);
    release(occurrence);
    return err;
}
