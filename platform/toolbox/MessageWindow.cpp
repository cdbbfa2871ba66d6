// The message box window (see MessageWindow.h): the backend in service shows it; the headless backend
// has none, so there every call does nothing.
#include "platform/toolbox/MessageWindow.h"

#include "platform/toolbox/LayerState.h"
#include "platform/toolbox/ToolboxBackend.h"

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

void SetMessageWindowDropHandler(MessageWindowDropHandler handler) {
    plattoolbox.messagedrop = handler;
}

bool MessageWindowDropText(const std::string& path, bool option, std::string* text) {
    return plattoolbox.messagedrop && plattoolbox.messagedrop(path, option, text);
}
