// The relaunch prompt and the general alert runner. The prompt asks whether to start the editor again,
// hands the front project, window and card to the new editor through its own preferences domain (the
// keys coming back reads, runMP.h), starts it and quits. There is no quarantine on this system, so the
// start-up's quarantine removal has nothing to do. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>

namespace pellamy {

// The prompt's texts: items 1 and 2 of list 1019, buttons items 87 (relaunch) and 86 (cancel) of 1002.
inline constexpr int16_t kRelaunchMessages = 1019, kRelaunchText = 1, kRelaunchExplanation = 2;
inline constexpr int16_t kRelaunchButton = 87, kCancelButton = 86;
// The half second the prompt waits, events running, before it relaunches.
inline constexpr int32_t kRelaunchWaitTicks = 30;
// runalert's icon kinds.
inline constexpr int16_t kAlertCaution = 0, kAlertNote = 1, kAlertStop = 2;

// The relaunch prompt (see above).
void asktorelaunchapp();
// Stores the hand-off of the relaunch in the editor's domain: "trantime", "tranwind" and "trancard"
// when both are known, then "tranfile" of the first listed window's project; nothing without an open
// project or when its file has no alias.
void writerelaunchkeys();
// An alert of one to three buttons (see the button texts' order in relaunchMP.cpp), with a time-out in
// seconds after which the default presses itself (0 none): the number of the button hit, 0 when it
// could not be shown.
int16_t runalert(ConstStr255Param message, ConstStr255Param explanation, int16_t iconkind, int16_t buttons,
                 ConstStr255Param first, ConstStr255Param second, ConstStr255Param third, int32_t timeout);

}  // namespace pellamy
