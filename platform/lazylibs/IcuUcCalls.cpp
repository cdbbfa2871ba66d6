// The functions of libicuuc.so.72 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <unicode/uchar.h>
#include <unicode/ubrk.h>
#include <unicode/ucnv.h>
#include <unicode/ucurr.h>
#include <unicode/uenum.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Gives the tree ICU's character properties, UTF-8 conversion, text breaking, charset converters,
// currencies, locale names and normalization, with libicuuc opened only when one of them is first
// called. Each function fetches its pointer through TV_BIND and library(), then hands its
// arguments on as they came. Objects such as converters and break iterators are made and freed by
// the library on both sides, so an open and its close must both go through these functions. This
// library() has internal linkage, which lets other sources define their own for another soname.
void* library() {
    static void* const lib = requiredlibrary("libicuuc.so.72");
    return lib;
}

}  // namespace

// The lookup happens where the macro is used, inside a function's static, so a name the library
// lacks ends the program when that function is first called, not when the library is opened.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

// Unlike the plain calls, this one is meant to be passed by address to ucnv_setFromUCallBack_72.
// The converter then calls back into this definition, which forwards to the library's callback;
// taking the address alone loads nothing. A pointer that ICU hands back may be the library's own
// address, so the two need not compare equal.
void(UCNV_FROM_U_CALLBACK_STOP_72)(const void* a0, UConverterFromUnicodeArgs* a1, const UChar* a2, int32_t a3,
                                   UChar32 a4, UConverterCallbackReason a5, UErrorCode* a6) {
    static const auto call = TV_BIND(UCNV_FROM_U_CALLBACK_STOP_72);
    call(a0, a1, a2, a3, a4, a5, a6);
}

void(UCNV_TO_U_CALLBACK_STOP_72)(const void* a0, UConverterToUnicodeArgs* a1, const char* a2, int32_t a3,
                                 UConverterCallbackReason a4, UErrorCode* a5) {
    static const auto call = TV_BIND(UCNV_TO_U_CALLBACK_STOP_72);
    call(a0, a1, a2, a3, a4, a5);
}

// Takes a whole code point, not a UTF-16 unit. The pair D83D DE00 must first be joined to 1F600,
// or each half is classed as a surrogate.
int8_t(u_charType_72)(UChar32 a0) {
    static const auto call = TV_BIND(u_charType_72);
    return call(a0);
}

UBool(u_hasBinaryProperty_72)(UChar32 a0, UProperty a1) {
    static const auto call = TV_BIND(u_hasBinaryProperty_72);
    return call(a0, a1);
}

UBool(u_isalpha_72)(UChar32 a0) {
    static const auto call = TV_BIND(u_isalpha_72);
    return call(a0);
}

// True for decimal digits of other scripts too, such as U+0663, so a true result does not mean
// that subtracting '0' gives the digit's value.
UBool(u_isdigit_72)(UChar32 a0) {
    static const auto call = TV_BIND(u_isdigit_72);
    return call(a0);
}

// Also true for the no-break space U+00A0.
UBool(u_isspace_72)(UChar32 a0) {
    static const auto call = TV_BIND(u_isspace_72);
    return call(a0);
}

UBool(u_isupper_72)(UChar32 a0) {
    static const auto call = TV_BIND(u_isupper_72);
    return call(a0);
}

// Malformed input is replaced by a5 and counted in a6; a negative a5 makes it an error instead.
// The length goes to a2, and the returned pointer is a0 itself.
UChar*(u_strFromUTF8WithSub_72)(UChar* a0, int32_t a1, int32_t* a2, const char* a3, int32_t a4, UChar32 a5,
                                int32_t* a6, UErrorCode* a7) {
    static const auto call = TV_BIND(u_strFromUTF8WithSub_72);
    return call(a0, a1, a2, a3, a4, a5, a6, a7);
}

// A UTF-16 unit needs at most 3 bytes and a surrogate pair 4, so with U+FFFD as the substitute 10
// units fit in 30 bytes, plus one for the terminator.
char*(u_strToUTF8WithSub_72)(char* a0, int32_t a1, int32_t* a2, const UChar* a3, int32_t a4, UChar32 a5,
                             int32_t* a6, UErrorCode* a7) {
    static const auto call = TV_BIND(u_strToUTF8WithSub_72);
    return call(a0, a1, a2, a3, a4, a5, a6, a7);
}

UChar32(u_tolower_72)(UChar32 a0) {
    static const auto call = TV_BIND(u_tolower_72);
    return call(a0);
}

// Maps one code point to one, so U+00DF comes back unchanged: its full uppercase "SS" would need
// two.
UChar32(u_toupper_72)(UChar32 a0) {
    static const auto call = TV_BIND(u_toupper_72);
    return call(a0);
}

UBlockCode(ublock_getCode_72)(UChar32 a0) {
    static const auto call = TV_BIND(ublock_getCode_72);
    return call(a0);
}

void(ubrk_close_72)(UBreakIterator* a0) {
    static const auto call = TV_BIND(ubrk_close_72);
    call(a0);
}

int32_t(ubrk_first_72)(UBreakIterator* a0) {
    static const auto call = TV_BIND(ubrk_first_72);
    return call(a0);
}

// Finds the boundary strictly after a1. The word boundaries of "hello world" are 0, 5, 6 and 11,
// so 5 gives 6, and 11 gives UBRK_DONE, which is -1.
int32_t(ubrk_following_72)(UBreakIterator* a0, int32_t a1) {
    static const auto call = TV_BIND(ubrk_following_72);
    return call(a0, a1);
}

// Describes the boundary the iterator last stopped at, so call it after a move and before the next
// one.
int32_t(ubrk_getRuleStatus_72)(UBreakIterator* a0) {
    static const auto call = TV_BIND(ubrk_getRuleStatus_72);
    return call(a0);
}

// A test that also moves the iterator: asking about 7 in "hello world" answers false and leaves it
// at 11.
UBool(ubrk_isBoundary_72)(UBreakIterator* a0, int32_t a1) {
    static const auto call = TV_BIND(ubrk_isBoundary_72);
    return call(a0, a1);
}

int32_t(ubrk_next_72)(UBreakIterator* a0) {
    static const auto call = TV_BIND(ubrk_next_72);
    return call(a0);
}

// The iterator reads the caller's text in a2 in place, so that buffer must stay alive and
// unchanged while the iterator uses it.
UBreakIterator*(ubrk_open_72)(UBreakIteratorType a0, const char* a1, const UChar* a2, int32_t a3,
                              UErrorCode* a4) {
    static const auto call = TV_BIND(ubrk_open_72);
    return call(a0, a1, a2, a3, a4);
}

int32_t(ubrk_preceding_72)(UBreakIterator* a0, int32_t a1) {
    static const auto call = TV_BIND(ubrk_preceding_72);
    return call(a0, a1);
}

void(ucnv_close_72)(UConverter* a0) {
    static const auto call = TV_BIND(ucnv_close_72);
    call(a0);
}

// Moves the pointers behind a1 and a3 past what was written and read. On a buffer overflow the
// caller empties the output, resets the error code and calls again with the same a3. The flag a6
// is true only for the last piece of input; before that, half a surrogate pair at the end of a
// piece is kept in the converter for the next call.
void(ucnv_fromUnicode_72)(UConverter* a0, char** a1, const char* a2, const UChar** a3, const UChar* a4,
                          int32_t* a5, UBool a6, UErrorCode* a7) {
    static const auto call = TV_BIND(ucnv_fromUnicode_72);
    call(a0, a1, a2, a3, a4, a5, a6, a7);
}

void(ucnv_getInvalidUChars_72)(const UConverter* a0, UChar* a1, int8_t* a2, UErrorCode* a3) {
    static const auto call = TV_BIND(ucnv_getInvalidUChars_72);
    call(a0, a1, a2, a3);
}

int8_t(ucnv_getMaxCharSize_72)(const UConverter* a0) {
    static const auto call = TV_BIND(ucnv_getMaxCharSize_72);
    return call(a0);
}

UConverter*(ucnv_open_72)(const char* a0, UErrorCode* a1) {
    static const auto call = TV_BIND(ucnv_open_72);
    return call(a0, a1);
}

// Clears the state of this direction only; ucnv_resetToUnicode_72 does the other.
void(ucnv_resetFromUnicode_72)(UConverter* a0) {
    static const auto call = TV_BIND(ucnv_resetFromUnicode_72);
    call(a0);
}

void(ucnv_resetToUnicode_72)(UConverter* a0) {
    static const auto call = TV_BIND(ucnv_resetToUnicode_72);
    call(a0);
}

void(ucnv_setFallback_72)(UConverter* a0, UBool a1) {
    static const auto call = TV_BIND(ucnv_setFallback_72);
    call(a0, a1);
}

void(ucnv_setFromUCallBack_72)(UConverter* a0, UConverterFromUCallback a1, const void* a2,
                               UConverterFromUCallback* a3, const void** a4, UErrorCode* a5) {
    static const auto call = TV_BIND(ucnv_setFromUCallBack_72);
    call(a0, a1, a2, a3, a4, a5);
}

void(ucnv_setToUCallBack_72)(UConverter* a0, UConverterToUCallback a1, const void* a2,
                             UConverterToUCallback* a3, const void** a4, UErrorCode* a5) {
    static const auto call = TV_BIND(ucnv_setToUCallBack_72);
    call(a0, a1, a2, a3, a4, a5);
}

// Converts a whole string at once and resets the converter first, so it must not be mixed into a
// piecewise conversion on the same converter.
int32_t(ucnv_toUChars_72)(UConverter* a0, UChar* a1, int32_t a2, const char* a3, int32_t a4, UErrorCode* a5) {
    static const auto call = TV_BIND(ucnv_toUChars_72);
    return call(a0, a1, a2, a3, a4, a5);
}

int32_t(ucurr_forLocale_72)(const char* a0, UChar* a1, int32_t a2, UErrorCode* a3) {
    static const auto call = TV_BIND(ucurr_forLocale_72);
    return call(a0, a1, a2, a3);
}

const UChar*(ucurr_getName_72)(const UChar* a0, const char* a1, UCurrNameStyle a2, UBool* a3, int32_t* a4,
                               UErrorCode* a5) {
    static const auto call = TV_BIND(ucurr_getName_72);
    return call(a0, a1, a2, a3, a4, a5);
}

UEnumeration*(ucurr_openISOCurrencies_72)(uint32_t a0, UErrorCode* a1) {
    static const auto call = TV_BIND(ucurr_openISOCurrencies_72);
    return call(a0, a1);
}

void(uenum_close_72)(UEnumeration* a0) {
    static const auto call = TV_BIND(uenum_close_72);
    call(a0);
}

// Returns null at the end of the list. The string belongs to the enumeration and lasts only until
// the next call or uenum_close_72, so copy it to keep it.
const char*(uenum_next_72)(UEnumeration* a0, int32_t* a1, UErrorCode* a2) {
    static const auto call = TV_BIND(uenum_next_72);
    return call(a0, a1, a2);
}

// Fills in the likely script and region: "en" becomes "en_Latn_US", 10 characters, so 11 bytes
// with the terminator.
int32_t(uloc_addLikelySubtags_72)(const char* a0, char* a1, int32_t a2, UErrorCode* a3) {
    static const auto call = TV_BIND(uloc_addLikelySubtags_72);
    return call(a0, a1, a2, a3);
}

int32_t(uloc_canonicalize_72)(const char* a0, char* a1, int32_t a2, UErrorCode* a3) {
    static const auto call = TV_BIND(uloc_canonicalize_72);
    return call(a0, a1, a2, a3);
}

int32_t(uloc_countAvailable_72)() {
    static const auto call = TV_BIND(uloc_countAvailable_72);
    return call();
}

// The index runs from 0 to one less than uloc_countAvailable_72 returns.
const char*(uloc_getAvailable_72)(int32_t a0) {
    static const auto call = TV_BIND(uloc_getAvailable_72);
    return call(a0);
}

int32_t(uloc_getCountry_72)(const char* a0, char* a1, int32_t a2, UErrorCode* a3) {
    static const auto call = TV_BIND(uloc_getCountry_72);
    return call(a0, a1, a2, a3);
}

const char*(uloc_getDefault_72)() {
    static const auto call = TV_BIND(uloc_getDefault_72);
    return call();
}

int32_t(uloc_getDisplayCountry_72)(const char* a0, const char* a1, UChar* a2, int32_t a3, UErrorCode* a4) {
    static const auto call = TV_BIND(uloc_getDisplayCountry_72);
    return call(a0, a1, a2, a3, a4);
}

int32_t(uloc_getDisplayKeywordValue_72)(const char* a0, const char* a1, const char* a2, UChar* a3, int32_t a4,
                                        UErrorCode* a5) {
    static const auto call = TV_BIND(uloc_getDisplayKeywordValue_72);
    return call(a0, a1, a2, a3, a4, a5);
}

int32_t(uloc_getDisplayLanguage_72)(const char* a0, const char* a1, UChar* a2, int32_t a3, UErrorCode* a4) {
    static const auto call = TV_BIND(uloc_getDisplayLanguage_72);
    return call(a0, a1, a2, a3, a4);
}

// The first locale is the one being named and the second is the language of the answer: "de" then
// "en" gives "German", the other way round "Englisch".
int32_t(uloc_getDisplayName_72)(const char* a0, const char* a1, UChar* a2, int32_t a3, UErrorCode* a4) {
    static const auto call = TV_BIND(uloc_getDisplayName_72);
    return call(a0, a1, a2, a3, a4);
}

int32_t(uloc_getDisplayScript_72)(const char* a0, const char* a1, UChar* a2, int32_t a3, UErrorCode* a4) {
    static const auto call = TV_BIND(uloc_getDisplayScript_72);
    return call(a0, a1, a2, a3, a4);
}

// The array ends with a null pointer and belongs to the library.
const char* const*(uloc_getISOCountries_72)() {
    static const auto call = TV_BIND(uloc_getISOCountries_72);
    return call();
}

const char* const*(uloc_getISOLanguages_72)() {
    static const auto call = TV_BIND(uloc_getISOLanguages_72);
    return call();
}

int32_t(uloc_getKeywordValue_72)(const char* a0, const char* a1, char* a2, int32_t a3, UErrorCode* a4) {
    static const auto call = TV_BIND(uloc_getKeywordValue_72);
    return call(a0, a1, a2, a3, a4);
}

int32_t(uloc_getLanguage_72)(const char* a0, char* a1, int32_t a2, UErrorCode* a3) {
    static const auto call = TV_BIND(uloc_getLanguage_72);
    return call(a0, a1, a2, a3);
}

// Reports only a script written in the locale: "sr_Latn_RS" gives "Latn", but "sr" gives length 0.
// Adding the likely subtags first supplies one.
int32_t(uloc_getScript_72)(const char* a0, char* a1, int32_t a2, UErrorCode* a3) {
    static const auto call = TV_BIND(uloc_getScript_72);
    return call(a0, a1, a2, a3);
}

// A negative result means that the character has no decomposition, so it must not be used as a
// length. With the NFD instance, U+00E9 gives 0065 0301 and returns 2.
int32_t(unorm2_getDecomposition_72)(const UNormalizer2* a0, UChar32 a1, UChar* a2, int32_t a3,
                                    UErrorCode* a4) {
    static const auto call = TV_BIND(unorm2_getDecomposition_72);
    return call(a0, a1, a2, a3, a4);
}

// The instance is a shared one owned by the library and must not be closed.
const UNormalizer2*(unorm2_getNFDInstance_72)(UErrorCode* a0) {
    static const auto call = TV_BIND(unorm2_getNFDInstance_72);
    return call(a0);
}
