// Opening the object of a row of the project browser's shown list in its editor: a window in its card
// browser, a menu in the menu editor, a resource in a plug-in resource editor or in the built-in editor
// of its type (a sound is played), and the resource info dialog (dialog 600), which ends by opening the
// resource when asked. Each runs with the project browser's working copy current
// (editorglobals.browsers.four) and answers a 16-bit result.
//
// Plug-in resource editors: a shared object named after the resource type's four characters with
// ".bundle" ("cicn.bundle") in the editor's plug-ins folder (PlugIns beside the editor program), with a
// key file beside it, the same name with ".key" added, whose line "PYPluginEditorType=tvre" marks it as
// a resource editor; it exports `main` (PluginEditorMain). Only the editor's own folder is searched,
// so no plug-in from elsewhere is ever loaded. A loaded plug-in stays loaded for the run and takes
// precedence over the built-in editor of its type. Main thread only.
#pragma once
#include "editor/core/hooksMP.h"
#include "platform/media/SoundOutput.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>

namespace pellamy {

struct ProjectContext;

// The texts of the openers (list 1001): no editor for the type, a colour table while not in colour,
// memory short for the resource.
inline constexpr int16_t kOpenerMessages = 1001;
inline constexpr int16_t kNoEditorMessage = 27, kNoColourMessage = 28, kNoRoomMessage = 34;
inline constexpr int16_t kResourceInfoDialog = 600;
inline constexpr int16_t kXresOpen = 3, kXresName = 4, kXresId = 5, kXresArchitecture = 12;

// A plug-in editor's entry point: the resource id, its name (a length byte and at most 255 bytes of
// UTF-8), the address of its data handle (host byte order during the call; the plug-in may resize or
// replace it). 0 when it changed the resource.
using PluginEditorMain = int32_t (*)(int32_t id, const uint8_t* name, Handle* data);
// One loaded plug-in editor.
struct PluginEditorRecord {
    OSType type = 0;
    void* bundle = nullptr;  // the loaded shared object
    int32_t reserved[2] = {0, 0};
    PluginEditorMain main = nullptr;
};

// What a window kind's handler takes with message 0 (kMsgOpen) from the browsers: the project and the
// kind's own request (the card browser's CardBrowserRequest, the menu editor's MenuEditorRequest, the
// script editor's EditorTarget), passed as the parameter's address.
struct BrowserOpenRequest {
    ProjectContext* project = nullptr;
    const void* request = nullptr;
};
// What the project browser asks for when it opens a card browser: the window's record id, its place in
// the project (from 1) and id, and the row it was opened from (global), where the window zooms from.
struct CardBrowserRequest {
    int32_t windrecord;
    int32_t windnumber;
    int32_t windid;
    Rect zoomfrom;
};

// The rectangle a window opened for a row zooms from, in global coordinates.
Rect rowzoomrect(int32_t row);

// The card browser of the window at the row: 0 when an open one was brought forward, else the card
// browser's open result.
int16_t openwind(int32_t row);
// The menu editor of the menu at the row: 0 when an open one was brought forward, else its result.
int16_t openmenu(int32_t row);
// The resource at the row in its editor: the plug-in's result; 1 after a built-in editor or a refusal;
// a sound 0 when it played to its end, 1 when stopped or not a format 2 sound.
int16_t openxres(int32_t row);
// The resource info dialog of the row: 0 after OK, 1 after Cancel or after opening the resource.
int16_t lowxres(int32_t row);

// The architectures of a code resource's data as the info dialog shows them: "None" for less than 28
// bytes, "ppc" and "i386" for a Mach-O header in big-endian and little-endian order, the names of a
// universal header's parts joined by "," ("None" for no part), "Other" for anything else.
std::string architecturetext(const uint8_t* data, size_t size);

// Loads the plug-in editor of a type from the plug-ins folder: 0 with the record filled, 1 with it
// cleared (no plug-in, a key that is not "tvre", a shared object that does not load or lacks main).
int16_t LoadPluginEditor(OSType type, PluginEditorRecord* record);
// The editor's plug-ins folder.
std::string pluginsfolder();

// The stand-ins of the resource editors not built yet (their hooks' start-up values): they answer
// "not changed".
int16_t noeditresource(Handle data);
int16_t noeditcursor(Handle data, int16_t id);

// The end-of-sound callback of a sound being played (callback table slot kSoundDoneSlot): the sound
// has played.
void callproc(SndChannel channel, int32_t param);

}  // namespace pellamy
