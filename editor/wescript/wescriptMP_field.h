// The script-field mode of the text engine: the switches and accessors that turn an engine instance
// into a script field (one font and size, colours only, no wrapping, lines indented on screen by their
// block level without indentation in the text), and the word-break rule of scripts. The engine itself
// reads the mode from the instance (the script-editor bit, the "DAVA"/"scri" width, the auto-indent
// bit with "TSIZ" and "EMSP"); these set it.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/memory/MacTypes.h"
#include "runtime/textengine/weRT.h"

#include <cstdint>

namespace pellamy {

inline constexpr OSType kWEPropBlockCursor = FourCC("blok");

// On: "DAVA"/"scri" made 0 and the script-editor bit set; off: both removed.
void SetScriptEditorFieldFlag(WEReference we, bool on);
int16_t GetScriptEditorFieldFlag(WEReference we);
int16_t pGetScriptEditorFieldFlag(const WERec* r);
// With an instance: the script-editor bit set and the two-byte text bit clear. Without (0): no two-byte
// script system active.
bool UseScriptEditorWarpHacks(WEReference we);
void SetEditorFieldMaxWidth(WEReference we, int32_t width);
// True and the width when the property exists.
bool GetEditorFieldMaxWidth(WEReference we, int32_t* width);
// On: the interpreter's auto-indent routine installed ("NDNT") and the auto-indent bit set; off: both
// removed.
void SetAutoIndentFlag(WEReference we, bool on);
// The auto-indent bit as 0 or 1.
int16_t WEGetAutoIndentFlag(WEReference we);
// The spaces an indent level ("TSIZ"; 0 when absent).
void SetAutoIndentSize(WEReference we, int16_t spaces);
int16_t GetAutoIndentSize(WEReference we);
// The width of a space in the script font and size into "EMSP" (the port takes that font and size);
// and that width (0 when absent).
void SetAutoIndentSpaceWidth(WEReference we);
int16_t GetAutoIndentSpaceWidth(WEReference we);
// A preference of the domain as a flag: a boolean, or a number other than 0; false when absent.
bool GetPreferenceFlag(const char* key, CFStringRef domain);
// The editor's "Use Block Cursor in Script Editor"; false when absent.
bool GetUseBlockCursor();
// The word-break hook of script instances: as the system's, but "_", "«" and "»" join the characters
// around them into one word.
void WEScriptWordBreak(const uint8_t* text, int16_t length, int16_t offset, uint8_t edge,
                       WEOffsetTable* breaks, int16_t script, WEReference we);

}  // namespace pellamy
