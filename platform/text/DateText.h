// The clock and the date texts of the user's locale, in the system script's encoding.
//
// Times are the desktop platform's: local wall-clock seconds since 1 January 1904.
#pragma once
#include <cstdint>

using DateForm = int16_t;
inline constexpr DateForm shortDate = 0;   // 12/21/25
inline constexpr DateForm longDate = 1;    // Sunday, December 21, 2025
inline constexpr DateForm abbrevDate = 2;  // Dec 21, 2025

// The seconds between 1904 and 1970.
inline constexpr int64_t kMacEpochOffset = 2082844800;

void GetDateTime(uint32_t* secs);
// The date part of `secs` as a short string (length byte and text) in the locale's form.
void DateString(uint32_t secs, DateForm form, uint8_t* out);
