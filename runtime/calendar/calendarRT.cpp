// The calendar, event and task functions (see calendarRT.h).
#include "runtime/calendar/calendarRT.h"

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

constexpr FieldWord kEventWords[] = {
    {atom_name, kFieldTitle},
    {atom_uid, kFieldUID},
    {atom_calendar, kFieldCalendar},
    {atom_datestamp, kFieldDateStamp},
    {atom_url, kFieldURL},
    {atom_notes, kFieldItemNotes},
    {atom_hasalarm, kFieldHasAlarm},
    {atom_alarm, kFieldAlarms},
    {atom_alarms, kFieldAlarms},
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
    {atom_name, kFieldTitle},
    {atom_uid, kFieldUID},
    {atom_calendar, kFieldCalendar},
    {atom_datestamp, kFieldDateStamp},
    {atom_url, kFieldURL},
    {atom_notes, kFieldItemNotes},
    {atom_hasalarm, kFieldHasAlarm},
    {atom_alarm, kFieldAlarms},
    {atom_alarms, kFieldAlarms},
    {atom_duedate, kFieldDueDate},
    {atom_priority, kFieldPriority},
    {atom_completed, kFieldCompleted},
    {atom_completeddate, kFieldCompletedDate},
};

template <size_t N>
int16_t readfields(const Atom* atom, int32_t* count, uint8_t* fields, int size, const FieldWord (&words)[N]) {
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
        for (const FieldWord& w : words)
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

template <class R> using CalCall = int16_t (*)(R*);

template <class R> int16_t callslot(int slot, R* request) {
    void** cal = caltable();
    if (!cal || !cal[slot]) return kErrNotBuiltYet;
    return reinterpret_cast<CalCall<R>>(cal[slot])(request);
}

// The calendar a script names, by uid or title, as a uid string (the caller releases it); 238 when it
// is neither.
int16_t calendaruid(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                    CFStringRef* out) {
    *out = nullptr;
    fred cell{};
    if (int16_t err = expression(context, atom, script, vars, count, &cell)) return err;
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
    fred cell{};
    if (int16_t err = expression(context, atom, script, vars, count, &cell)) return err;
    const int16_t err = fredtonewcfstring(&cell, out);
    disposfred(&cell);
    return err;
}

// A date operand as a date (the caller releases it); with `endofday`, a date without a time stands for
// 23:59:59 of its day.
int16_t datearg(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                CFDateRef* out, bool endofday = false) {
    fred cell{};
    if (int16_t err = evaldate(context, atom, script, vars, count, &cell)) return err;
    const int16_t err = endofday ? fredtocinderellatime(&cell, out) : fredtocfdate(&cell, out);
    disposfred(&cell);
    return err;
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

int16_t answer(int16_t err, CFStringRef result, fred* value) {
    if (!err) err = cfstrtonewfred(result, value);
    return err;
}

}  // namespace

int16_t calendarfields(const Atom* atom, int32_t* count, uint8_t* fields) {
    return readfields(atom, count, fields, kCalendarFieldCount, kCalendarWords);
}
int16_t eventfields(const Atom* atom, int32_t* count, uint8_t* fields) {
    return readfields(atom, count, fields, kEventFieldCount, kEventWords);
}
int16_t taskfields(const Atom* atom, int32_t* count, uint8_t* fields) {
    return readfields(atom, count, fields, kTaskFieldCount, kTaskWords);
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

// calendar(s): "calendars()", "calendars(" type [, fields] ")", "calendar(" ["with"] "uuid" expr [, fields]
// ")", and with "the": "the calendars", "the calendars of type" word, "the calendar(s) with uuid" expr.
int16_t funcalendars(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                     fred* value) {
    static const int16_t kTypes[] = {atom_all,      atom_local, atom_birthday,    atom_distributed,
                                     atom_exchange, atom_imap,  atom_subscription};
    CalendarRequest r{};
    r.itemDelimiter = itemdelimiter();
    r.lineDelimiter = linedelimiter();
    r.calendarType = atom_all;
    r.fields[0] = kFieldTitle;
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
    if (!err) err = callslot(slot, &r);
    err = answer(err, r.result, value);
    disposcalendar(&r);
    return err;
}

// event(s): "events(" ["with"] "uuid" expr [occurring] [, fields] ")", "events(" [calendar phrase] [,]
// [fields | occurring [fields] | "from" date "to" date [fields]] ")", and the same with "the" and no
// field list.
int16_t funevents(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                  fred* value) {
    EventRequest r{};
    r.itemDelimiter = itemdelimiter();
    r.lineDelimiter = linedelimiter();
    r.fields[0] = kFieldTitle;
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
    if (!err && !the) {
        if (a->id == atom_comma) a++;
        if (a->id != atom_rightparn) {
            err = eventfields(a, &used, r.fields);
            a += used;
        }
        if (!err && a->id != atom_rightparn) err = kErrNoCloseParen;
        if (!err) a++;
    }
    *count = int32_t(a - atom);
    if (!err) err = callslot(slot, &r);
    err = answer(err, r.result, value);
    disposevent(&r);
    return err;
}

// task(s), toDo(s), complete, incomplete: "tasks()", "tasks(" ["with"] "uuid" expr [, fields] ")",
// "tasks(" [calendar phrase] [, (incomplete | complete | due by|on|before date | completed since date |
// fields)] ")", and with "the": "the complete tasks", "the incomplete tasks", "the tasks" [calendar phrase]
// [due ... | completed since ...].
int16_t funtasks(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                 fred* value) {
    TaskRequest r{};
    r.itemDelimiter = itemdelimiter();
    r.lineDelimiter = linedelimiter();
    r.fields[0] = kFieldTitle;
    const bool the = atom->id == atom_the;
    Atom* a = atom + 1;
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
    if (!err && !the) {
        if (a->id == atom_comma) a++;
        if (a->id != atom_rightparn) {
            err = taskfields(a, &used, r.fields);
            a += used;
        }
        if (!err && a->id != atom_rightparn) err = kErrNoCloseParen;
        if (!err) a++;
    }
    *count = int32_t(a - atom);
    if (!err) err = callslot(slot, &r);
    err = answer(err, r.result, value);
    dispostask(&r);
    return err;
}
