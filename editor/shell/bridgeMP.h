// The editor's bridge bundle binding: its two bundles, "10.4.bundle" and "10.5.bundle" in its private
// Frameworks folder (pellamy/Frameworks beside the program), loaded and their entry points bound by
// name into the bridge table `cp`; and the two entry points of the editor's own that use the table,
// `Log` and the font tests. The runtime's binding of its own bundles is another one. Main thread only.
#pragma once
#include "platform/foundation/LoomworkTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

// The slots of the bridge table, each a bundle reference or a function address (null when not bound).
enum BridgeSlot : int16_t {
    kFirstBundle = 1,
    kSecondBundle = 2,
    kInitializeCocoa = 3,
    kCreateRTFDataFromWordData = 4,
    kCreateRTFDataFromHTML,
    kCreateRTFDataFromWordXMLData,
    kCreateRawTextFromWordData,
    kCreateRawTextFromWordXMLData,
    kCreateRawTextFromRTFData,
    kCreateRawTextFromHTML,
    kCreateRawTextFromWebArchive,
    kCreateRTFDPackageFromPDF,
    kCreateRTFDataFromPDFData,
    kCreateRawTextFromPDFData,
    kCreateRTFDPackageFromWordData,
    kCreateRTFDPackageFromWordXML,
    kNslog = 17,
    kLogstack = 18,
    kRelaunch = 19,
    kIsLatinLanguage = 20,
    kNsLocale = 21,
    kPrinterID = 22,
    kCtQualifyFont = 23,
    kCtQualifyFieldFont = 24,
    kCtQualifyScriptFont = 25,
    kCallstack = 26,
    kInitCarbonCallbacks = 27,
    kUnixTask = 28,
    kDoAppleScript = 29,
    kCheckOSAScript = 30,
    kGetOSARichText = 31,
    kDoOSAScript = 32,
    kDoOSAScriptFile = 33,
};
inline constexpr int16_t kBridgeSlots = 34;  // slot 0 is not used
// The binding's failure: the first bundle, InitializeCocoa or InitCarbonCallbacks is missing, or
// Cocoa did not start.
inline constexpr int16_t kBridgeBindFailed = 211;

// The editor's callback record, which InitCarbonCallbacks copies into the first bundle: the bundle's
// own type, so that the call through the looked-up pointer has the type of the function it calls.
using EditorCallbacks = ::PellamyCallbacks;

// Loads and binds the bundles: 0 when the table is usable; 211 as above; the recorded failure at once
// when an earlier call failed (a failed binding is not tried again); 0 at once when bound already.
int16_t InitCocoaBundles();
// The slot's contents, null when not bound (or before the binding).
void* bridgeslot(int16_t slot);
// The second bundle's call stack of the caller, in a new handle the caller disposes of (a null handle
// when the bundle could make none); an empty handle when callstack is not bound.
Handle bridgecallstack();
// Writes the text to the system log through the first bundle: 0, or the binding's failure.
int16_t Log(const char* text);
// Whether the font suits field text and script text (1 or 0 in each out): the second bundle's answer,
// both 1 when it is not bound; answers 0.
int16_t CTQualifyFont(int16_t font, int32_t encoding, uint8_t* fieldfont, uint8_t* scriptfont);
// Whether the font suits field text, and script text: the second bundle's test, true when it is not
// bound.
bool CTQualifyFieldFont(int16_t font);
bool CTQualifyScriptFont(int16_t font);
// Releases the bundles' references and forgets the table and the recorded failure: the state before
// the first binding. Shut-down and tests.
void forgetbridge();

}  // namespace pellamy
