// Resources carried from a resource file into a project: the choice of types, the per-type import
// loop with its progress window, the conversions of sounds and colour tables on the way, the entry of
// each resource record in the project's two-level resource directory, and the copy of chosen types
// into another resource file.
//
// The open project (editorglobals.shell.importproject), the source's resource fork and the counters of
// the import are the import's globals: the project import (importMP.h) opens and closes the project
// and the source around these calls. Store failures are fatal errors of module convMP.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/resources/ResourceFiles.h"

#include <cstdint>
#include <vector>

namespace pellamy {

// A ResourceTypeMask: bit n (1 to 12) is kMaskTypes[n - 1]; bit 13 every other type; bit 0 is clear.
inline constexpr int16_t kMaskTypedBits = 12;
inline constexpr uint16_t kMaskOtherTypes = 0x2000;
inline constexpr ResType kMaskTypes[kMaskTypedBits] = {
    FourCC("CURS"), FourCC("ICON"), FourCC("snd "), FourCC("XCMD"), FourCC("XFCN"), FourCC("xcmd"),
    FourCC("xfcn"), FourCC("xrtn"), FourCC("Xcmd"), FourCC("Xfcn"), FourCC("Xrtn"), FourCC("scpt")};
// The project mask the first dialog's accept takes, and the custom dialog's first state.
inline constexpr uint16_t kPresetProjectMask = 0x1FCE;
inline constexpr uint16_t kCustomProjectMask = 0x1E0E;

// The resource directory and record kinds of a project.
inline constexpr int32_t kWindowDirectory = 1, kMenuDirectory = 2, kResourceDirectory = 3;
inline constexpr int16_t kRackKind = 3, kXresKind = 6;
inline constexpr int32_t kRackEntries = 400;
inline constexpr int32_t kFirstObjectId = 100;

// The editor's messages of the import.
inline constexpr int16_t kImportErrors = 1006, kProgressTitles = 1012;
inline constexpr int16_t kTypeProgress = 2;                           // of list 1012: "^0" in 2 to 5
inline constexpr int16_t kSoundSkipped = 7, kCopyFailed = 8;          // of list 1006
inline constexpr int16_t kOwnResourceClash = 25;                      // of list 1000
inline constexpr int16_t kChoiceDialog = 2600, kCustomDialog = 2700;  // the choice dialogs
// The choice dialogs' texts, items of the string lists of their numbers: the first's message (an
// explanation after a return), title and buttons; the custom one's title, message, the three columns'
// row labels (each followed by the type), the label of every other type, and its buttons.
inline constexpr int16_t kChoicePrompt = 1, kChoiceTitle = 2, kChoiceImport = 3, kChoiceCancel = 4,
                         kChoiceCustom = 5;
inline constexpr int16_t kCustomTitle = 1, kCustomPrompt = 2, kCustomProject = 3, kCustomOther = 6,
                         kCustomOK = 7, kCustomCancel = 8, kCustomDefaults = 9;
inline constexpr int16_t kChoiceColumns = 3;  // the project, a separate file, the shared project

// The bit of a type in a ResourceTypeMask: 1 to 12 for the typed ones, 13 for any other.
int16_t maskbit(ResType type);
// Types never carried over as other types ('BNDL', 'CODE', 'FREF', 'MENU', 'SIZE', 'WIND', 'vers').
bool nevercarried(ResType type);

// Runs the choice dialogs and fills the three masks: 1 when the user cancels, else 0. A non-zero
// preset puts bit 13 into the shared-file mask. The first dialog's default takes the presets, its
// Custom button opens the custom dialog: its rows are the check boxes of the three columns (13 a
// column, in the bits' order), its Defaults button restores their first state.
int16_t getflags(int16_t preset);
// The resources of a file: its resource fork, or, when it has none, its data fork when that holds a
// resource map (a plain resource file). 0 with the bytes (empty when it holds neither), or the file's
// error.
int16_t readresources(const FSRef* file, std::vector<uint8_t>* bytes);
// Remembers the current resource file as the home file and opens the named file's resources
// (readresources, read-only); the home file is current again afterwards.
void initxres(ConstStr255Param name, int16_t vrefnum, int32_t dirid);
// Stores every resource the project mask chooses into the project, then the counters into the
// resource directory: 1 when the user cancelled in a progress window (the directory untouched).
int16_t grabxres();
// Stores the source's resources of one type into the project: 1 when cancelled.
int16_t lowxres(ResType type);
// A new unpacked resource record of the data (taken over when it is made) under a copy of the name:
// nil when memory is short, the data left to the caller.
Handle newxresobject(ConstStr255Param name, Handle data);
// Adds the unpacked resource record (consumed) to the project and enters it in the resource directory
// under the name, id and type.
void addxres(Handle object, ConstStr255Param name, int32_t resid, ResType type);
// Copies the source's resources of the types the mask chooses into the destination resource file.
void restofile(uint16_t mask, ResFileRefNum destination);

// A format-1 'snd ' (stored order) rewritten as format 2 with one sound command pointing at offset 14:
// its first 20 bytes become 14. 0, or -1 when it is too short to hold them.
int16_t sndformat1to2(Handle sound);

// One-deep calls on a file: each makes the file current, does the call, makes the home file current.
int16_t count1types(ResFileRefNum file);
int16_t count1resources(ResType type, ResFileRefNum file);
void get1indtype(ResType* type, int16_t index, ResFileRefNum file);
Handle get1indresource(ResType type, int16_t index, ResFileRefNum file);
Handle get1resource(ResType type, int16_t id, ResFileRefNum file);

// Shows message `item` of a list in a note alert, its text split at the first return.
void notemessage(int16_t list, int16_t item);

}  // namespace pellamy
