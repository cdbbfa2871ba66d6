// The progress window (see progressMP.h): a plain dialog window with a pie that fills as the steps go,
// the count text beside it and a Cancel button whose click the next step answers.
#include "editor/shell/progressMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

constexpr int16_t kProgressList = 1012, kCancelTitle = 6, kHeading = 7;
constexpr Rect kWindowBounds{100, 100, 210, 375};
constexpr Rect kCancelBounds{80, 115, 100, 175};
constexpr Rect kPieSquare{5, 5, 105, 105};
constexpr Rect kCountText{40, 115, 60, 400};
constexpr int16_t kHeadingLeft = 115, kHeadingBase = 35, kCountLeft = 115, kCountBase = 55;
constexpr int16_t kSystemFontSize = 12;
constexpr uint16_t kButtonEvents = mDownMask | mUpMask;

// The count text: the format with its first two integer placeholders ("%d" or "%ld") replaced by the
// step and the highest step; anything else in it stays as it is.
std::string counttext(const char* format, int32_t step, int32_t highest) {
    std::string out;
    int used = 0;
    for (const char* p = format; *p; p++) {
        if (*p == '%' && used < 2 && (p[1] == 'd' || (p[1] == 'l' && p[2] == 'd'))) {
            out += std::to_string(used++ == 0 ? step : highest);
            p += p[1] == 'l' ? 2 : 1;
            continue;
        }
        out += *p;
    }
    return out;
}

void drawpascal(const std::string& text, int16_t h, int16_t v) {
    Str255 s;
    s[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(s + 1, text.data(), s[0]);
    MoveTo(h, v);
    DrawString(s);
}

}  // namespace

void initprogress(int32_t lowest, int32_t highest, ConstStr255Param format) {
    EditorShellState& s = editorglobals.shell;
    if (s.progwind) return;
    GrafPtr port = 0;
    GetPort(&port);
    const WindowRef w = CreateNewWindow(kModalWindowClass, 0, 1, &kWindowBounds);
    if (!w) return;
    s.progwind = w;
    s.proglow = lowest;
    s.proghigh = highest;
    std::memcpy(s.progstring, format + 1, format[0]);
    s.progstring[format[0]] = 0;
    ControlRef root = 0;
    CreateRootControl(w, &root);
    const ControlRef cancel = NewControl(w, &kCancelBounds, editortext(kProgressList, kCancelTitle), true, 0,
                                         0, 1, kControlPushButtonProc, 0);
    s.progcancel = uint32_t(cancel);
    EmbedControl(cancel, root);
    ShowWindow(w);
    BringToFront(w);
    SetPort(GetWindowPort(w));
    TextFont(GetSysFont());
    TextSize(kSystemFontSize);
    drawpascal(editortext(kProgressList, kHeading), kHeadingLeft, kHeadingBase);
    FrameOval(&kPieSquare);
    Draw1Control(cancel);
    SetPort(port);
}

int16_t kickprogress(int32_t step) {
    const EditorShellState& s = editorglobals.shell;
    if (!s.progwind || step < s.proglow || step > s.proghigh) return 0;
    GrafPtr port = 0;
    GetPort(&port);
    SetPort(GetWindowPort(s.progwind));
    EraseRect(&kCountText);
    drawpascal(counttext(s.progstring, step, s.proghigh), kCountLeft, kCountBase);
    const int32_t range = s.proghigh - s.proglow;
    PaintArc(&kPieSquare, 0, int16_t(range > 0 ? (step - s.proglow) * 360 / range : 360));
    // The clicks since the last step: one that ends inside Cancel cancels.
    int16_t cancelled = 0;
    EventRecord e;
    while (WaitNextEvent(kButtonEvents, &e, 0)) {
        if (e.what != mouseDown) continue;
        WindowRef hit = 0;
        if (FindWindow(e.where, &hit) == 0 || hit != s.progwind) continue;
        Point local = e.where;
        GlobalToLocal(GetWindowPort(hit), &local);
        ControlRef control = 0;
        if (FindControl(local, hit, &control) && control == ControlRef(s.progcancel) &&
            TrackControl(control, local, nullptr) == kControlButtonPart)
            cancelled = 1;
    }
    QDFlushPortBuffer(GetWindowPort(s.progwind), nilhandle);
    SetPort(port);
    return cancelled;
}

void dumprogress() {
    EditorShellState& s = editorglobals.shell;
    if (!s.progwind) return;
    DisposeWindow(s.progwind);
    s.progwind = 0;
    s.progcancel = 0;
}

}  // namespace pellamy
