// For the tests of long dates: the seconds of a date and time of the local zone.
#pragma once
#include "platform/text/LongDate.h"

#include <cstdint>

namespace longdatekit {

// The seconds of the local date and time (LongDateToSeconds).
inline LongDateTime secondsof(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    LongDateRec r{};
    r.year = int16_t(y), r.month = int16_t(mo), r.day = int16_t(d);
    r.hour = int16_t(h), r.minute = int16_t(mi), r.second = int16_t(s);
    LongDateTime t = 0;
    LongDateToSeconds(&r, &t);
    return t;
}

}  // namespace longdatekit
