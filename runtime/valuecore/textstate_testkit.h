// Test support: keeps the text-mode fields of the global record that text tests change and puts them
// back when it goes (the rest of the record belongs to other subsystems' tests).
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"
#include "testing/state/keepstate.h"

struct SavedTextState {
    KeepState<decltype(mainglobals.valuecore.twobyte), decltype(mainglobals.valuecore.scriptcode),
              decltype(mainglobals.valuecore.itemdelimiter), decltype(mainglobals.valuecore.worddelimiter),
              decltype(mainglobals.valuecore.linedelimiter), decltype(ValueCoreOwn::firstchar),
              decltype(ValueCoreOwn::firstcharf), decltype(mainglobals.valuecore.resulttext),
              decltype(mainglobals.appshell.openfield), decltype(mainglobals.appshell.openfieldchanged),
              decltype(mainglobals.appshell.openfieldtext), decltype(mainglobals.appshell.flushpending)>
        keep{mainglobals.valuecore.twobyte,       mainglobals.valuecore.scriptcode,
             mainglobals.valuecore.itemdelimiter, mainglobals.valuecore.worddelimiter,
             mainglobals.valuecore.linedelimiter, valuecoreown().firstchar,
             valuecoreown().firstcharf,           mainglobals.valuecore.resulttext,
             mainglobals.appshell.openfield,      mainglobals.appshell.openfieldchanged,
             mainglobals.appshell.openfieldtext,  mainglobals.appshell.flushpending};
};
