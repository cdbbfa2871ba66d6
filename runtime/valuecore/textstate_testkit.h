// Test support: saves the text-mode fields of the global record that text tests change and puts them
// back afterwards (the rest of the record belongs to other subsystems' tests).
#pragma once
#include "runtime/core/mainglobals.h"

struct SavedTextState {
    int16_t twobyte = mainglobals.twobyte, scriptcode = mainglobals.scriptcode;
    uint16_t item = mainglobals.itemdelimiter, word = mainglobals.worddelimiter,
             line = mainglobals.linedelimiter;
    uint8_t firstchar = mainglobals.firstchar, firstcharf = mainglobals.firstcharf;
    Handle resulttext = mainglobals.resulttext;
    int16_t openfield = mainglobals.openfield, openfieldchanged = mainglobals.openfieldchanged;
    uint32_t openfieldtext = mainglobals.openfieldtext;
    int16_t flushpending = mainglobals.flushpending;
    void restore() const {
        mainglobals.twobyte = twobyte;
        mainglobals.scriptcode = scriptcode;
        mainglobals.itemdelimiter = item;
        mainglobals.worddelimiter = word;
        mainglobals.linedelimiter = line;
        mainglobals.firstchar = firstchar;
        mainglobals.firstcharf = firstcharf;
        mainglobals.resulttext = resulttext;
        mainglobals.openfield = openfield;
        mainglobals.openfieldchanged = openfieldchanged;
        mainglobals.openfieldtext = openfieldtext;
        mainglobals.flushpending = flushpending;
    }
};
