// The window classes: the codes 100 to 135 by which the runtime sorts its windows (card windows, the
// message box, palettes, dialogs ...), each a set of window kinds. Every subsystem tests windows with
// `windowkind`.
#pragma once
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

// Window classes used by name.
inline constexpr int16_t kClassCardOrMessage = 100;   // card windows (114, 115) and the message box
inline constexpr int16_t kClassXWindows = 103;        // kinds 116 and 117
inline constexpr int16_t kClassRuntimeWindows = 109;  // kinds 114 to 132
inline constexpr int16_t kClassMessageBox = 110;
inline constexpr int16_t kClassTooltip = 112;
inline constexpr int16_t kClassScriptEditor = 121;  // the authoring program's script editor and its dialogs
inline constexpr int16_t kClassDebugger = 122;      // the authoring program's message and variable watchers

// The kinds of the authoring program's editing windows.
inline constexpr int16_t kScriptEditorKind = 125;
inline constexpr int16_t kMessageWatcherKind = 128, kVariableWatcherKind = 129;
inline constexpr int16_t kFilterEditorKind = 130;  // the picture-filter editor, one of the reserved kinds

// Whether a window kind belongs to the class (the property class 120 aside). False for an unknown class.
bool kindinclass(int16_t kind, int16_t classcode);
// Whether the platform window is valid and its kind (for class 120 its 'DAVa'/'kind' window property,
// 124) belongs to the class; false for a null or invalid window.
bool windowkind(WindowRef window, int16_t classcode);
