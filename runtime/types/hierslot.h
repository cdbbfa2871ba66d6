// One slot of a message path: a script with its atom list and the heads of its two handler chains.
//
// The compiled-script cache makes and owns slots; a path is an array of them. The lexer fills only the
// two chain heads (firstcommand, firstfunction), which the caller sets to -1 before lexing.
#pragma once
#include "platform/memory/Memory.h"

struct Atom;

struct HierSlot {
    int32_t level;          // 0 empty, 1 menu item, 2 menu or spot, 3 card, 4 background, 5 window,
                            // 6 project, 7 shared project (the last slot of a path)
    int32_t usecount;       // holders of the cache entry
    Handle script;          // the slot's copy of the script text
    Handle atoms;           // its atom list
    Handle owner;           // the owner's long reference text, or nil
    int32_t doomed;         // 1: the script changed while held; the last release removes the entry
    const uint8_t* text;    // the script text's bytes; atom offsets count from here
    Atom* atomptr;          // the first atom
    uint32_t created;       // the stamp when the cache entry was made
    uint32_t used;          // the stamp of the latest use (the counter wraps: ages are differences)
    int32_t firstcommand;   // index of the name atom of the first "on" handler, -1 none
    int32_t firstfunction;  // the same for the first "function" handler
    HierSlot* origin;       // the front or back script entry a path slot was copied from
};
// The doomed flag sits in what was the padding after the three handles: a slot stays 64 bytes.
static_assert(sizeof(HierSlot) == 64);
