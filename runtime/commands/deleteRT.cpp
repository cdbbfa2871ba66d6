// The delete and clear commands (see deleteRT.h).
#include "runtime/commands/deleteRT.h"

#include "runtime/commands/clearRT.h"
#include "runtime/commands/formsRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_put.h"

#include <algorithm>

namespace {

bool ordinal(int32_t id) {
    return id >= atom_first && id <= atom_middle;
}

bool chunkword(int32_t id) {
    return id == atom_line || id == atom_item || id == atom_word || id == atom_char;
}

// Resolves the chunk at the word, widens it over its delimiter and puts the empty text into it.
int16_t deletechunk(HierSlot* context, Atom* word, const uint8_t* text, Handle vars) {
    ObjectDescriptor dest{};
    int32_t used = 0;
    if (int16_t err = destination(context, word, text, vars, &used, &dest, 1, 0)) return err;
    if (word[used].id != atom_endofline) {
        writeobj(&dest);
        return errorword(kErrExpectedEndOfLine, word + used, text);
    }
    dest.linestoadd = 0;
    dest.itemstoadd = 0;
    // The scan's delimiter adjustment: before the chunk when negative (the last one), after it else.
    if (dest.delcount < 0)
        dest.start = std::max<int32_t>(0, dest.start + dest.delcount);
    else
        dest.end += dest.delcount;
    fred empty{};
    if (int16_t err = charstonewfred("", 0, &empty)) {
        writeobj(&dest);
        return err;
    }
    return pututil(&dest, &empty, int16_t(atom_into));
}

// "item … of menu …" names a menu item, which the clear command deletes, not a chunk of a container.
bool menuitemref(const Atom* chunk) {
    if (chunk->id != atom_item) return false;
    for (const Atom* a = chunk + 1; a->id != atom_endofline; a++)
        if (a->id == atom_of) return a[1].id == atom_menu;
    return false;
}

// The calendar forms: alarms, calendars, events and tasks, which the calendar store deletes ("all" or
// "future" not followed by "events" is that form's error, not an object to clear).
bool calendarform(const Atom* word) {
    const int32_t w = word->id, next = word[1].id;
    return w == atom_alarm || (w == atom_the && next == atom_alarms) || w == atom_calendar ||
           w == atom_event || w == atom_all || w == atom_future || w == atom_task;
}

}  // namespace

int16_t comdelete(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    Atom* word = atom + 1;
    if (word->id == atom_file || word->id == atom_folder || word->id == atom_preference)
        return runform({atom_delete, int16_t(word->id)}, context, word, text, vars);
    if (calendarform(word)) return runform({atom_delete, atom_calendar}, context, word, text, vars);
    const Atom* chunk = ordinal(word->id) ? word + 1 : word;
    if (chunk->id != atom_endofline && chunkword(chunk->id) && !menuitemref(chunk))
        return deletechunk(context, word, text, vars);
    return comclear(context, word, text, vars);
}
