// Listing a calendar of 10,000 events: the events of a month and of a year through the calendar
// bundle's listing function (names and starts, as events(from ... to ..., name, startDate) asks), beside
// khal listing the same range of the same store.
#include "Loomwork/Loomwork105/calExports.h"
#include "bench/peer.h"
#include "platform/calendar/CalendarStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kEvents = 10000;
constexpr double kJan2027 = 852076800 - 3600;  // 2027-01-01 00:00:00 +0100, seconds since 2001
constexpr double kDay = 86400;

// The store: one calendar of 10,000 one-hour events spread over 2027, one in twenty of them weekly.
struct Store {
    fs::path home;
    std::string folder;
    Store() {
        home = fs::temp_directory_path() / ("tvcalbench-" + std::to_string(getpid()));
        fs::remove_all(home);
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        setcalendarstore((home / "calendars").c_str());
        CalCalendar cal;
        cal.title = "Bench";
        std::string error;
        calsavecalendar(&cal, &error);
        folder = cal.folder;
        std::mt19937 rng(7);
        for (int i = 0; i < kEvents; i++) {
            CalItem e;
            e.calendaruid = cal.uid;
            e.title = "Event " + std::to_string(i);
            e.start = kJan2027 + double(rng() % 365) * kDay + double(8 + rng() % 10) * 3600;
            e.end = e.start + 3600;
            if (i % 20 == 0) {
                e.hasrule = true;
                e.rule.frequency = kCalWeekly;
                e.rule.count = 10;
            }
            calsaveitem(&e, kCalThisEvent, &error);
        }
        fs::create_directories(home / "config/khal");
        std::ofstream(home / "config/khal/config") << "[calendars]\n[[bench]]\npath = " << folder
                                                   << "\n[locale]\nlocal_timezone = Europe/Berlin\n"
                                                      "default_timezone = Europe/Berlin\n"
                                                      "dateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n";
    }
    ~Store() {
        setcalendarstore(nullptr);
        fs::remove_all(home);
    }
};

Store& store() {
    static Store s;
    return s;
}

int16_t listing(double from, double to) {
    EventRequest r{};
    r.itemDelimiter = ',';
    r.lineDelimiter = '\r';
    r.fields[0] = kFieldTitle;
    r.fields[1] = kFieldStartDate;
    r.startDate = CFDateCreate(nullptr, from);
    r.endDate = CFDateCreate(nullptr, to);
    const int16_t err = GetCalendarEventsInDateRange(&r);
    CFRelease(r.startDate);
    CFRelease(r.endDate);
    if (r.result) CFRelease(r.result);
    return err;
}

// khal listing the range: its own process, as a user runs it (it keeps its own cache of the store).
void khal(const char* from, const char* to) {
    const std::string home = store().home.string();
    const std::string command = "HOME=" + home + " XDG_CONFIG_HOME=" + home +
                                "/config XDG_DATA_HOME=" + home + "/khaldata khal list " + from + " " + to +
                                " >/dev/null 2>&1";
    if (system(command.c_str()) != 0) std::fprintf(stderr, "khal failed\n");
}

void run(benchmark::State& state, double days, const char* to) {
    store();
    khal("2027-03-01", to);  // khal's cache made once, outside the timing
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(listing(kJan2027 + 59 * kDay, kJan2027 + (59 + days) * kDay));
    const double ours = timer.nsperop(state);
    const auto t0 = benchpeer::Clock::now();
    khal("2027-03-01", to);
    benchpeer::report(state, "khal", ours, benchpeer::nssince(t0));
}

void BM_ListMonth(benchmark::State& state) {
    run(state, 31, "2027-03-31");
}
BENCHMARK(BM_ListMonth)->Unit(benchmark::kMillisecond);

void BM_ListYear(benchmark::State& state) {
    run(state, 365, "2028-02-28");
}
BENCHMARK(BM_ListYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
