// A drag seam that holds its items in memory, each a map of flavours, for the tests of dropped text.
#pragma once
#include "platform/quickdraw/Regions.h"
#include "runtime/seams/DragSeam.h"
#include "runtime/types/errors.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace dragtest {

// Answers drag queries from public fields that a test fills in beforehand, so no real drag has to
// happen. A caller counts the items, turns each index into a reference, then asks for a flavour's
// bytes by that reference. The drag reference itself is ignored, so one instance stands for a
// single drag at a time. Highlight calls are recorded in order for the test to inspect, while
// tracking, trash and picking give fixed answers.
class MemoryDrags : public DragSeam {
  public:
    std::vector<std::map<OSType, std::string>> items;
    uint16_t modifiers = 0;
    Point mouse{0, 0};
    uint32_t attributes = kDragHasLeftSenderWindow;

    int16_t CountDragItems(DragRef, uint16_t* count) override {
        *count = uint16_t(items.size());
        return 0;
    }
    int16_t GetDragItemReferenceNumber(DragRef, uint16_t index, DragItemRef* item) override {
        // Indexes run from 1, and the index itself becomes the reference: with two items, 1 and 2
        // pass while 0 and 3 give paramErr.
        if (index < 1 || index > items.size()) return paramErr;
        *item = index;
        return 0;
    }
    int16_t GetFlavorData(DragRef, DragItemRef item, OSType flavour, Handle data) override {
        if (item < 1 || item > items.size()) return paramErr;
        const auto& flavours = items[item - 1];
        auto it = flavours.find(flavour);
        if (it == flavours.end()) return kErrBadFlavour;
        // Without a live handle the call only tells whether the flavour is present, and still
        // returns 0.
        if (HandleIsLive(data)) {
            SetHandleSize(data, Size(it->second.size()));
            // The pointer is fetched after the resize, which may move the block.
            if (!it->second.empty()) std::memcpy(HandlePtr(data), it->second.data(), it->second.size());
        }
        return 0;
    }
    int16_t GetDragModifiers(DragRef, uint16_t* now, uint16_t* down, uint16_t* up) override {
        *now = *down = *up = modifiers;
        return 0;
    }
    int16_t GetDragMouse(DragRef, Point* p) override {
        *p = mouse;
        return 0;
    }
    int16_t GetDragAttributes(DragRef, uint32_t* a) override {
        *a = attributes;
        return 0;
    }
    bool DraggedToTrash(DragRef) override { return false; }
    bool WaitMouseMoved(Point) override { return false; }
    int16_t TrackDrag(DragItemRef, const OSType*, int32_t, DragSendProc, RgnHandle, GWorldPtr, RgnHandle,
                      Point, uint16_t, DragRef*) override {
        return kErrDragNotAvailable;
    }
    void DisposeDrag(DragRef) override {}
    // The drop feedback asked for: the bounds of each region shown, an empty rectangle for each hiding.
    std::vector<Rect> hilites;
    int16_t ShowDragHilite(DragRef, RgnHandle region, bool) override {
        Rect b{};
        // Keeps the bounds by value, so the entry outlives the region.
        GetRegionBounds(region, &b);
        hilites.push_back(b);
        return 0;
    }
    int16_t HideDragHilite(DragRef) override {
        hilites.push_back(Rect{});
        return 0;
    }
    bool pick(ObjectDescriptor*, int16_t) override { return false; }
};

}  // namespace dragtest
