// The runtime's tables of bridge-bundle functions and the binding that fills them at start-up.
//
// Each table is a block of pointer-sized slots at fixed numbers, filled by name (dlsym) from a loaded
// bundle; a slot is null when its bundle is not loaded or an optional name is missing. Every other part
// of the runtime reaches a bridge service only through these slots. `nsd` holds the decimal functions
// of the first bundle; `cocoaprocs`, `cal` and `panels` are bound as their services are built.
#pragma once
#include "runtime/cocoabridge/cocoabridgeown.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/nsdprocs.h"

#include <cstdint>

// The tables are held by the bridge's own record (cocoabridgeown()), zero-filled until bound: `nsd`
// (also reachable as mainglobals.cocoabridge.nsdtable), `cocoaprocs` (82 slots; slot 0 will hold the spell
// document tag), `cal` (31 slots) and `panels` (2 slots), each null until its binder ran. The decimal table
// is read through nsd().
inline NSDProcs* nsd() {
    return cocoabridgeown().nsd;
}

inline CocoaProcs* cocoaprocs() {
    return cocoabridgeown().cocoaprocs;
}

// What binding asks of a slot: a required name missing is error 211; an optional one leaves its slot
// null.
enum SlotNeed : uint8_t { kRequired, kOptional };
// One `cocoaprocs` slot: the exported name, the bundle it comes from (1 to 3) and what binding asks.
struct CocoaSlot {
    const char* name;
    uint8_t bundle;
    SlotNeed need;
};
extern const CocoaSlot kCocoaSlots[kCocoaProcsSlotCount];
// The first bundle's slots up to this one are required before the spell document tag is taken.
inline constexpr int kLastSpellSlot = 16;

// The slots of the `cal` table: the calendar bundle's functions by number (kCalSlotNames gives the names).
enum CalSlot : int {
    kCalUUIDFromName = 0,
    kCalGetCalendars = 1,
    kCalGetCalendarWithUUID = 2,
    kCalGetEvents = 3,
    kCalGetEventsWithUUID = 4,
    kCalGetEventsInDateRange = 5,
    kCalGetTasks = 6,
    kCalGetTaskWithUUID = 7,
    kCalGetUncompletedTasks = 8,
    kCalGetUncompletedTasksDueBy = 9,
    kCalGetUncompletedTasksDueOn = 10,
    kCalGetUncompletedTasksDueBefore = 11,
    kCalGetTasksCompletedSince = 12,
    kCalCreateCalendar = 13,
    kCalCreateEvent = 14,
    kCalCreateTask = 15,
    kCalDeleteCalendar = 16,
    kCalDeleteEvent = 17,
    kCalDeleteTask = 18,
    kCalGetCalendarProperty = 19,
    kCalGetEventProperty = 20,
    kCalGetTaskProperty = 21,
    kCalSetCalendarProperty = 22,
    kCalSetEventProperty = 23,
    kCalSetTaskProperty = 24,
    kCalSetEventAlarm = 25,
    kCalSetTaskAlarm = 26,
    kCalDeleteEventAlarm = 27,
    kCalDeleteTaskAlarm = 28,
    kCalSetEventRecurrence = 29,
    kCalInitResult = 30,
};
extern const char* const kCalSlotNames[kCalSlotCount];
// The calendar table, null while the calendar bundle is not loaded.
inline void** caltable() {
    return cocoabridgeown().cal;
}

// The exported name of each `nsd` slot.
extern const char* const kNSDSlotNames[kNSDSlotCount];

// ---- loading and binding ----
// The folder the bundles are loaded from: "<folder of the executable>/Frameworks" unless set.
void setprivateframeworksfolder(const char* posixPath);
const char* privateframeworksfolder();
// Loads one bundle by file name from that folder; *bundle stays nullptr on any failure.
void LoadPrivateFrameworkBundle(CFStringRef name, CFBundleRef* bundle);
int16_t initSpell();
int16_t initNSD();
int16_t initCalendars();
// Binds the third bundle's open and save panels into `panels` (both required when the bundle is
// loaded: 211 otherwise) and hands the bundle the host's choosers (mainglobals.hooks.bridge.panels)
// through its InitPanelCallbacks. Without the bundle: 0, the slots empty.
int16_t initCocoaPanels();
// Hands the first bundle its callback record, the host procedures in `carbacks`: the two tests read
// mainglobals, and the exception reporter is the shell's (mainglobals.hooks.bridge.exceptionreporter);
// while none is installed the program ends through checkerr.
int16_t nsinitcarbonprocs();
// Loads "10.4.bundle", "10.5.bundle" and "10.6.bundle" (on this system they are all due), calls
// InitializeCocoa and the binders in order. Answers 0, or 211 when a bundle or a required name is missing; on
// 211 the bundle references are cleared.
int16_t InitCocoaBundles();
// At quit: closes the runtime's spell document when the first bundle is loaded, the tag is set and the
// close slot is bound, then clears the tag; answers 0 in every case.
int16_t MyKillSpellChecker();
// The folder of the application's executable as NUL-ended UTF-8 in a block from calloc (the caller
// frees it); 0, or 229 when it cannot be made (*folder stays nullptr).
int16_t CopyMainBundleExecutablesFolder(char** folder);
// Why the last binding answered 211 (the bundle or the missing name), for the fatal report.
const char* bridgebindfailure();
