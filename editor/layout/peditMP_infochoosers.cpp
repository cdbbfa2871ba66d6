// The shadow chooser of buttons and fields and the drawing-mode chooser of graphics (see
// peditMP_info.h): a grid of samples clicked to choose, the current choice framed, a double click
// confirming.
#include "editor/canvas/drawMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/layout/peditMP_info.h"
#include "editor/layout/peditMP_info_own.h"
#include "editor/shell/screenMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/colorRT.h"

#include <algorithm>
#include <string>

namespace pellamy::pedit {

namespace {

// ---- the shadow chooser ----

constexpr int16_t kShadowOK = 1, kNoShadow = 2, kShadowCancel = 3, kDepthItem = 4;
constexpr int16_t kMaxDepth = 100;
// Rect lists top, left, bottom, right, so the sample is 159 high and 232 wide. At kMaxDepth the
// object in it is still 59 high.
constexpr Rect kSampleArea{63, 8, 222, 240};
constexpr int16_t kStyleRows = 5, kStyleCell = 40, kStyleLeft = 310, kStyleTop = 35;
// The ten pattern styles, and the grey blends 10 to 14 after them in colour.
constexpr int16_t kShadowStyles = 15, kPatternStyles = 10;

bool colourmode() {
    return ::mainglobals.rendering.hascolor != 0;
}
int16_t shadowstyles() {
    return colourmode() ? kShadowStyles : kPatternStyles;
}

struct ShadowRun {
    int16_t style = 0, depth = 0;
};

// Styles fill a column of five before the next column starts: style 7 is in column 1, row 2, so
// its cell begins at left 350, top 115. Drawing and hit testing share this function and so agree
// on the cells.
Rect stylecell(int16_t s) {
    const int16_t left = int16_t(kStyleLeft + (s / kStyleRows) * kStyleCell);
    const int16_t top = int16_t(kStyleTop + (s % kStyleRows) * kStyleCell);
    return Rect{top, left, int16_t(top + kStyleCell), int16_t(left + kStyleCell)};
}

// The right and bottom edges count as outside, so a point on the border of two neighbouring cells
// belongs to just one of them.
bool inside(const Rect& r, int16_t h, int16_t v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// The frame inverts what lies under it, so framing the same cell twice would remove the mark. The
// drawing procedures call this once, after the cells are painted.
void framemark(const Rect& cell) {
    PenSize(2, 2);
    PenMode(patXor);
    FrameRect(&cell);
    PenNormal();
}

void drawshadow(const InfoDialog* d) {
    const ShadowRun* run = static_cast<const ShadowRun*>(d->drawcontext);
    const int16_t depth = run->depth;
    Rect object = kSampleArea;
    // Object and shadow are both shortened by the depth, from opposite corners: at depth 10 the
    // object ends at bottom 212, right 230, and the shadow starts at top 73, left 18.
    object.bottom = int16_t(object.bottom - depth);
    object.right = int16_t(object.right - depth);
    Rect shadow = kSampleArea;
    shadow.top = int16_t(shadow.top + depth);
    shadow.left = int16_t(shadow.left + depth);
    EraseRect(&kSampleArea);
    shadowpat(run->style);
    PaintRect(&shadow);
    PenNormal();
    // The object is erased over the painted shadow, which leaves the shadow visible as a strip
    // along the bottom and right.
    EraseRect(&object);
    FrameRect(&object);
    for (int16_t s = 0; s < shadowstyles(); s++) {
        Rect cell = stylecell(s);
        InsetRect(&cell, 6, 6);
        shadowpat(s);
        PaintRect(&cell);
        // The outline needs the plain pen back, or it would be drawn in the cell's pattern.
        PenNormal();
        FrameRect(&cell);
    }
    framemark(stylecell(run->style));
}

}  // namespace

// True means the event was handled here. An item of 0 then matches no button, so the loop in
// dlogshad goes on with the values changed in the ShadowRun.
bool shadowfilter(void* context, InfoDialog* d, const InfoDialogEvent& e, int16_t* item) {
    ShadowRun* run = static_cast<ShadowRun*>(context);
    if (e.kind == InfoDialogEvent::key) {
        if (e.character == kInfoEscape || (e.command && e.character == '.')) {
            *item = kShadowCancel;
            return true;
        }
        return false;
    }
    if (inside(kSampleArea, e.h, e.v)) {
        // The depth is the mean distance of the click from the bottom and right edges: v 202, h
        // 210 gives (20 + 30) / 2 = 25. The top left corner would give 195 and is cut to 100.
        run->depth = int16_t(
            std::min<int32_t>(((kSampleArea.bottom - e.v) + (kSampleArea.right - e.h)) / 2, kMaxDepth));
        setinfotext(d, kDepthItem, std::to_string(run->depth), true);
        *item = 0;
        return true;
    }
    for (int16_t s = 0; s < shadowstyles(); s++) {
        const Rect cell = stylecell(s);
        // Press and release must both fall in the same cell, so dragging off a sample before
        // letting go chooses nothing.
        if (!inside(cell, e.h, e.v) || !inside(cell, e.uph, e.upv)) continue;
        run->style = s;
        *item = e.doubleclick ? kShadowOK : int16_t(0);
        return true;
    }
    return false;
}

namespace {

// ---- the drawing-mode chooser ----

constexpr int16_t kModeOK = 1, kModeCopy = 2, kModeCancel = 3;
// The modes of the choices, in grid order; the mask choice and where its text list continues.
constexpr int16_t kModes[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, 32, 33, 34, 35, 37, 38, 39, 36, 64, 256, 257, 258};
constexpr int16_t kModeChoices = int16_t(sizeof kModes / sizeof kModes[0]);
// These are positions in kModes, not mode values, and must be kept in step with it: position 8
// holds -1, the mask, and 18 holds 256.
constexpr int16_t kMaskChoice = 8, kFirstLateChoice = 18, kFirstColourChoice = 9;
constexpr int16_t kSrcCopy = 0, kBitmapStyle = 105, kGroupStyle = 108;
constexpr int16_t kModeColumns = 7, kModeCell = 66, kModeLeft = 32, kModeTop = 34;
constexpr Rect kNameBand{0, 0, 32, 600};
constexpr RGBColor kSquareColour{0xCCCC, 0x1111, 0x2222}, kRingColour{0x2222, 0x1111, 0xCCCC};

// Without colour only the first nine choices are offered.
constexpr int16_t kMonoChoices = 9;
struct ModeRun {
    int16_t choice = 0;
    int16_t offered = kModeChoices;
};

// Choices run across rows of seven: choice 8 is in row 1, column 1, so its cell begins at left 98,
// top 100.
Rect modecell(int16_t i) {
    const int16_t left = int16_t(kModeLeft + (i % kModeColumns) * kModeCell);
    const int16_t top = int16_t(kModeTop + (i / kModeColumns) * kModeCell);
    return Rect{top, left, int16_t(top + kModeCell), int16_t(left + kModeCell)};
}

// The names lie in two runs of messages, hence the two offsets. The text comes as a Pascal string,
// whose byte 0 is its length.
std::string modename(int16_t i) {
    Str255 text{};
    editorstring(kLayoutMessages, int16_t(i < kFirstLateChoice ? i + kFirstModeText : i + kLateModeText),
                 text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void drawmodes(const InfoDialog* d) {
    const ModeRun* run = static_cast<const ModeRun*>(d->drawcontext);
    Pattern grey;
    GetQDGlobalsGray(&grey);
    constexpr RGBColor kBlack{0, 0, 0}, kLightGrey{0xC000, 0xC000, 0xC000};
    for (int16_t i = 0; i < run->offered; i++) {
        Rect in = modecell(i);
        InsetRect(&in, 6, 6);
        // Inset by 6, a cell leaves 54 by 54. The square takes the top left 40 by 40 and the ring
        // the bottom right 40 by 40, so they overlap and the mode's effect shows where the ring
        // crosses the square.
        Rect square{in.top, in.left, int16_t(in.bottom - 14), int16_t(in.right - 14)};
        Rect ring{int16_t(in.top + 14), int16_t(in.left + 14), in.bottom, in.right};
        if (i >= kFirstColourChoice) RGBForeColor(&kSquareColour);
        FillRect(&square, &grey);
        RGBForeColor(&kBlack);
        PenSize(2, 2);
        FrameRect(&square);
        PenNormal();
        if (i == kMaskChoice) EraseOval(&ring);
        // The mode applies to the wide ring alone; PenNormal ends it before the black outlines are
        // drawn.
        penmode(kModes[i]);
        PenSize(8, 8);
        RGBForeColor(i >= kFirstColourChoice ? &kRingColour : &kLightGrey);
        FrameOval(&ring);
        PenNormal();
        RGBForeColor(&kBlack);
        PenSize(2, 2);
        FrameOval(&ring);
        Rect inner = ring;
        // The inset equals the width of the ring's pen, so the second outline falls on the ring's
        // inner edge.
        InsetRect(&inner, 8, 8);
        FrameOval(&inner);
        PenNormal();
    }
    framemark(modecell(run->choice));
    EraseRect(&kNameBand);
    const std::string name = modename(run->choice);
    MoveTo(30, 20);
    DrawText(name.data(), 0, int16_t(name.size()));
}

}  // namespace

bool modefilter(void* context, InfoDialog*, const InfoDialogEvent& e, int16_t* item) {
    ModeRun* run = static_cast<ModeRun*>(context);
    if (e.kind == InfoDialogEvent::key) {
        if (e.character == kInfoEscape || (e.command && e.character == '.')) {
            *item = kModeCancel;
            return true;
        }
        return false;
    }
    // Going by the offered count keeps cells that were not drawn from being chosen without colour.
    for (int16_t i = 0; i < run->offered; i++) {
        const Rect cell = modecell(i);
        if (!inside(cell, e.h, e.v) || !inside(cell, e.uph, e.upv)) continue;
        run->choice = i;
        *item = e.doubleclick ? kModeOK : int16_t(0);
        return true;
    }
    return false;
}

void dlogshad(int16_t* style, int16_t* depth) {
    InfoDialog d;
    if (!loadinfodialog(kShadowDialog, &d)) return;
    // The style is limited to those on show, since it also places the frame: a blend 12 opened
    // without colour starts as style 9.
    ShadowRun run{int16_t(std::clamp<int16_t>(*style, 0, int16_t(shadowstyles() - 1))), *depth};
    d.drawing = drawshadow;
    d.drawcontext = &run;
    setinfotext(&d, kDepthItem, std::to_string(*depth), true);
    const uint32_t menus = DisableMenuBar();
    int16_t item = 0;
    for (;;) {
        // The text is compared around the dialog call, so the number is read again only after a
        // change. A click in the sample also changes it, and reading it back yields the same
        // depth.
        const std::string before = infotext(&d, kDepthItem);
        item = modalinfodialog(&d, shadowfilter, &run);
        // A depth typed is brought into 0 to 100; the text stays as typed.
        if (infotext(&d, kDepthItem) != before)
            run.depth = int16_t(std::clamp<int32_t>(infonumber(&d, kDepthItem), 0, kMaxDepth));
        if (item == kShadowOK || item == kNoShadow || item == kShadowCancel) break;
    }
    // Cancel matches neither branch and leaves the caller's style and depth as they were.
    if (item == kShadowOK) {
        *style = run.style;
        *depth = run.depth;
    } else if (item == kNoShadow) {
        *style = 0;
        *depth = 0;
    }
    ReEnableMenuBar(menus);
}

int16_t dlogmode(int16_t* mode, int16_t style) {
    InfoDialog d;
    if (!loadinfodialog(kModeDialog, &d)) return kModeCancel;
    ModeRun run;
    run.offered = colourmode() ? kModeChoices : kMonoChoices;
    // A mode that is not among the offered choices leaves choice at 0, which is copy. Without
    // colour, mode 34 therefore opens as copy, and OK then stores 0.
    for (int16_t i = 0; i < run.offered; i++)
        if (kModes[i] == *mode) run.choice = i;
    d.drawing = drawmodes;
    d.drawcontext = &run;
    int16_t item = 0;
    do item = modalinfodialog(&d, modefilter, &run);
    while (item != kModeOK && item != kModeCopy && item != kModeCancel);
    // For example, mask chosen for a rectangle (style 100) stores 0, while a bitmap or a group
    // stores -1. Cancel leaves the mode untouched.
    if (item == kModeOK)
        // Mask is a bitmap's; a group keeps it for its members, which take it by their own kinds.
        *mode = run.choice == kMaskChoice && style != kBitmapStyle && style != kGroupStyle
                    ? kSrcCopy
                    : kModes[run.choice];
    else if (item == kModeCopy)
        *mode = kSrcCopy;
    return item;
}

}  // namespace pellamy::pedit
