// Binding the bridge bundles: loading each bundle by file name from the private Frameworks folder,
// looking every name of a table up with dlsym into its fixed slot, and handing the first bundle the
// callback record.
#include "runtime/cocoabridge/bridgetables.h"

#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {
// Binding runs through one shared record: InitCocoaBundles clears it, loads the three bundles into
// mainglobals and then runs the binders in a fixed order until one answers an error. The four
// binders that fill a table publish its pointer before they look anything up, so after a failed
// binding a table can be reachable but only partly filled. Whichever step fails leaves its reason
// in the record's failure text, which bridgebindfailure hands out. MyKillSpellChecker later relies
// on the same record to close what initSpell opened.
CocoaBridgeOwn& bridge() {
    return cocoabridgeown();
}

// The host procedures of the callback record: the two tests read mainglobals; the reporter stands in
// while the shell's is not installed.
int twobytescript() {
    // Answers exactly 1 or 0, whatever the size of the code: only script code 0 counts as false.
    // The value is read at each call, so a change of script after binding is seen.
    return mainglobals.valuecore.scriptcode != 0;
}
int allowunixcallbacks() {
    return mainglobals.appshell.allowUnixCallbacks;
}
void defaultexceptionreporter(const void*, const char* name, const char* reason, const char* file,
                              const char* function, int line) {
    // An exception inside the bridge ends the program, as the shell's reporter does.
    (void)name;
    (void)reason;
    // Only the place of the exception goes on to checkerr; its name and reason are dropped here.
    checkerr(-9958, file, function, line);
}

// Optional besides the frame's own: the AppleScript and OSA slots (55, 56, 86 to 90). There is no
// AppleScript on this system, and the scripting functions reach the installed components (JavaScript)
// through the platform's own OSA layer, so the bundle exports none of them and their slots stay null.
SlotNeed need(int slot) {
    // Slot 0 is servicePublicPool, which initNSD tests before calling; 26 and 27 are nsdDiv and
    // nsdMod. These numbers are positions in kNSDSlotNames, so a name inserted or moved there
    // means renumbering here too.
    if (slot == 0 || slot == 26 || slot == 27) return kOptional;
    if (slot == 55 || slot == 56 || (slot >= 86 && slot <= 90)) return kOptional;
    return kRequired;
}

// Null while the first bundle is not loaded. The reference is stored as a const void*, hence the
// two casts.
CFBundleRef firstbundle() {
    return static_cast<CFBundleRef>(const_cast<void*>(mainglobals.cocoabridge.bridgebundles[0]));
}

// A null bundle gives a null slot instead of a call, so a binder may look up a whole table without
// a bundle and let its test of the required names report the failure. In initNSD that would name
// slot 1, nsdFlushCachedNumberFormatters, since slot 0 is optional.
void* lookup(CFBundleRef b, const char* name) {
    return b ? CFBundleGetFunctionPointerForCName(b, name) : nullptr;
}

// Records the reason and gives the error code in one step, so that a binder can end with "return
// missing(...)". Binding stops at its first error, so the text names the first thing found
// missing, not the whole list.
int16_t missing(const char* what) {
    bridge().failure = what;
    return kErrBridgeMissing;
}
}  // namespace

// The position of an entry is its slot number, and initSpell writes the address found to that same
// position in CocoaProcs. Order here and member order there must therefore change together.
// kLastSpellSlot counts in these positions as well: 16 is NSValueToCFRange, the last entry tested
// before the tag is taken, and UniqueSpellDocumentTag, at 14, has to stay at or below it because
// initSpell calls it right after that test.
const CocoaSlot kCocoaSlots[kCocoaProcsSlotCount] = {
    {"", 1, kOptional},  // the spell document tag
    {"CloseSpellDocumentWithTag", 1, kRequired},
    {"CheckSpellingOfString", 1, kRequired},
    {"CheckSpellingOfStringWithOptions", 1, kRequired},
    {"CheckGrammarOfStringWithOptions", 2, kRequired},
    {"IgnoreWord", 1, kRequired},
    {"LearnWord", 2, kRequired},
    {"UnLearnWord", 2, kRequired},
    {"HasLearnedWord", 2, kRequired},
    {"CopyGuessesForWord", 1, kRequired},
    {"GuessesForWordWithOptions", 3, kRequired},
    {"CompletionsForWord", 1, kRequired},
    {"CopyIgnoredWordsInSpellDocumentWithTag", 1, kRequired},
    {"SetIgnoredWords", 1, kRequired},
    {"UniqueSpellDocumentTag", 1, kRequired},
    {"CountWords", 1, kRequired},
    {"NSValueToCFRange", 1, kRequired},
    {"AvailableLanguages", 2, kRequired},
    {"PreferredLanguages", 3, kRequired},
    {"GetLanguage", 1, kOptional},
    {"SetLanguage", 1, kOptional},
    {"GetAutoIdentify", 3, kRequired},
    {"SetAutoIdentify", 3, kRequired},
    {"CreateRTFDPackageFromWordXML", 1, kRequired},
    {"CreateRTFDPackageFromPDF", 1, kRequired},
    {"CreateRTFDPackageFromHTML", 1, kRequired},
    {"CreateRTFDPackageFromHTMLAndBase", 1, kRequired},
    {"CreateRTFDPackageFromWebArchive", 1, kRequired},
    {"CreateRTFDPackageFromWebArcData", 1, kRequired},
    {"CreateRTFDPackageFromWordData", 1, kRequired},
    {"CreateRawTextFromPDFData", 1, kRequired},
    {"CreateRawTextFromWordData", 1, kRequired},
    {"CreateRawTextFromWordXMLData", 1, kRequired},
    {"CreateRawTextFromRTFData", 1, kRequired},
    {"CreateRawTextFromHTML", 1, kOptional},
    {"CreateRawTextFromWebArchive", 1, kRequired},
    {"CreateHTMLFromRTFData", 1, kRequired},
    {"CreateHTMLFromRTFDPackage", 1, kRequired},
    {"CreateRTFDataFromHTML", 1, kRequired},
    {"CreateRTFDataFromPDFData", 1, kRequired},
    {"CreateRTFDataFromWordData", 1, kRequired},
    {"CreateRTFDataFromWordXMLData", 1, kRequired},
    {"CreateWebArchiveFromRTFData", 1, kRequired},
    {"CreateWebArchiveFromRTFDPackage", 1, kRequired},
    {"CreateWordDataFromRTFData", 1, kRequired},
    {"CreateWordDataFromRTFDPackage", 1, kRequired},
    {"CreateWordXMLFromRTFData", 1, kRequired},
    {"CreateWordXMLFromRTFDPackage", 1, kRequired},
    // The play command's effect is drawn by the platform's toolbox on the program's own display, which
    // the bundle's private copy of the platform cannot reach: no bundle exports it.
    {"ShowAnimationEffect", 1, kOptional},
    {"TempRTFDPathName", 1, kRequired},
    {"nslog", 1, kRequired},
    {"nslocaleCopyPreferredLanguages", 2, kRequired},
    {"captureDisplay", 3, kRequired},
    {"captureDisplayRect", 3, kRequired},
    {"cgiSaveAsJPEGFile", 3, kRequired},
    {"cgiSaveAsPNGFile", 3, kRequired},
    {"cgiSaveAsTIFFFile", 3, kRequired},
    {"captureWindowByAppAndIndex", 3, kRequired},
    {"captureWindowByID", 3, kRequired},
    {"captureWindowsByID", 3, kRequired},
    {"captureWindowByAppAndName", 3, kRequired},
    {"captureAllDisplays", 3, kOptional},
    {"captureAllWindows", 3, kRequired},
    {"captureAllWindowsOfApp", 3, kOptional},
    {"listAppWindows", 3, kRequired},
    {"listAllWindows", 3, kRequired},
    {"getWindowIDByIndex", 3, kRequired},
    {"getWindowIDByName", 3, kRequired},
    {"getWindowInfoByIndex", 3, kRequired},
    {"getWindowInfoByName", 3, kRequired},
    {"getWindowIndexByIndex", 3, kRequired},
    {"getWindowIndexByName", 3, kRequired},
    {"getWindowNameByIndex", 3, kRequired},
    {"getWindowNameByName", 3, kRequired},
    {"getWindowRectByIndex", 3, kRequired},
    {"getWindowRectByName", 3, kRequired},
    {"getTIFFromCFData", 1, kRequired},
    {"callstack", 2, kRequired},
    {"nsLocale", 1, kRequired},
    {"pmPageFormatGetPrinterID", 2, kRequired},
    {"ctQualifyFieldFont", 2, kRequired},
    {"ctQualifyScriptFont", 2, kRequired},
};

// The position is the slot number in NSDProcs, and need() names its optional slots by that number:
// doAppleScript is 55, availableLanguages 86 and doOSAScriptFile 90. A new name in the middle
// shifts the ones after it in all three places.
const char* const kNSDSlotNames[kNSDSlotCount] = {
    "servicePublicPool",
    "nsdFlushCachedNumberFormatters",
    "nsdInitWithString",
    "nsdCreateString",
    "nsdCreateFormattedString",
    "nsdInitWithFormattedStringUsingLocale",
    "nsdLegacyInitWithStringAndFormat",
    "nsdLegacyCreateStringWithFormat",
    "nsdCompact",
    "nsdCompare",
    "nsdCopy",
    "nsdNormalize",
    "nsdRound",
    "nsdAdd",
    "nsdSubtract",
    "nsdMultiply",
    "nsdDivide",
    "nsdPower",
    "nsdMultiplyByPowerOf10",
    "nsdIsNaN",
    "nsdOne",
    "nsdZero",
    "nsdMinimumDecimalNumber",
    "nsdMaximumDecimalNumber",
    "nsdFloor",
    "nsdCeiling",
    "nsdDiv",
    "nsdMod",
    "nsdToBool",
    "nsdToFloat",
    "nsdToDouble",
    "nsdToChar",
    "nsdToUChar",
    "nsdToShort",
    "nsdToUShort",
    "nsdToInt",
    "nsdToUInt",
    "nsdToLong",
    "nsdToULong",
    "nsdToLongLong",
    "nsdToULongLong",
    "boolToNSD",
    "floatToNSD",
    "doubleToNSD",
    "charToNSD",
    "ucharToNSD",
    "shortToNSD",
    "ushortToNSD",
    "intToNSD",
    "uintToNSD",
    "longToNSD",
    "ulongToNSD",
    "longLongToNSD",
    "ulongLongToNSD",
    "unixTask",
    "doAppleScript",
    "doAppleScriptFile",
    "relaunch",
    "nsdCreateLocalString",
    "nsdGetNumberParts",
    "isLatinLanguage",
    "InitCarbonCallbacks",
    "nsdSin",
    "nsdCos",
    "nsdTan",
    "nsdAtan",
    "nsdSqrt",
    "nsdExp",
    "nsdExp1",
    "nsdExp2",
    "nsdFactorial",
    "nsdLog",
    "nsdLn",
    "nsdLn1",
    "nsdIsInteger",
    "nsdIsOdd",
    "nsdNthRoot",
    "nsdAnnuity",
    "nsdCompound",
    "bkgndTask",
    "list_tasks",
    "completed_task_count",
    "next_completed_task",
    "deque_task_by_pid",
    "task_standard_out",
    "task_standard_err",
    "availableLanguages",
    "checkOSAScript",
    "richTextSource",
    "doOSAScript",
    "doOSAScriptFile",
};

void setprivateframeworksfolder(const char* posixPath) {
    // Null and empty both bring back the default, because privateframeworksfolder works the folder
    // out again whenever it finds the text empty. Bundles already loaded are not affected; the new
    // folder counts from the next load.
    bridge().folder = posixPath ? posixPath : "";
}

// Works the default out on first use and keeps it in the record. With the executable at
// /opt/app/host the answer is /opt/app/Frameworks; with /host the part before the slash is empty
// and the answer is /Frameworks. If the link cannot be read the text stays empty, and the next
// call tries again. The pointer belongs to the record and holds only until the folder is set anew.
const char* privateframeworksfolder() {
    std::string& folder = bridge().folder;
    if (folder.empty()) {
        char exe[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        // readlink writes no closing NUL, so one byte of the buffer is held back for it.
        if (n > 0) {
            exe[n] = 0;
            std::string s(exe);
            folder = s.substr(0, s.rfind('/')) + "/Frameworks";
        }
    }
    return folder.c_str();
}

// Empty when nothing has failed since the last binding began. The pointer belongs to the record
// and does not outlast the next binding, so copy the text to keep it.
const char* bridgebindfailure() {
    return bridge().failure.c_str();
}

void LoadPrivateFrameworkBundle(CFStringRef name, CFBundleRef* bundle) {
    *bundle = nullptr;
    char leaf[256];
    // The name must fit in 255 bytes of UTF-8 plus the NUL, and a slash anywhere refuses it:
    // "../10.4.bundle" would otherwise lead out of the folder.
    if (!CFStringGetCString(name, leaf, sizeof leaf, kCFStringEncodingUTF8) || std::strchr(leaf, '/')) return;
    std::string folder = privateframeworksfolder();
    if (folder.empty()) return;
    CFBundleRef b = CFBundleCreateWithPath(nullptr, (folder + "/" + leaf).c_str());
    if (!b) return;
    if (!CFBundleLoadExecutable(b)) {
        // The bundle was created but its code did not load, so the reference is given back here;
        // the caller sees only nullptr and has nothing to release.
        CFRelease(b);
        return;
    }
    *bundle = b;
}

// Fills the table bundle by bundle, in the order 1, 2, 3, and stops at the first required name
// that is missing. The table pointer is already set by then, so a non-null cocoaprocs() does not
// by itself mean that binding succeeded.
int16_t initSpell() {
    CocoaBridgeOwn& own = bridge();
    own.cocoaprocs = &own.cocoablock;
    // The struct is filled as an array of pointers, which needs every member to be pointer-sized
    // and in the order of kCocoaSlots. Slot 0 holds the tag and not a function, so the loops start
    // at 1.
    void** slots = reinterpret_cast<void**>(own.cocoaprocs);
    // Each bundle's names are looked up together, then tested; the first bundle's in two rounds
    // around the call that takes the spell document tag.
    for (int bundle = 1; bundle <= 3; bundle++) {
        const auto b =
            static_cast<CFBundleRef>(const_cast<void*>(mainglobals.cocoabridge.bridgebundles[bundle - 1]));
        // The required names of such a bundle are not tested either; InitCocoaBundles has already
        // refused a missing bundle before this runs.
        if (!b) continue;  // a bundle this system does not load leaves its slots null
        for (int i = 1; i < kCocoaProcsSlotCount; i++)
            if (kCocoaSlots[i].bundle == bundle) slots[i] = lookup(b, kCocoaSlots[i].name);
        for (int i = 1; i < kCocoaProcsSlotCount; i++) {
            const CocoaSlot& slot = kCocoaSlots[i];
            if (slot.bundle != bundle || slot.need != kRequired || slots[i]) continue;
            // For the first bundle only slots up to 16 count in this round. CountWords, at 15,
            // ends binding here, before any tag is taken; a missing nslog is passed over now and
            // reported by the second round, after the tag.
            if (bundle != 1 || i <= kLastSpellSlot) return missing(slot.name);
        }
        if (bundle == 1) {
            own.cocoaprocs->spelldocumenttag = own.cocoaprocs->UniqueSpellDocumentTag();
            // A tag of 0 means that there is no spell document, here as in MyKillSpellChecker, so
            // it is treated like a missing function and reported under the same name.
            if (own.cocoaprocs->spelldocumenttag == 0) return missing("UniqueSpellDocumentTag");
            for (int i = kLastSpellSlot + 1; i < kCocoaProcsSlotCount; i++)
                if (kCocoaSlots[i].bundle == 1 && kCocoaSlots[i].need == kRequired && !slots[i])
                    return missing(kCocoaSlots[i].name);
        }
    }
    return 0;
}

// Looks up all the names first and tests them afterwards, so the slots after a missing one are
// still filled when this answers an error.
int16_t initNSD() {
    NSDProcs* table = bridge().nsd = &bridge().nsdblock;
    mainglobals.cocoabridge.nsdtable = table;
    CFBundleRef b = firstbundle();
    void** slots = reinterpret_cast<void**>(table);
    // Slot 0 is bound and called ahead of the other lookups, so the pool service has run before
    // the rest of the table is filled. It receives only the low 16 bits of bridgebusy: 0x10002
    // arrives as 2.
    slots[0] = lookup(b, kNSDSlotNames[0]);
    if (table->servicePublicPool)
        table->servicePublicPool(int16_t(mainglobals.cocoabridge.bridgebusy & 0xFFFF));
    for (int i = 1; i < kNSDSlotCount; i++) slots[i] = lookup(b, kNSDSlotNames[i]);
    for (int i = 0; i < kNSDSlotCount; i++)
        if (need(i) == kRequired && !slots[i]) return missing(kNSDSlotNames[i]);
    return 0;
}

// The order is that of the CalSlot numbers, which callers use as indexes. InitResult must stay at
// kCalInitResult, 30, since initCalendars calls whatever sits there.
const char* const kCalSlotNames[kCalSlotCount] = {
    "GetCalendarUUIDFromName",
    "GetCalendars",
    "GetCalendarWithUUID",
    "GetCalendarEvents",
    "GetCalendarEventsWithUUID",
    "GetCalendarEventsInDateRange",
    "GetCalendarTasks",
    "GetCalendarTaskWithUUID",
    "GetCalendarUncompletedTasks",
    "GetCalendarUncompletedTasksDueBy",
    "GetCalendarUncompletedTasksDueOn",
    "GetCalendarUncompletedTasksDueBefore",
    "GetCalendarTasksCompletedSince",
    "CreateCalendar",
    "CreateCalEvent",
    "CreateCalTask",
    "DeleteCalendar",
    "DeleteCalEvent",
    "DeleteCalTask",
    "GetCalendarProperty",
    "GetEventProperty",
    "GetTaskProperty",
    "SetCalendarProperty",
    "SetEventProperty",
    "SetTaskProperty",
    "SetEventAlarm",
    "SetTaskAlarm",
    "DeleteEventAlarm",
    "DeleteTaskAlarm",
    "SetEventRecurrence",
    "InitResult",
};

int16_t initCalendars() {
    CFBundleRef b = static_cast<CFBundleRef>(const_cast<void*>(mainglobals.cocoabridge.bridgebundles[1]));
    if (!b) return 0;  // cal stays unset and zero-filled
    // Set only once the bundle is known to be there, so a null caltable() tells callers that there
    // is no calendar service.
    void** cal = bridge().cal = bridge().calblock;
    for (int i = 0; i < kCalSlotCount; i++) {
        cal[i] = lookup(b, kCalSlotNames[i]);
        // There are no optional names in this table, so the first one missing ends the loop and
        // the later slots stay null.
        if (!cal[i]) return missing(kCalSlotNames[i]);
    }
    // The bundle hands the store's refusals to the host's result.
    auto initresult = reinterpret_cast<void (*)(ResultSetter)>(cal[kCalInitResult]);
    // The hook is passed as it stands now, so the host has to install it before binding; one
    // installed later is not handed over until the next binding.
    initresult(mainglobals.hooks.bridge.calendarresult);
    return 0;
}

int16_t initCocoaPanels() {
    if (!mainglobals.cocoabridge.bridgebundles[2]) return 0;
    void** panels = bridge().panels = bridge().panelsblock;
    CFBundleRef b = static_cast<CFBundleRef>(const_cast<void*>(mainglobals.cocoabridge.bridgebundles[2]));
    // Both panels are looked up before either is tested. If both are missing, the reason given is
    // "openpanel".
    panels[kPanelOpenSlot] = lookup(b, "openpanel");
    panels[kPanelSaveSlot] = lookup(b, "savepanel");
    if (!panels[kPanelOpenSlot]) return missing("openpanel");
    if (!panels[kPanelSaveSlot]) return missing("savepanel");
    // The bundle shows its panels with the host's choosers.
    auto init = reinterpret_cast<void (*)(const PanelCallbacks*)>(lookup(b, "InitPanelCallbacks"));
    // This entry is used once and gets no slot in the table, yet it is required: without it the
    // bundle would never receive the host's choosers.
    if (!init) return missing("InitPanelCallbacks");
    init(&mainglobals.hooks.bridge.panels);
    return 0;
}

// Reaches the bundle through the InitCarbonCallbacks slot of the decimal table, so it must run
// after initNSD.
int16_t nsinitcarbonprocs() {
    // The reporter is chosen once, at binding. One that the shell installs later does not replace
    // the default in a record already handed over.
    const BridgeExceptionReporter reporter = mainglobals.hooks.bridge.exceptionreporter;
    CarbonCallbacks record{1, twobytescript, allowunixcallbacks,
                           reporter ? reporter : defaultexceptionreporter};
    const NSDProcs* table = nsd();
    if (!table || !table->InitCarbonCallbacks) return missing("InitCarbonCallbacks");
    // The record is a local variable, so its address is good only for the length of this call.
    table->InitCarbonCallbacks(&record);
    return 0;
}

// Can be called again: each call starts from an empty record and loads the bundles afresh. The
// order is fixed: load all three, test that they are there, call InitializeCocoa, then run the
// binders.
int16_t InitCocoaBundles() {
    static const char* const kNames[3] = {"10.4.bundle", "10.5.bundle", "10.6.bundle"};
    CocoaBridgeOwn& tables = bridge();
    tables.failure.clear();
    // The block is zeroed in place while the nsd pointer is left alone, so after an earlier
    // binding nsd() stays non-null and shows null slots until initNSD fills them again.
    tables.nsdblock = NSDProcs{};
    tables.cocoablock = CocoaProcs{};
    tables.cocoaprocs = nullptr;
    tables.cal = nullptr;
    tables.panels = nullptr;
    std::memset(tables.calblock, 0, sizeof tables.calblock);
    std::memset(tables.panelsblock, 0, sizeof tables.panelsblock);
    for (auto& old : mainglobals.cocoabridge.bridgebundles) {  // a second binding (tests) forgets the first
        CFRelease(old);
        old = nullptr;
    }
    for (int i = 0; i < 3; i++) {
        CFBundleRef b = nullptr;
        CFStringRef name = CFStringCreateWithCString(nullptr, kNames[i], kCFStringEncodingASCII);
        LoadPrivateFrameworkBundle(name, &b);
        CFRelease(name);
        mainglobals.cocoabridge.bridgebundles[i] = b;
    }
    // On this system every bundle is due: one that does not load ends binding.
    int16_t err = 0;
    // All three loads have been tried by now, and the first gap in order is the one reported: with
    // the first and third bundles absent, the reason is "10.4.bundle".
    for (int i = 0; i < 3 && !err; i++)
        if (!mainglobals.cocoabridge.bridgebundles[i]) err = missing(kNames[i]);
    if (!err) {
        auto init = reinterpret_cast<uint8_t (*)()>(lookup(firstbundle(), "InitializeCocoa"));
        // A missing InitializeCocoa and one that answers 0 give the same error and the same
        // reason.
        if (!init || !init()) err = missing("InitializeCocoa");
    }
    // The standard random generator is seeded once the bundles are loaded, before their services bind.
    if (!err) srandom(unsigned(time(nullptr)));
    // nsinitcarbonprocs has to follow initNSD, whose table it calls through. A failure skips the
    // rest: if HasLearnedWord is missing, initSpell answers 211 and the decimal, calendar and
    // panel tables are not filled.
    int16_t (*const steps[])() = {initSpell, initNSD, initCalendars, initCocoaPanels, nsinitcarbonprocs};
    for (auto step : steps) {
        if (err) break;
        err = step();
    }
    if (err) {
        // The bundles stay loaded (their code may sit in the tables), but the runtime forgets them.
        for (auto& b : mainglobals.cocoabridge.bridgebundles) {
            CFRelease(b);
            b = nullptr;
        }
    }
    return err;
}

// The bundle is tested as well as the table because a binding that failed after initSpell clears
// the bundle references but leaves the table and its tag set; nothing is called then. Clearing the
// tag after the close makes a second call do nothing, so the document is not closed twice.
int16_t MyKillSpellChecker() {
    CocoaProcs* procs = bridge().cocoaprocs;
    if (mainglobals.cocoabridge.bridgebundles[0] && procs && procs->spelldocumenttag &&
        procs->CloseSpellDocumentWithTag) {
        procs->CloseSpellDocumentWithTag(int32_t(procs->spelldocumenttag));
        procs->spelldocumenttag = 0;
    }
    return 0;
}

// Cuts the executable's path at its last slash. For /opt/app/host the slash is at 8, so 8 bytes
// are copied and the answer is /opt/app. For /host the slash is the first character, and a length
// of 1 keeps "/" where 0 would give an empty path.
int16_t CopyMainBundleExecutablesFolder(char** folder) {
    *folder = nullptr;
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return kErrNoAppFolder;
    exe[n] = 0;
    char* slash = std::strrchr(exe, '/');
    if (!slash) return kErrNoAppFolder;
    size_t len = slash == exe ? 1 : size_t(slash - exe);  // the root folder keeps its "/"
    // The extra byte that calloc zeroes is the closing NUL, since the copy below brings none.
    char* block = static_cast<char*>(std::calloc(len + 1, 1));
    if (!block) return kErrNoAppFolder;
    std::memcpy(block, exe, len);
    *folder = block;
    return 0;
}
