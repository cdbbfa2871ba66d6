// The message box window (see msgboxRT.h).
#include "runtime/dialogmenus/msgboxRT.h"

#include "platform/files/Files.h"
#include "platform/toolbox/MessageWindow.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/valuecore/hfsflavorRT.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr const char kFindEmpty[] = "find \"\"";  // Find "": the caret goes between the quotes
constexpr int kFindCaret = 6;
constexpr size_t kStatusMax = 255;  // the status line keeps at most this many bytes

}  // namespace

namespace {

// The bytes of a text, up to its first return when `firstline` is set.
void taketext(const char* text, size_t n, bool firstline, std::string* out) {
    if (firstline)
        if (const void* cr = n ? std::memchr(text, '\r', n) : nullptr)
            n = size_t(static_cast<const char*>(cr) - text);
    out->assign(text, n);
}

bool valuebytes(const fred* value, bool firstline, std::string* out) {
    // A text in a handle is read where it is: a long value is never copied whole for the one line the
    // box shows.
    if (value->type == kFredHandText) {
        if (!HandleIsLive(value->texthand)) return false;
        taketext(reinterpret_cast<const char*>(HandlePtr(value->texthand)),
                 size_t(GetHandleSize(value->texthand)), firstline, out);
        return true;
    }
    fred cell{};
    newfred(&cell, kFredOwner, kFredShortText, 0);
    fredtofred(value, &cell);
    Handle h = nilhandle;
    const int16_t err = fredtonewh(&cell, &h);
    disposfred(&cell);
    if (err != 0 || !HandleIsLive(h)) return false;
    taketext(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)), firstline, out);
    DisposeHandle(h);
    return true;
}

}  // namespace

bool boxline(const fred* value, std::string* line) {
    return valuebytes(value, true, line);
}

bool boxtext(const fred* value, std::string* text) {
    return valuebytes(value, false, text);
}

void drawmessage(const fred* value, int16_t status) {
    if (toolbox().headless()) return;
    std::string line;
    if (!boxline(value, &line)) return;
    if (status && line.size() > kStatusMax) line.resize(kStatusMax);
    const std::string shown = toplatform(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    showmes();
    if (status) {
        SetMessageWindowStatus(shown);
        return;
    }
    std::string lower = shown;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    SetMessageWindowText(shown, lower == kFindEmpty ? kFindCaret : -1);
}

void showmes() {
    // Behind another program the box stays hidden unless palettes are kept up; what it shows is still
    // set.
    const auto& g = mainglobals.appshell;
    if (g.inbackground && !g.dontHidePalettes) return;
    ShowMessageWindow();
}

void hidemes() {
    HideMessageWindow();
}

bool boxdroptext(const std::string& path, bool option, std::string* text) {
    DraggedFileInfo info;
    if (readhfsflavor(reinterpret_cast<const uint8_t*>(path.data()), path.size(), &info) != 0) return false;
    if (option) {
        *text = info.path;
        return true;
    }
    std::string hfs = posixtohfsutf8(info.folder && info.path != "/" ? info.path + "/" : info.path);
    if (hfs.empty()) return false;
    if (info.folder && FSNameIsPackage(info.name) && hfs.size() > 1 && hfs.back() == ':') hfs.pop_back();
    *text = hfs;
    return true;
}
