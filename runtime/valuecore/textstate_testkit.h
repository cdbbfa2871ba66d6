// Test support: saves the text-mode fields of the global record that text tests change and puts them
// back afterwards (the rest of the record belongs to other subsystems' tests).
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"

struct SavedTextState {
    int16_t twobyte = mainglobals.valuecore.twobyte, scriptcode = mainglobals.valuecore.scriptcode;
    uint16_t item = mainglobals.valuecore.itemdelimiter, word = mainglobals.valuecore.worddelimiter,
             line = mainglobals.valuecore.linedelimiter;
    uint8_t firstchar = valuecoreown().firstchar, firstcharf = valuecoreown().firstcharf;
    Handle resulttext = mainglobals.valuecore.resulttext;
    int16_t openfield = mainglobals.appshell.openfield,
            openfieldchanged = mainglobals.appshell.openfieldchanged;
    uint32_t openfieldtext = mainglobals.appshell.openfieldtext;
    int16_t flushpending = mainglobals.appshell.flushpending;
    void restore() const {
        mainglobals.valuecore.twobyte = twobyte;
        mainglobals.valuecore.scriptcode = scriptcode;
        mainglobals.valuecore.itemdelimiter = item;
        mainglobals.valuecore.worddelimiter = word;
        mainglobals.valuecore.linedelimiter = line;
        valuecoreown().firstchar = firstchar;
        valuecoreown().firstcharf = firstcharf;
        mainglobals.valuecore.resulttext = resulttext;
        mainglobals.appshell.openfield = openfield;
        mainglobals.appshell.openfieldchanged = openfieldchanged;
        mainglobals.appshell.openfieldtext = openfieldtext;
        mainglobals.appshell.flushpending = flushpending;
    }
};
