// The callback procedure table: one indexed table of procedure addresses, built once at start-up
// (`initcarbonprocs`) and read through `getproc`. Externals receive its address (the field of the
// shell's record, mainglobals.appshell.carbonproctable) and call runtime routines and a fixed set of
// standard-library functions by slot number, so every slot number is fixed for good. No slot is null:
// a slot that is not used, or whose routine this system does not have, holds `noroutine`, which answers
// an error to the external that calls it. Main thread only.
#pragma once
#include <cstdint>
#include <span>

using CarbonProc = void (*)();
// Slots 0 to kCarbonProcCount - 1.
inline constexpr int16_t kCarbonProcCount = 518;

// The slots whose routines belong to the libraries above this one: the externals' callback entry (in
// two slots), the external-event sender and the address-book picker's event handler. Start-up hands
// them in; no other slot is taken from outside.
inline constexpr int16_t kSlotSendXrtnEvent = 259, kSlotXCmdCallback = 275, kSlotXCmdCallbackToo = 440,
                         kSlotAddressPicker = 513;
struct CarbonProcEntry {
    int16_t slot;
    CarbonProc proc;
};

// Fills the table, with the entries of `later` for the slots above (an entry of any other slot, or a
// null one, is ignored), and stores its address for the externals. Called once by start-up after the
// bridge bundles are bound.
int16_t initcarbonprocs(std::span<const CarbonProcEntry> later = {});
// The entry of a slot; null for a number that is no slot (and before initcarbonprocs).
CarbonProc getproc(int16_t slot);
// What a slot without a routine holds: it takes no arguments (an external's are ignored) and answers
// kErrNoSuchRoutine.
int16_t noroutine();

// The forwarders the table holds in slots 123, 135, 224 and 225: the standard library's sprintf,
// sscanf, vsprintf and vsscanf with the same arguments and answer.
int mysprintf(char* out, const char* format, ...);
int mysscanf(const char* in, const char* format, ...);
int myvsprintf(char* out, const char* format, __builtin_va_list args);
int myvsscanf(const char* in, const char* format, __builtin_va_list args);

// 1 when any bit of the mask is set in the discard mask of the shell's record (which nothing sets, so
// every optional sub-block of a record is kept), else 0.
int16_t theyMustDie(uint32_t mask);
