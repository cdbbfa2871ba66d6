// The window size dialog (see winfoMP_size.h).
#include "editor/browsers/winfoMP_size.h"

#include "editor/shell/procsMP.h"

#include "editor/browsers/fourMP_list.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/browsers/tilesMP.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/store/cacheMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/resources/Resources.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pellamy {

namespace {

constexpr ResType kSizeType = 0x5354535A;  // 'STSZ'
constexpr int16_t kTop = 0, kLeft = 1, kWidth = 2, kHeight = 3;
// These are tile numbers, not window styles; they decide whether the preview draws a title bar.
constexpr int16_t kTitledTiles[4] = {0, 1, 6, 7};
// The preview's black frame around the monitor and the corners of its rounded rectangles.
constexpr int16_t kPreviewFrame = 4, kPreviewCorner = 4;

// List 0 belongs to the monitor and list 1 to the window; the same numbers index `chosen` and are
// passed as `list` below.
struct Presets {
    std::vector<std::pair<int16_t, int16_t>> sizes[2];
};

// A preset list read once per use, entry 1 the main screen's size; none when the resource is missing.
std::vector<std::pair<int16_t, int16_t>> loadpresets(int16_t id, const Rect& screen) {
    std::vector<std::pair<int16_t, int16_t>> out;
    Size n = 0;
    const uint8_t* p = GetAppResource(kSizeType, id, &n);
    // Each entry is four bytes, width then height, high byte first: 02 80 01 E0 gives 640 by 480.
    // An incomplete entry at the end is ignored.
    for (Size i = 0; p && i + 4 <= n; i += 4)
        out.push_back({int16_t(p[i] << 8 | p[i + 1]), int16_t(p[i + 2] << 8 | p[i + 3])});
    if (out.size() > 1) out[1] = {int16_t(screen.right - screen.left), int16_t(screen.bottom - screen.top)};
    return out;
}

// The result is a pop-up value, counted from 1. The first match wins when a size occurs twice, and
// a size not in the list gives 1.
int16_t findindex(const std::vector<std::pair<int16_t, int16_t>>& list, int16_t w, int16_t h) {
    for (size_t i = 0; i < list.size(); i++)
        if (list[i].first == w && list[i].second == h) return int16_t(i + 1);
    return 1;
}

// The filter gets this whole struct as its context and the drawing routine a pointer to `s`, so it
// must stay in place while the dialog runs.
struct SizeDialog {
    WindowSizeState s;
    Presets presets;
    Rect screen{};
    InfoDialog d;
};

void showwindow(SizeDialog* z) {
    const int16_t* w = z->s.win;
    setinfotext(&z->d, kSizeHeight, std::to_string(w[kHeight]));
    setinfotext(&z->d, kSizeWidth, std::to_string(w[kWidth]));
    setinfotext(&z->d, kSizeTop, std::to_string(w[kTop]));
    setinfotext(&z->d, kSizeLeft, std::to_string(w[kLeft]));
}
void showedges(SizeDialog* z) {
    const int16_t* w = z->s.win;
    setinfotext(&z->d, kSizeBottom, std::to_string(w[kTop] + w[kHeight]));
    setinfotext(&z->d, kSizeRight, std::to_string(w[kLeft] + w[kWidth]));
}
void showmonitor(SizeDialog* z) {
    setinfotext(&z->d, kSizeMonHeight, std::to_string(z->s.mon[kHeight]));
    setinfotext(&z->d, kSizeMonWidth, std::to_string(z->s.mon[kWidth]));
}
// Call this after a size changes and before showpopups, which shows the stored choice without
// checking it against the size.
void reindex(SizeDialog* z, int16_t list) {
    const int16_t* v = list == 0 ? z->s.mon : z->s.win;
    z->s.chosen[list] = findindex(z->presets.sizes[list], v[kWidth], v[kHeight]);
}
void showpopups(SizeDialog* z) {
    setinfovalue(&z->d, kSizeMonPopup, z->s.chosen[0]);
    setinfovalue(&z->d, kSizeWindowPopup, z->s.chosen[1]);
}

// Applies the preset the pop-up holds: 1 keeps the size, 2 the main screen's, a higher one its entry;
// one past the list changes nothing.
void loadsizes(SizeDialog* z, int16_t list) {
    const int16_t index = infovalue(&z->d, list == 0 ? kSizeMonPopup : kSizeWindowPopup);
    const auto& sizes = z->presets.sizes[list];
    int16_t* v = list == 0 ? z->s.mon : z->s.win;
    // Value 3 takes sizes[2], the third entry. The reindex that follows may settle on a lower
    // value if an earlier entry has the same size.
    if (index >= 2 && size_t(index) <= sizes.size()) {
        v[kWidth] = sizes[size_t(index - 1)].first;
        v[kHeight] = sizes[size_t(index - 1)].second;
    }
    reindex(z, list);
}

// The value a number field shows.
int16_t fieldvalue(const WindowSizeState& s, int16_t field) {
    switch (field) {
    case kSizeMonWidth:
        return s.mon[kWidth];
    case kSizeMonHeight:
        return s.mon[kHeight];
    case kSizeWidth:
        return s.win[kWidth];
    case kSizeHeight:
        return s.win[kHeight];
    case kSizeLeft:
        return s.win[kLeft];
    default:
        return s.win[kTop];
    }
}

// A number typed into a field: the monitor's sizes and the window's width from 1, its height from 0,
// its left and top whatever they are; other numbers are ignored (the text stays).
void typedfield(SizeDialog* z, int16_t field) {
    const int32_t n = infonumber(&z->d, field);
    if ((field == kSizeMonWidth || field == kSizeMonHeight) && n >= 1) {
        z->s.mon[field == kSizeMonWidth ? kWidth : kHeight] = int16_t(n);
        reindex(z, 0);
        // The preview's scale and gray rectangle depend on the monitor's size, so they are worked
        // out again here. A window change needs no such step, because mappedwindow derives its
        // rectangle whenever it is asked.
        setgraphic(&z->s);
        showpopups(z);
    } else if ((field == kSizeWidth && n >= 1) || (field == kSizeHeight && n >= 0)) {
        z->s.win[field == kSizeWidth ? kWidth : kHeight] = int16_t(n);
        reindex(z, 1);
        showpopups(z);
        showedges(z);
    } else if (field == kSizeLeft || field == kSizeTop) {
        z->s.win[field == kSizeLeft ? kLeft : kTop] = int16_t(n);
        showedges(z);
    }
}

}  // namespace

// True means the event has been dealt with here, false leaves it to the dialog. A click inside the
// preview changes the state first, then the pop-up choice, then the texts and pop-ups that show
// them.
bool sizefiltertile(void* context, InfoDialog*, const InfoDialogEvent& e, int16_t* item) {
    SizeDialog* z = static_cast<SizeDialog*>(context);
    if (e.kind == InfoDialogEvent::key) {
        if (e.character == kInfoEscape || e.command) return false;
        if (keyabort(e.character)) {
            *item = kInfoOK;
            return true;
        }
        return !keynumber(e.character, false);  // a refused key beeps and is swallowed
    }
    if (!previewclick(&z->s, Point{e.v, e.h}, Point{e.upv, e.uph})) return false;
    reindex(z, 1);
    showwindow(z);
    showedges(z);
    showpopups(z);
    return true;
}

namespace {

// Right and bottom are outside, as in QuickDraw rectangles; `near` below includes both ends of its
// reach.
bool inside(Point p, const Rect& r) {
    return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}
bool near(Point p, int16_t h, int16_t v) {
    return p.h >= h - kHandleReach && p.h <= h + kHandleReach && p.v >= v - kHandleReach &&
           p.v <= v + kHandleReach;
}

}  // namespace

// Fits the monitor's proportions into the inset box and sets the scale, preview pixels per monitor
// pixel. With 200 by 150 available, a 1920 by 1080 monitor has ratio 0.5625, below 0.75, so it
// takes the full width, a height of 112 and a scale of 112/1080. A 1024 by 768 monitor takes the
// full height and 150/768. The lower limit of 1 avoids a division by zero.
void setgraphic(WindowSizeState* s) {
    Rect r{int16_t(s->box.top + kPreviewInset), int16_t(s->box.left + kPreviewInset),
           int16_t(s->box.bottom - kPreviewInset), int16_t(s->box.right - kPreviewInset)};
    const double width = r.right - r.left, height = r.bottom - r.top;
    const double ratio = double(s->mon[kHeight]) / double(std::max<int16_t>(s->mon[kWidth], 1));
    if (ratio < height / width) {
        r.bottom = int16_t(r.top + int32_t(ratio * width));
        s->scale = double(r.bottom - r.top) / double(std::max<int16_t>(s->mon[kHeight], 1));
    } else {
        r.right = int16_t(r.left + int32_t(height / ratio));
        s->scale = height / double(std::max<int16_t>(s->mon[kHeight], 1));
    }
    s->grayrect = r;
}

// Maps the window's content, without a title bar, into the preview. Position and size are scaled
// apart and cut toward zero: at scale 0.1 a height of 342 becomes 34 wherever the window lies.
Rect mappedwindow(const WindowSizeState& s) {
    const int16_t top = int16_t(s.grayrect.top + int32_t(s.win[kTop] * s.scale));
    const int16_t left = int16_t(s.grayrect.left + int32_t(s.win[kLeft] * s.scale));
    return Rect{top, left, int16_t(top + int32_t(s.win[kHeight] * s.scale)),
                int16_t(left + int32_t(s.win[kWidth] * s.scale))};
}

void updategraphic(const WindowSizeState& s) {
    Pattern black, gray;
    std::memset(&black, 0xFF, sizeof black);
    GetQDGlobalsGray(&gray);
    Rect frame = s.grayrect;
    InsetRect(&frame, -kPreviewFrame, -kPreviewFrame);
    EraseRect(&s.box);
    FillRect(&frame, &black);
    FillRoundRect(&s.grayrect, kPreviewCorner, kPreviewCorner, &gray);
    // From here drawing is limited to the monitor, so a window lying partly off it is cut at the
    // edge.
    ClipRect(&s.grayrect);
    Rect w = mappedwindow(s);
    const Rect content = w;
    // The title bar is added above the content. The handles stay at the content's corners, where
    // previewclick looks for them.
    if (s.hastitle) w.top = int16_t(w.top - int32_t(kTitleBarHeight * s.scale));
    EraseRoundRect(&w, kPreviewCorner, kPreviewCorner);
    FrameRoundRect(&w, kPreviewCorner, kPreviewCorner);
    if (s.hastitle) {
        MoveTo(w.left, content.top);
        LineTo(int16_t(w.right - 1), content.top);
    }
    const Point corners[4] = {{content.top, content.left},
                              {content.top, content.right},
                              {content.bottom, content.left},
                              {content.bottom, content.right}};
    for (const Point& c : corners) {
        const Rect handle{int16_t(c.v - kHandleReach), int16_t(c.h - kHandleReach),
                          int16_t(c.v + kHandleReach), int16_t(c.h + kHandleReach)};
        PaintRect(&handle);
    }
    // The menu bar strip comes last so that it covers any part of the window or its handles that
    // reaches under it.
    const Rect menubar{s.grayrect.top, s.grayrect.left,
                       int16_t(s.grayrect.top + int32_t(kPreviewMenuBar * s.scale)), s.grayrect.right};
    EraseRect(&menubar);
    // The clip is opened wide again; otherwise later drawing in this port would be confined to the
    // preview.
    const Rect all{-32768, -32768, 32767, 32767};
    ClipRect(&all);
}

// Answers true for any press that starts on the monitor, even one that changes nothing. The tests
// run in order: a window out of view, a corner handle, then the window's inside. The release point
// is not limited to the monitor.
bool previewclick(WindowSizeState* s, Point down, Point up) {
    if (!inside(down, s->grayrect)) return false;
    const Rect w = mappedwindow(*s);
    const Rect& g = s->grayrect;
    const bool meets = w.left < g.right && w.right > g.left && w.top < g.bottom && w.bottom > g.top;
    if (!meets) {
        // A window wholly off the monitor has nothing to grab, so a click brings it to the middle:
        // 342 high on a 768 monitor gets top 213.
        s->win[kTop] = int16_t((s->mon[kHeight] - s->win[kHeight]) / 2);
        s->win[kLeft] = int16_t((s->mon[kWidth] - s->win[kWidth]) / 2);
        return true;
    }
    // A corner handle: the opposite corner keeps its place on the monitor, the released point is the
    // new corner.
    const Point corners[4] = {{w.top, w.left}, {w.top, w.right}, {w.bottom, w.left}, {w.bottom, w.right}};
    // Corners 0 and 1 move the top, 2 and 3 the bottom; even ones move the left, odd ones the
    // right. When a small window's handles overlap, the first match is used.
    for (int k = 0; k < 4; k++) {
        if (!near(down, corners[k].h, corners[k].v)) continue;
        int32_t t = s->win[kTop], l = s->win[kLeft], bottom = t + s->win[kHeight], right = l + s->win[kWidth];
        const int32_t mv = int32_t((up.v - g.top) / s->scale), mh = int32_t((up.h - g.left) / s->scale);
        (k < 2 ? t : bottom) = mv;
        (k % 2 == 0 ? l : right) = mh;
        // Dragging past the opposite corner swaps the edges instead of giving a negative size:
        // with top 100 and bottom 300, a top handle released at 400 gives top 300 and height 100.
        s->win[kTop] = int16_t(std::min(t, bottom));
        s->win[kLeft] = int16_t(std::min(l, right));
        s->win[kHeight] = int16_t(std::abs(bottom - t));
        s->win[kWidth] = int16_t(std::abs(right - l));
        return true;
    }
    if (!inside(down, w)) return true;  // consumed
    // Moving adds the drag to the mapped position and converts back to monitor pixels; width and
    // height keep their values.
    s->win[kTop] = int16_t((w.top + (up.v - down.v) - g.top) / s->scale);
    s->win[kLeft] = int16_t((w.left + (up.h - down.h) - g.left) / s->scale);
    return true;
}

// Edits a window's rectangle in the caller's copy of the fixed part. The rectangle is split into
// position and size, changed by fields, pop-ups or the preview, and joined again on OK. The answer
// is 0 however the dialog ends.
int16_t windowinfosize(uint8_t* fixed, int16_t tile) {
    SizeDialog z;
    const size_t r = offsetof(WindObject, rect);
    const int16_t top = peek16(fixed, r), left = peek16(fixed, r + 2), bottom = peek16(fixed, r + 4),
                  right = peek16(fixed, r + 6);
    z.s.win[kTop] = top, z.s.win[kLeft] = left;
    z.s.win[kWidth] = int16_t(right - left), z.s.win[kHeight] = int16_t(bottom - top);
    GetDeviceRect(GetMainDevice(), &z.screen);
    EditorBrowsersState& b = editorglobals.browsers;
    // The monitor size from the last use is taken up again; a stored height below 1 means there is
    // none, and the main screen serves instead.
    if (b.lastheight >= 1) {
        z.s.mon[kWidth] = b.lastwidth, z.s.mon[kHeight] = b.lastheight;
    } else {
        z.s.mon[kWidth] = int16_t(z.screen.right - z.screen.left);
        z.s.mon[kHeight] = int16_t(z.screen.bottom - z.screen.top);
    }
    if (!loadinfodialog(kWindowSizeDialog, &z.d)) return 0;
    if (const DialogItem* box = infoitem(&z.d, kSizePreview))
        z.s.box = Rect{box->rect.top, box->rect.left, box->rect.bottom, box->rect.right};
    // The item just marks the preview's place: its rectangle is taken above and the drawing
    // routine fills it.
    showinfo(&z.d, kSizePreview, false);
    z.d.drawing = [](const InfoDialog* d) {
        updategraphic(*static_cast<const WindowSizeState*>(d->drawcontext));
    };
    z.d.drawcontext = &z.s;
    // This needs both the box and the monitor size, so it follows them and comes before anything
    // is drawn.
    setgraphic(&z.s);
    z.presets.sizes[0] = loadpresets(kMonitorSizes, z.screen);
    z.presets.sizes[1] = loadpresets(kWindowSizes, z.screen);
    for (int16_t list = 0; list < 2; list++) {
        DialogItem* popup = infoitem(&z.d, list == 0 ? kSizeMonPopup : kSizeWindowPopup);
        popup->minimum = 1;
        // Without the resource the list is empty and the maximum stays 1, the value findindex then
        // gives.
        popup->maximum = int16_t(std::max<size_t>(z.presets.sizes[list].size(), 1));
        for (int16_t k = 1; k <= kSizeNameItems; k++) {
            Str255 name;
            editorstring(kSizeNames, k, name);
            popup->lines.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
        }
        for (size_t k = 2; k < z.presets.sizes[list].size(); k++)
            popup->lines.push_back(std::to_string(z.presets.sizes[list][k].first) + " x " +
                                   std::to_string(z.presets.sizes[list][k].second));
        reindex(&z, list);
    }
    showwindow(&z);
    showmonitor(&z);
    showpopups(&z);
    showedges(&z);
    z.s.hastitle =
        std::find(std::begin(kTitledTiles), std::end(kTitledTiles), tile) != std::end(kTitledTiles);

    int16_t item = 0;
    for (;;) {
        // The pass below compares the fields' texts with the state, so a step that changes the
        // state must also rewrite its texts. Otherwise the old text would count as typed and undo
        // the change at the next step.
        item = modalinfodialog(&z.d, reinterpret_cast<InfoDialogFilter>(getproc(kSizeFilterSlot)), &z);
        // Every field typed into since the last step counts, whichever item ended it.
        for (int16_t field = kSizeMonWidth; field <= kSizeTop; field++)
            if (field != item && infotext(&z.d, field) != std::to_string(fieldvalue(z.s, field)))
                typedfield(&z, field);
        // Tested after the fields are taken in, so a number typed just before OK is not lost.
        if (item == kInfoOK || item == kInfoCancel) break;
        if (item >= kSizeMonWidth && item <= kSizeTop) {
            typedfield(&z, item);
        } else if (item == kSizeMonPopup) {

            loadsizes(&z, 0);
            setgraphic(&z.s);
            showmonitor(&z);
            showpopups(&z);
            showedges(&z);
        } else if (item == kSizeWindowPopup) {
            loadsizes(&z, 1);
            showwindow(&z);
            showpopups(&z);
            showedges(&z);
        }
    }
    if (item == kInfoOK) {
        const int16_t* w = z.s.win;
        // The stored order is top, left, bottom, right: top 40, left 0, width 512 and height 342
        // are written as 40, 0, 382, 512.
        poke16(fixed, r, w[kTop]);
        poke16(fixed, r + 2, w[kLeft]);
        poke16(fixed, r + 4, int16_t(w[kTop] + w[kHeight]));
        poke16(fixed, r + 6, int16_t(w[kLeft] + w[kWidth]));
    }
    // The monitor size describes the preview, not the window, so it is remembered after Cancel as
    // well.
    b.lastwidth = z.s.mon[kWidth];
    b.lastheight = z.s.mon[kHeight];
    return 0;
}

// Runs the size dialog straight on a stored window record, with no window info dialog around it.
// The record is held from getvir to putvir, and changevir comes between them, after the copy back;
// it is called whether or not the size changed.
int16_t windowsizerecord(ProjectContext* project, int32_t record, const char* step) {
    Handle wind{};
    checkerr(getvir(project, record, &wind), "winfoMP", step, __LINE__);
    uint8_t fixed[sizeof(WindObject)];
    std::memcpy(fixed, HandlePtr(wind), sizeof fixed);
    editorglobals.hooks.editors.windowinfosize(fixed,
                                               wdstyle2tilenum(peek16(fixed, offsetof(WindObject, style))));
    std::memcpy(HandlePtr(wind), fixed, sizeof fixed);
    checkerr(changevir(project, record), "winfoMP", step, __LINE__);
    checkerr(putvir(project, record), "winfoMP", step, __LINE__);
    return 0;
}

// Turns a row into its record id; the project browser that owns the row must be the current one,
// since the project is taken from it.
int16_t windowsizerow(int32_t row) {
    BookEntry e{};
    getbook(row, &e);
    return windowsizerecord(editorglobals.browsers.four.project, e.recordid, "windowsizerow");
}

}  // namespace pellamy
