// The object rectangle dialog (see peditMP_info.h): an object's rectangle set by numbers, its width,
// height, centres and edges kept consistent while they are typed, one of six anchors saying what stays
// where it is.
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_info.h"
#include "editor/layout/peditMP_resize.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/screenMP.h"
#include "platform/toolbox/Feedback.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pellamy::pedit {

namespace {

// The anchors (radio items 3 to 8) and the number items.
constexpr int16_t kTopLeft = 3, kTopRight = 4, kCentre = 5, kBottomLeft = 6, kSizeOnly = 7, kBottomRight = 8;
// The loops, the tab order and the saved texts in dlogrect count on these numbers running from
// kWidth to kBottom without a gap.
constexpr int16_t kWidth = 9, kHeight = 10, kCentreH = 11, kCentreV = 12, kLeft = 13, kRight = 14, kTop = 15,
                  kBottom = 16;
constexpr int16_t kSizedMinimum = 2;

// The items each anchor makes fixed text, up to six (0 ends a row).
constexpr int16_t kFixed[6][6] = {
    {kTop, kLeft, 0, 0, 0, 0},
    {kTop, kRight, 0, 0, 0, 0},
    {kCentreH, kCentreV, 0, 0, 0, 0},
    {kBottom, kLeft, 0, 0, 0, 0},
    {kTop, kBottom, kLeft, kRight, kWidth, kHeight},
    {kBottom, kRight, 0, 0, 0, 0},
};

// The rectangle while it is edited. The object keeps its old bounds until OK, so Cancel has
// nothing to put back.
struct Working {
    int16_t top, left, bottom, right;
};

// A text item shown as fixed text, and back: the kind changes, the text stays.
void deactitem(InfoDialog* d, int16_t n) {
    if (DialogItem* it = infoitem(d, n)) it->type = int16_t((it->type & ~kItemTypeMask) | kItemStaticText);
    if (d->model.focus == n) d->model.focus = 0;
}
void actitem(InfoDialog* d, int16_t n) {
    if (DialogItem* it = infoitem(d, n)) it->type = int16_t((it->type & ~kItemTypeMask) | kItemEditText);
}

// A centre is the near edge plus half the extent, cut to a whole number: edges 10 and 15 show 12.
void fill(InfoDialog* d, const Working& w) {
    setnum(d, kWidth, w.right - w.left);
    setnum(d, kHeight, w.bottom - w.top);
    setnum(d, kCentreH, w.left + (w.right - w.left) / 2);
    setnum(d, kCentreV, w.top + (w.bottom - w.top) / 2);
    setnum(d, kLeft, w.left);
    setnum(d, kRight, w.right);
    setnum(d, kTop, w.top);
    setnum(d, kBottom, w.bottom);
}

// The anchor picks a row of kFixed, so it must lie between kTopLeft and kBottomRight.
void chooseanchor(InfoDialog* d, int16_t anchor) {
    // All the numbers are made typable first, which undoes the row of the previous anchor. For
    // kCentre, 5, the row then fixed is 2, the two centres.
    for (int16_t n = kWidth; n <= kBottom; n++) actitem(d, n);
    for (const int16_t n : kFixed[anchor - kTopLeft])
        if (n) deactitem(d, n);
    doradio(d, kTopLeft, kBottomRight, anchor);
    layoutstate().rectanchor = anchor;
    // The focus is 0 when its number has just been fixed or the caller cleared it. The first
    // number still open to typing is then chosen: the width, or for kSizeOnly the horizontal
    // centre.
    if (d->model.focus == 0)
        for (int16_t n = kWidth; n <= kBottom; n++)
            if (ItemKind(*infoitem(d, n)) == kItemEditText) {
                setinfotext(d, n, infotext(d, n), true);
                break;
            }
}

// The number typed into item n moves the rectangle's edges as the anchor says; then the dependent
// items are written again.
void typed(InfoDialog* d, int16_t n, int16_t anchor, int16_t minimum, Working* w) {
    const int16_t v = getnum(d, n);
    // Under kCentre these two are fixed text and stand for the point that stays put, so the cases
    // below read the centre from them.
    const int16_t ch = getnum(d, kCentreH), cv = getnum(d, kCentreV);
    switch (n) {
    case kWidth:
        // A number below the minimum leaves the rectangle alone, but the other items are still
        // rewritten at the end.
        if (v < minimum) break;
        if (anchor == kTopLeft || anchor == kBottomLeft) w->right = int16_t(w->left + v);
        if (anchor == kTopRight || anchor == kBottomRight) w->left = int16_t(w->right - v);
        if (anchor == kCentre) {
            // With the centre at 100 and 8 typed, left becomes 96 and right 104, and fill works
            // the centre out as 100 again.
            w->left = int16_t(ch - v / 2);
            w->right = int16_t(w->left + v);
        }
        break;
    case kHeight:
        if (v < minimum) break;
        if (anchor == kTopLeft || anchor == kTopRight) w->bottom = int16_t(w->top + v);
        if (anchor == kBottomLeft || anchor == kBottomRight) w->top = int16_t(w->bottom - v);
        if (anchor == kCentre) {
            w->top = int16_t(cv - v / 2);
            w->bottom = int16_t(w->top + v);
        }
        break;
    case kCentreH:
        // The width becomes twice the distance from the fixed edge: left 10 and centre 30 give
        // right 50. A centre on or beyond the fixed edge is passed over.
        if ((anchor == kTopLeft || anchor == kBottomLeft) && v > w->left)
            w->right = int16_t(w->left + 2 * (v - w->left));
        if ((anchor == kTopRight || anchor == kBottomRight) && v < w->right)
            w->left = int16_t(w->right - 2 * (w->right - v));
        // The size stays, so both edges shift alike: edges 10 and 50 with 35 typed move by 5, to
        // 15 and 55.
        if (anchor == kSizeOnly) {
            const int16_t dh = int16_t(v - (w->left + (w->right - w->left) / 2));
            w->left = int16_t(w->left + dh);
            w->right = int16_t(w->right + dh);
        }
        break;
    case kCentreV:
        if ((anchor == kTopLeft || anchor == kTopRight) && v > w->top)
            w->bottom = int16_t(w->top + 2 * (v - w->top));
        if ((anchor == kBottomLeft || anchor == kBottomRight) && v < w->bottom)
            w->top = int16_t(w->bottom - 2 * (w->bottom - v));
        if (anchor == kSizeOnly) {
            const int16_t dv = int16_t(v - (w->top + (w->bottom - w->top) / 2));
            w->top = int16_t(w->top + dv);
            w->bottom = int16_t(w->bottom + dv);
        }
        break;
    case kLeft:
        // The right edge mirrors the left about the centre: centre 30 and left 10 give right 50.
        if (anchor == kCentre && ch > v) {
            w->left = v;
            w->right = int16_t(v + 2 * (ch - v));
        }
        if ((anchor == kTopRight || anchor == kBottomRight) && v < w->right) w->left = v;
        break;
    case kRight:
        if (anchor == kCentre && v > ch) {
            w->right = v;
            w->left = int16_t(v - 2 * (v - ch));
        }
        if ((anchor == kTopLeft || anchor == kBottomLeft) && v > w->left) w->right = v;
        break;
    case kTop:
        if ((anchor == kBottomLeft || anchor == kBottomRight) && v < w->bottom) w->top = v;
        if (anchor == kCentre && cv > v) {
            w->top = v;
            w->bottom = int16_t(v + 2 * (cv - v));
        }
        break;
    case kBottom:
        if ((anchor == kTopLeft || anchor == kTopRight) && v > w->top) w->bottom = v;
        if (anchor == kCentre && v > cv) {
            w->bottom = v;
            w->top = int16_t(v - 2 * (v - cv));
        }
        break;
    default:
        return;
    }
    // The item typed keeps its text; every other one shows the rectangle as it is now.
    const std::string kept = infotext(d, n);
    // The selection is saved and put back around the rewriting, so the caret stays where typing
    // left it.
    const DialogItem* it = infoitem(d, n);
    const int16_t s0 = it->selstart, s1 = it->selend;
    fill(d, *w);
    setinfotext(d, n, kept);
    DialogItem* again = infoitem(d, n);
    again->selstart = s0, again->selend = s1;
}

// Tab leaves a number: the step ends with it, so that the numbers that hang on it are written again,
// and the focus goes on to the next number that can be typed.
bool tabfilter(void*, InfoDialog* d, const InfoDialogEvent& e, int16_t* item) {
    if (e.kind != InfoDialogEvent::key || e.character != kInfoTab || e.command) return false;
    const int16_t from = d->model.focus;
    for (int16_t step = 1; step <= kBottom - kWidth + 1; step++) {
        // Positions count from 0 at kWidth and wrap: after kBottom comes (7 + 1) % 8 = 0, the
        // width again. With no focus the -1 makes the first step land on the width.
        const int16_t n =
            int16_t(kWidth + (std::max<int16_t>(from - kWidth, -1) + step) % (kBottom - kWidth + 1));
        if (ItemKind(*infoitem(d, n)) == kItemEditText) {
            setinfotext(d, n, infotext(d, n), true);
            break;
        }
    }
    *item = from >= kWidth && from <= kBottom ? from : int16_t(0);
    return true;
}

}  // namespace

int32_t dlogrect(SpotRecord* spot, int16_t sized) {
    const int16_t minimum = sized ? kSizedMinimum : 0;
    Working w{spot->bounds.top, spot->bounds.left, spot->bounds.bottom, spot->bounds.right};
    InfoDialog d;
    // Loading comes before the menu bar is disabled, so this return has no menus to restore.
    if (!loadinfodialog(kRectDialog, &d)) return -1;
    EditorLayoutState& st = layoutstate();
    // A remembered anchor outside the range would index outside kFixed.
    if (st.rectanchor < kTopLeft || st.rectanchor > kBottomRight) st.rectanchor = kTopLeft;
    fill(&d, w);
    const uint32_t menus = DisableMenuBar();
    chooseanchor(&d, st.rectanchor);
    for (int16_t n = kWidth; n <= kBottom; n++)
        if (ItemKind(*infoitem(&d, n)) == kItemEditText) {
            setinfotext(&d, n, infotext(&d, n), true);
            break;
        }
    int32_t result = -1;
    for (;;) {
        std::string before[kBottom - kWidth + 1];
        // Taken anew on each pass, so that what the program itself wrote while handling the last
        // step does not count as typed in the next.
        for (int16_t n = kWidth; n <= kBottom; n++) before[n - kWidth] = infotext(&d, n);
        const int16_t item = modalinfodialog(&d, tabfilter, nullptr);
        if (item == kInfoCancel) break;
        // Every number typed into since the last step moves the rectangle, in item order.
        for (int16_t n = kWidth; n <= kBottom; n++)
            if (infotext(&d, n) != before[n - kWidth]) typed(&d, n, st.rectanchor, minimum, &w);
        if (item == kInfoOK) {
            // Edges typed singly can come closer than the minimum: when it is 2, top 10 and bottom
            // 11 arrive here as a height of 1, and the dialog beeps and stays open.
            if (w.bottom - w.top < minimum) {
                setinfotext(&d, kHeight, infotext(&d, kHeight), true);
                SysBeep();
                continue;
            }
            if (w.right - w.left < minimum) {
                setinfotext(&d, kWidth, infotext(&d, kWidth), true);
                SysBeep();
                continue;
            }
            Rect r{w.top, w.left, w.bottom, w.right};
            const Rect old{spot->bounds.top, spot->bounds.left, spot->bounds.bottom, spot->bounds.right};
            // limitsize gets the old bounds beside the new and can change r, so the object is
            // written after it.
            limitsize(&r, old, spot->style);
            spot->bounds = RectBE{r.top, r.left, r.bottom, r.right};
            result = 0;
            break;
        }
        if (item >= kTopLeft && item <= kBottomRight) {
            // The anchor changes after the texts were compared, so a number typed just before the
            // click is taken under the old anchor.
            d.model.focus = 0;
            chooseanchor(&d, item);
        }
    }
    ReEnableMenuBar(menus);
    return result;
}

// The record is worked on as a local copy, so the bytes need no particular alignment, but there
// must be a whole SpotRecord of them. They are written back on OK and left untouched otherwise.
void dlogrectbytes(uint8_t* spot, int16_t sized) {
    SpotRecord s;
    std::memcpy(&s, spot, sizeof s);
    if (dlogrect(&s, sized) == 0) std::memcpy(spot, &s, sizeof s);
}

}  // namespace pellamy::pedit
