// The scroll bar widths that every program that draws fields sets at its start, set for a test that
// lays out fields or lists without a start-up; the widths before it come back when it goes, whatever
// way the test leaves.
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "testing/state/keepstate.h"

#include <cstdint>

class BarWidths {
  public:
    BarWidths() {
        mainglobals.appshell.scrollbarwidth = kFieldScrollBarWidth;
        mainglobals.appshell.listscrollbarwidth = kListFieldScrollBarWidth;
    }

  private:
    KeepState<int16_t, int16_t> keep_{mainglobals.appshell.scrollbarwidth,
                                      mainglobals.appshell.listscrollbarwidth};
};
