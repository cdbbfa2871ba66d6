// The drawing seam over the rendering and the card windows (see mainRT_setdraw.h).
#include "runtime/appshell/mainRT_layout.h"
#include "runtime/appshell/mainRT_setdraw.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_mouse.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/functions/funRT.h"
#include "runtime/getters/userpropRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/effectRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/rendering/hittestRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/mainRT_clut.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/rendering/pdfcacheRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/objdesc.h"

namespace {

// Holds no state, so one instance serves every caller. Most members pass straight on to the free
// function of the same name; the leading `::` is needed there, because the bare name would find
// the member itself.
class ShellDrawing : public DrawSeam {
  public:
    void calcspot(Handle list, int16_t index, Rect* out) override { ::calcspot(list, index, out); }
    void mapspot(Handle list, int16_t index, Rect* newrect, int16_t scale) override {
        ::mapspot(list, index, newrect, scale);
    }
    void arcbounds(const Rect* oval, int16_t start, int16_t arc, Rect* out) override {
        ::arcbounds(oval, start, arc, out);
    }
    RgnHandle spotregion(const uint8_t* spot) override { return getrgnfromspot(spot); }
    int16_t spothit(Handle spots, int16_t index, Point p) override { return ptinspot(spots, index, p); }
    void selone(Handle list, int16_t index) override { ::selone(list, index); }
    void hilitespot(Handle list, int16_t mode, int16_t paint) override { ::hilitespot(list, mode, paint); }
    // Paints selection knobs in the current card window only. With a list it draws the one spot at
    // `index`; with a nil list it ignores `index` and draws both of the record's lists.
    void paintknobs(const WindRecord* record, Handle list, int16_t index) override {
        const WindowRef window = record ? record->window : WindowRef(0);
        // A null record gives window 0 and leaves here as well, so `record` can be used freely
        // below.
        if (!window || window != mainglobals.appshell.currwind.window) return;
        GrafPtr saved = 0;
        GetPort(&saved);
        // The caller's port was saved above and is put back at the end; there is no return in
        // between.
        SetPort(GetWindowPort(window));
        if (list) {
            drawactone(list, index);
        } else {
            // The background's spots go first, so the card's knobs are painted over them where
            // they meet.
            drawact(record->backspots);
            drawact(record->cardspots);
        }
        SetPort(saved);
    }
    int16_t lowflush(const ObjectDescriptor* desc, bool all) override { return ::lowflush(desc, all); }
    void pdqclean(Handle list) override { ::pdqclean(list); }
    // In the 8-bit search bracket, with the target table current while the indexes are matched.
    void remapcolors(Handle spots, int16_t first, int16_t end, Handle from, Handle to) override {
        const Handle saved = mainglobals.rendering.curclut;
        // An invalid `to` leaves the present table current, and the colours are then matched
        // against that one.
        if (HandleValid(to)) mainglobals.rendering.curclut = to;
        // Must be paired with the delsearch below. The table is switched before the bracket opens
        // and restored after it closes.
        addsearch(1);
        changecolor(spots, first, end, from);
        delsearch(1);
        mainglobals.rendering.curclut = saved;
    }
    void draweffect(int16_t grow, RgnHandle area) override { ::draweffect(grow, area); }
    void drawedit(const WindRecord* record, const Rect* area) override { ::drawedit(record, area); }
    // The frame reset: the scroll bars keep their values across the restyle.
    void resetwindow(const WindRecord* record) override {
        if (!record || !IsValidWindowRef(record->window)) return;
        // Read before resetproc, which lays the bars out again; a missing bar counts as 0 and is
        // skipped when the values go back.
        const int32_t h = record->horcontrol ? GetControl32BitValue(record->horcontrol) : 0;
        const int32_t v = record->vercontrol ? GetControl32BitValue(record->vercontrol) : 0;
        // resetproc takes a record it may write to, while the caller's is const. The copy shares
        // the same handles, so the rectangle that resetproc stores in the window data still
        // reaches the real object.
        WindRecord copy = *record;
        resetproc(&copy);
        if (record->horcontrol) SetControl32BitValue(record->horcontrol, h);
        if (record->vercontrol) SetControl32BitValue(record->vercontrol, v);
        // Drawn last, once the bars have their old values again.
        drawframe(record->window);
    }
    // Two limits in turn, the offscreen buffer and then the window's background. Both can only
    // pull in the right and bottom edges, so the top left corner stays.
    void limitwindowrect(const WindRecord* record, Rect* rect) override {
        limitrect(rect);
        limitrectoback(rect, record);
    }
    void movewindow(const WindRecord* record, const Rect* rect) override {
        if (!record || !IsValidWindowRef(record->window)) return;
        // Held over the move, the new layout and the frame, so the steps between are not shown. No
        // path returns before unlockscreen.
        lockscreen();
        rectowind(rect, record->window);
        WindRecord laid = *record;  // the spots follow the window's new size by their anchors
        resizespots(&laid, kLayoutBoth, 0, 0);
        drawframe(record->window);
        unlockscreen();
    }
    // Records the wanted visibility as well as applying it, for showing and hiding alike.
    void showwindow(const WindRecord* record, int16_t show) override {
        if (!record || !IsValidWindowRef(record->window)) return;
        // Must be read before ShowWindow; afterwards a window just shown could not be told from
        // one that already was.
        const bool was = IsWindowShown(record->window);
        setwindowlatentvis(record->window, show ? 1 : 0);
        if (show) {
            ShowWindow(record->window);
            orderwindows();  // the palettes and the message box stay in front of it
        } else {
            HideWindow(record->window);
        }
        // Only the step from hidden to shown redraws the contents; showing a visible window again
        // leaves them alone.
        if (show && !was) ::drawedit(record, nullptr);
    }
    void setcontrolidleall() override { ::setcontrolidleall(); }
    int16_t rebuildwindow(const WindRecord* record, int16_t restyled) override {
        // A null record answers 0 without a rebuild.
        return record ? ::rebuildwindow(record->window, restyled != 0) : int16_t(0);
    }
    int16_t applyclut(ObjectDescriptor* desc, int32_t id) override { return ::applyclut(desc, id); }
    int16_t listmode(uint8_t* spot, bool on, int16_t style) override { return setlistmode(spot, on, style); }
    bool controlwidth(const ObjectDescriptor* desc, int16_t* width) override {
        return ::controlwidth(desc, width);
    }
    int16_t magicrebuild(const ObjectDescriptor* desc, Rect* bounds) override {
        return ::magicrebuild(desc, bounds);
    }
    void calgraphrect() override { ::calgraphrect(); }
    void draweditall() override { ::draweditall(); }
    void checkpalettealpha() override { ::checkpalettealpha(); }
    void fitwindows() override { ::fitwindows(); }
    int16_t setoffscreensize(const Rect* r) override { return SetOffScreenSize(r); }
    int16_t changeoffscreendepth(int16_t depth) override { return ChangeOffScreenDepth(depth); }
    void cleartooltip() override { ::cleartooltip(); }
    void objectcursor(int16_t atom) override { ::objectcursor(atom); }
};

ShellDrawing gShellDrawing;

}  // namespace

// The reference is to a static object, so it stays valid while the program runs and nobody
// disposes it.
DrawSeam& shelldrawing() {
    return gShellDrawing;
}
