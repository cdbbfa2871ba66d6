// The message box window (see MessageWindow.h): the backend in service shows it; the headless backend
// has none, so there every call does nothing.
#include "platform/toolbox/MessageWindow.h"

#include "platform/toolbox/LayerState.h"
#include "platform/toolbox/ToolboxBackend.h"

// Like most calls here this goes straight to the backend in service, which holds the window and
// its text. The drop handler is kept in the toolbox state instead, and FitMessageWindow is plain
// arithmetic.
void ShowMessageWindow() {
    toolbox().showmessagewindow(true);
}

void HideMessageWindow() {
    toolbox().showmessagewindow(false);
}

bool MessageWindowVisible() {
    return toolbox().messagewindowvisible();
}

void SetMessageWindowText(const std::string& text, int caret) {
    toolbox().setmessagewindowtext(text, caret);
}

std::string MessageWindowText() {
    return toolbox().messagewindowtext();
}

void SetMessageWindowStatus(const std::string& text) {
    toolbox().setmessagewindowstatus(text);
}

std::string MessageWindowStatus() {
    return toolbox().messagewindowstatus();
}

bool TakeMessageWindowLine(std::string* line) {
    return toolbox().takemessagewindowline(line);
}

void SelectMessageWindowText(int start, int end) {
    toolbox().selectmessagewindowtext(start, end);
}

void MessageWindowKey(const std::string& key) {
    toolbox().messagewindowkey(key);
}

bool MessageWindowBounds(int* left, int* top, int* right, int* bottom) {
    return toolbox().messagewindowbounds(left, top, right, bottom);
}

void MoveMessageWindow(int left, int top) {
    toolbox().movemessagewindow(left, top);
}

// Replaces the handler set before; a null one makes MessageWindowDropText refuse drops again.
void SetMessageWindowDropHandler(MessageWindowDropHandler handler) {
    plattoolbox.messagedrop = handler;
}

// The handler is tested first, so without one *text is left untouched.
bool MessageWindowDropText(const std::string& path, bool option, std::string* text) {
    return plattoolbox.messagedrop && plattoolbox.messagedrop(path, option, text);
}

MessageWindowRect FitMessageWindow(MessageWindowRect window, MessageWindowRect frame,
                                   MessageWindowRect area) {
    // With frame widths of 4 left, 4 right, 20 top and 4 bottom, across is 4 and down is 12; an
    // area of 0 to 1000 by 0 to 800 becomes 4 to 996 by 12 to 788.
    const int across = (frame.left + frame.right) / 2, down = (frame.top + frame.bottom) / 2;
    area.left += across, area.right -= across, area.top += down, area.bottom -= down;
    const int wider = (window.right - window.left) - (area.right - area.left);
    if (wider > 0) window.left += wider / 2, window.right -= wider / 2;
    const int taller = (window.bottom - window.top) - (area.bottom - area.top);
    if (taller > 0) window.top += taller / 2, window.bottom -= taller / 2;
    // With 2 on the left and 10 on the right the shift is -4: the area moves, not the window.
    const int shift = (frame.left - frame.right) / 2;
    area.left += shift, area.right += shift;
    auto move = [&](int dx, int dy) {
        window.left += dx, window.right += dx, window.top += dy, window.bottom += dy;
    };
    // The moves keep the size, and their order matters: the left edge is settled last, so it wins
    // over the right one.
    if (window.bottom > area.bottom) move(0, area.bottom - window.bottom);
    if (window.right > area.right) move(area.right - window.right, 0);
    if (window.left < area.left) move(area.left - window.left, 0);
    return window;
}
