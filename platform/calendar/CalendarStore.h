// The calendar store: calendars, events and tasks kept in the vdir layout that Linux calendar tools
// share. The store is a folder (by default $XDG_DATA_HOME/tolvane/calendars, or another vdir that a
// program names); each calendar is a folder in it, with its title in the file "displayname" and its colour
// as "#RRGGBB" in the file "color"; each event or task is one iCalendar file in its calendar's folder.
//
// Nothing is cached: every call reads the folders afresh, so that changes made by other programs are seen
// at once. Files are written to a temporary file in the same folder and renamed over the old one, so a
// crash never leaves half an item. A file that does not parse as one event or task is skipped, and never
// written.
//
// Times are CFAbsoluteTime: seconds since 1 January 2001 00:00:00 GMT.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr double kCalNoDate = 0;  // a date field that holds none

struct CalCalendar {
    std::string uid;     // the folder's name when it is a UUID, else a UUID made from that name
    std::string folder;  // full path
    std::string title;   // "displayname", else the folder's name
    std::string notes;   // "notes" (only this program writes it)
    std::string type;    // "Local"
    bool hascolor = false;
    float red = 0, green = 0, blue = 0;  // 0 to 1
    bool editable = true;
};

// Frequencies of a rule.
enum CalFrequency : int16_t { kCalNoRule = 0, kCalDaily, kCalWeekly, kCalMonthly, kCalYearly };

struct CalRule {
    int16_t frequency = kCalNoRule;
    int16_t interval = 1;
    int32_t count = 0;            // 0: no count
    double until = kCalNoDate;    // kCalNoDate: no end date
    std::vector<int16_t> days;    // days of the week 1 (Sunday) to 7, or days of the month 1 to 31
    int16_t weekofmonth = 0;      // with one weekday in days: 1 to 4, -1 for the last; 0: none
    std::vector<int16_t> months;  // 1 to 12
};

// Alarm actions as the store keeps them.
enum CalAlarmAction : int16_t {
    kCalAlarmOther = 0,
    kCalAlarmDisplay,
    kCalAlarmEmail,
    kCalAlarmSound,
    kCalAlarmProcedure
};

struct CalAlarm {
    int16_t action = kCalAlarmDisplay;
    std::string email;             // e-mail action: the address
    std::string sound;             // sound action: the sound's name
    std::string url;               // procedure action: the file or script
    double absolute = kCalNoDate;  // an absolute trigger, else
    double relative = 0;           // seconds relative to the start (events) or due date (tasks)
};

enum CalItemKind : uint8_t { kCalEvent = 0, kCalTask = 1 };

struct CalItem {
    CalItemKind kind = kCalEvent;
    std::string uid;
    std::string calendaruid;
    std::string path;  // its file; empty for an item not saved yet
    std::string title, notes, location, url;
    double stamp = kCalNoDate;
    // events
    double start = kCalNoDate, end = kCalNoDate;
    double occurrence = kCalNoDate;  // the start of this occurrence (the start for a plain event)
    bool allday = false;
    bool detached = false;  // an occurrence changed apart from its series
    bool hasrule = false;
    CalRule rule;
    std::vector<std::string> attendees;  // common names
    // tasks
    double due = kCalNoDate, completeddate = kCalNoDate;
    bool completed = false;
    int16_t priority = 0;
    std::vector<CalAlarm> alarms;
};

// ---- the store's folder ----
// Sets the store's folder (an empty path or null: back to the setting, else the default). The setting is
// the preference "CalendarStore" of the domain "Tolvane": an absolute path to another vdir, such as one
// that a sync program keeps.
void setcalendarstore(const char* posixPath);
// The store's folder, without a slash at the end.
std::string calendarstore();

// ---- calendars ----
// Every calendar of the store, ordered by folder name.
std::vector<CalCalendar> calcalendars();
// The calendar with that uid (case does not count); false when none has it.
bool calcalendarwithuid(const std::string& uid, CalCalendar* out);
// Writes the calendar's title, notes and colour; a calendar without a folder gets a new one named by a
// new uid (set in *cal). false with the reason in *error when the files cannot be written.
bool calsavecalendar(CalCalendar* cal, std::string* error);
// Removes the calendar's folder with its items. false with the reason when it cannot.
bool calremovecalendar(const CalCalendar& cal, std::string* error);

// ---- events and tasks ----
// The occurrences of the events of these calendars that take place between start and end (an event
// that ends at start does not), ordered by start, then uid.
std::vector<CalItem> caleventsbetween(const std::vector<CalCalendar>& calendars, double start, double end);
// The tasks of these calendars, ordered by due date (tasks without one last), then uid.
std::vector<CalItem> caltasks(const std::vector<CalCalendar>& calendars);
// The event with that uid; with an occurrence date, that occurrence of it (false when the event has no
// occurrence starting then). false when no event has the uid.
bool caleventwithuid(const std::string& uid, double occurrence, CalItem* out);
bool caltaskwithuid(const std::string& uid, CalItem* out);

// How far a change of a repeating event reaches.
enum CalSpan : int16_t { kCalThisEvent = 0, kCalFutureEvents = 1, kCalAllEvents = 2 };

// Saves the item into its calendar's folder (a new item gets a new uid and file). For one occurrence of
// a repeating event (span this event, an occurrence date other than the series' start) the change is
// kept as a changed occurrence beside the series. false with the reason when it cannot be written.
bool calsaveitem(CalItem* item, int16_t span, std::string* error);
// Removes the item: a whole event or task, or (span this event) one occurrence of a repeating event,
// or (span future events) the occurrences from this one on.
bool calremoveitem(const CalItem& item, int16_t span, std::string* error);

// ---- helpers shared with the bridge ----
// A new random UUID, upper case.
std::string calnewuid();
// The rule as an RRULE value ("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH") and back; the reader answers false
// for a rule it cannot read.
std::string calruletorrule(const CalRule& rule);
bool calrulefromrrule(const std::string& rrule, CalRule* rule);
// The starts of a rule's occurrences from `start` (the series' first start) that begin before `end`,
// as libical's recurrence iterator gives them, at most `limit`.
std::vector<double> calexpandrule(const CalRule& rule, double start, bool allday, double end, size_t limit);
