// The script window's two settings dialogs, both run on the editor's item dialogs (dialogMP_items.h):
// the text attributes of the script (its own font, size and indentation, and the global settings that
// every script window shows instead while their switch is on), and the colours of the nineteen colour
// categories. Both work on the script window being handled (editorglobals.script) and store what they
// change in the preferences at once. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The text attributes dialog's number and items.
inline constexpr int16_t kScriptTextDialog = 2350;
inline constexpr int16_t kScriptTextGlobal = 7, kScriptTextOwn = 8;  // the radio pair
inline constexpr int16_t kScriptTextGlobalFont = 9, kScriptTextGlobalSize = 10, kScriptTextGlobalTab = 11;
inline constexpr int16_t kScriptTextFont = 12, kScriptTextSize = 13, kScriptTextTab = 14;

// The colour dialog's number and items: Defaults, and the first of the 18 swatches (swatch n is item
// n + 5, showing category n); the list of the swatches' titles.
inline constexpr int16_t kScriptColourDialog = 2380;
inline constexpr int16_t kScriptColourDefaults = 3, kScriptColourFirstSwatch = 5, kScriptColourSwatches = 18;
inline constexpr int16_t kScriptColourTitles = 2360;

// Runs the text attributes dialog: after OK the global settings are in editorglobals.shell.prefs and
// the editor's preferences, the script's own in editorglobals.script.longcode (the indentation clamped
// to 0..8), and *globalchanged says whether a global value changed (every script window must then
// apply them, else only this one). 1 after OK, 0 after Cancel (nothing changed).
int16_t dlogtext(bool* globalchanged);

// Runs the colour dialog over a working copy of the table: Defaults puts the built-in colours in it,
// a swatch asks for its colour; OK copies it into editorglobals.script.colors and stores it as "Syntax
// Group Colors" in the runtime's preferences. True after OK. With Command and Control held as it ends
// the table is also written out by DumpColors.
bool dlogcolors();

// The first `count` entries of a colour table as source text, in ~/Desktop/colorsettings.txt (created
// when missing, replaced otherwise); file errors leave it unwritten.
void DumpColors(const RGBColor* table, int16_t count);
// That text.
std::string colorsettingstext(const RGBColor* table, int16_t count);

}  // namespace pellamy
