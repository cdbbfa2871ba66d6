// The rendering's own state between calls: what only this library's code reads and writes (the
// crutch-picture recording state, the crutches' stamps and counts, the list drawing's clip regions, the
// visual effects' headless clock, the flags of field text, effect and print drawing, values made on
// first use ...), reached through renderingown() (the global record keeps the record,
// runtime/core/librarystate.h).
#pragma once
#include "platform/events/Events.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/core/mainglobals.h"

#include <cstdint>
#include <vector>

struct CGColorSpace;  // CGColorSpaceRef

// The crutch-picture recording state the drawing routines raise (colorRT.h).
struct CaptureState {
    int16_t capturing;  // gCapturingPDF
    const void* spot;   // gCaptureSpot: the SpotRecord being recorded
};

// The document of a crutch and the stamp of the spot it was recorded from.
struct CrutchStamp {
    uint32_t pdf;
    uint64_t stamp;
};

// A timer task that leaves the event loop's tasks when its owner goes.
struct OwnedTimeTask {
    TMTask task{};
    bool installed = false;
    OwnedTimeTask() = default;
    OwnedTimeTask(const OwnedTimeTask&) = delete;
    OwnedTimeTask& operator=(const OwnedTimeTask&) = delete;
    ~OwnedTimeTask() {
        if (installed) RmvTime(&task);
    }
};

struct RenderingOwn {
    float rtfsizescale = 1.0f;    // the RTF reader's font-size scale factor
    int16_t lastscreendepth = 0;  // the screen depth resyncoffscreen saw last (0: not yet)
    int32_t effectframes = 0;     // the frames of visual effect transitions shown
    GDHandle curdev = 0;          // addsearch: the device current before it, and the one it made
    GDHandle glodev = 0;
    CaptureState capture{0, nullptr};
    // Raised while a spot goes into the PDF page whose focus ring was stroked there: its drawing and
    // its image then leave the ring out (pdfspotRT.h).
    uint8_t pdfringstroked = 0;
    CGColorSpace* genericrgb = nullptr;  // the generic RGB colour space, made on first use
    int32_t dispatches = 0;              // card drawings dispatched (drawcardRT.h)
    int32_t crutchesmade = 0;            // the crutches built since start-up
    // What each live crutch was recorded from (crutchRT.cpp): a cached rendering whose spot no longer
    // matches is recorded again, whoever changed the spot.
    std::vector<CrutchStamp> crutchstamps;
    // The clip regions the list update keeps (listfieldRT.h), made on first use.
    Handle listsaveclip{}, listtmprgn{}, listrgn{};
    int16_t effectrunning = 0;  // raised while a play runs (the native controls consult it)
    // Raised while a card is printed, copied as a picture or made into a drag image: the native controls
    // take no idle time then (controlspotRT.h).
    int16_t printing = 0;
    // The idle animation of indeterminate bars and chasing arrows (controlspotRT.h): its timer task,
    // installed at first use, and the frame they all show.
    OwnedTimeTask throbber;
    uint16_t throbberframe = 0;
    // The image-well probe (buttonRT.h): whether it ran, and its answer.
    int16_t wellprobed = 0, wellbroken = 0;
};

// The record, made on first use.
inline RenderingOwn& renderingown() {
    return mainglobals.own.rendering.made();
}
