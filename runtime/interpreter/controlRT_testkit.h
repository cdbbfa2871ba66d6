// Test helpers of the control structures and the error reporting: a ScriptKit with the structures
// installed and stand-ins for the few built-ins the scripts need.
//
// The stand-in commands are "put EXPR into|after|before DEST" (through the destinations, so chunks of
// variables work) and "add EXPR to NAME"; the getters' `constant` answers the constant words; every
// other slot of the interpreter's hooks is the start-up's. Everything is undone when the kit goes.
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/sendRT_testkit.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/script/scriptkit.h"

#include <memory>
#include <string>
#include <string_view>

// Frees the repeat and switch queues and the error object that statements left, and clears the error
// position, so that the next test starts without them.
inline void dropcontrolstate() {
    for (Handle* h :
         {&interpreterown().repeatque, &interpreterown().switchque, &mainglobals.interpreter.errorobject})
        if (validhandle(*h)) DebugDisposeHandle(*h);
    interpreterown().repeatque = interpreterown().switchque = mainglobals.interpreter.errorobject = nilhandle;
    interpreterown().repeatblocks = interpreterown().switchblocks = 0;
    mainglobals.interpreter.erroroffset = -1;
}

class ControlKit {
  public:
    ControlKit();
    ~ControlKit();
    ControlKit(const ControlKit&) = delete;
    ControlKit& operator=(const ControlKit&) = delete;

    ScriptKit& kit() { return *kit_; }
    // Loads "function t" with the body (and a last "return out" line) and calls it: the send's answer;
    // *value is what t returned.
    int16_t runbody(std::string_view body, std::string* value);

  private:
    StartupHooks hooks_;
    std::unique_ptr<ScriptKit> kit_;
};

// The stand-in built-in commands, for benchmarks as well.
int16_t standincommand(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
