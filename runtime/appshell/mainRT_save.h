// The save and revert commands' work on the window table (the commands parse their words; see
// runtime/commands/goRT.h): writing changed records into the project files, and throwing away the
// unsaved changes of the current card and background. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

// Saves by form (savecard, saveproject, saveall of goRT.h). Every form ends with the project's header
// and id table written, so what was saved survives the program being killed. 0, or 37 when memory is
// short for the current card (nothing written).
int16_t savewindows(int16_t form);
// Reloads the current card and background from the file, discarding their changes; no message is sent.
int16_t revertcard();

// The window's title; for an untitled window a name by its kind ("-=[Message Box]=-" for 118, ...,
// "<Untitled>" for a kind the table does not name). For the crash log.
void getwtitle(WindowRef window, StringPtr title);
// "valid" or "invalid" (the crash log's wording).
const char* valid(int16_t flag);
// Whether a file of that name in the folder may be replaced: 0 when there is none (or it is a folder)
// or it is a project file that is not open; 1 after telling the user why not (an open project: message
// 10 of list 1001; any other file: message 3 with its name).
int16_t fsdesterr(int16_t vrefnum, int32_t dirid, ConstStr255Param name);

// Installs go, save and revert behind the commands' window hooks, and the window table behind the
// window seam. 0.
int16_t installwindowcommands();
