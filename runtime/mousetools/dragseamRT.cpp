// The drag seam over the drag layer, and the drag layer's mouse source.
#include "runtime/mousetools/dragseamRT.h"

#include "platform/memory/Memory.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Drag.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/dragoutRT.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/types/errors.h"

namespace {

// The text engine's send routine for the drag being tracked: held while TrackDrag runs.
struct SendContext {
    DragSendProc send;
};

// The text engine's send routine fills a handle, while the drag layer wants a pointer and a size,
// so this routine stands between them. It lends the engine an empty handle, passes the filled
// bytes to the drag item and frees the handle whatever the outcome. An error from the engine is
// returned with nothing stored for the flavour.
OSErr sendflavour(FlavorType type, void* refCon, DragItemRef item, DragRef drag) {
    const SendContext* c = static_cast<const SendContext*>(refCon);
    if (!c || !c->send) return badDragFlavorErr;
    Handle h = NewHandle(0);
    if (!h) return memFullErr;
    OSErr err = c->send(type, item, drag, h);
    if (!err) {
        err = SetDragItemFlavorData(drag, item, type, HandlePtr(h), GetHandleSize(h), 0);
    }
    DisposeHandle(h);
    return err;
}

class ToolboxDrags final : public DragSeam {
  public:
    int16_t CountDragItems(DragRef drag, uint16_t* count) override { return ::CountDragItems(drag, count); }
    int16_t GetDragItemReferenceNumber(DragRef drag, uint16_t index, DragItemRef* item) override {
        return ::GetDragItemReferenceNumber(drag, index, item);
    }
    // Asks for the size first, then for the bytes. The layer's badDragFlavorErr becomes the seam's
    // kErrBadFlavour at both steps; other errors pass through unchanged.
    int16_t GetFlavorData(DragRef drag, DragItemRef item, OSType flavour, Handle data) override {
        Size size = 0;
        OSErr err = ::GetFlavorDataSize(drag, item, flavour, &size);
        if (err == badDragFlavorErr) return kErrBadFlavour;
        if (err) return err;
        // With no handle the call only tells whether the flavour is there.
        if (!data) return noErr;
        SetHandleSize(data, size);
        // The pointer is taken only after the resize has succeeded, because resizing can move the
        // block.
        if (OSErr e = MemError()) return e;
        err = ::GetFlavorData(drag, item, flavour, HandlePtr(data), &size, 0);
        if (err == badDragFlavorErr) return kErrBadFlavour;
        return err;
    }
    int16_t GetDragModifiers(DragRef drag, uint16_t* modifiers, uint16_t* mouseDown,
                             uint16_t* mouseUp) override {
        // The layer writes signed words and the seam hands out unsigned ones. Going through locals
        // also lets a caller pass null for a value it does not want.
        int16_t now = 0, down = 0, up = 0;
        const OSErr err = ::GetDragModifiers(drag, &now, &down, &up);
        if (modifiers) *modifiers = uint16_t(now);
        if (mouseDown) *mouseDown = uint16_t(down);
        if (mouseUp) *mouseUp = uint16_t(up);
        return err;
    }
    int16_t GetDragMouse(DragRef drag, Point* mouse) override { return ::GetDragMouse(drag, mouse, nullptr); }
    int16_t GetDragAttributes(DragRef drag, uint32_t* attributes) override {
        return ::GetDragAttributes(drag, attributes);
    }
    bool DraggedToTrash(DragRef drag) override { return DropLocationIsTrash(drag); }
    bool WaitMouseMoved(Point start) override { return ::WaitMouseMoved(start); }
    int16_t TrackDrag(DragItemRef item, const OSType* flavours, int32_t count, DragSendProc send,
                      RgnHandle outline, GWorldPtr image, RgnHandle imagergn, Point start, uint16_t modifiers,
                      DragRef* drag) override {
        *drag = 0;
        DragRef d = 0;
        if (OSErr err = NewDrag(&d)) return err;
        // Each flavour is added without data, as a promise; sendflavour makes the bytes when a
        // receiver asks for them.
        for (int32_t i = 0; i < count; i++)
            if (OSErr err = AddDragItemFlavor(d, item, flavours[i], nullptr, 0, 0)) {
                // *drag is still 0 here, so the caller has nothing to dispose of and the
                // half-built drag must go now.
                DisposeDrag(d);
                return err;
            }
        // The context lives on this stack frame. The send procedure is therefore taken off again
        // before returning, or a later request would read a dead frame.
        SendContext context{send};
        SetDragSendProc(d, sendflavour, &context);
        if (image && imagergn) SetDragImage(d, image, imagergn, Point{0, 0}, kDragStandardTranslucency);
        EventRecord e{};
        e.what = mouseDown;
        e.where = start;
        e.modifiers = modifiers;
        const OSErr err = ::TrackDrag(d, &e, outline);
        SetDragSendProc(d, nullptr, nullptr);
        *drag = d;
        // From here the caller owns the drag and must dispose of it, even when err is set; only a
        // failure during the setup leaves *drag at 0.
        return err;
    }
    void DisposeDrag(DragRef drag) override { ::DisposeDrag(drag); }
    int16_t ShowDragHilite(DragRef drag, RgnHandle region, bool inside) override {
        return ::ShowDragHilite(drag, region, inside);
    }
    int16_t HideDragHilite(DragRef drag) override { return ::HideDragHilite(drag); }
    bool pick(ObjectDescriptor* desc, int16_t selected) override { return pickspots(desc, selected); }
};

ToolboxDrags gToolboxDrags;

}  // namespace

DragSeam& toolboxdrags() {
    return gToolboxDrags;
}

Point cardtoglobal(Point card) {
    const WindRecord& c = mainglobals.appshell.currwind;
    if (!c.window || !IsValidWindowRef(c.window)) return card;
    const Rect b = WindowBounds(c.window);
    // For example, a card v of 100 in a window whose top is at 50, scrolled by 30, gives a global
    // v of 120.
    return Point{int16_t(card.v + b.top - GetControl32BitValue(c.vercontrol)),
                 int16_t(card.h + b.left - GetControl32BitValue(c.horcontrol))};
}

// The point is filled in even when the button is already up, so the call that ends a drag still
// yields a place.
bool dragmousesource(Point* global, void*) {
    Point card;
    getmouse(&card);
    const bool down = stilldown();
    *global = cardtoglobal(card);
    return down;
}
