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
CocoaBridgeOwn& bridge() {
    return cocoabridgeown();
}

// The host procedures of the callback record: the two tests read mainglobals; the reporter stands in
// while the shell's is not installed.
int twobytescript() {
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
    checkerr(-9958, file, function, line);
}

enum SlotNeed : uint8_t {
    kRequired,
    kOptional,
    // The services of these slots are not built yet: bound when the bundle has them, required once
    // they are.
    kPending,
};

SlotNeed need(int slot) {
    if (slot == 0 || slot == 26 || slot == 27) return kOptional;
    if (slot == 79 || slot == 84 || slot == 85) return kRequired;  // the background tasks
    if ((slot >= 54 && slot <= 57) || (slot >= 79 && slot <= 90)) return kPending;
    return kRequired;
}

CFBundleRef firstbundle() {
    return static_cast<CFBundleRef>(const_cast<void*>(mainglobals.cocoabridge.bridgebundles[0]));
}

void* lookup(CFBundleRef b, const char* name) {
    return b ? CFBundleGetFunctionPointerForCName(b, name) : nullptr;
}

int16_t missing(const char* what) {
    bridge().failure = what;
    return kErrBridgeMissing;
}
}  // namespace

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
    bridge().folder = posixPath ? posixPath : "";
}

const char* privateframeworksfolder() {
    std::string& folder = bridge().folder;
    if (folder.empty()) {
        char exe[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            exe[n] = 0;
            std::string s(exe);
            folder = s.substr(0, s.rfind('/')) + "/Frameworks";
        }
    }
    return folder.c_str();
}

const char* bridgebindfailure() {
    return bridge().failure.c_str();
}

void LoadPrivateFrameworkBundle(CFStringRef name, CFBundleRef* bundle) {
    *bundle = nullptr;
    char leaf[256];
    if (!CFStringGetCString(name, leaf, sizeof leaf, kCFStringEncodingUTF8) || std::strchr(leaf, '/')) return;
    std::string folder = privateframeworksfolder();
    if (folder.empty()) return;
    CFBundleRef b = CFBundleCreateWithPath(nullptr, (folder + "/" + leaf).c_str());
    if (!b) return;
    if (!CFBundleLoadExecutable(b)) {
        CFRelease(b);
        return;
    }
    *bundle = b;
}

int16_t initSpell() {
    void** cocoaprocs = bridge().cocoaprocs = bridge().cocoablock;
    // Only the logging slot's service is built so far; the spelling, conversion and image slots (and
    // the spell document tag in slot 0) are bound with their services.
    CFBundleRef b = firstbundle();
    cocoaprocs[50] = lookup(b, "nslog");
    if (!cocoaprocs[50]) return missing("nslog");
    return 0;
}

int16_t initNSD() {
    NSDProcs* table = bridge().nsd = &bridge().nsdblock;
    mainglobals.cocoabridge.nsdtable = table;
    CFBundleRef b = firstbundle();
    void** slots = reinterpret_cast<void**>(table);
    slots[0] = lookup(b, kNSDSlotNames[0]);
    if (table->servicePublicPool)
        table->servicePublicPool(int16_t(mainglobals.cocoabridge.bridgebusy & 0xFFFF));
    for (int i = 1; i < kNSDSlotCount; i++) slots[i] = lookup(b, kNSDSlotNames[i]);
    for (int i = 0; i < kNSDSlotCount; i++)
        if (need(i) == kRequired && !slots[i]) return missing(kNSDSlotNames[i]);
    return 0;
}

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
    void** cal = bridge().cal = bridge().calblock;
    for (int i = 0; i < kCalSlotCount; i++) {
        cal[i] = lookup(b, kCalSlotNames[i]);
        if (!cal[i]) return missing(kCalSlotNames[i]);
    }
    // The bundle hands the store's refusals to the host's result.
    auto initresult = reinterpret_cast<void (*)(ResultSetter)>(cal[kCalInitResult]);
    initresult(mainglobals.hooks.bridge.calendarresult);
    return 0;
}

int16_t initCocoaPanels() {
    if (!mainglobals.cocoabridge.bridgebundles[2]) return 0;
    void** panels = bridge().panels = bridge().panelsblock;
    CFBundleRef b = static_cast<CFBundleRef>(const_cast<void*>(mainglobals.cocoabridge.bridgebundles[2]));
    panels[0] = lookup(b, "openpanel");
    panels[1] = lookup(b, "savepanel");
    if (!panels[0]) return missing("openpanel");
    if (!panels[1]) return missing("savepanel");
    return 0;
}

int16_t nsinitcarbonprocs() {
    const BridgeExceptionReporter reporter = mainglobals.hooks.bridge.exceptionreporter;
    CarbonCallbacks record{1, twobytescript, allowunixcallbacks,
                           reporter ? reporter : defaultexceptionreporter};
    const NSDProcs* table = nsd();
    if (!table || !table->InitCarbonCallbacks) return missing("InitCarbonCallbacks");
    table->InitCarbonCallbacks(&record);
    return 0;
}

int16_t InitCocoaBundles() {
    static const char* const kNames[3] = {"10.4.bundle", "10.5.bundle", "10.6.bundle"};
    CocoaBridgeOwn& tables = bridge();
    tables.failure.clear();
    tables.nsdblock = NSDProcs{};
    std::memset(tables.cocoablock, 0, sizeof tables.cocoablock);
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
    // On this system every bundle is due; the later two are not built yet, so only the first is
    // required until they are.
    int16_t err = 0;
    if (!mainglobals.cocoabridge.bridgebundles[0]) {
        err = missing("10.4.bundle");
    } else {
        auto init = reinterpret_cast<uint8_t (*)()>(lookup(firstbundle(), "InitializeCocoa"));
        if (!init || !init()) err = missing("InitializeCocoa");
    }
    // The standard random generator is seeded once the bundles are loaded, before their services bind.
    if (!err) srandom(unsigned(time(nullptr)));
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

int16_t MyKillSpellChecker() {
    void** cocoaprocs = bridge().cocoaprocs;
    if (mainglobals.cocoabridge.bridgebundles[0] && cocoaprocs && cocoaprocs[0] && cocoaprocs[1]) {
        auto close = reinterpret_cast<void (*)(intptr_t)>(cocoaprocs[1]);
        close(reinterpret_cast<intptr_t>(cocoaprocs[0]));
        cocoaprocs[0] = nullptr;
    }
    return 0;
}

int16_t CopyMainBundleExecutablesFolder(char** folder) {
    *folder = nullptr;
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return kErrNoAppFolder;
    exe[n] = 0;
    char* slash = std::strrchr(exe, '/');
    if (!slash) return kErrNoAppFolder;
    size_t len = slash == exe ? 1 : size_t(slash - exe);  // the root folder keeps its "/"
    char* block = static_cast<char*>(std::calloc(len + 1, 1));
    if (!block) return kErrNoAppFolder;
    std::memcpy(block, exe, len);
    *folder = block;
    return 0;
}
