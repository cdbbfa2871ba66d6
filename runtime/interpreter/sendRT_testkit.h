// Test helper of the sends, the senders and the error report: their hook records as the player's
// start-up builds them, for the tests (and the executor's fuzz target) that stand in for only the slots
// they check.
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/functions/functionsown.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <stdexcept>

// While it lives, the interpreter's hook records are the start-up's (the rows "interphooks",
// "interpreterhooks", "errorhooks" and "senderhooks", with the built-in functions' table the function
// dispatcher reads); the test then sets the slots it stands in for. The records, the table and the
// error position the real error post leaves are put back when it goes. A row that fails throws.
class StartupHooks {
  public:
    StartupHooks() {
        if (startupkit::install(
                {"functiontable", "interphooks", "interpreterhooks", "errorhooks", "senderhooks"}))
            throw std::runtime_error("the interpreter's start-up rows failed");
    }

  private:
    KeepState<InterpHooks, InterpreterHooks, ErrorHooks, SenderHooks, decltype(FunctionsOwn::procs), int32_t>
        keep_{mainglobals.hooks.interp, mainglobals.hooks.interpreter, mainglobals.hooks.error,
              mainglobals.hooks.sender, functionsown().procs,          mainglobals.interpreter.erroroffset};
};
