// Field spots drawn with a card: the fill, shadow, frame and outline of a field, its text through the
// text engine seam inside the text rectangles of its geometry, the fake scroll bar of a scrolling field
// and the theme frame of fields that show one. List fields in a card window draw through their list
// (listfieldRT.h); without a window they draw their text lines the same way as text.
//
// The text is drawn by a text instance made for the drawing and disposed of afterwards (or the field's
// own instance when it keeps one), which draws over the fill and frame already drawn without erasing
// them. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// Draws the field into the port: `mode` is the drawing mode of the tool (2 and 4 outline a field that
// shows no frame), `list` and `index` the field's place.
void LowDrawField(SpotRecord* spot, int16_t mode, Handle list, int16_t index, int16_t depth, CGrafPtr port);
// The theme frame of an editable field: a band one pixel wide around `r`, its inside untouched; grey
// in an inactive window.
void editframe(const Rect& r, bool active);
// ---- text instances for fields that are not open ----
// A new instance over the rectangles (the caller disposes of it) holding the packed text with the
// user-property list's fonts, configured from loose settings; 0 when the engine cannot make one (logged).
WEReference westupidtext(const LongRect* dest, const LongRect* view, Handle packed, Handle* userprops,
                         int16_t dontwrap, int16_t scrollbar, int16_t readonly, int16_t monostyled);
// westupidtext with neither read-only nor mono-styled text (for externals).
WEReference weoldstupidtext(const LongRect* dest, const LongRect* view, Handle packed, Handle* userprops,
                            int16_t dontwrap, int16_t scrollbar);
// The field's own instance, made with messages locked and kept as the spot's `textinstance` (even 0)
// unless the spot is a list field; read-only and mono-styled set as asked when it was made. The two
// middle arguments are not read.
WEReference westupidertext(const LongRect* dest, const LongRect* view, uint8_t* spot, void*, void*,
                           int16_t readonly, int16_t monostyled);
// westupidertext without the two feature settings (for externals).
WEReference weoldstupidertext(const LongRect* dest, const LongRect* view, uint8_t* spot);

// Draws a scrolling field's vertical scroll bar for its instance into the current port: its range is
// the text's height beyond the visible height. A field whose text fits gets the scroll 0 (stored in
// *spot) and its text moved to the top margin.
void wefakecontrol(SpotRecord* spot, WEReference we);
