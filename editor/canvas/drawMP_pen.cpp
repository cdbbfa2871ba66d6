// The pen settings of the selection (drawMP.h): read back from the selection, applied to it.
#include "editor/canvas/drawMP.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/layouts.h"

#include <cstring>

namespace pellamy {

namespace {

// Patterns 0 to 62 of the list are compared; a line size above this is not shown.
constexpr int16_t kComparedPatterns = 63, kLargestLineSize = 8;
// Colours match in their top 10 bits.
constexpr uint16_t kColourBits = 0xFFC0;
// Entries searched for a text colour. Stopping at 256 keeps a found index within 0 to 255, so it
// survives the uint8_t cast that apply makes of it.
constexpr int16_t kColourEntries = 256;

LayoutPenState& pen() {
    return editorglobals.layout.pen;
}

// The pen's own table is used while its handle is live, otherwise the runtime's current one.
// textcolour and colourtext both ask here, so an index read back from text names the same colour
// when it is applied.
CTabHandle currentclut() {
    return HandleIsLive(pen().clut) ? pen().clut : ::mainglobals.rendering.curclut;
}

// The patterns start after two leading bytes, 8 bytes each, and the handle's size alone sets the
// limit. In a list of 26 bytes n = 2 needs 2 + 8 * 3 = 26 and is found; n = 3 needs 34 and fails,
// leaving out untouched.
bool patternat(int16_t n, Pattern* out) {
    const Handle table = pen().patterns;
    if (!HandleIsLive(table) || n < 0 || GetHandleSize(table) < Size(2 + 8 * (n + 1))) return false;
    std::memcpy(out->pat, HandlePtr(table) + 2 + 8 * n, 8);
    return true;
}

// The index of the first of patterns 0 to 62 equal to the pattern, or -1.
int16_t patternindex(const Pattern& p) {
    for (int16_t i = 0; i < kComparedPatterns; i++) {
        Pattern q;
        if (!patternat(i, &q)) break;
        if (std::memcmp(q.pat, p.pat, 8) == 0) return i;
    }
    return -1;
}

// The fill foreground from the colour of the selected text of a live record, when the selection has
// one colour and an entry of the colour table matches it.
void textcolour(WERecHandle we) {
    if (!we) return;
    int16_t mode = weDoColor;
    WETextStyle style{};
    // The engine narrows mode to what is the same across the selection, so the colour bit has to
    // be tested again after the call.
    if (!textengine().WEContinuousStyle(&mode, &style, we) || !(mode & weDoColor)) return;
    const CTabHandle t = currentclut();
    for (int16_t i = 0; i < kColourEntries; i++) {
        RGBColor c;
        if (!CTabEntry(t, i, &c)) break;
        // The low 6 bits of each part are ignored: 0xFFFF and 0xFFC0 match, 0xFFFF and 0xFF80 do
        // not. The lowest matching index wins.
        if ((c.red & kColourBits) == (style.tsColor.red & kColourBits) &&
            (c.green & kColourBits) == (style.tsColor.green & kColourBits) &&
            (c.blue & kColourBits) == (style.tsColor.blue & kColourBits)) {
            pen().fillfore = i;
            return;
        }
    }
}

void colourtext(const OpenObject& open) {
    RGBColor c{0, 0, 0};
    CTabEntry(currentclut(), pen().fillfore, &c);
    WETextStyle style{};
    style.tsColor = c;
    textengine().WESetStyle(weDoColor, &style, open.record);
    pellamy::invalspot(open.spots, open.index);
}

// Walks from the end of the array, so of several selected objects the last one decides and the
// rest are not read. A selected group hands over to its members and ends the search, even when
// none of them is selected.
void readback(Handle spots) {
    const int16_t n = spotcount(spots);
    for (int16_t i = int16_t(n - 1); i >= 0; i--) {
        SpotRecord spot;
        if (!getspotat(spots, i, &spot) || !spotselect(&spot)) continue;
        if (spottype(&spot) == spotgroup) {
            readback(spotdata(&spot));
            return;
        }
        LayoutPenState& p = pen();
        // A version 4 object sets both patterns to none and leaves the colours and the line size
        // as they were.
        if (spothasflag(&spot, spotflagversion4)) {
            p.penpattern = p.fillpattern = kNoPattern;
            return;
        }
        if (!spotshowpen(&spot)) {
            p.penpattern = kNoPattern;
        } else if (const int16_t k = patternindex(spotpenpat(&spot)); k >= 0) {
            p.penpattern = k;
        }
        if (!spotshowfill(&spot)) {
            p.fillpattern = kNoPattern;
        } else if (const int16_t k = patternindex(spotfillpat(&spot)); k >= 0) {
            p.fillpattern = k;
        }
        p.penfore = spotpenfore(&spot);
        p.fillfore = spotfillfore(&spot);
        p.penback = spotpenback(&spot);
        p.fillback = spotfillback(&spot);
        if (spotpenwidth(&spot) == spotpenheight(&spot) && spotpenwidth(&spot) <= kLargestLineSize)
            p.pensize = spotpenheight(&spot);
        return;
    }
}

// A group passes the code on to its members, which must be selected themselves to change; its own
// record is not rewritten. Each change is made in a local copy and reaches the array through
// putspotat.
void apply(Handle spots, int16_t code) {
    const LayoutPenState& p = pen();
    const int16_t n = spotcount(spots);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord spot;
        if (!getspotat(spots, i, &spot) || !spotselect(&spot) || isversion4spot(spotbytes(&spot))) continue;
        if (spottype(&spot) == spotgroup) {
            apply(spotdata(&spot), code);
            continue;
        }
        Pattern pat{};
        switch (code) {
        case kPenLinePattern:
            // Choosing no pattern clears the show flag alone; the object keeps its stored pattern.
            setspotshowpen(&spot, p.penpattern == kNoPattern ? 0 : 1);
            if (p.penpattern != kNoPattern && patternat(p.penpattern, &pat)) setspotpenpat(&spot, pat);
            break;
        case kPenFillPattern:
            setspotshowfill(&spot, p.fillpattern == kNoPattern ? 0 : 1);
            if (p.fillpattern != kNoPattern && patternat(p.fillpattern, &pat)) setspotfillpat(&spot, pat);
            break;
        case kPenLineFore:
            setspotpenfore(&spot, uint8_t(p.penfore));
            break;
        case kPenFillFore:
            setspotfillfore(&spot, uint8_t(p.fillfore));
            break;
        case kPenLineBack:
            setspotpenback(&spot, uint8_t(p.penback));
            break;
        case kPenFillBack:
            setspotfillback(&spot, uint8_t(p.fillback));
            break;
        case kPenLineSize:
            setspotpenwidth(&spot, p.pensize);
            setspotpenheight(&spot, p.pensize);
            break;
        // An unknown code leaves before anything is invalidated or written back.
        default:
            return;
        }
        // Invalidated while the array still holds the object as it was, then written. A text
        // graphic is mapped to its own bounds after the write and invalidated once more.
        pellamy::invalspot(spots, i);
        putspotat(spots, i, &spot);
        if (spottype(&spot) == spottextgraphic) {
            Rect r = spotbounds(&spot);
            mapspot(spots, i, &r, 0);
            pellamy::invalspot(spots, i);
        }
    }
}

}  // namespace

// The colour of open text is read first, so a selected object found by readback afterwards
// overrides it. With a bitmap open the objects are not read.
void getspotpen(Handle spots) {
    const EditorCanvasState& c = editorglobals.canvas;
    if (c.opengraph.index >= 0) textcolour(c.opengraph.record);
    if (c.openfield.index >= 0) textcolour(c.openfield.record);
    if (c.openbmap.index >= 0) return;
    readback(spots);
}

// Open text with a record takes every code: a fill foreground colours its selection, the others do
// nothing, and no object changes. An open object without a record falls through to the next test.
void setspotpen(Handle spots, int16_t code) {
    const EditorCanvasState& c = editorglobals.canvas;
    if (c.opengraph.index >= 0 && c.opengraph.record) {
        if (code == kPenFillFore) colourtext(c.opengraph);
        return;
    }
    if (c.openfield.index >= 0 && c.openfield.record) {
        if (code == kPenFillFore) colourtext(c.openfield);
        return;
    }
    if (c.openbmap.index >= 0) return;
    apply(spots, code);
}

}  // namespace pellamy
