// Fuzz target: an iCalendar file of any bytes in a calendar of the store, then every listing the store
// makes of it (events of a year, tasks, the item by its uid); and the same bytes read as an RRULE value,
// written back and expanded. Nothing may crash, and the file must stay as it was written.
#include "platform/calendar/CalendarStore.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string folder() {
    static std::string root = [] {
        char t[] = "/tmp/tvcalfuzz-XXXXXX";
        std::string r = mkdtemp(t) ? t : "/tmp";
        setcalendarstore(r.c_str());
        CalCalendar cal;
        cal.title = "fuzz";
        std::string error;
        calsavecalendar(&cal, &error);
        return cal.folder;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = folder() + "/item.ics";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    const std::vector<CalCalendar> cals = calcalendars();
    // Each occurrence is looked up again by its uid. A rule can make a hundred thousand of them, and each
    // look-up expands the rule again: the first few and the last stand for the rest.
    const std::vector<CalItem> events = caleventsbetween(cals, 0, 400 * 86400.0);
    for (size_t i = 0; i < events.size(); i++) {
        if (i >= 8 && i + 1 != events.size()) continue;
        CalItem again;
        caleventwithuid(events[i].uid, events[i].occurrence, &again);
    }
    for (const CalItem& t : caltasks(cals)) {
        CalItem again;
        caltaskwithuid(t.uid, &again);
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream back;
    back << in.rdbuf();
    if (back.str() != bytes) abort();  // the store never writes a file it only read

    CalRule rule;
    if (calrulefromrrule(bytes.substr(0, 200), &rule)) {
        CalRule again;
        calrulefromrrule(calruletorrule(rule), &again);
        calexpandrule(rule, 0, false, 366 * 86400.0, 2000);
    }
    return 0;
}
