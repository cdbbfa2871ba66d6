// Pictures of the screen and the windows of any program, and the window queries: the third bundle's
// face over platform/capture (its image-file writers, which the host's capture command uses, are the
// second bundle's Loomwork105/imageWriters.cpp, compiled into this bundle too). Every call
// takes the window list afresh (front to back, desktop and dock windows left out) and keeps nothing.
#include "Loomwork/Loomwork106/Exports106.h"
#include "Loomwork/SpellText.h"

#include "platform/capture/ScreenCapture.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/ImageEncode.h"
#include "platform/quickdraw/Pictures.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t kLastDisplay = 15;  // the display list holds at most 16
constexpr const char* kUntitled = "<Untitled>";

// The picture as the host receives it (LoomworkTypes.h), or none for an empty one.
CaptureImageRef newpicture(const ScreenImage& image) {
    if (image.width <= 0 || image.height <= 0) return nullptr;
    const CaptureImageHeader header{image.width, image.height};
    std::vector<uint8_t> bytes(sizeof header + image.pixels.size() * 4);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, image.pixels.data(), image.pixels.size() * 4);
    return CFDataCreate(nullptr, bytes.data(), CFIndex(bytes.size()));
}

// Stores the picture when one was taken; the capture's answer.
int32_t deliver(int16_t err, const ScreenImage& image, CaptureImageRef* out) {
    if (err == kScreenNoDisplay) return kCaptureNoScreen;
    if (err == 0)
        if (CaptureImageRef p = newpicture(image)) *out = p;
    return 0;
}

// A program is named by its command name or by its windows' class ("xterm" or "XTerm").
bool owned(const ScreenWindow& w, const std::string& app) {
    return !app.empty() && (w.program == app || w.windowclass == app);
}

bool titled(const ScreenWindow& w, const std::string& title) {
    return !w.name.empty() && w.name == title;
}

const char* nameof(const std::string& s) {
    return s.empty() ? kUntitled : s.c_str();
}

std::string bounds(const ScreenWindow& w) {
    char line[64];
    std::snprintf(line, sizeof line, "%ld,%ld,%ld,%ld", long(w.frame.left), long(w.frame.top),
                  long(w.frame.right), long(w.frame.bottom));
    return line;
}

// One window line, the position first and its return last; the program is named as the caller named
// it, else by the window's owner.
std::string infoline(int32_t position, const ScreenWindow& w, const std::string& app = std::string()) {
    return std::to_string(position) + "\t" + nameof(app.empty() ? w.program : app) + "\t" + nameof(w.name) +
           "\t" + std::to_string(w.id) + "\t" + bounds(w) + "\r";
}

// The program's window that the index (from 0) or the title chooses, and its position among the
// program's windows from 1; false when there is none.
struct Choice {
    ScreenWindow window;
    int32_t position = 0;
};
bool choose(CFStringRef app, int32_t index, CFStringRef title, Choice* out) {
    const std::string name = LWUTF8UpToNul(app), wanted = title ? LWUTF8UpToNul(title) : std::string();
    int32_t counter = 0;
    for (const ScreenWindow& w : ScreenWindows()) {
        if (!owned(w, name)) continue;
        counter++;
        if (title ? titled(w, wanted) : counter - 1 == index) {
            *out = Choice{w, counter};
            return true;
        }
    }
    return false;
}

int32_t capturewindows(const std::vector<uint32_t>& ids, uint32_t options, CaptureImageRef* out) {
    if (ids.empty()) return ScreenDisplayCount() == 0 ? kCaptureNoScreen : 0;
    ScreenImage image;
    return deliver(ScreenCaptureWindows(ids, (options & kCaptureIgnoreFraming) != 0, &image), image, out);
}

}  // namespace

int32_t captureDisplay(int16_t index, CaptureImageRef* out) {
    ScreenImage image;
    const int16_t display = std::clamp<int16_t>(index, 0, kLastDisplay);
    return deliver(ScreenCaptureDisplay(display, nullptr, &image), image, out);
}

int32_t captureDisplayRect(int16_t index, const Rect* rect, CaptureImageRef* out) {
    ScreenImage image;
    const int16_t display = std::clamp<int16_t>(index, 0, kLastDisplay);
    const ScreenRect part{rect->left, rect->top, rect->right, rect->bottom};
    return deliver(ScreenCaptureDisplay(display, &part, &image), image, out);
}

int32_t captureWindowByAppAndIndex(CFStringRef app, int16_t, uint32_t options, CaptureImageRef* out) {
    return LW_LATER_GUARDED(int32_t(0), Choice c;
                            if (!choose(app, 0, nullptr, &c)) return capturewindows({}, 0, out);
                            return capturewindows({c.window.id}, options, out););
}

int32_t captureWindowByAppAndName(CFStringRef app, CFStringRef title, uint32_t options,
                                  CaptureImageRef* out) {
    return LW_LATER_GUARDED(int32_t(0), Choice c;
                            if (!title || !choose(app, 0, title, &c)) return capturewindows({}, 0, out);
                            return capturewindows({c.window.id}, options, out););
}

int32_t captureWindowByID(uint32_t id, uint32_t options, CaptureImageRef* out) {
    return LW_LATER_GUARDED(int32_t(0),
                            for (const ScreenWindow& w
                                 : ScreenWindows()) if (w.id == id) return capturewindows({id}, options, out);
                            return capturewindows({}, 0, out););
}

int32_t captureWindowsByID(CFArrayRef ids, uint32_t options, CaptureImageRef* out) {
    std::vector<uint32_t> list;
    for (CFIndex i = 0, n = ids ? CFArrayGetCount(ids) : 0; i < n; i++)
        list.push_back(uint32_t(reinterpret_cast<uintptr_t>(CFArrayGetValueAtIndex(ids, i))));
    return capturewindows(list, options, out);
}

int32_t captureAllWindows(uint32_t options, CaptureImageRef* out) {
    return LW_LATER_GUARDED(int32_t(0), std::vector<uint32_t> list;
                            for (const ScreenWindow& w
                                 : ScreenWindows()) list.push_back(w.id);
                            return capturewindows(list, options, out););
}

int32_t captureAllDisplays(CaptureImageRef* out) {
    // The X screen is the whole desktop, every monitor in it.
    return captureDisplay(0, out);
}

int32_t captureAllWindowsOfApp(CFStringRef app, uint32_t options, CaptureImageRef* out) {
    return LW_LATER_GUARDED(int32_t(0), const std::string name = LWUTF8UpToNul(app);
                            std::vector<uint32_t> list;
                            for (const ScreenWindow& w
                                 : ScreenWindows()) if (owned(w, name)) list.push_back(w.id);
                            return capturewindows(list, options, out););
}

namespace {
// Every window line of the windows the test keeps, numbered among them; the last return removed.
template <class Keep> CFStringRef listwindows(Keep keep) {
    std::string text;
    LW_LATER_GUARDED(0, {
        int32_t counter = 0;
        for (const ScreenWindow& w : ScreenWindows())
            if (keep(w)) text += infoline(++counter, w);
        return 0;
    });
    if (!text.empty()) text.pop_back();
    return LWNewString(text);
}

template <class Answer, class Result>
Result query(CFStringRef app, int32_t index, CFStringRef title, Result none, Answer answer) {
    return LW_LATER_GUARDED(none, Choice c; if (!app || !choose(app, index, title, &c)) return none;
                            return answer(c););
}
}  // namespace

CFStringRef listAllWindows() {
    return listwindows([](const ScreenWindow&) { return true; });
}

CFStringRef listAppWindows(CFStringRef app) {
    const std::string name = LWUTF8UpToNul(app);
    return listwindows([&](const ScreenWindow& w) { return owned(w, name); });
}

// The line of one window names the program by the caller's name for it.
CFStringRef getWindowInfoByIndex(CFStringRef app, int32_t index) {
    return query(app, index, nullptr, CFStringRef(nullptr), [&](const Choice& c) {
        return LWNewString(infoline(c.position, c.window, LWUTF8UpToNul(app)));
    });
}

CFStringRef getWindowInfoByName(CFStringRef app, CFStringRef title) {
    if (!title) return nullptr;
    return query(app, 0, title, CFStringRef(nullptr), [&](const Choice& c) {
        return LWNewString(infoline(c.position, c.window, LWUTF8UpToNul(app)));
    });
}

uint32_t getWindowIDByIndex(CFStringRef app, int32_t index) {
    return query(app, index, nullptr, uint32_t(0), [](const Choice& c) { return c.window.id; });
}

uint32_t getWindowIDByName(CFStringRef app, CFStringRef title) {
    if (!title) return 0;
    return query(app, 0, title, uint32_t(0), [](const Choice& c) { return c.window.id; });
}

int32_t getWindowIndexByIndex(CFStringRef app, int32_t index) {
    return query(app, index, nullptr, int32_t(0), [](const Choice& c) { return c.position; });
}

int32_t getWindowIndexByName(CFStringRef app, CFStringRef title) {
    if (!title) return 0;
    return query(app, 0, title, int32_t(0), [](const Choice& c) { return c.position; });
}

CFStringRef getWindowNameByIndex(CFStringRef app, int32_t index) {
    return query(app, index, nullptr, CFStringRef(nullptr),
                 [](const Choice& c) { return LWNewString(nameof(c.window.name)); });
}

CFStringRef getWindowNameByName(CFStringRef app, CFStringRef title) {
    if (!title) return nullptr;
    return query(app, 0, title, CFStringRef(nullptr),
                 [](const Choice& c) { return LWNewString(nameof(c.window.name)); });
}

CFStringRef getWindowRectByIndex(CFStringRef app, int32_t index) {
    return query(app, index, nullptr, CFStringRef(nullptr),
                 [](const Choice& c) { return LWNewString(bounds(c.window)); });
}

CFStringRef getWindowRectByName(CFStringRef app, CFStringRef title) {
    if (!title) return nullptr;
    return query(app, 0, title, CFStringRef(nullptr),
                 [](const Choice& c) { return LWNewString(bounds(c.window)); });
}
