// The layout of the bridge's tables of bundle functions: the `nsd` table of the decimal functions slot
// by slot, and the slot counts of the other three tables. The bridge's own record holds the tables
// (cocoabridgeown(), runtime/cocoabridge/cocoabridgeown.h); runtime/cocoabridge/bridgetables.h binds them.
#pragma once
#include "platform/foundation/LoomworkTypes.h"
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/MacTypes.h"

#include <cstdint>

// A page format of the printing system (platform/print/PrintSession.h).
struct PMPageFormatRecord;

// A slot whose service is not built yet: its exact type comes with that service.
using BridgeProc = void (*)();

using NSDUnary = int (*)(NSDecimal* result, const NSDecimal* x);
using NSDBinary = int (*)(NSDecimal* result, const NSDecimal* a, const NSDecimal* b);
using NSDRounded = int (*)(NSDecimal* result, const NSDecimal* a, const NSDecimal* b, int mode);

// The `nsd` table, slot by slot (91 slots, all from the first bundle).
struct NSDProcs {
    void (*servicePublicPool)(int16_t busy);                     // 0 (optional)
    void (*nsdFlushCachedNumberFormatters)();                    // 1
    int (*nsdInitWithString)(CFStringRef text, NSDecimal* out);  // 2
    CFStringRef (*nsdCreateString)(const NSDecimal* value);      // 3
    CFStringRef (*nsdCreateFormattedString)(const NSDecimal* value, int style, CFStringRef locale,
                                            int minInteger, int minFraction, int optionalFraction);  // 4
    int (*nsdInitWithFormattedStringUsingLocale)(CFStringRef text, NSDecimal* out, int style,
                                                 CFStringRef locale);  // 5
    int (*nsdLegacyInitWithStringAndFormat)(CFStringRef text, NSDecimal* out, int style,
                                            CFStringRef format);  // 6
    CFStringRef (*nsdLegacyCreateStringWithFormat)(const NSDecimal* value, int style, int mode, int behaviour,
                                                   CFStringRef locale, CFStringRef format);             // 7
    void (*nsdCompact)(NSDecimal* value);                                                               // 8
    int (*nsdCompare)(NSDecimal* a, NSDecimal* b);                                                      // 9
    void (*nsdCopy)(NSDecimal* destination, const NSDecimal* source);                                   // 10
    int (*nsdNormalize)(NSDecimal* a, NSDecimal* b, int mode);                                          // 11
    void (*nsdRound)(NSDecimal* result, const NSDecimal* value, int scale, int mode);                   // 12
    NSDRounded nsdAdd;                                                                                  // 13
    NSDRounded nsdSubtract;                                                                             // 14
    NSDRounded nsdMultiply;                                                                             // 15
    NSDRounded nsdDivide;                                                                               // 16
    NSDBinary nsdPower;                                                                                 // 17
    int (*nsdMultiplyByPowerOf10)(NSDecimal* result, const NSDecimal* value, int16_t power, int mode);  // 18
    int (*nsdIsNaN)(const NSDecimal* value);                                                            // 19
    void (*nsdOne)(NSDecimal* out);                                                                     // 20
    void (*nsdZero)(NSDecimal* out);                                                                    // 21
    void (*nsdMinimumDecimalNumber)(NSDecimal* out);                                                    // 22
    void (*nsdMaximumDecimalNumber)(NSDecimal* out);                                                    // 23
    void (*nsdFloor)(NSDecimal* result, const NSDecimal* value);                                        // 24
    void (*nsdCeiling)(NSDecimal* result, const NSDecimal* value);                                      // 25
    NSDBinary nsdDiv;                                                                 // 26 (optional)
    NSDBinary nsdMod;                                                                 // 27 (optional)
    uint8_t (*nsdToBool)(const NSDecimal*);                                           // 28
    float (*nsdToFloat)(const NSDecimal*);                                            // 29
    double (*nsdToDouble)(const NSDecimal*);                                          // 30
    int8_t (*nsdToChar)(const NSDecimal*);                                            // 31
    uint8_t (*nsdToUChar)(const NSDecimal*);                                          // 32
    int16_t (*nsdToShort)(const NSDecimal*);                                          // 33
    uint16_t (*nsdToUShort)(const NSDecimal*);                                        // 34
    int32_t (*nsdToInt)(const NSDecimal*);                                            // 35
    uint32_t (*nsdToUInt)(const NSDecimal*);                                          // 36
    int32_t (*nsdToLong)(const NSDecimal*);                                           // 37
    uint32_t (*nsdToULong)(const NSDecimal*);                                         // 38
    int64_t (*nsdToLongLong)(const NSDecimal*);                                       // 39
    uint64_t (*nsdToULongLong)(const NSDecimal*);                                     // 40
    void (*boolToNSD)(uint8_t, NSDecimal* out);                                       // 41
    void (*floatToNSD)(float, NSDecimal* out);                                        // 42
    void (*doubleToNSD)(double, NSDecimal* out);                                      // 43
    void (*charToNSD)(int8_t, NSDecimal* out);                                        // 44
    void (*ucharToNSD)(uint8_t, NSDecimal* out);                                      // 45
    void (*shortToNSD)(int16_t, NSDecimal* out);                                      // 46
    void (*ushortToNSD)(uint16_t, NSDecimal* out);                                    // 47
    void (*intToNSD)(int32_t, NSDecimal* out);                                        // 48
    void (*uintToNSD)(uint32_t, NSDecimal* out);                                      // 49
    void (*longToNSD)(int32_t, NSDecimal* out);                                       // 50
    void (*ulongToNSD)(uint32_t, NSDecimal* out);                                     // 51
    void (*longLongToNSD)(int64_t, NSDecimal* out);                                   // 52
    void (*ulongLongToNSD)(uint64_t, NSDecimal* out);                                 // 53
    BridgeProc unixTask;                                                              // 54
    BridgeProc doAppleScript;                                                         // 55
    BridgeProc doAppleScriptFile;                                                     // 56
    BridgeProc relaunch;                                                              // 57
    CFStringRef (*nsdCreateLocalString)(const NSDecimal* value, CFStringRef locale);  // 58
    // (style, locale as a short string or nullptr, out decimal separator, out grouping separator, out
    // currency symbol [32], out locale identifier [32], text encoding)
    void (*nsdGetNumberParts)(int style, const uint8_t* locale, uint8_t* decimalSeparator,
                              uint8_t* groupingSeparator, char* currencySymbol, char* localeIdentifier,
                              uint32_t encoding);                // 59
    int (*isLatinLanguage)(const char* identifier);              // 60
    void (*InitCarbonCallbacks)(const CarbonCallbacks* record);  // 61
    NSDUnary nsdSin;                                             // 62
    NSDUnary nsdCos;                                             // 63
    NSDUnary nsdTan;                                             // 64
    NSDUnary nsdAtan;                                            // 65
    NSDUnary nsdSqrt;                                            // 66
    NSDUnary nsdExp;                                             // 67
    NSDUnary nsdExp1;                                            // 68
    NSDUnary nsdExp2;                                            // 69
    NSDUnary nsdFactorial;                                       // 70
    NSDUnary nsdLog;                                             // 71
    NSDUnary nsdLn;                                              // 72
    NSDUnary nsdLn1;                                             // 73
    int (*nsdIsInteger)(const NSDecimal*);                       // 74
    int (*nsdIsOdd)(const NSDecimal*);                           // 75
    NSDBinary nsdNthRoot;                                        // 76
    NSDBinary nsdAnnuity;                                        // 77
    NSDBinary nsdCompound;                                       // 78
    int32_t (*bkgndTask)(CFStringRef path, const CFStringRef* argv, int32_t argc, const uint8_t* input,
                         int32_t inputlength, int32_t* pid, char** error);             // 79
    int32_t (*list_tasks)(CFStringRef* out);                                           // 80
    int32_t (*completed_task_count)();                                                 // 81
    int16_t (*next_completed_task)(int32_t* pid, int32_t* status, CFStringRef* path);  // 82
    void (*deque_task_by_pid)(int32_t pid);                                            // 83
    uint8_t (*task_standard_out)(int32_t pid, uint8_t** bytes, int32_t* length);       // 84
    uint8_t (*task_standard_err)(int32_t pid, uint8_t** bytes, int32_t* length);       // 85
    BridgeProc availableLanguages;                                                     // 86
    BridgeProc checkOSAScript;                                                         // 87
    BridgeProc richTextSource;                                                         // 88
    BridgeProc doOSAScript;                                                            // 89
    BridgeProc doOSAScriptFile;                                                        // 90
};
inline constexpr int kNSDSlotCount = 91;
static_assert(sizeof(NSDProcs) == kNSDSlotCount * sizeof(void*), "nsd slots are pointer-sized");

// A document conversion of (bytes, length): its plain text, or the converted document's bytes; a new
// object the caller releases, nullptr when the document cannot be converted.
using DocumentText = CFStringRef (*)(const uint8_t* bytes, CFIndex length);
using DocumentData = CFDataRef (*)(const uint8_t* bytes, CFIndex length);
// A document of (bytes, length), or the file or package at the path (bytes, length), converted into a
// new RTFD package: the package's POSIX path, a new string the caller releases (the package is the
// caller's to remove); nullptr when the document cannot be converted.
using DocumentPackage = CFStringRef (*)(const uint8_t* bytes, CFIndex length);

// The `cocoaprocs` table, slot by slot (82 slots from the three bundles). Slot 0 is no function: it holds
// the runtime's spell document tag. Ranges are counted in UTF-16 units of the text, from 0.
struct CocoaProcs {
    intptr_t spelldocumenttag;                                          // 0
    void (*CloseSpellDocumentWithTag)(int32_t tag);                     // 1
    CFRange (*CheckSpellingOfString)(CFStringRef text, CFIndex start);  // 2
    CFRange (*CheckSpellingOfStringWithOptions)(CFStringRef text, CFIndex start, CFStringRef language,
                                                uint8_t wrap, int32_t tag, int32_t* wordcount);  // 3
    CFRange (*CheckGrammarOfStringWithOptions)(CFStringRef text, int32_t start, CFStringRef language,
                                               int32_t wrap, int32_t tag, CFArrayRef* details);  // 4
    void (*IgnoreWord)(CFStringRef word, int32_t tag);                                           // 5
    void (*LearnWord)(CFStringRef word);                                                         // 6
    void (*UnLearnWord)(CFStringRef word);                                                       // 7
    uint8_t (*HasLearnedWord)(CFStringRef word);                                                 // 8
    CFArrayRef (*CopyGuessesForWord)(CFStringRef word);                                          // 9
    CFArrayRef (*GuessesForWordWithOptions)(int32_t location, int32_t length, CFStringRef text,
                                            CFStringRef language, int32_t tag);  // 10
    CFArrayRef (*CompletionsForWord)(int32_t location, int32_t length, CFStringRef text, CFStringRef language,
                                     int32_t tag);                      // 11
    CFArrayRef (*CopyIgnoredWordsInSpellDocumentWithTag)(int32_t tag);  // 12
    void (*SetIgnoredWords)(CFArrayRef words, int32_t tag);             // 13
    int32_t (*UniqueSpellDocumentTag)();                                // 14
    int32_t (*CountWords)(CFStringRef text, CFStringRef language);      // 15
    CFRange (*NSValueToCFRange)(CFTypeRef* value);                      // 16
    CFArrayRef (*AvailableLanguages)();                                 // 17
    CFArrayRef (*PreferredLanguages)();                                 // 18
    CFStringRef (*GetLanguage)();                                       // 19 (optional)
    uint8_t (*SetLanguage)(CFStringRef language);                       // 20 (optional)
    uint8_t (*GetAutoIdentify)();                                       // 21
    void (*SetAutoIdentify)(int32_t flag);                              // 22
    DocumentPackage CreateRTFDPackageFromWordXML;                       // 23
    DocumentPackage CreateRTFDPackageFromPDF;                           // 24
    DocumentPackage CreateRTFDPackageFromHTML;                          // 25
    CFStringRef (*CreateRTFDPackageFromHTMLAndBase)(const uint8_t* bytes, CFIndex length, const uint8_t* base,
                                                    CFIndex baselength);  // 26
    DocumentPackage CreateRTFDPackageFromWebArchive;                      // 27
    DocumentPackage CreateRTFDPackageFromWebArcData;                      // 28
    DocumentPackage CreateRTFDPackageFromWordData;                        // 29
    DocumentText CreateRawTextFromPDFData;                                // 30
    DocumentText CreateRawTextFromWordData;                               // 31
    DocumentText CreateRawTextFromWordXMLData;                            // 32
    DocumentText CreateRawTextFromRTFData;                                // 33
    DocumentText CreateRawTextFromHTML;                                   // 34 (optional)
    DocumentText CreateRawTextFromWebArchive;                             // 35
    DocumentData CreateHTMLFromRTFData;                                   // 36
    DocumentData CreateHTMLFromRTFDPackage;                               // 37
    DocumentData CreateRTFDataFromHTML;                                   // 38
    DocumentData CreateRTFDataFromPDFData;                                // 39
    DocumentData CreateRTFDataFromWordData;                               // 40
    DocumentData CreateRTFDataFromWordXMLData;                            // 41
    DocumentData CreateWebArchiveFromRTFData;                             // 42
    DocumentData CreateWebArchiveFromRTFDPackage;                         // 43
    DocumentData CreateWordDataFromRTFData;                               // 44
    DocumentData CreateWordDataFromRTFDPackage;                           // 45
    DocumentData CreateWordXMLFromRTFData;                                // 46
    DocumentData CreateWordXMLFromRTFDPackage;                            // 47
    BridgeProc ShowAnimationEffect;                                       // 48
    CFStringRef (*TempRTFDPathName)();                                    // 49
    void (*nslog)(CFStringRef text);                                      // 50
    CFArrayRef (*nslocaleCopyPreferredLanguages)();                       // 51
    // Pictures of the screen and the windows of any program, the image-file writers and the window
    // queries (Loomwork/Loomwork106/Exports106.h).
    int32_t (*captureDisplay)(int16_t index, CaptureImageRef* out);                        // 52
    int32_t (*captureDisplayRect)(int16_t index, const Rect* rect, CaptureImageRef* out);  // 53
    void (*cgiSaveAsJPEGFile)(CaptureImageRef image, CFStringRef path);                    // 54
    void (*cgiSaveAsPNGFile)(CaptureImageRef image, CFStringRef path);                     // 55
    void (*cgiSaveAsTIFFFile)(CaptureImageRef image, CFStringRef path);                    // 56
    int32_t (*captureWindowByAppAndIndex)(CFStringRef app, int16_t index, uint32_t options,
                                          CaptureImageRef* out);                            // 57
    int32_t (*captureWindowByID)(uint32_t id, uint32_t options, CaptureImageRef* out);      // 58
    int32_t (*captureWindowsByID)(CFArrayRef ids, uint32_t options, CaptureImageRef* out);  // 59
    int32_t (*captureWindowByAppAndName)(CFStringRef app, CFStringRef title, uint32_t options,
                                         CaptureImageRef* out);            // 60
    int32_t (*captureAllDisplays)(CaptureImageRef* out);                   // 61 (optional)
    int32_t (*captureAllWindows)(uint32_t options, CaptureImageRef* out);  // 62
    int32_t (*captureAllWindowsOfApp)(CFStringRef app, uint32_t options,
                                      CaptureImageRef* out);                       // 63 (optional)
    CFStringRef (*listAppWindows)(CFStringRef app);                                // 64
    CFStringRef (*listAllWindows)();                                               // 65
    uint32_t (*getWindowIDByIndex)(CFStringRef app, int32_t index);                // 66
    uint32_t (*getWindowIDByName)(CFStringRef app, CFStringRef title);             // 67
    CFStringRef (*getWindowInfoByIndex)(CFStringRef app, int32_t index);           // 68
    CFStringRef (*getWindowInfoByName)(CFStringRef app, CFStringRef title);        // 69
    int32_t (*getWindowIndexByIndex)(CFStringRef app, int32_t index);              // 70
    int32_t (*getWindowIndexByName)(CFStringRef app, CFStringRef title);           // 71
    CFStringRef (*getWindowNameByIndex)(CFStringRef app, int32_t index);           // 72
    CFStringRef (*getWindowNameByName)(CFStringRef app, CFStringRef title);        // 73
    CFStringRef (*getWindowRectByIndex)(CFStringRef app, int32_t index);           // 74
    CFStringRef (*getWindowRectByName)(CFStringRef app, CFStringRef title);        // 75
    uint8_t (*getTIFFromCFData)(CFDataRef data, uint8_t** tiff, int32_t* length);  // 76 (malloc'd bytes)
    char* (*callstack)(int16_t mode, int32_t* length);  // 77 (malloc'd text, the caller frees it)
    CFStringRef (*nsLocale)();                          // 78
    int32_t (*pmPageFormatGetPrinterID)(const PMPageFormatRecord* format, CFStringRef* printer);  // 79
    uint8_t (*ctQualifyFieldFont)(int16_t family);                                                // 80
    uint8_t (*ctQualifyScriptFont)(int16_t family);                                               // 81
};
inline constexpr int kCocoaProcsSlotCount = 82;
static_assert(sizeof(CocoaProcs) == kCocoaProcsSlotCount * sizeof(void*),
              "cocoaprocs slots are pointer-sized");
inline constexpr int kCalSlotCount = 31;
inline constexpr int kPanelsSlotCount = 2;
// The `panels` table: slot 0 the third bundle's open panel, slot 1 its save panel, with these shapes
// (Exports106.h says what they take and answer).
inline constexpr int kPanelOpenSlot = 0, kPanelSaveSlot = 1;
using OpenPanelProc = int32_t (*)(CFStringRef message, CFStringRef title, CFStringRef prompt,
                                  CFArrayRef types, CFArrayRef extensions, CFStringRef directory,
                                  int16_t multiple, int16_t folders, int16_t files, int16_t packages,
                                  int16_t* extensionflag, const Point* where, CFArrayRef* out);
using SavePanelProc = int32_t (*)(CFStringRef message, CFStringRef title, CFStringRef prompt,
                                  CFStringRef name, CFStringRef directory, int16_t packages,
                                  int16_t* extensionflag, const void* unused, CFStringRef* out);
