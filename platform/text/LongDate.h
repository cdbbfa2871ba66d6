// Long dates: wall-clock seconds since 1 January 1904 in 64 bits, their calendar fields (proleptic
// Gregorian calendar), and their conversion to absolute time in the local time zone.
//
// A long date-time is local time as a person reads it on a clock; an absolute time counts seconds since
// 1 January 2001, 00:00 GMT. The local time zone is the C library's (TZ, else the system's).
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>

using LongDateTime = int64_t;
using CFAbsoluteTime = double;

// The calendar fields of a long date-time. dayOfWeek runs from 1 (Sunday) to 7, dayOfYear from 1,
// weekOfYear from 1 (the week that holds 1 January), pm is 1 from noon on.
struct LongDateRec {
    int16_t era;  // 0
    int16_t year, month, day, hour, minute, second;
    int16_t dayOfWeek, dayOfYear, weekOfYear, pm;
    int16_t res1, res2, res3;
};
static_assert(sizeof(LongDateRec) == 28);

// The seconds of 1 January 1904 to 1 January 2001.
inline constexpr int64_t kLongDate2001 = 3061152000;

// The local wall-clock time now (of the clock below), in 64 bits (never wraps).
void GetLongDateTime(LongDateTime* seconds);

// The fields of a long date-time. Years beyond the 16-bit field are cut.
void LongSecondsToDate(const LongDateTime* seconds, LongDateRec* date);
// The long date-time of the year, month, day, hour, minute and second; fields outside their range carry
// into the next larger one (month 13 is January of the next year, second -1 the last second of the
// minute before). The other fields are not read.
void LongDateToSeconds(const LongDateRec* date, LongDateTime* seconds);

// The absolute time of a local long date-time. A wall time that a change to summer time skips is read
// in the offset before the change; 0 always.
OSStatus UCConvertLongDateTimeToCFAbsoluteTime(LongDateTime local, CFAbsoluteTime* out);
// The local long date-time of an absolute time (fractions of a second dropped toward the past); 0.
OSStatus UCConvertCFAbsoluteTimeToLongDateTime(CFAbsoluteTime at, LongDateTime* local);

// The clock: the present instant as an absolute time, from the system's real-time clock unless a test
// installed another (nullptr restores it).
using LongDateClockProc = CFAbsoluteTime (*)();
void SetLongDateClock(LongDateClockProc proc);
CFAbsoluteTime LongDateClockNow();
