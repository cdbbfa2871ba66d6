// go, save and revert (see goRT.h).
#include "runtime/commands/goRT.h"

#include "runtime/commands/recentRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/seams/WindowCommandSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstring>

namespace {

// A single word that names a card relative to the current one, as (kind, number); false for others.
bool relativeword(int32_t id, int16_t* how, int32_t* value) {
    // Read on each call because prev, next and this are all worked out from the card now showing.
    const int32_t current = mainglobals.appshell.currwind.cardnum;
    // Relies on the ordinal ids running without gaps from atom_first to atom_tenth: atom_first + 2
    // gives 2 + 1, so the third card is (hownumber, 3).
    if (id >= atom_first && id <= atom_tenth) {
        *how = hownumber, *value = id - atom_first + 1;
        return true;
    }
    struct Row {
        int32_t id;
        int16_t how;
        bool current;
    };
    // The flag marks rows whose value is the current card number. On card 4, next becomes
    // (hownext, 4) and this becomes (hownumber, 4), while last, mid and any carry 0 since their
    // kind alone picks the card.
    static constexpr Row kRows[] = {
        {atom_last, howlast, false},    {atom_mid, howmiddle, false}, {atom_any, howany, false},
        {atom_prev, howprevious, true}, {atom_next, hownext, true},   {atom_this, hownumber, true},
    };
    for (const Row& r : kRows) {
        if (r.id != id) continue;
        *how = r.how;
        *value = r.current ? current : 0;
        return true;
    }
    return false;
}

// Empties the result text but keeps its handle, so comgo can later write into the same one.
void clearresult() {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
}

}  // namespace

int16_t gotocard(CardForm* form) {
    return windowcommandseam().gotowindow(form);
}

// Fills form with the target that starts at atom, or returns an error. The cases run from
// narrowest to widest: one navigation word, a quoted name, an object reference, then an expression
// whose value is such a reference. The caller disposes form even after an error, since it may be
// partly filled.
int16_t scangoto(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, CardForm* form) {
    Atom* w = atom;
    Atom* n = atom + 1;
    // An optional card is skipped, so next and next card take the same path.
    if (!atomends(w) && n->id == atom_card) n++;
    if (!atomends(w) && atomends(n)) {
        if (w->id == atom_back || w->id == atom_recent) return backcard(context, vars, form);
        if (w->id == atom_forth) return forthcard(context, vars, form);
        int16_t how = 0;
        int32_t value = 0;
        if (relativeword(w->id, &how, &value)) {
            form->card.how = how, form->card.value = value;
            // Clears the other levels so that only the card part of the form is set.
            form->back.how = form->wind.how = form->proj.how = 0;
            DebugForgetHandle(&form->proj.name);
            return 0;
        }
    }
    // A relative or ordinal word that names no object with what follows is a whole target: the words
    // after it are left over, never a project's name.
    if (int16_t how = 0; !atomends(w) && !atomends(n)) {
        int32_t value = 0, skipped = 0;
        const uint16_t kind = whichobj(atom, &skipped);
        // The whichobj test lets through phrases where the word starts a real object reference;
        // those are handled by buildform below.
        if (relativeword(w->id, &how, &value) && (kind < kObjectCard || kind > kObjectProject))
            return errorword(kErrExpectedEndOfLine, n, text);
    }
    if (w->id == atom_strdata) {
        if (!atomends(w + 1)) return errorword(kErrExpectedEndOfLine, w + 1, text);
        // The atom's length counts both quote marks: a six-character atom, quotes included, leaves
        // 4 bytes, copied from offset + 1. A length under 2 gives an empty name instead of a
        // negative size.
        const int32_t length = w->length >= 2 ? w->length - 2 : 0;
        DebugForgetHandle(&form->proj.name);
        form->proj.name = DebugNewHandle(length);
        if (!form->proj.name) return kErrNoMemory;
        std::memcpy(HandlePtr(form->proj.name), text + w->offset + 1, size_t(length));
        form->card.how = form->back.how = form->wind.how = form->proj.how = 0;
        return 0;
    }
    // Words that name a card, background, window or project.
    auto words = [&]() -> int16_t {
        // buildform reports how many atoms it used, and any atom after those makes the whole
        // target an error.
        int32_t consumed = 0;
        if (int16_t err = buildform(context, atom, text, vars, &consumed, form, 1)) return err;
        return atomends(atom + consumed) ? int16_t(0)
                                         : errorword(kErrExpectedEndOfLine, atom + consumed, text);
    };
    int32_t skipped = 0;
    const uint16_t kind = whichobj(atom, &skipped);
    if (kind >= kObjectCard && kind <= kObjectProject) return words();
    // Otherwise a value that holds such a reference (a variable holding card 3 of window "Main").
    fred value{};
    int32_t used = 0;
    const int16_t err = factor(context, atom, text, vars, &used, &value);
    // A word that is no variable may still be part of a reference, so it goes to buildform instead
    // of failing here.
    if (err == kErrNoSuchVariable) return words();
    if (err) return err;
    if (!atomends(atom + used)) {
        disposfred(&value);
        return errorword(kErrExpectedEndOfLine, atom + used, text);
    }
    // The value is split into its own atoms, whose offsets refer to lexed and not to the command's
    // text, so both handles must live until buildform returns.
    Handle list{}, lexed{};
    int16_t result = tokenizefred(&value, &list, &lexed);
    if (result == 0 && validhandle(list)) {
        int32_t consumed = 0;
        result = buildform(context, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(lexed), vars,
                           &consumed, form, 1);
    }
    if (validhandle(list)) DebugDisposeHandle(list);
    if (validhandle(lexed)) DebugDisposeHandle(lexed);
    disposfred(&value);
    return result;
}

// Clears the old result first, so text left in it afterwards comes from this go. Parsing and
// moving share one exit, which disposes the form whether or not they succeed.
int16_t comgo(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    Atom* a = atom + 1;
    if (a->id == atom_to) a++;
    CardForm form{};
    int16_t err = scangoto(context, a, text, vars, &form);
    if (err == 0) err = gotocard(&form);
    disposeform(&form);
    // This code counts as success here, so the script sees no error and the result stays as it is.
    if (err == kErrMovedElsewhere) return 0;
    if (err == kErrFileNotFound) {
        // A project that cannot be found is a cancelled move: the result says so.
        return stringtohand(resultstr(kResultCancel), mainglobals.valuecore.resulttext) ? kErrNoMemory
                                                                                        : int16_t(0);
    }
    return err;
}

// With no word after it, save means savecard; all or project picks a wider form, and anything
// further is an error before the seam is called.
int16_t comsave(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    const Atom* a = atom + 1;
    int16_t form = savecard;
    if (a->id == atom_all)
        form = saveall, a++;
    else if (a->id == atom_project)
        form = saveproject, a++;
    if (!atomends(a)) return errorword(kErrExpectedEndOfLine, a, text);
    return windowcommandseam().save(form);
}

// Takes no arguments, so a stray word stops the command before anything is reverted.
int16_t comrevert(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    if (!atomends(atom + 1)) return errorword(kErrExpectedEndOfLine, atom + 1, text);
    return windowcommandseam().revert();
}
