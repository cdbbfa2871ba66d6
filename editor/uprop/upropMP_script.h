// Checking and running the script properties of the user-property window: a property whose name ends
// in ".ascr" or ".jscr" is compiled and run by the scripting component of its language. A check shows
// the component's formatted source in the pane, an error selects the faulty range with an alert, a run
// shows the script's result. This system has no AppleScript component: such a property answers the
// missing component's error, as the player's scripts in that language do. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

// The texts of the failures (list 8001 items 11 to 14) and of the result codes (list 8002).
inline constexpr int16_t kScriptTextList = 8001, kScriptCodeList = 8002;
inline constexpr int16_t kMsgNoDescriptor = 11, kMsgDescriptorFailed = 12, kMsgCompileError = 13,
                         kMsgScriptResult = 14;
// The beep of a compile error.
inline constexpr int16_t kCompileBeep = 20;

// Makes the named component's instance the one in use (gScriptComponent): 0, or 1 with *error holding
// the reason when none can be opened.
int16_t getScriptComponent(ConstStr255Param name, Handle* error);
// Compiles the pane's text: the compile result (0 compiled, 1 when it cannot start).
int32_t upCheckScript(Handle* error);
// Compiles and runs the pane's text: the compile result (1 when it cannot start).
int32_t upRunScript(Handle* error);
// 0 for code 0; else *error gets the code's message ("Error: " and the text), fatalError is set, 1.
int16_t CheckError(const char* routine, int32_t code, Handle* error);
// Takes the component's last error: its message into *error, its range selected in the pane.
int16_t HiliteScriptError(uint32_t instance, Handle* error);
// Closes the cached component instances (the editor quits).
void closescriptcomponents();

}  // namespace pellamy
