// A drawing seam for the command tests that run the player: it notes every redraw of a card window (the
// area given, or none for the whole window) and hands every call on to the installed drawing.
#pragma once
#include "platform/memory/MacTypes.h"
#include "runtime/seams/DrawSeam.h"

#include <optional>
#include <vector>

// Wraps another DrawSeam and stands in its place: arguments and return values pass through
// unchanged, so a command under test draws as it would with the wrapped object. The drawedit
// override is the one that leaves a trace, in the public members whole and areas, which a test can
// read once the command has run. Nothing here resets that trace, so a test that wants the redraws
// of one command alone has to clear both members or compare with their earlier values.
class CountingDraw : public DrawSeam {
  public:
    // The pointer is neither checked nor owned: it must be non-null, outlive this object and not
    // lead back to it, or a forwarded call would recurse without end.
    explicit CountingDraw(DrawSeam* inner) : inner(inner) {}
    void calcspot(Handle list, int16_t index, Rect* out) override { inner->calcspot(list, index, out); }
    void mapspot(Handle list, int16_t index, Rect* r, int16_t scale) override {
        inner->mapspot(list, index, r, scale);
    }
    void arcbounds(const Rect* oval, int16_t start, int16_t arc, Rect* out) override {
        inner->arcbounds(oval, start, arc, out);
    }
    RgnHandle spotregion(const uint8_t* spot) override { return inner->spotregion(spot); }
    int16_t spothit(Handle spots, int16_t index, Point p) override { return inner->spothit(spots, index, p); }
    void selone(Handle list, int16_t index) override { inner->selone(list, index); }
    void hilitespot(Handle list, int16_t mode, int16_t paint) override {
        inner->hilitespot(list, mode, paint);
    }
    void paintknobs(const WindRecord* record, Handle list, int16_t index) override {
        inner->paintknobs(record, list, index);
    }
    int16_t lowflush(const ObjectDescriptor* desc, bool all) override { return inner->lowflush(desc, all); }
    void pdqclean(Handle list) override { inner->pdqclean(list); }
    void remapcolors(Handle spots, int16_t first, int16_t end, Handle from, Handle to) override {
        inner->remapcolors(spots, first, end, from, to);
    }
    void draweffect(int16_t grow, RgnHandle area) override { inner->draweffect(grow, area); }
    void drawedit(const WindRecord* record, const Rect* area) override {
        // Noted before the call goes on, so redraws that arrive while the inner one runs are
        // listed after it.
        if (!area) whole++;
        // The rectangle is copied, because the caller's may be gone when the test looks. A null
        // area followed by {10, 20, 30, 40} leaves whole at 1 and areas holding nullopt, then that
        // rectangle.
        areas.push_back(area ? std::optional<Rect>(*area) : std::nullopt);
        inner->drawedit(record, area);
    }
    void resetwindow(const WindRecord* record) override { inner->resetwindow(record); }
    void limitwindowrect(const WindRecord* record, Rect* rect) override {
        inner->limitwindowrect(record, rect);
    }
    void movewindow(const WindRecord* record, const Rect* rect) override { inner->movewindow(record, rect); }
    void showwindow(const WindRecord* record, int16_t show) override { inner->showwindow(record, show); }
    void setcontrolidleall() override { inner->setcontrolidleall(); }
    int16_t rebuildwindow(const WindRecord* record, int16_t restyled) override {
        return inner->rebuildwindow(record, restyled);
    }
    int16_t applyclut(ObjectDescriptor* desc, int32_t id) override { return inner->applyclut(desc, id); }
    int16_t listmode(uint8_t* spot, bool on, int16_t style) override {
        return inner->listmode(spot, on, style);
    }
    bool controlwidth(const ObjectDescriptor* desc, int16_t* width) override {
        return inner->controlwidth(desc, width);
    }
    int16_t magicrebuild(const ObjectDescriptor* desc, Rect* bounds) override {
        return inner->magicrebuild(desc, bounds);
    }
    void calgraphrect() override { inner->calgraphrect(); }
    // Passed on without a note: whole and areas change only through drawedit.
    void draweditall() override { inner->draweditall(); }
    void checkpalettealpha() override { inner->checkpalettealpha(); }
    void fitwindows() override { inner->fitwindows(); }
    int16_t setoffscreensize(const Rect* r) override { return inner->setoffscreensize(r); }
    int16_t changeoffscreendepth(int16_t depth) override { return inner->changeoffscreendepth(depth); }
    void cleartooltip() override { inner->cleartooltip(); }
    void objectcursor(int16_t atom) override { inner->objectcursor(atom); }
    DrawSeam* inner;
    // Equals the number of empty entries in areas.
    int whole = 0;                           // redraws of the whole window
    std::vector<std::optional<Rect>> areas;  // every redraw in order
};
