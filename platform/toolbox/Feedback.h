// What the program shows the user besides its windows: the alert sound, the request for attention and
// the mouse cursor. The state is kept here; the toolbox backend shows it (the gtk backend through the
// display's bell, the windows' urgency hint and their GDK cursor; headless the alert sound is the
// terminal's bell and the rest is state alone). Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- the alert sound ----
// Plays the alert sound once.
void SysBeep();
// How many alert sounds were played since start.
uint32_t BeepCount();

// ---- the theme's drag sound ----
// The sound a theme plays while something is dragged, by its kind ('slth' a slider's thumb), from the
// start of the drag to its end. The desktops this system runs on have no drag sounds in their sound
// themes, so nothing is heard: the state is kept alone. A drag sound begun while another plays
// replaces it.
void BeginThemeDragSound(OSType kind);
void EndThemeDragSound();
// The kind of the drag sound playing (0: none) and how many were begun since start.
OSType ThemeDragSoundPlaying();
uint32_t ThemeDragSoundCount();

// ---- animation effects ----
// The desktop's animation effects by number: the poof, a puff of smoke that spreads and fades.
inline constexpr int32_t kAnimationEffectPoof = 10;
// The poof's frames, its default side in pixels, and how long each frame shows (in ticks).
inline constexpr int16_t kPoofFrames = 5, kPoofDefaultSide = 64, kPoofFrameTicks = 4;
// Shows the effect centred at the point of the screen (h the x, v the y, counted up from the bottom of
// the main screen) with the size (h the width, v the height; 0 by 0 for the default size). It returns
// at once; the gtk backend plays the frames by itself, headless it is noted alone. Effects of other
// numbers show nothing.
void ShowAnimationEffect(int32_t effect, Point centre, Point size);
// The last effect asked for (number, centre and size as given) and how many were since start.
uint32_t AnimationEffectCount(int32_t* effect, Point* centre, Point* size);
// Draws frame `frame` (0 to kPoofFrames - 1) of the poof into the current port, filling the rectangle:
// grey puffs on the port's background, each frame larger and paler than the one before.
void DrawPoofFrame(int16_t frame, const Rect* r);
// The frame drawn on white in a square of the side, as 0x00RRGGBB pixels row by row (side × side);
// false when no world for it could be made.
bool PoofFramePixels(int16_t frame, int16_t side, std::vector<uint32_t>* pixels);

// ---- attention ----
// Asks the desktop to draw the user's attention to the program for `ticks` (the request ends when the
// program comes to the front or the time has passed); 0 ends a request.
void RequestAttention(int32_t ticks);
// The length of the request in force (0: none).
int32_t AttentionTicks();

// ---- the cursor ----
// The theme cursors by number.
enum ThemeCursor : int16_t {
    kThemeArrowCursor = 0,
    kThemeCopyArrowCursor = 1,
    kThemeAliasArrowCursor = 2,
    kThemeContextualMenuArrowCursor = 3,
    kThemeIBeamCursor = 4,
    kThemeCrossCursor = 5,
    kThemePlusCursor = 6,
    kThemeWatchCursor = 7,
    kThemeClosedHandCursor = 8,
    kThemeOpenHandCursor = 9,
    kThemePointingHandCursor = 10,
    kThemeSpinningCursor = 13,
    kThemeBallCursor = 14,
    kThemeResizeLeftCursor = 15,
    kThemeResizeRightCursor = 16,
    kThemeResizeLeftRightCursor = 17,
    kThemeNotAllowedCursor = 18,
    kThemeResizeUpCursor = 19,
    kThemeResizeDownCursor = 20,
    kThemeResizeUpDownCursor = 21,
};
// A cursor of the program's own (a 'CURS' resource) is shown by its resource id; theme cursors are
// numbered below kOwnCursorBase.
inline constexpr int32_t kOwnCursorBase = 1000;
void SetThemeCursor(int16_t cursor);
// An animated theme cursor (the watch, the spinning and the ball cursor) at its step: the steps go
// round kAnimatedCursorFrames frames, which the display draws; CurrentCursorFrame answers the frame
// shown, -1 while the cursor is a still one.
inline constexpr int32_t kAnimatedCursorFrames = 8;
void SetAnimatedThemeCursor(int16_t cursor, int32_t step);
int32_t CurrentCursorFrame();
// A cursor image of the program's own, by its resource id.
void SetOwnCursor(int16_t id);
// A cursor made from a 16 × 16 one-bit image and its mask (rows of two bytes, the leftmost pixel the
// high bit) with its hot spot; CurrentCursor then answers kImageCursor and CursorImage the bits.
inline constexpr int32_t kImageCursor = -1;
void SetCursorImage(const uint8_t image[32], const uint8_t mask[32], Point hot);
bool CursorImage(uint8_t image[32], uint8_t mask[32], Point* hot);
void HideCursor();
void ShowCursor();
// The cursor in force: a theme cursor number, or kOwnCursorBase plus a resource id for the program's
// own; and whether it is hidden.
int32_t CurrentCursor();
bool CursorHidden();
// The desktop's name of the cursor in force ("default", "pointer", "wait", … "none" while hidden), the
// name the gtk backend gives its windows.
const char* CurrentCursorName();

// ---- the tooltip ----
// At most one tooltip: a small grey box of one line of text at a global rectangle, in front of every
// window. The state is kept here; the gtk backend shows it as a popup window, headless it is only
// remembered (ToolTipShown, ToolTipText, ToolTipBounds).
void ShowToolTip(const std::string& text, Rect global);
void HideToolTip();
bool ToolTipShown();
std::string ToolTipText();
Rect ToolTipBounds();
