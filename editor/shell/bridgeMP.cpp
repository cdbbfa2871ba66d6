// The editor's bridge bundle binding (see bridgeMP.h).
#include "editor/shell/bridgeMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_system.h"
#include "platform/foundation/CFCore.h"
#include "runtime/cocoabridge/bridgetables.h"

#include <cstdio>
#include <cstring>

namespace pellamy {

namespace {

// The names of the first bundle looked up after InitializeCocoa, in the order they are looked up; a
// missing one leaves its slot empty (and the second bundle unloaded).
struct Named {
    // Index into the bridge table, 1 to kBridgeSlots - 1. The binding writes cp[slot] with no
    // range test, so a new row needs a slot below kBridgeSlots.
    int16_t slot;
    const char* name;
};
constexpr Named kFirstNames[] = {
    {kCreateRTFDataFromWordData, "CreateRTFDataFromWordData"},
    {kCreateRTFDataFromHTML, "CreateRTFDataFromHTML"},
    {kCreateRawTextFromWordData, "CreateRawTextFromWordData"},
    {kCreateRawTextFromWordXMLData, "CreateRawTextFromWordXMLData"},
    {kCreateRawTextFromRTFData, "CreateRawTextFromRTFData"},
    {kCreateRawTextFromHTML, "CreateRawTextFromHTML"},
    {kCreateRawTextFromWebArchive, "CreateRawTextFromWebArchive"},
    {kCreateRTFDataFromWordXMLData, "CreateRTFDataFromWordXMLData"},
    {kCreateRTFDPackageFromPDF, "CreateRTFDPackageFromPDF"},
    {kCreateRTFDataFromPDFData, "CreateRTFDataFromPDFData"},
    {kCreateRawTextFromPDFData, "CreateRawTextFromPDFData"},
    {kCreateRTFDPackageFromWordData, "CreateRTFDPackageFromWordData"},
    {kCreateRTFDPackageFromWordXML, "CreateRTFDPackageFromWordXML"},
    {kNslog, "nslog"},
    {kRelaunch, "relaunch"},
    {kIsLatinLanguage, "isLatinLanguage"},
    {kNsLocale, "nsLocale"},
    {kUnixTask, "unixTask"},
    {kDoAppleScript, "doAppleScript"},
    {kCheckOSAScript, "checkOSAScript"},
    {kGetOSARichText, "getOSARichText"},
    {kDoOSAScript, "doOSAScript"},
    {kDoOSAScriptFile, "doOSAScriptFile"},
};
// The second bundle's names in their order; a missing one stops the lookups.
constexpr Named kSecondNames[] = {
    {kLogstack, "logstack"},
    {kPrinterID, "pmPageFormatGetPrinterID"},
    {kCtQualifyFont, "ctQualifyFont"},
    {kCtQualifyFieldFont, "ctQualifyFieldFont"},
    {kCtQualifyScriptFont, "ctQualifyScriptFont"},
    {kCallstack, "callstack"},
};

// Null until InitCocoaBundles has made the table, and again after forgetbridge.
void** table() {
    return editorglobals.shell.cp;
}

// Needs the table to exist already. A bundle that is not loaded answers null, as a missing name
// does, so callers have one test for both.
void* lookup(int16_t bundle, const char* name) {
    const auto b = static_cast<CFBundleRef>(table()[bundle]);
    if (!b) return nullptr;
    CFStringRef s = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    void* f = CFBundleGetFunctionPointerForName(b, s);
    CFRelease(s);
    return f;
}

// The load's own result is not looked at: b starts null, and callers test that. The reference goes
// into a table slot, which owns it until fail or forgetbridge releases it.
CFBundleRef loadbundle(const char* file) {
    CFStringRef name = CFStringCreateWithCString(nullptr, file, kCFStringEncodingUTF8);
    CFBundleRef b = nullptr;
    LoadPrivateFrameworkBundle(name, &b);
    CFRelease(name);
    return b;
}

// The editor's exception reporter: the bundle caught an exception; its name and reason go to the
// standard error.
void reportexception(const void*, const char* name, const char* reason, const char* file,
                     const char* function, int line) {
    // A null text must not reach %s, so each has a substitute.
    std::fprintf(stderr, "Pellamy: exception %s (%s) in %s, %s:%d\n", name ? name : "?", reason ? reason : "",
                 function ? function : "?", file ? file : "?", line);
}

// Emptying the slot keeps forgetbridge from releasing the same reference again; the recorded code
// makes later bindings stop at their first test.
int16_t fail(int16_t code) {
    if (table()[kFirstBundle]) CFRelease(table()[kFirstBundle]);
    table()[kFirstBundle] = nullptr;
    editorglobals.shell.bridgefailure = code;
    return code;
}

}  // namespace

int16_t InitCocoaBundles() {
    EditorShellState& shell = editorglobals.shell;
    if (shell.bridgefailure) return shell.bridgefailure;
    if (!HandleIsLive(shell.bridgetable)) {
        // Cleared memory matters: a null slot means not bound. Running out of memory is not
        // recorded as a failure, so a later call tries again.
        shell.bridgetable = NewHandleClear(Size(kBridgeSlots * sizeof(void*)));
        if (!HandleIsLive(shell.bridgetable)) return memFullErr;
    }
    shell.cp = reinterpret_cast<void**>(HandlePtr(shell.bridgetable));
    void** cp = shell.cp;
    if (cp[kFirstBundle]) return 0;
    // The failure stands while the first bundle is being bound, so a nested call from
    // InitializeCocoa is answered 211 and starts no second binding.
    shell.bridgefailure = kBridgeBindFailed;
    cp[kFirstBundle] = loadbundle("10.4.bundle");
    if (!cp[kFirstBundle]) return fail(kBridgeBindFailed);
    // cocoastarted outlives forgetbridge, so a later binding does not start Cocoa again and leaves
    // the kInitializeCocoa slot null.
    if (!shell.cocoastarted) {
        cp[kInitializeCocoa] = lookup(kFirstBundle, "InitializeCocoa");
        const auto init = reinterpret_cast<uint8_t (*)()>(cp[kInitializeCocoa]);
        if (!init || !init()) return fail(kBridgeBindFailed);
        shell.cocoastarted = 1;
    }
    bool every = true;
    for (const Named& n : kFirstNames) {
        // Stored before it is tested, so a gap does not end the loop: without checkOSAScript slot
        // 30 is null and every turns false, yet doOSAScriptFile still gets slot 33.
        cp[n.slot] = lookup(kFirstBundle, n.name);
        every = every && cp[n.slot];
    }
    cp[kInitCarbonCallbacks] = lookup(kFirstBundle, "InitCarbonCallbacks");
    if (!cp[kInitCarbonCallbacks]) return fail(kBridgeBindFailed);
    // Static, so the record's address stays good after this call returns.
    static constexpr EditorCallbacks kRecord{1, reportexception};
    reinterpret_cast<void (*)(const EditorCallbacks*)>(cp[kInitCarbonCallbacks])(&kRecord);
    // The binding counts as good from here. The second bundle is optional: if it or one of its
    // names is missing, the answer is still 0.
    shell.bridgefailure = 0;
    if (every && (cp[kSecondBundle] = loadbundle("10.5.bundle")) != nullptr)
        for (const Named& n : kSecondNames)
            if (!(cp[n.slot] = lookup(kSecondBundle, n.name))) break;
    return 0;
}

// Slot 0 and numbers from 34 up answer null. The address is untyped, and the caller must cast it
// to the function's exact type.
void* bridgeslot(int16_t slot) {
    return table() && slot > 0 && slot < kBridgeSlots ? table()[slot] : nullptr;
}

Handle bridgecallstack() {
    // The bundle's handle is the editor's own: the bundle's memory calls bind to the program's.
    const auto f = reinterpret_cast<uint32_t (*)()>(bridgeslot(kCallstack));
    if (!f) return NewHandle(0);
    Handle h;
    // The function answers the handle's 32-bit id, which is wrapped here without a copy.
    h.id = f();
    return h;
}

int16_t Log(const char* text) {
    if (!table())
        if (const int16_t err = InitCocoaBundles(); err != 0) return err;
    const auto nslog = reinterpret_cast<void (*)(CFStringRef)>(bridgeslot(kNslog));
    // The text is read as Mac Roman, so byte 0x8E is logged as é.
    CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingMacRoman);
    if (s && nslog) nslog(s);
    if (s) CFRelease(s);
    return 0;
}

int16_t CTQualifyFont(int16_t font, int32_t encoding, uint8_t* fieldfont, uint8_t* scriptfont) {
    using Qualify = void (*)(int16_t, int32_t, uint8_t*, uint8_t*);
    // Unlike Log, the font tests never start the binding; before it the slot reads null and every
    // font suits.
    const auto qualify = reinterpret_cast<Qualify>(bridgeslot(kCtQualifyFont));
    if (RunningOnCarbonXdotfive() && qualify) {
        qualify(font, encoding, fieldfont, scriptfont);
        return 0;
    }
    // No second bundle: every font suits.
    *fieldfont = 1;
    *scriptfont = 1;
    return 0;
}

namespace {
// The order of the tests keeps a null pointer from being called: the font is put to the bundle
// only when the system test passes and the slot is bound.
bool qualifies(int16_t slot, int16_t font) {
    const auto test = reinterpret_cast<uint8_t (*)(int16_t)>(bridgeslot(slot));
    return !RunningOnCarbonXdotfive() || !test || test(font) != 0;
}
}  // namespace

bool CTQualifyFieldFont(int16_t font) {
    return qualifies(kCtQualifyFieldFont, font);
}

bool CTQualifyScriptFont(int16_t font) {
    return qualifies(kCtQualifyScriptFont, font);
}

// The references stand inside the handle's block, so they are released before it is disposed of.
// Addresses taken from bridgeslot earlier must not be used afterwards.
void forgetbridge() {
    EditorShellState& shell = editorglobals.shell;
    if (shell.cp)
        for (const int16_t slot : {kFirstBundle, kSecondBundle})
            if (shell.cp[slot]) CFRelease(shell.cp[slot]);
    if (HandleIsLive(shell.bridgetable)) DisposeHandle(shell.bridgetable);
    shell.bridgetable = nilhandle;
    // With cp null, bridgeslot answers null and Log binds afresh.
    shell.cp = nullptr;
    shell.bridgefailure = 0;
}

}  // namespace pellamy
