// The functions Loomwork-10.4 exports by their unmangled names. The runtime never includes this: it
// looks the names up in the loaded bundle and calls them through its tables. The bundle's own sources
// and its tests do.
#pragma once
#include "Loomwork/unixTasks.h"
#include "platform/foundation/LoomworkTypes.h"
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"
#include "platform/foundation/NSDecimal.h"

#include <cstddef>
#include <cstdint>

class NumberFormatter;

#define LW_EXPORT __attribute__((visibility("default")))

extern "C" {
// ---- the frame ----
struct AutoreleasePool;
LW_EXPORT extern CarbonCallbacks carbacks;
LW_EXPORT extern AutoreleasePool* publicpool;

LW_EXPORT uint8_t InitializeCocoa();
LW_EXPORT void InitCarbonCallbacks(const CarbonCallbacks* record);
LW_EXPORT void servicePublicPool(int16_t busy);
LW_EXPORT void InitResult(ResultSetter setter);
LW_EXPORT void ReportError(CFErrorRef error);
LW_EXPORT void nslog(CFStringRef text);
LW_EXPORT int32_t LoadFrameworkBundle(CFStringRef name, CFBundleRef* bundle);
LW_EXPORT uint8_t RunningOnCarbonXdotfive();
LW_EXPORT uint8_t RunningOnCarbonXdotsix();
LW_EXPORT uint8_t RunningOnCarbonXdotseven();
LW_EXPORT uint8_t RunningOnCarbonXdotwelve();
LW_EXPORT uint8_t RunningOnCarbonXdothirteen();
LW_EXPORT uint8_t NSStringIsValidEmail(CFStringRef text);
LW_EXPORT uint8_t isAllDigits(CFStringRef text);

// ---- decimal arithmetic ----
LW_EXPORT int nsdAdd(NSDecimal* result, const NSDecimal* a, const NSDecimal* b, int mode);
LW_EXPORT int nsdSubtract(NSDecimal* result, const NSDecimal* a, const NSDecimal* b, int mode);
LW_EXPORT int nsdMultiply(NSDecimal* result, const NSDecimal* a, const NSDecimal* b, int mode);
LW_EXPORT int nsdDivide(NSDecimal* result, const NSDecimal* a, const NSDecimal* b, int mode);
LW_EXPORT int nsdDiv(NSDecimal* result, const NSDecimal* a, const NSDecimal* b);
LW_EXPORT int nsdMod(NSDecimal* result, const NSDecimal* a, const NSDecimal* b);
LW_EXPORT int nsdMultiplyByPowerOf10(NSDecimal* result, const NSDecimal* value, int16_t power, int mode);
LW_EXPORT int nsdPower(NSDecimal* result, const NSDecimal* base, const NSDecimal* exponent);
LW_EXPORT void nsdRound(NSDecimal* result, const NSDecimal* value, int scale, int mode);
LW_EXPORT void nsdFloor(NSDecimal* result, const NSDecimal* value);
LW_EXPORT void nsdCeiling(NSDecimal* result, const NSDecimal* value);
LW_EXPORT void nsdCompact(NSDecimal* value);
LW_EXPORT int nsdNormalize(NSDecimal* a, NSDecimal* b, int mode);
LW_EXPORT int nsdCompare(NSDecimal* a, NSDecimal* b);
LW_EXPORT void nsdCopy(NSDecimal* destination, const NSDecimal* source);
LW_EXPORT int nsdIsNaN(const NSDecimal* value);
LW_EXPORT int nsdIsInteger(const NSDecimal* value);
LW_EXPORT int nsdIsOdd(const NSDecimal* value);
LW_EXPORT NSDecimal nsdNegate(const NSDecimal* value);
LW_EXPORT NSDecimal nsdNaN();
LW_EXPORT NSDecimal nsdPositiveInfinity();
LW_EXPORT NSDecimal nsdNegativeInfinity();
LW_EXPORT void nsdOne(NSDecimal* out);
LW_EXPORT void nsdZero(NSDecimal* out);
LW_EXPORT void nsdMinimumDecimalNumber(NSDecimal* out);
LW_EXPORT void nsdMaximumDecimalNumber(NSDecimal* out);
LW_EXPORT int nsdSin(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdCos(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdTan(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdAtan(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdSqrt(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdNthRoot(NSDecimal* result, const NSDecimal* x, const NSDecimal* n);
LW_EXPORT int nsdExp(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdExp1(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdExp2(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdLog(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdLn(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdLn1(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdFactorial(NSDecimal* result, const NSDecimal* x);
LW_EXPORT int nsdAnnuity(NSDecimal* result, const NSDecimal* rate, const NSDecimal* periods);
LW_EXPORT int nsdCompound(NSDecimal* result, const NSDecimal* rate, const NSDecimal* periods);

// ---- conversions ----
LW_EXPORT uint8_t nsdToBool(const NSDecimal* v);
LW_EXPORT float nsdToFloat(const NSDecimal* v);
LW_EXPORT double nsdToDouble(const NSDecimal* v);
LW_EXPORT int8_t nsdToChar(const NSDecimal* v);
LW_EXPORT uint8_t nsdToUChar(const NSDecimal* v);
LW_EXPORT int16_t nsdToShort(const NSDecimal* v);
LW_EXPORT uint16_t nsdToUShort(const NSDecimal* v);
LW_EXPORT int32_t nsdToInt(const NSDecimal* v);
LW_EXPORT uint32_t nsdToUInt(const NSDecimal* v);
LW_EXPORT int32_t nsdToLong(const NSDecimal* v);
LW_EXPORT uint32_t nsdToULong(const NSDecimal* v);
LW_EXPORT int64_t nsdToLongLong(const NSDecimal* v);
LW_EXPORT uint64_t nsdToULongLong(const NSDecimal* v);
LW_EXPORT void boolToNSD(uint8_t v, NSDecimal* out);
LW_EXPORT void floatToNSD(float v, NSDecimal* out);
LW_EXPORT void doubleToNSD(double v, NSDecimal* out);
LW_EXPORT void charToNSD(int8_t v, NSDecimal* out);
LW_EXPORT void ucharToNSD(uint8_t v, NSDecimal* out);
LW_EXPORT void shortToNSD(int16_t v, NSDecimal* out);
LW_EXPORT void ushortToNSD(uint16_t v, NSDecimal* out);
LW_EXPORT void intToNSD(int32_t v, NSDecimal* out);
LW_EXPORT void uintToNSD(uint32_t v, NSDecimal* out);
LW_EXPORT void longToNSD(int32_t v, NSDecimal* out);
LW_EXPORT void ulongToNSD(uint32_t v, NSDecimal* out);
LW_EXPORT void longLongToNSD(int64_t v, NSDecimal* out);
LW_EXPORT void ulongLongToNSD(uint64_t v, NSDecimal* out);

// ---- text and formatting ----
LW_EXPORT int nsdInitWithString(CFStringRef text, NSDecimal* out);
LW_EXPORT CFStringRef nsdCreateString(const NSDecimal* value);
LW_EXPORT CFStringRef nsdCreateLocalString(const NSDecimal* value, CFStringRef locale);
LW_EXPORT CFStringRef nsdCreateFormattedString(const NSDecimal* value, int style, CFStringRef locale,
                                               int minInteger, int minFraction, int optionalFraction);
LW_EXPORT CFStringRef nsdLegacyCreateStringWithFormat(const NSDecimal* value, int style, int mode,
                                                      int behaviour, CFStringRef locale, CFStringRef format);
LW_EXPORT int nsdInitWithFormattedStringUsingLocale(CFStringRef text, NSDecimal* out, int style,
                                                    CFStringRef locale);
LW_EXPORT int nsdLegacyInitWithStringAndFormat(CFStringRef text, NSDecimal* out, int style,
                                               CFStringRef format);
LW_EXPORT void nsdGetNumberParts(int style, const uint8_t* locale, uint8_t* decimalSeparator,
                                 uint8_t* groupingSeparator, char* currencySymbol, char* localeIdentifier,
                                 uint32_t encoding);
LW_EXPORT void nsdFlushCachedNumberFormatters();
LW_EXPORT int isLatinLanguage(const char* identifier);
LW_EXPORT void nsdNSLog(CFStringRef label, const NSDecimal* value);
LW_EXPORT NumberFormatter* formatterFromLocaleIdentifierAndStyle(CFStringRef identifier, int style);
LW_EXPORT void customizeFormatter(NumberFormatter* formatter, int style, CFStringRef identifier,
                                  CFStringRef locale);
LW_EXPORT void initSharedFormatterProperties(NumberFormatter* formatter);
LW_EXPORT int StandardizeScientificNotation(NumberFormatter* formatter, CFStringRef locale,
                                            CFStringRef identifier);
LW_EXPORT int ApplyCurrencyPartOverrides(NumberFormatter* formatter, CFStringRef identifier);
LW_EXPORT int ApplyDecimalPartOverrides(NumberFormatter* formatter, CFStringRef identifier);
LW_EXPORT int RomanizeCurrencySymbol(NumberFormatter* formatter);
// A new string the caller releases.
LW_EXPORT CFStringRef RomanizeUsingString(CFStringRef identifier, int style);
LW_EXPORT int LanguageUsesUnicodeNumberNames(const char* language);
LW_EXPORT int LanguageDoesntUseArabicNumerals(const char* language);
LW_EXPORT int wildCardMatch(const char* key, const char* entry);
LW_EXPORT int ends_with_wildcard(const char* entry);
LW_EXPORT int NSRoundingModeToNSNumberFormatterRoundingMode(int mode);
// ---- spelling and languages ----
LW_EXPORT int32_t UniqueSpellDocumentTag();
LW_EXPORT void CloseSpellDocumentWithTag(int32_t tag);
LW_EXPORT CFRange CheckSpellingOfString(CFStringRef text, CFIndex start);
LW_EXPORT CFRange CheckSpellingOfStringWithOptions(CFStringRef text, CFIndex start, CFStringRef language,
                                                   uint8_t wrap, int32_t tag, int32_t* wordcount);
LW_EXPORT int32_t CountWords(CFStringRef text, CFStringRef language);
LW_EXPORT void IgnoreWord(CFStringRef word, int32_t tag);
LW_EXPORT void SetIgnoredWords(CFArrayRef words, int32_t tag);
LW_EXPORT CFArrayRef CopyIgnoredWordsInSpellDocumentWithTag(int32_t tag);
LW_EXPORT CFArrayRef CopyGuessesForWord(CFStringRef word);
// The partial word is the range (location, length) of the text.
LW_EXPORT CFArrayRef CompletionsForWord(int32_t location, int32_t length, CFStringRef text,
                                        CFStringRef language, int32_t tag);
LW_EXPORT CFStringRef GetLanguage();
LW_EXPORT uint8_t SetLanguage(CFStringRef language);
LW_EXPORT CFRange NSValueToCFRange(CFTypeRef* value);
// The user's locale setting ("fr_CA"), a new string, or nullptr when the user has none.
LW_EXPORT CFStringRef nsLocale();

// ---- document conversions: (bytes, length) of the document; a new object, or nullptr ----
LW_EXPORT CFDataRef CreateHTMLFromRTFData(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFDataRef CreateWordXMLFromRTFData(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFDataRef CreateRTFDataFromWordXMLData(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFStringRef CreateRawTextFromRTFData(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFStringRef CreateRawTextFromWordXMLData(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFStringRef CreateRawTextFromHTML(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFStringRef CreateRawTextFromWordData(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFDataRef CreateRTFDataFromWordData(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFDataRef CreateWordDataFromRTFData(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFStringRef CreateRawTextFromPDFData(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFDataRef CreateRTFDataFromPDFData(const uint8_t* bytes, CFIndex length);
// RTF: a package of the document alone, which is what its flattened RTFD stream would hold.
LW_EXPORT CFDataRef CreateRTFDataFromHTML(const uint8_t* bytes, CFIndex length);
// Web archives, RTF, Word documents of both kinds, OpenDocument text and pages that begin with markup.
LW_EXPORT CFStringRef CreateRawTextFromWebArchive(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFDataRef CreateWebArchiveFromRTFData(const uint8_t* bytes, CFIndex length);
// Packages made: their POSIX paths in a new string, the package the caller's to remove.
LW_EXPORT CFStringRef CreateRTFDPackageFromWordData(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFStringRef CreateRTFDPackageFromWordXML(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFStringRef CreateRTFDPackageFromHTML(const uint8_t* bytes, CFIndex length);
LW_EXPORT CFStringRef CreateRTFDPackageFromHTMLAndBase(const uint8_t* bytes, CFIndex length,
                                                       const uint8_t* base, CFIndex baselength);
LW_EXPORT CFStringRef CreateRTFDPackageFromWebArcData(const uint8_t* bytes, CFIndex length);
// (path, length): a PDF file's path in Mac OS Roman, a web archive file's in UTF-8.
LW_EXPORT CFStringRef CreateRTFDPackageFromPDF(const uint8_t* path, CFIndex length);
LW_EXPORT CFStringRef CreateRTFDPackageFromWebArchive(const uint8_t* path, CFIndex length);
// (path, length): an RTFD package's path in Mac OS Roman.
LW_EXPORT CFDataRef CreateWordDataFromRTFDPackage(const uint8_t* path, CFIndex length);
LW_EXPORT CFDataRef CreateWordXMLFromRTFDPackage(const uint8_t* path, CFIndex length);
LW_EXPORT CFDataRef CreateHTMLFromRTFDPackage(const uint8_t* path, CFIndex length);
LW_EXPORT CFDataRef CreateWebArchiveFromRTFDPackage(const uint8_t* path, CFIndex length);
// A new package path in the temporary folder: the package is made, empty, so that the name stays the
// caller's; the caller writes it and removes it.
LW_EXPORT CFStringRef TempRTFDPathName();

// ---- image files ----
// The image the data holds (PNG, JPEG, TIFF or GIF) as the bytes of a TIFF file: true with *tiff, new
// memory from malloc the caller frees, and its *length; false, both untouched, for data that is no
// image this platform reads.
LW_EXPORT uint8_t getTIFFromCFData(CFDataRef data, uint8_t** tiff, int32_t* length);
// The picture written to the file at the POSIX path as a TIFF (LZW), a JPEG (best quality) or a PNG;
// nothing is written for no picture or a path that cannot be made. No host binds these: the runtime
// takes the writers from the third bundle.
LW_EXPORT void cgiSaveAsTIFFFile(CaptureImageRef image, CFStringRef path);
LW_EXPORT void cgiSaveAsJPEGFile(CaptureImageRef image, CFStringRef path);
LW_EXPORT void cgiSaveAsPNGFile(CaptureImageRef image, CFStringRef path);

// ---- unix tasks and relaunch ----
// unixTask: see unixTasks.h.
// Starts the relaunch tool tvrl beside the running executable with the path and the `argc` arguments
// after it, its standard input a pipe this process keeps open and never writes, so that the tool goes
// on once this process has ended. Does not wait; always -1.
LW_EXPORT int32_t relaunch(CFStringRef path, const CFStringRef* argv, int32_t argc);

// ---- background tasks ----
// Starts the executable at `path` with the `argc` arguments (each a string, read in the system
// encoding, none when argv is null) and the environment PATH extended by ":", the executable folder and
// ":/usr/local/bin", and TVPSN set. The `inputlength` bytes of `input` (may be null) are written to its
// standard input by the task's own thread, which keeps its own copy. 0 with *pid; -1 with *error, a
// NUL-ended UTF-8 text from malloc that the caller frees ("No executable found at specified path!"
// when the path is not an executable).
LW_EXPORT int32_t bkgndTask(CFStringRef path, const CFStringRef* argv, int32_t argc, const uint8_t* input,
                            int32_t inputlength, int32_t* pid, char** error);
// 0 when no queued task has that process id; else kTaskStillRunning while it runs, 1 once it has ended,
// and when it wrote something *bytes (from malloc, the caller frees it) and *length hold what it has
// written to standard output (error) so far, up to its first kTaskOutputKept bytes. Asked again, the
// same or more.
LW_EXPORT uint8_t task_standard_out(int32_t pid, uint8_t** bytes, int32_t* length);
LW_EXPORT uint8_t task_standard_err(int32_t pid, uint8_t** bytes, int32_t* length);
// The queue: one line "pid\tstatus\tpath" a task in launch order, CR between them, the status
// kTaskRunningStatus while it runs (a new string the caller releases); the number of queued tasks.
LW_EXPORT int32_t list_tasks(CFStringRef* out);
// How many queued tasks have ended.
LW_EXPORT int32_t completed_task_count();
// The first queued task, in launch order, that has ended: 1 with its process id, its termination
// status (exit code, or the signal that ended it) and its path (a new string the caller releases);
// 0 when none has. Any out may be null.
LW_EXPORT int16_t next_completed_task(int32_t* pid, int32_t* status, CFStringRef* path);
// Takes the first queued task of that id off the queue; one that still runs is ended.
LW_EXPORT void deque_task_by_pid(int32_t pid);
}

// The most bytes a background task keeps of each of its output streams; what it writes past them is
// read and dropped, so that the task runs on (and ends) without the bundle growing.
inline constexpr size_t kTaskOutputKept = size_t(256) << 20;
