// The save and revert commands' work on the window table (the commands parse their words; see
// runtime/commands/goRT.h): writing changed records into the project files, and throwing away the
// unsaved changes of the current card and background. Main thread only.
#pragma once
#include <cstdint>

// Saves by form (savecard, saveproject, saveall of goRT.h). Every form ends with the project's header
// and id table written, so what was saved survives the program being killed. 0, or 37 when memory is
// short for the current card (nothing written).
int16_t savewindows(int16_t form);
// Reloads the current card and background from the file, discarding their changes; no message is sent.
int16_t revertcard();

// Installs go, save and revert behind the commands' window hooks, and the window table behind the
// window seam. 0.
int16_t installwindowcommands();
