// Helpers of the mouse tools' tests: a press of the mouse through the headless event queue (down, the
// moves while held, up) run by the main loop, and the spot records of the current card window changed
// in place (style, flags) as the property setters would leave them.
#pragma once
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/spotfieldsRT.h"

#include <vector>

namespace mousekit {

// The card windows of the tests' projects open at this global place: card point + it = global point.
inline constexpr Point kWindowOrigin{100, 100};

inline Point global(Point card) {
    return Point{int16_t(card.v + kWindowOrigin.v), int16_t(card.h + kWindowOrigin.h)};
}

// Presses the mouse at `down` (card coordinates), moves it through `moves` while held and releases it
// at the last place, then runs the loop until the queue is empty.
inline void press(Point down, const std::vector<Point>& moves = {}) {
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    const EventRecord d{mouseDown, 0, TickCount(), global(down), 0};
    PostHeadlessEvent(&d);
    Point last = down;
    for (Point m : moves) {
        const EventRecord e{osEvt, mouseMovedMessage, TickCount(), global(m), btnState};
        PostHeadlessEvent(&e);
        last = m;
    }
    const EventRecord u{mouseUp, 0, TickCount(), global(last), 0};
    PostHeadlessEvent(&u);
    looppass();
    while (HeadlessEventCount()) looppass();
}

// Entry `index` of the list with its style and flags changed.
inline void restyle(Handle list, int16_t index, int16_t style, int32_t addflags = 0) {
    SpotRecord s;
    getspotat(list, index, &s);
    setspottype(&s, style);
    setspotflags(&s, spotflags(&s) | addflags);
    putspotat(list, index, &s);
}

}  // namespace mousekit
