// The functions of libicui18n.so.72 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <unicode/ucal.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/ulocdata.h>
#include <unicode/unum.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Lets callers use ICU's calendar, collation, date and number formatting functions through the
// usual headers without linking the library. A call enters the function of that name here, which
// on its first run gets the handle from library(), looks up its own name there and keeps the
// pointer; later calls go straight through that pointer. Arguments and results pass unchanged, so
// ICU's own rules on error codes, buffers and ownership apply to callers. The state is one shared
// handle and one pointer in each function, set once and never released.
void* library() {
    // A local static is set up once even when several threads arrive together; the others wait. A
    // failed load aborts inside requiredlibrary, so a null handle is never stored.
    static void* const lib = requiredlibrary("libicui18n.so.72");
    return lib;
}

}  // namespace

// The # operator takes the name as written, so TV_BIND(ucal_get_72) looks up "ucal_get_72", while
// decltype takes the pointer type from the header's declaration. The 72 in the names and in the
// soname must change together, or a lookup fails and the program aborts at that function's first
// call.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// The brackets round the name keep a function-like macro of that name from being expanded here.
// The header's earlier declaration gives this definition C linkage; a different parameter list
// would make it a second overload, and decltype(&::name) would no longer compile.
void(ucal_clear_72)(UCalendar* a0) {
    // Naming the function inside itself is not recursion: decltype does not evaluate it, and dlsym
    // searches from the library's handle, so the pointer is to the library's function.
    static const auto call = TV_BIND(ucal_clear_72);
    call(a0);
}

UCalendar*(ucal_clone_72)(const UCalendar* a0, UErrorCode* a1) {
    static const auto call = TV_BIND(ucal_clone_72);
    return call(a0, a1);
}

void(ucal_close_72)(UCalendar* a0) {
    static const auto call = TV_BIND(ucal_close_72);
    call(a0);
}

// The result is the full length even when a1 is too small. "Europe/Paris" gives 12, so 13 units
// are needed to hold its terminator too.
int32_t(ucal_getHostTimeZone_72)(UChar* a0, int32_t a1, UErrorCode* a2) {
    static const auto call = TV_BIND(ucal_getHostTimeZone_72);
    return call(a0, a1, a2);
}

UDate(ucal_getMillis_72)(const UCalendar* a0, UErrorCode* a1) {
    static const auto call = TV_BIND(ucal_getMillis_72);
    return call(a0, a1);
}

const char*(ucal_getType_72)(const UCalendar* a0, UErrorCode* a1) {
    static const auto call = TV_BIND(ucal_getType_72);
    return call(a0, a1);
}

int32_t(ucal_get_72)(const UCalendar* a0, UCalendarDateFields a1, UErrorCode* a2) {
    static const auto call = TV_BIND(ucal_get_72);
    return call(a0, a1, a2);
}

UCalendar*(ucal_open_72)(const UChar* a0, int32_t a1, const char* a2, UCalendarType a3, UErrorCode* a4) {
    static const auto call = TV_BIND(ucal_open_72);
    return call(a0, a1, a2, a3, a4);
}

void(ucal_setAttribute_72)(UCalendar* a0, UCalendarAttribute a1, int32_t a2) {
    static const auto call = TV_BIND(ucal_setAttribute_72);
    call(a0, a1, a2);
}

void(ucal_setGregorianChange_72)(UCalendar* a0, UDate a1, UErrorCode* a2) {
    static const auto call = TV_BIND(ucal_setGregorianChange_72);
    call(a0, a1, a2);
}

void(ucal_setMillis_72)(UCalendar* a0, UDate a1, UErrorCode* a2) {
    static const auto call = TV_BIND(ucal_setMillis_72);
    call(a0, a1, a2);
}

void(ucal_setTimeZone_72)(UCalendar* a0, const UChar* a1, int32_t a2, UErrorCode* a3) {
    static const auto call = TV_BIND(ucal_setTimeZone_72);
    call(a0, a1, a2, a3);
}

// ICU works the date out again only when it is next read. From 31 January, setting month 1 and
// then day 28 gives 28 February; a lenient calendar read between the two steps has already moved
// to 3 March in a common year, and ends at 28 March.
void(ucal_set_72)(UCalendar* a0, UCalendarDateFields a1, int32_t a2) {
    static const auto call = TV_BIND(ucal_set_72);
    call(a0, a1, a2);
}

void(ucol_close_72)(UCollator* a0) {
    static const auto call = TV_BIND(ucol_close_72);
    call(a0);
}

UCollator*(ucol_open_72)(const char* a0, UErrorCode* a1) {
    static const auto call = TV_BIND(ucol_open_72);
    return call(a0, a1);
}

UCollationResult(ucol_strcoll_72)(const UCollator* a0, const UChar* a1, int32_t a2, const UChar* a3,
                                  int32_t a4) {
    static const auto call = TV_BIND(ucol_strcoll_72);
    return call(a0, a1, a2, a3, a4);
}

void(udat_applyPattern_72)(UDateFormat* a0, UBool a1, const UChar* a2, int32_t a3) {
    static const auto call = TV_BIND(udat_applyPattern_72);
    call(a0, a1, a2, a3);
}

UDateFormat*(udat_clone_72)(const UDateFormat* a0, UErrorCode* a1) {
    static const auto call = TV_BIND(udat_clone_72);
    return call(a0, a1);
}

void(udat_close_72)(UDateFormat* a0) {
    static const auto call = TV_BIND(udat_close_72);
    call(a0);
}

int32_t(udat_format_72)(const UDateFormat* a0, UDate a1, UChar* a2, int32_t a3, UFieldPosition* a4,
                        UErrorCode* a5) {
    static const auto call = TV_BIND(udat_format_72);
    return call(a0, a1, a2, a3, a4, a5);
}

const UCalendar*(udat_getCalendar_72)(const UDateFormat* a0) {
    static const auto call = TV_BIND(udat_getCalendar_72);
    return call(a0);
}

// The index a2 follows ICU's own numbering: months start at 0, but weekdays start at 1 for Sunday.
int32_t(udat_getSymbols_72)(const UDateFormat* a0, UDateFormatSymbolType a1, int32_t a2, UChar* a3,
                            int32_t a4, UErrorCode* a5) {
    static const auto call = TV_BIND(udat_getSymbols_72);
    return call(a0, a1, a2, a3, a4, a5);
}

// The time style comes first and the date style second. Both have the same type, so swapping them
// still compiles.
UDateFormat*(udat_open_72)(UDateFormatStyle a0, UDateFormatStyle a1, const char* a2, const UChar* a3,
                           int32_t a4, const UChar* a5, int32_t a6, UErrorCode* a7) {
    static const auto call = TV_BIND(udat_open_72);
    return call(a0, a1, a2, a3, a4, a5, a6, a7);
}

// The result goes into the calendar a1. The position a4 is read as the start and written back as
// the place where parsing stopped.
void(udat_parseCalendar_72)(const UDateFormat* a0, UCalendar* a1, const UChar* a2, int32_t a3, int32_t* a4,
                            UErrorCode* a5) {
    static const auto call = TV_BIND(udat_parseCalendar_72);
    call(a0, a1, a2, a3, a4, a5);
}

void(udat_setCalendar_72)(UDateFormat* a0, const UCalendar* a1) {
    static const auto call = TV_BIND(udat_setCalendar_72);
    call(a0, a1);
}

void(udat_setLenient_72)(UDateFormat* a0, UBool a1) {
    static const auto call = TV_BIND(udat_setLenient_72);
    call(a0, a1);
}

int32_t(udat_toPattern_72)(const UDateFormat* a0, UBool a1, UChar* a2, int32_t a3, UErrorCode* a4) {
    static const auto call = TV_BIND(udat_toPattern_72);
    return call(a0, a1, a2, a3, a4);
}

UMeasurementSystem(ulocdata_getMeasurementSystem_72)(const char* a0, UErrorCode* a1) {
    static const auto call = TV_BIND(ulocdata_getMeasurementSystem_72);
    return call(a0, a1);
}

void(unum_applyPattern_72)(UNumberFormat* a0, UBool a1, const UChar* a2, int32_t a3, UParseError* a4,
                           UErrorCode* a5) {
    static const auto call = TV_BIND(unum_applyPattern_72);
    call(a0, a1, a2, a3, a4, a5);
}

void(unum_close_72)(UNumberFormat* a0) {
    static const auto call = TV_BIND(unum_close_72);
    call(a0);
}

// Takes the number as decimal text, which keeps digits a double loses: 9007199254740993 would
// become 9007199254740992 in unum_formatDouble_72.
int32_t(unum_formatDecimal_72)(const UNumberFormat* a0, const char* a1, int32_t a2, UChar* a3, int32_t a4,
                               UFieldPosition* a5, UErrorCode* a6) {
    static const auto call = TV_BIND(unum_formatDecimal_72);
    return call(a0, a1, a2, a3, a4, a5, a6);
}

int32_t(unum_formatDouble_72)(const UNumberFormat* a0, double a1, UChar* a2, int32_t a3, UFieldPosition* a4,
                              UErrorCode* a5) {
    static const auto call = TV_BIND(unum_formatDouble_72);
    return call(a0, a1, a2, a3, a4, a5);
}

int32_t(unum_getAttribute_72)(const UNumberFormat* a0, UNumberFormatAttribute a1) {
    static const auto call = TV_BIND(unum_getAttribute_72);
    return call(a0, a1);
}

double(unum_getDoubleAttribute_72)(const UNumberFormat* a0, UNumberFormatAttribute a1) {
    static const auto call = TV_BIND(unum_getDoubleAttribute_72);
    return call(a0, a1);
}

int32_t(unum_getSymbol_72)(const UNumberFormat* a0, UNumberFormatSymbol a1, UChar* a2, int32_t a3,
                           UErrorCode* a4) {
    static const auto call = TV_BIND(unum_getSymbol_72);
    return call(a0, a1, a2, a3, a4);
}

int32_t(unum_getTextAttribute_72)(const UNumberFormat* a0, UNumberFormatTextAttribute a1, UChar* a2,
                                  int32_t a3, UErrorCode* a4) {
    static const auto call = TV_BIND(unum_getTextAttribute_72);
    return call(a0, a1, a2, a3, a4);
}

UNumberFormat*(unum_open_72)(UNumberFormatStyle a0, const UChar* a1, int32_t a2, const char* a3,
                             UParseError* a4, UErrorCode* a5) {
    static const auto call = TV_BIND(unum_open_72);
    return call(a0, a1, a2, a3, a4, a5);
}

// The counterpart of unum_formatDecimal_72: the value comes back as text in a4, with a5 its
// capacity, while a3 is the position in the input.
int32_t(unum_parseDecimal_72)(const UNumberFormat* a0, const UChar* a1, int32_t a2, int32_t* a3, char* a4,
                              int32_t a5, UErrorCode* a6) {
    static const auto call = TV_BIND(unum_parseDecimal_72);
    return call(a0, a1, a2, a3, a4, a5, a6);
}

void(unum_setAttribute_72)(UNumberFormat* a0, UNumberFormatAttribute a1, int32_t a2) {
    static const auto call = TV_BIND(unum_setAttribute_72);
    call(a0, a1, a2);
}

void(unum_setSymbol_72)(UNumberFormat* a0, UNumberFormatSymbol a1, const UChar* a2, int32_t a3,
                        UErrorCode* a4) {
    static const auto call = TV_BIND(unum_setSymbol_72);
    call(a0, a1, a2, a3, a4);
}
