// The project browser window (see projMP_window.h).
#include "editor/browsers/projMP_window.h"

#include "editor/browsers/fourMP_list.h"
#include "editor/browsers/projMP_list.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/shell/windowsMP.h"

#include <cstring>

namespace pellamy {

ProjectBrowserData& tempfour() {
    return mainglobals.browsers.four;
}

namespace {

// The window's private data handle when it is still one the module may use.
Handle privatedata(WindowRef window) {
    DeskEntry e;
    if (!getwind(window, &e) || e.kind != kProjectBrowser) return Handle{};
    if (!e.privatedata || !ishandlevalid(e.privatedata) || !HandleValid(e.privatedata)) return Handle{};
    if (size_t(GetHandleSize(e.privatedata)) < sizeof(ProjectBrowserData)) return Handle{};
    return e.privatedata;
}

}  // namespace

int16_t loadbrowser(WindowRef window) {
    DeskEntry e;
    if (!getwind(window, &e) || e.kind != kProjectBrowser) return 0;
    ProjectBrowserData& b = tempfour();
    if (Handle h = privatedata(window); h) std::memcpy(static_cast<void*>(&b), HandlePtr(h), sizeof b);
    b.project = e.project;
    b.window = window;
    b.scrollbar = uint32_t(e.own1);
    return 1;
}

void storebrowser() {
    const ProjectBrowserData& b = tempfour();
    if (Handle h = privatedata(b.window); h)
        std::memcpy(HandlePtr(h), static_cast<const void*>(&b), sizeof b);
}

ProjectBrowserData savebrowser() {
    return tempfour();
}

void restorebrowser(const ProjectBrowserData& saved) {
    tempfour() = saved;
}

int16_t browserrowunbuilt(int32_t) {
    return 1;
}
void browseritemunbuilt(int16_t) {}
int16_t browsernewunbuilt() {
    return 0;
}
void browserprojectunbuilt() {}
void browsermenuunbuilt(int32_t, int16_t) {}

int32_t runlist(int16_t message, intptr_t parameter, WindowRef window) {
    return nowindowmodule(message, parameter, window);
}

}  // namespace pellamy
