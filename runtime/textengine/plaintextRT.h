// The least text engine: the instances that hold the text of a field, text graphic or message box while
// it is loaded, changed, drawn and packed back into its spot, until the styled-text engine lands.
//
// An instance keeps its text (one byte per character, MacRoman), its selection, its feature and
// field-flag words, its rectangles and port, the user information list and the property collection,
// and its style runs: the runs of the style scraps it was loaded with and of the styles set on ranges
// since, each inserted text in the style typed at its place. The packers of the record store read the
// runs back as a style scrap, and the font table names their fonts through the window seam, so a field
// keeps its fonts, sizes, faces and colours through a change and a move to a machine that numbers its
// fonts otherwise. It draws its text as plain lines in its first character's style with the QuickDraw
// text calls, inside the destination rectangle, wrapped at word breaks unless told not to, lines ending
// at returns; laying the text out (WECalText) sets the destination's bottom from the height of those
// lines. Typing, selection drawing, undo, embedded objects and the typed streams are not here: those
// calls do nothing, streams answer paramErr and the line table has one line.
//
// Instances are 32-bit ids from a small registry (index plus generation, never below 0x8000); the id
// of a disposed instance stays invalid. The engine answers through the text-engine seam, in which the
// player installs it. Main thread only.
#pragma once
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>

// The feature bits this core honours are the seam's weFReadOnly (editing calls other than WEPut are
// refused) and weFMonoStyled.

// Actions of WEFeatureFlag beyond set, clear and test.
inline constexpr int16_t weBitToggle = -2;

// Text encoding of WEPut for 8-bit text taken as it is.
inline constexpr uint32_t weTextAsIs = 0xFFF;

// The engine (one for the process): the player installs it as mainglobals.seams.textengine, and so may
// a test (putting back what was there).
TextEngineSeam& plaintextengine();
// Live instances (a test checks that every instance made was disposed).
int32_t weinstancecount();
// Sets the whole field-flags word of an instance: the field flags of its upper half (which weconfigure
// and the Set...Flag calls keep) and the low half, which the packers store as they find it.
void setfieldflags(WEReference we, uint32_t flags);
