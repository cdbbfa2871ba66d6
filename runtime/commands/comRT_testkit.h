// A script kit with the built-in commands and functions installed, for the command tests: statements
// run as messages through the kit (so they reach syscom with the kit's variables), "putMessage" goes
// along the kit's path, the message box's drawing and the posted error positions are recorded.
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/commands/commandsown.h"
#include "runtime/commands/comRT.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "testing/fakes/seamfakes.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace comkit {

struct Posted {
    int32_t atomid;
    int32_t offset;
};

inline std::vector<Posted> posted;
inline std::vector<std::string> shown;  // what the message box was given
inline ScriptKit* current = nullptr;

// Sends the card message along the running kit's path, as the card sender will.
class PathMessageBox : public fakes::BlankMessageBox {
  public:
    int16_t cardsend(ConstStr255Param message, int16_t mode, WindowRef) override {
        sends.push_back(std::string(reinterpret_cast<const char*>(message + 1), message[0]) + " " +
                        std::to_string(mode));
        if (!current || !current->path()) return 0;
        Handle stop = nilhandle, list = nilhandle;
        buildmess(message, &stop, &list);
        Handle vars = DebugNewHandle(0);
        int16_t r = sendmes(&current->path()->slots[0], reinterpret_cast<Atom*>(HandlePtr(list)),
                            HandlePtr(stop), vars, nullptr, 1);
        DebugDisposeHandle(vars);
        DebugDisposeHandle(list);
        DebugDisposeHandle(stop);
        return r == kErrNotHandled ? int16_t(0) : r;
    }
    std::vector<std::string> sends;
};

// Records the display fades; the button stays down for as many readings as asked.
class FadeWindow : public fakes::BlankWindow {
  public:
    int32_t CGDisplayFade(uint32_t, float seconds, float start, float end, float red, float, float) override {
        fades.push_back({seconds, start, end, red});
        return 0;
    }
    int32_t CGAcquireDisplayFadeReservation(float, uint32_t* token) override {
        *token = 7;
        return refuse ? 1 : 0;
    }
    struct Fade {
        float seconds, start, end, red;
    };
    std::vector<Fade> fades;
    bool refuse = false;
    int32_t buttondowns = 0;  // readings of the button that still find it down
    bool Button() override { return buttondowns > 0 && buttondowns-- > 0; }
    bool WaitMouseUp() override { return Button(); }
};

class CommandTest : public ::testing::Test {
  protected:
    KeepState<ValueHooks> keepvaluehooks{mainglobals.hooks.value};
    void SetUp() override {
        startupkit::install({"refevaluators", "evalhooks", "commandtable", "functiontable", "interphooks"});
        mainglobals.hooks.interp.posterror = [](HierSlot*, const Atom* atom, const uint8_t*) {
            posted.push_back({atom->id, atom->offset});
        };
        posted.clear();
        shown.clear();
        mainglobals.hooks.value.drawmessage = [](fred* cell, int16_t) {
            Str255 s;
            fredtostring(cell, s);
            shown.push_back(std::string(reinterpret_cast<const char*>(s + 1), s[0]));
        };
        mainglobals.seams.messagebox = &msgbox;
        mainglobals.seams.window = &window;
        current = &kit;
    }
    void TearDown() override {
        current = nullptr;
        mainglobals.hooks.command = CommandHooks{};
        mainglobals.hooks.interp = InterpHooks{};
        if (HandleIsLive(mainglobals.appshell.msgboxtext))
            DebugDisposeHandle(mainglobals.appshell.msgboxtext);
        mainglobals.appshell.msgboxtext = nilhandle;
        mainglobals.commands.faded = 0;
        commandsown().fadetoken = 0;
    }

    ScriptKit kit;
    PathMessageBox msgbox;
    FadeWindow window;
    KeepState<MessageBoxSeam*, WindowSeam*> keep{mainglobals.seams.messagebox, mainglobals.seams.window};
};

}  // namespace comkit
