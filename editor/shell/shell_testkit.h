// What the shell's tests share: the project browser's stand-in and a new work file for the File menu's,
// and the record of the messages a test window kind receives.
#pragma once
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/starMP.h"
#include "platform/toolbox/Windows.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pellamy {

// The project browser as the browsers give it: a window a project, listed with the project (and shown
// when `Shown`).
template <bool Shown> int32_t standinbrowser(int16_t message, intptr_t parameter, WindowRef window) {
    if (message == kMsgOpen) {
        const Rect r{40, 40, 240, 340};
        DeskEntry e;
        e.kind = kProjectBrowser;
        e.window = CreateNewWindow(kDocumentWindowClass, 0, -1, &r);
        if constexpr (Shown) ShowWindow(e.window);
        e.project = reinterpret_cast<ProjectContext*>(parameter);
        addwind(&e);
    } else if (message == kMsgClose && parameter == 0) {
        dumpwind(window);
        DisposeWindow(window);
    }
    return 0;
}

// A new work file "work" in the folder, opened into `work` without a journal, as the editor's work
// file.
inline void openworkfile(const ScratchFolder& folder, ProjectContext* work) {
    ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("work")), 0);
    ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("work"), work), 0);
    work->store.nojournal = 1;
    editorglobals.store.workfile = work;
}

// A message a test window kind received.
struct Received {
    int16_t message;
    intptr_t parameter;
    WindowRef window;
};
// What the test kinds received, idle, cursor and menu set-up messages left out.
inline std::vector<Received>& received() {
    static std::vector<Received> list;
    return list;
}
inline void recordmessage(int16_t message, intptr_t parameter, WindowRef window) {
    if (message != kMsgIdle && message != kMsgCursor && message != kMsgMenuSetup)
        received().push_back({message, parameter, window});
}

}  // namespace pellamy
