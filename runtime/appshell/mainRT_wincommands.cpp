// The shell's window commands (see mainRT_wincommands.h).
#include "runtime/appshell/mainRT_wincommands.h"

#include "runtime/appshell/mainRT_layout.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_save.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/seams/WindowCommandSeam.h"

namespace {

// Hands the window commands of the seam to the shell functions that carry them out, and passes
// back their results where there are any. Closing a project adds a step of its own: its menus are
// taken down through the menu bar seam before its windows close. The class holds no state, so one
// static object can serve every caller.
class ShellWindowCommands : public WindowCommandSeam {
  public:
    // The leading :: matters wherever the shell's function has the method's own name: without it
    // the call would find the method again and recurse without end.
    int16_t gotowindow(CardForm* form) override { return ::gotowindow(form); }
    int16_t openwindow(CardForm* form, int16_t shared, int16_t hidden) override {
        return ::openwindow(form, shared, hidden);
    }
    int16_t save(int16_t form) override { return savewindows(form); }
    int16_t revert() override { return revertcard(); }
    int16_t shutdown(int16_t withplace) override { return ::shutdown(withplace); }
    int16_t closewindowof(WindowRef window) override { return ::closewindowof(window); }
    // The project's menus leave every menu set before its windows close.
    int16_t closeproject(ProjectContext* project) override {
        menubarseam().killprojmenus(project);
        return closeprojectwindows(project);
    }
    int16_t zoom(WindowRef window) override { return doCustomZoom(window); }
    void placed(WindowRef window) override { placedwindow(window); }
    void autosize(const WindRecord* record, int16_t kind) override { autosizespots(record, kind); }
};

ShellWindowCommands gShellWindowCommands;

}  // namespace

WindowCommandSeam& shellwindowcommands() {
    return gShellWindowCommands;
}
