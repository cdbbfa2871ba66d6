// The show and hide commands (see showRT.h).
#include "runtime/commands/showRT.h"

#include "runtime/commands/goRT.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/cardform.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"

namespace {

constexpr int32_t kVisibleBit = 0x1;

// Sets or clears the visible bit of the spot the words name, marks its owner changed and redraws the
// card window when the spot is on the one it shows.
int16_t showhidespot(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, bool visible) {
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom, text, vars, &used, &desc)) return err;
    if (desc.kind != kObjectSpot) {
        writeobj(&desc);
        // Windows are shown and hidden by the shell, not yet here.
        if (desc.kind == kObjectWindow) return notbuiltyet(kPendingCommand, atom - 1, text);
        return errorword(kErrBadParameter, atom, text);
    }
    if (atom[used].id == atom_at) {
        writeobj(&desc);
        return notbuiltyet(kPendingCommand, atom - 1, text);
    }
    if (atom[used].id != atom_endofline) {
        writeobj(&desc);
        return errorword(kErrExpectedEndOfLine, atom + used, text);
    }
    const Size at = Size(desc.spotindex) * Size(sizeof(SpotRecord));
    if (!validhandle(desc.spotlist) || desc.spotindex < 0 ||
        GetHandleSize(desc.spotlist) < at + Size(sizeof(SpotRecord))) {
        writeobj(&desc);
        return kErrDamagedRecord;
    }
    uint8_t* spot = HandlePtr(desc.spotlist) + at;
    const int32_t flags = peek32(spot, spotflagsoff);
    const int32_t now = visible ? (flags | kVisibleBit) : (flags & ~kVisibleBit);
    if (now != flags) {
        poke32(spot, spotflagsoff, now);
        checkerr(changevir(desc.wind.path, desc.spotowner), "showRT", "showhidespot", __LINE__);
    }
    const WindowRef window = desc.wind.window;
    WindRecord wind = desc.wind;
    writeobj(&desc);
    if (now != flags && window && mainglobals.seams.draw) mainglobals.seams.draw->drawedit(&wind, nullptr);
    return 0;
}

// show [count | all] cards: with messages locked, the next card count times ("cards" alone: once
// round the window).
int16_t showcards(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    int32_t count = 0;
    if (atom->id == atom_cards) {
        count = windcardcount(mainglobals.appshell.currwind.windata);
    } else if (atom->id == atom_all && atom[1].id == atom_cards) {
        count = windcardcount(mainglobals.appshell.currwind.windata);
    } else {
        fred v{};
        int32_t used = 0;
        if (int16_t err = expression(context, atom, text, vars, &used, &v)) return err;
        const int16_t err = fredtolong(&v, &count);
        disposfred(&v);
        if (err) return err;
        if (atom[used].id != atom_cards) return errorword(kErrBadParameter, atom + used, text);
    }
    const uint8_t locked = mainglobals.interpreter.lockmessages;
    mainglobals.interpreter.lockmessages = 1;
    const int16_t err = showutil(count);
    mainglobals.interpreter.lockmessages = locked;
    return err == kErrMovedElsewhere ? int16_t(0) : err;
}

bool lastiscards(const Atom* atom) {
    const Atom* last = nullptr;
    for (const Atom* a = atom; a->id != atom_endofline; a++) last = a;
    return last && last->id == atom_cards;
}

// The forms of show and hide not built here.
bool pendingform(int32_t id) {
    return id == atom_menubar || id == atom_groups || id == atom_controllers || id == atom_movie ||
           id == atom_message || id == atom_msg || id == atom_extension || id == atom_about ||
           id == atom_the || id == atom_selected;
}

}  // namespace

int16_t showutil(int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        CardForm form{};
        form.card.how = hownext;
        form.card.value = mainglobals.appshell.currwind.cardnum;
        const int16_t err = gotocard(&form);
        disposeform(&form);
        if (err) return err;
    }
    return 0;
}

int16_t comshow(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    Atom* w = atom + 1;
    if (pendingform(w->id) || w->id == atom_help || w->id == atom_balloon)
        return notbuiltyet(kPendingCommand, atom, text);
    if (lastiscards(w)) return showcards(context, w, text, vars);
    return showhidespot(context, w, text, vars, true);
}

int16_t comhide(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* w = atom + 1;
    if (w->id == atom_help || w->id == atom_balloon) return errorword(kErrExpectedEndOfLine, w, text);
    if (pendingform(w->id)) return notbuiltyet(kPendingCommand, atom, text);
    return showhidespot(context, w, text, vars, false);
}
