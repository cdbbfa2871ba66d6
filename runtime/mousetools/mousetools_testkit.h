// Helpers of the mouse tools' tests. clickkit: scripts that log every click message they hear (with
// its parameter and the spot's hilite at that moment) to the global `log`, a press of the mouse posted
// to the headless event queue and run through the main loop, and a spot's style and flags set in
// place. mousekit: a press of the mouse given in card coordinates (down, the moves while held, up) run
// by the main loop, and the spot records of the current card window changed in place (style, flags) as
// the property setters would leave them.
#pragma once
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/spotfieldsRT.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace clickkit {

// Handlers that add "message[ parameter]:hilite," to the global log for each click message (without
// `hilite`, for a card, no hilite). With `passcontext` the "contextClick" handler logs "contextClick,"
// and passes the message on.
inline std::string logger(bool hilite = true, bool passcontext = false) {
    std::string s;
    if (passcontext)
        s += "on contextClick\n  global log\n  put \"contextClick,\" after log\n  pass contextClick\n"
             "end contextClick\n";
    for (const char* m : {"mouseDown", "mouseStillDown", "mouseUp", "mouseRelease", "mouseDoubleClick",
                          "contextClick", "clickInField"}) {
        if (passcontext && std::string(m) == "contextClick") continue;
        s += std::string("on ") + m + " p\n  global log\n  put \"" + m + "\" into t\n";
        s += "  if p is not empty then put \" \" & p after t\n";
        if (hilite) s += "  put \":\" & the hilite of me after t\n";
        s += std::string("  put t & \",\" after log\nend ") + m + "\n";
    }
    return s;
}

// The mouse pressed at `down`, moved through `moves` while held and released at `up` (global points),
// the events run through the main loop until none is left.
inline void press(Point down, const std::vector<Point>& moves, Point up, uint16_t modifiers = 0,
                  uint32_t message = 0) {
    mainglobals.appshell.loopstarted = 1;
    mainglobals.appshell.fgSleepTime = 0;
    const EventRecord d{mouseDown, message, TickCount(), down, modifiers};
    PostHeadlessEvent(&d);
    for (Point m : moves) {
        const EventRecord move{osEvt, mouseMovedMessage, TickCount(), m, btnState};
        PostHeadlessEvent(&move);
    }
    const EventRecord u{mouseUp, 0, TickCount(), up, modifiers};
    PostHeadlessEvent(&u);
    looppass();
    while (HeadlessEventCount()) looppass();
}

// Sets entry `index` of the list to the style, its flags to `set` added and `clear` taken away.
inline void restyle(Handle list, int16_t index, int16_t style, int32_t set, int32_t clear = 0) {
    SpotRecord s;
    getspotat(list, index, &s);
    setspottype(&s, style);
    setspotflags(&s, (spotflags(&s) | set) & ~clear);
    putspotat(list, index, &s);
}

inline int32_t flagsof(Handle list, int16_t index) {
    SpotRecord s;
    getspotat(list, index, &s);
    return spotflags(&s);
}

}  // namespace clickkit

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
