// Whether the windows and menus a reference names are open right now, and closing a project that was
// opened only to answer a reference.
//
// The window table and the current window record are the shell's (reached through the window seam); the
// current menu set is the menu subsystem's (through the message-box seam). `dumpfile` closes a project
// once none of its cached records is held, and never the shared project.
#pragma once
#include "runtime/types/objdesc.h"

#include <cstdint>

struct ProjectContext;

// The number of open card windows of the project.
int16_t totwind(ProjectContext* project);
// 1 with the entry copied when an open card window shows the project's window of that number and its
// platform window is still valid; 0 otherwise (record untouched).
int16_t haswind(ProjectContext* project, int32_t windnum, WindRecord* record);
// 1 with the line and its 0-based position when the current menu set holds the project's menu of that
// number; 0 otherwise (outputs untouched).
int16_t hasmenu(ProjectContext* project, int32_t menunum, MenuLine* line, int16_t* index);
// Closes the project unless it is the shared project or one of its cached records is held. A failure of
// the close is fatal.
void dumpfile(ProjectContext* project);
// The current window record, or nullptr when no card window is current.
const WindRecord* currentwindrecord();
