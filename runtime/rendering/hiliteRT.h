// Selecting spots and their selection knobs: the select word of each spot of a list (`selone`,
// `hilitespot`, `unhiliteall`) and the small square knobs that show a selected spot while an object tool
// is chosen (`drawknob`, `drawhand`). The select command, the object tools and the property setters
// select and deselect through these routines.
//
// The select word: 0 not selected; 1 selected, knobs at the four corners; 2 a knob on every point of the
// polygon; 3 a selected line, knobs at its two ends; 4 a knob on the polygon's first point; 5 knobs at
// the two ends of an arc. Knobs are 7 by 7 squares painted in pattern exclusive-or mode into the current
// port, so painting them twice removes them: the knobs on screen are never remembered, only the select
// words. They show only under an object tool (600 and above), never for the card's spots while the
// background is edited nor while a group's members are drawn, and only for visible spots unless the
// window shows invisible objects. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/hooks_language.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// The select words.
inline constexpr int16_t kSelectNone = 0, kSelectCorners = 1, kSelectPoints = 2, kSelectLine = 3,
                         kSelectFirstPoint = 4, kSelectArcEnds = 5;
// The modes of hilitespot are kHiliteSelect, kHiliteDeselect and kHiliteRepaint
// (runtime/core/hooks_language.h).

// Selects entry `index` without painting: 3 for a line, 1 for any other style, when the spot is visible
// or the current window shows invisible objects; otherwise nothing changes.
void selone(Handle list, int16_t index);
// Paints one knob centred on the point, black or (gray set) 50% gray; the pen is black afterwards.
void drawknob(Point where, int16_t gray);
// The size of knobs: a corner knob reaches `out` pixels outside the corner and `in` inside it; a point
// knob is as large, centred on its point. Card windows' knobs are 7 pixels square.
struct KnobSize {
    int16_t out, in;
};
inline constexpr KnobSize kCardKnobs{4, 3};
void drawsizedknob(Point where, int16_t gray, KnobSize size);
// Paints the knobs of a spot by its select word in the current pen mode, gray for a locked spot; a
// polygon's point knobs without points paint nothing.
void paintknobs(const SpotRecord* spot, KnobSize size);
// Paints (painting again removes) the knobs of entry `index` by its select word, in the current port.
void drawhand(Handle list, int16_t index);
// Over every entry, first to last: mode 0 selects the unselected, mode 1 deselects the selected, mode 2
// repaints the knobs of the selected; with paint 0 only the select words change.
void hilitespot(Handle list, int16_t mode, int16_t paint);
// Deselects and unpaints every spot of the current card (unless its background is being edited) and of
// the background.
void unhiliteall();
// drawhand of the entry when knobs show under the current tool and the list is not the card's while
// the background is edited.
void drawactone(Handle list, int16_t index);
// The same for every entry, first to last: the knobs of the selected spots painted again after a redraw.
void drawact(Handle list);
// Deselects every spot of the current card and background without painting, then redraws the whole
// current card window (which wipes the knobs with the card).
void hiliteall();
