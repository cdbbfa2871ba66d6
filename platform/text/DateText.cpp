// Date texts through ICU's date formatter for the default locale.
#include "platform/text/DateText.h"

#include "platform/text/LongDate.h"
#include "platform/text/ScriptManager.h"
#include "platform/text/TextEncoding.h"

#include <unicode/udat.h>
#include <unicode/uloc.h>

#include <ctime>

// Keeps the low 32 bits of the 64-bit local time, so the count wraps to 0 after 4294967295
// seconds, in February 2040.
void GetDateTime(uint32_t* secs) {
    LongDateTime now = 0;
    GetLongDateTime(&now);
    *secs = uint32_t(now);
}

void DateString(uint32_t secs, DateForm form, uint8_t* out) {
    // Each early return below then leaves a valid empty string.
    out[0] = 0;
    UDateFormatStyle style = form == longDate ? UDAT_FULL : form == abbrevDate ? UDAT_MEDIUM : UDAT_SHORT;
    UErrorCode err = U_ZERO_ERROR;
    // The seconds are wall-clock time already, so they are formatted as if in UTC.
    static const UChar kUTC[] = {'U', 'T', 'C', 0};
    UDateFormat* f = udat_open(UDAT_NONE, style, uloc_getDefault(), kUTC, -1, nullptr, 0, &err);
    if (U_FAILURE(err)) return;
    UChar text[128];
    // ICU counts milliseconds from 1970, so 2082844800 seconds become 0 and smaller counts become
    // negative, earlier dates.
    UDate when = (double(secs) - double(kMacEpochOffset)) * 1000.0;
    int32_t n = udat_format(f, when, text, 128, nullptr, &err);
    udat_close(f);
    if (U_FAILURE(err) || n <= 0) return;
    if (n > 128) n = 128;
    for (int32_t i = 0; i < n; i++)
        if (text[i] == 0x202F || text[i] == 0x00A0) text[i] = ' ';
    // Byte 0 is kept for the length, and 255 is the most it can count, so a buffer of 256 bytes
    // holds any result.
    TextEncodeResult r =
        TextEncodeFromUTF16(ScriptTextEncoding(smSystemScript), reinterpret_cast<const char16_t*>(text),
                            size_t(n), '?', false, out + 1, 255);
    out[0] = uint8_t(r.bytesWritten);
}
