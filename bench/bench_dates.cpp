// Reading and writing dates: `getlongdatetime` on a text of each input form (and one that no form
// reads, which tries them all), `doconvertdatetime` in each output form, and a call that makes its own
// formatters for a named locale, in ns per call; beside Python's datetime.strptime and strftime timed on
// this machine in the same run (counter python_ns, 0 when python3 is missing). US English, Berlin time.
#include "bench/peer.h"
#include "platform/cf/CFLocale.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/functions/datesRT.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// One text to read. The name serves twice: in the benchmark's name, and after "read_" as the key
// of Python's figure.
struct Input {
    const char* name;
    const char* text;
    const char* python;  // the statement Python times for the same text
};
// In the no_date row the comprehension runs over an empty tuple and yields an empty list, which is
// false, so Python goes on to any(). No format fits the text, so all six are tried.
const Input kInputs[] = {
    {"seconds", "3319023967", "int('3319023967')"},
    {"items", "2009,3,4,15,6,7,4", "datetime(*map(int,'2009,3,4,15,6,7'.split(',')))"},
    {"intl_datetime", "2009-03-04 15:06:07 +0100",
     "datetime.strptime('2009-03-04 15:06:07 +0100','%Y-%m-%d %H:%M:%S %z')"},
    {"intl_date", "2009-03-04", "datetime.strptime('2009-03-04','%Y-%m-%d')"},
    {"long_date", "Wednesday, March 4, 2009",
     "datetime.strptime('Wednesday, March 4, 2009','%A, %B %d, %Y')"},
    {"short_date", "3/4/09", "datetime.strptime('3/4/09','%m/%d/%y')"},
    {"short_date_time", "3/4/09 4:06 PM", "datetime.strptime('3/4/09 4:06 PM','%m/%d/%y %I:%M %p')"},
    {"time", "13:05:07", "datetime.strptime('13:05:07','%H:%M:%S')"},
    {"no_date", "next tuesday",
     "[f(x) for f,x in ()] or any(t(f) for f in ('%Y-%m-%d','%A, %B %d, %Y','%b %d, "
     "%Y','%m/%d/%y','%H:%M:%S','%I:%M %p'))"},
};

// One form to write; the Python expression works on d, the datetime that the timeit setup makes.
struct Output {
    const char* name;
    int16_t form;
    const char* python;
};
// The items row numbers weekdays from Sunday = 1: isoweekday() gives 3 for Wednesday, and 3 % 7 +
// 1 = 4; Sunday's 7 becomes 1.
const Output kOutputs[] = {
    {"seconds", kDateFormSeconds, "str(int(d.timestamp()))"},
    {"items", kDateFormItems,
     "'%d,%d,%d,%d,%d,%d,%d'%(d.year,d.month,d.day,d.hour,d.minute,d.second,d.isoweekday()%7+1)"},
    {"long_date", kDateFormLongDate, "d.strftime('%A, %B %-d, %Y')"},
    {"long_time", kDateFormLongTime, "d.strftime('%-I:%M:%S %p')"},
    {"short_date", kDateFormShortDate, "d.strftime('%-m/%-d/%y')"},
    {"short_time", kDateFormShortTime, "d.strftime('%-I:%M %p')"},
    {"abbr_date", kDateFormAbbrevDate, "d.strftime('%a, %b %-d, %Y')"},
    {"intl_date", kDateFormIntlDate, "d.strftime('%Y-%m-%d')"},
    {"intl_time", kDateFormIntlTime, "d.strftime('%H:%M:%S %z')"},
};

// Python's ns per call for each statement, measured once with timeit.
const std::map<std::string, double>& python() {
    // The lambda runs on the first call only, so one Python process times all the statements and
    // later calls just read the map.
    static const std::map<std::string, double> ns = [] {
        // autorange picks a loop count n long enough to time well. The fastest of three repeats
        // counts, as the one least disturbed by other work: 0.25 s for 1,000,000 loops prints 250
        // ns.
        std::string script = "import timeit\n"
                             "s='''from datetime import datetime, timezone, timedelta\n"
                             "d=datetime(2009,3,4,15,6,7,tzinfo=timezone(timedelta(hours=1)))\n"
                             "def t(f):\n"
                             "    try:\n"
                             "        datetime.strptime(\"next tuesday\", f); return True\n"
                             "    except ValueError: return False\n'''\n"
                             "def run(name, stmt):\n"
                             "    tm = timeit.Timer(stmt, setup=s)\n"
                             "    n, _ = tm.autorange()\n"
                             "    print(name, min(tm.repeat(repeat=3, number=n)) / n * 1e9)\n";
        // Each statement lands between double quotes in the script, so the Python texts in both
        // tables may use only single quotes. The prefixes keep apart names found in both tables,
        // such as intl_date.
        for (const Input& in : kInputs)
            script += std::string("run('read_") + in.name + "', \"" + in.python + "\")\n";
        for (const Output& out : kOutputs)
            script += std::string("run('write_") + out.name + "', \"" + out.python + "\")\n";
        script += "run('named_locale', \"d.strftime('%A %d %B %Y')\")\n";
        // The quoted EOF stops the shell from expanding anything inside the script.
        return benchpeer::figures(std::string("python3 - <<'EOF'\n") + script + "EOF\n");
    }();
    return ns;
}

// Called after the timed loop, because the first call waits for the whole Python run.
void report(benchmark::State& state, const std::string& name) {
    state.SetItemsProcessed(int64_t(state.iterations()));
    auto it = python().find(name);
    state.counters["python_ns"] = it == python().end() ? 0.0 : it->second;
}

// The cell is made once, ahead of the loop, so only the reading is timed. The result goes
// unchecked, which lets no_date run through the same code as the texts that are dates.
void BM_Read(benchmark::State& state, const Input* in) {
    fred cell{};
    charstonewfred(in->text, int32_t(std::strlen(in->text)), &cell);
    for (auto _ : state) {
        int64_t s = 0;
        benchmark::DoNotOptimize(getlongdatetime(&cell, &s, 1));
        benchmark::DoNotOptimize(s);
    }
    disposfred(&cell);
    report(state, std::string("read_") + in->name);
}

void BM_Write(benchmark::State& state, const Output* out) {
    fred source{};
    textonewfred("3319023967", &source);
    // Making and disposing of the result cell happens inside the loop, so its cost is part of the
    // reported figure.
    for (auto _ : state) {
        fred result{};
        textonewfred("", &result);
        doconvertdatetime(&source, &result, out->form, 0);
        disposfred(&result);
    }
    disposfred(&source);
    report(state, std::string("write_") + out->name);
}

// What a call naming its locale costs: the locale and the formatter made, used once and released.
void BM_NamedLocale(benchmark::State& state) {
    for (auto _ : state) {
        CFLocaleRef l = CFLocaleCreate(nullptr, CFSTR("fr_FR"));
        CFDateFormatterRef f =
            CFDateFormatterCreate(nullptr, l, kCFDateFormatterFullStyle, kCFDateFormatterNoStyle);
        // The time counts seconds from 1 January 2001 UTC, which puts it on 4 March 2009 at
        // 14:07:09 UTC, or 15:07:09 in Berlin.
        CFStringRef s = CFDateFormatterCreateStringWithAbsoluteTime(nullptr, f, 257868429.0);
        // Each Create call hands over a reference that must be released here, or every pass would
        // leak three objects. The CFSTR constant is not ours to release.
        CFRelease(s);
        CFRelease(f);
        CFRelease(l);
    }
    report(state, "named_locale");
}

}  // namespace

// Written out in place of BENCHMARK_MAIN because the environment and the bridge must be ready
// before any benchmark runs, and the benchmarks are registered from the tables.
int main(int argc, char** argv) {
    setenv("TZ", "Europe/Berlin", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    // LC_ALL and LC_TIME take precedence over LANG, so a value inherited from the user's shell
    // would defeat the US English setting above.
    unsetenv("LC_ALL");
    unsetenv("LC_TIME");
    // Numbers are the bridge's decimals.
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    if (InitCocoaBundles() != 0) {
        std::fprintf(stderr, "the bridge bundles did not load\n");
        return 1;
    }
    initlcache();
    // The benchmark keeps the row's address until it runs, so the loop variable must be a
    // reference into the static table; the address of a copy would dangle.
    for (const Input& in : kInputs)
        benchmark::RegisterBenchmark((std::string("read/") + in.name).c_str(), BM_Read, &in);
    for (const Output& out : kOutputs)
        benchmark::RegisterBenchmark((std::string("write/") + out.name).c_str(), BM_Write, &out);
    benchmark::RegisterBenchmark("named_locale/fr_FR_full_date", BM_NamedLocale);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
