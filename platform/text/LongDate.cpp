// Long dates: Gregorian arithmetic on 64-bit day numbers, and the local zone through the C library.
#include "platform/text/LongDate.h"
#include "platform/text/LayerState.h"

#include <cmath>
#include <ctime>

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kUnix2001 = 978307200;

constexpr int64_t floordiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr int64_t floormod(int64_t a, int64_t b) {
    return a - floordiv(a, b) * b;
}

// Days since 1 March of year 0 of a Gregorian date (month 1..12).
constexpr int64_t daysfromcivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = floordiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// The day number of 1 January 1904, day 0 of long dates.
constexpr int64_t kDaysTo1904 = daysfromcivil(1904, 1, 1);

void civilfromdays(int64_t z, int64_t* y, int64_t* m, int64_t* d) {
    const int64_t era = floordiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = yoe + era * 400 + (*m <= 2);
}

// The UTC offset in seconds of the local zone at a Unix time.
int64_t offsetat(time_t t) {
    struct tm local {};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

}  // namespace

void LongSecondsToDate(const LongDateTime* seconds, LongDateRec* date) {
    *date = LongDateRec{};
    const int64_t s = *seconds;
    const int64_t days = floordiv(s, kDay);
    const int64_t rest = s - days * kDay;
    int64_t y, m, d;
    civilfromdays(days + kDaysTo1904, &y, &m, &d);
    date->year = int16_t(y);
    date->month = int16_t(m);
    date->day = int16_t(d);
    date->hour = int16_t(rest / 3600);
    date->minute = int16_t(rest / 60 % 60);
    date->second = int16_t(rest % 60);
    // 1 January 1904 was a Friday (6).
    date->dayOfWeek = int16_t(floormod(days + 5, 7) + 1);
    const int64_t jan1 = daysfromcivil(y, 1, 1) - kDaysTo1904;
    date->dayOfYear = int16_t(days - jan1 + 1);
    const int64_t jan1dow = floormod(jan1 + 5, 7);  // 0 Sunday
    date->weekOfYear = int16_t((date->dayOfYear - 1 + jan1dow) / 7 + 1);
    date->pm = date->hour >= 12;
}

void LongDateToSeconds(const LongDateRec* date, LongDateTime* seconds) {
    const int64_t months = int64_t(date->year) * 12 + (date->month - 1);
    const int64_t y = floordiv(months, 12);
    const int64_t m = months - y * 12 + 1;
    const int64_t days = daysfromcivil(y, m, 1) - kDaysTo1904 + (date->day - 1);
    *seconds = days * kDay + int64_t(date->hour) * 3600 + int64_t(date->minute) * 60 + date->second;
}

void SetLongDateClock(LongDateClockProc proc) {
    plattext.clock = proc;
}

CFAbsoluteTime LongDateClockNow() {
    if (plattext.clock) return plattext.clock();
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(ts.tv_sec - kUnix2001) + double(ts.tv_nsec) / 1e9;
}

void GetLongDateTime(LongDateTime* seconds) {
    UCConvertCFAbsoluteTimeToLongDateTime(LongDateClockNow(), seconds);
}

OSStatus UCConvertLongDateTimeToCFAbsoluteTime(LongDateTime local, CFAbsoluteTime* out) {
    // Wall time as Unix seconds, then the zone's offset: first guess at that instant, then once more at
    // the corrected instant, which settles every zone whose offsets change by less than a day.
    const int64_t wall = local - kLongDate2001 + kUnix2001;
    int64_t utc = wall - offsetat(time_t(wall));
    const int64_t second = wall - offsetat(time_t(utc));
    if (second != utc && offsetat(time_t(second)) == wall - second) utc = second;
    *out = CFAbsoluteTime(utc - kUnix2001);
    return 0;
}

OSStatus UCConvertCFAbsoluteTimeToLongDateTime(CFAbsoluteTime at, LongDateTime* local) {
    const int64_t utc = int64_t(std::floor(at)) + kUnix2001;
    *local = utc + offsetat(time_t(utc)) - kUnix2001 + kLongDate2001;
    return 0;
}
