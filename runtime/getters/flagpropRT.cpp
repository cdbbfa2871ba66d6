// The flag getter (see flagpropRT.h).
#include "runtime/getters/flagpropRT.h"

#include "platform/toolbox/MessageWindow.h"
#include "platform/toolbox/Windows.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/flagtableRT.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/propRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

namespace {

// The 32-bit flag field at `off` of a record handle; 0 for no record.
int32_t recordflags(Handle h, size_t off) {
    // A record must hold four whole bytes from off, so for off 8 the handle needs at least 12
    // bytes. A missing or short record answers 0, which callers cannot tell from a record with
    // every flag clear.
    if (!validhandle(h) || size_t(GetHandleSize(h)) < off + 4) return 0;
    return peek32(HandlePtr(h), off);
}

int16_t spotflag(const ObjectDescriptor* desc, int32_t id, int16_t* flag) {
    SpotBytes s;
    if (!readspot(desc, &s)) return kErrNotASpot;
    // This property has no row in the table, so it is answered before the lookup: true for a spot
    // whose record could be read.
    if (id == atom_usewarp) {
        *flag = 1;
        return 0;
    }
    const FlagBit* f = flagbit(kSpotFlags, id);
    if (!f) return kErrNoSuchProperty;
    // sharedHilite applies only to a button whose spot list is the window's background list. The
    // test compares the two list handles themselves, so a card button is refused although the
    // table has a row for the property.
    if (id == atom_sharedhilite && (s.kind() != spotbutton || desc->spotlist != desc->wind.backspots))
        return kErrNotBackgroundButton;
    // The row says whether its bit belongs to the flag word or to the second flag byte. The
    // comparison with inverted then turns the stored bit into the property: for sharedHilite a set
    // bit gives true != true, so false, and a clear bit gives true.
    const int32_t word = f->second ? s.b[spotflags2off] : s.flags();
    *flag = ((word & f->bit) != 0) != f->inverted;
    return 0;
}

int16_t windowflag(const ObjectDescriptor* desc, int32_t id, int16_t* flag) {
    const WindowRef w = desc->wind.window;
    // These three have no row in kWindowFlags and come from the open window, so they must be
    // handled before the lookup. With no open window each of them answers false.
    switch (id) {
    case atom_vis:
        *flag = w && IsWindowShown(w);
        return 0;
    case atom_modified:
        *flag = windowmodified(w);
        return 0;
    case atom_collapsed:
        *flag = w && IsWindowCollapsed(w);
        return 0;
    default:
        break;
    }
    const FlagBit* f = flagbit(kWindowFlags, id);
    if (!f) return kErrNoSuchProperty;
    // A missing window record reads as word 0 and gives no error: plain flags such as closeBox
    // then answer false, inverted ones such as shadow answer true.
    const int32_t word = recordflags(desc->wind.windata, offsetof(WindObject, flags));
    *flag = ((word & f->bit) != 0) != f->inverted;
    return 0;
}

int16_t menuflag(const ObjectDescriptor* desc, int32_t id, int16_t* flag) {
    const int32_t word = recordflags(desc->menuline.menudata, offsetof(MenuObject, flags));
    switch (id) {
    case atom_disabled:
        *flag = (word & menudisabled) != 0;
        return 0;
    case atom_cantremove:
        *flag = (word & menucantremove) != 0;
        return 0;
    case atom_vis:
        // Shown when the menu is one of the menu bar's own lines of a kind above 4.
        *flag = desc->flag == 1 && desc->menuline.kind > kMenuLinePopUp;
        return 0;
    default:
        return kErrBadParameter;
    }
}

int16_t itemflag(const ObjectDescriptor* desc, int32_t id, int16_t* flag) {
    const Handle items = desc->menuline.items;
    const size_t at = size_t(desc->index) * sizeof(MenuItemEntry);
    // The negative test stands before the size test, because a negative index makes the unsigned
    // offset meaningless. With two entries in the handle, indexes 0 and 1 pass and index 2 gives
    // kErrNoSuchMenuItem. A missing item is reported before an unknown property.
    if (!validhandle(items) || desc->index < 0 || at + sizeof(MenuItemEntry) > size_t(GetHandleSize(items)))
        return kErrNoSuchMenuItem;
    const int32_t word = peek32(HandlePtr(items) + at, offsetof(MenuItemEntry, flags));
    // No row of kItemFlags is inverted, so the bit is answered as stored. An inverted row added to
    // that table would need the comparison that spotflag and windowflag make.
    const FlagBit* f = flagbit(kItemFlags, id);
    if (!f) return kErrNoSuchProperty;
    *flag = (word & f->bit) != 0;
    return 0;
}

int16_t cardflag(const ObjectDescriptor* desc, int32_t id, int16_t* flag) {
    if (id != atom_cantdelete) return kErrBadParameter;
    *flag = (recordflags(desc->wind.cardata, offsetof(CardObject, flags)) & cardcantdelete) != 0;
    return 0;
}

int16_t backflag(const ObjectDescriptor* desc, int32_t id, int16_t* flag) {
    // As with menu items, the rows are read without regard to inverted. A background without its
    // record answers false for each of them.
    const FlagBit* f = flagbit(kBackFlags, id);
    if (!f) return kErrBadParameter;
    *flag = (recordflags(desc->wind.backdata, offsetof(BackObject, flags)) & f->bit) != 0;
    return 0;
}

int16_t projectflag(const ObjectDescriptor* desc, int32_t id, int16_t* flag) {
    // The path is needed for all three flags: cantModify is a field of the context itself, the two
    // index flags are bits of the head it holds.
    const ProjectContext* p = desc->wind.path;
    if (!p) return kErrBadParameter;
    switch (id) {
    case atom_cantmodify:
        *flag = p->cantmodify != 0;
        return 0;
    case atom_dontindexfields:
        *flag = (p->head.flags & kStarDontIndexFields) != 0;
        return 0;
    case atom_dontindexscripts:
        *flag = (p->head.flags & kStarDontIndexScripts) != 0;
        return 0;
    default:
        return kErrBadParameter;
    }
}

// *the visible of the menuBar*, *of msg [box]*, *of help [balloon]*, *of balloon*: the help balloons
// are never shown.
int16_t visibleform(const Atom* atom, int32_t* count, fred* value) {
    // The flag starts at 0 and only the menu bar and the message box can change it, so the balloon
    // forms fall through to false.
    int32_t which = 0;
    if (int16_t err = visiblephrase(atom, kErrBadParameter, &which, count)) return err;
    int16_t flag = 0;
    if (which == atom_menubar)
        flag = mainglobals.appshell.menubarvisible != 0;
    else if (which == atom_message)
        flag = MessageWindowVisible();
    return booltonewfred(flag, value);
}

}  // namespace

int16_t visiblephrase(const Atom* atom, int16_t other, int32_t* which, int32_t* count) {
    // n is the index of the next atom to read, here the one after the property word, which is not
    // checked. For "the visible of msg box" n starts at 2 on "of", moves to 3 for msg, passes box
    // at 4 and ends at 5, the count returned.
    int32_t n = atom->id == atom_the ? 2 : 1;
    if (atom[n].id != atom_of) return kErrChunkNoOf;
    n++;
    if (atom[n].id == atom_the) n++;
    const int32_t word = atom[n].id;
    switch (word) {
    case atom_menubar:
    case atom_balloon:
        n++;
        break;
    case atom_message:
        n++;
        if (atom[n].id == atom_wd || atom[n].id == atom_box) n++;
        break;
    case atom_help:
        n++;
        if (atom[n].id == atom_balloon) n++;
        break;
    default:
        // Neither *which nor *count has been written on this way out, so a caller may go on to try
        // another phrase from the same atom.
        return other;
    }
    *which = word == atom_help ? atom_balloon : word;
    *count = n;
    return 0;
}

namespace {

// *the disabled of filter n of graphic*: whether that filter of the graphic's list is switched off (59
// when it has no such filter).
int16_t filterform(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                   fred* value) {
    FilterChoice which;
    SpotBytes spot;
    int32_t reference = 0, n = 0;
    if (int16_t err = filterphrase(context, atom, script, vartable, kErrBadParameter, kErrNotAGraphic, &which,
                                   &spot, &reference, &n))
        return err;
    int16_t on = 0;
    // The hook tells whether the filter is on, while the property asks whether it is disabled,
    // hence the negation in the answer. The name is passed only when the phrase chose by name;
    // otherwise the pointer is null.
    if (int16_t err = mainglobals.hooks.getter.filterenabled(spot.b, which.number,
                                                             which.byname ? which.name : nullptr, &on))
        return err;
    *count = n;
    return booltonewfred(!on, value);
}

}  // namespace

bool isgrcont(const Atom* atom) {
    if (atom->id == atom_graphic) return true;
    // The second atom is looked at only after "card" or "background", so a lone "graphic" needs no
    // atom behind it.
    return (atom->id == atom_card || atom->id == atom_background) && atom[1].id == atom_graphic;
}

int16_t filterphrase(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t notfilter,
                     int16_t notspot, FilterChoice* which, SpotBytes* spot, int32_t* reference,
                     int32_t* count) {
    // In "the disabled of filter 2 of graphic 1" n goes from 2 on "of" to 4 on the filter's value.
    // If the expression uses one atom, the second "of" is at 5 and the reference at 6; a reference
    // of two atoms then gives *reference 6 and *count 8.
    int32_t n = atom->id == atom_the ? 2 : 1;
    if (atom[n].id != atom_of) return kErrChunkNoOf;
    n++;
    if (atom[n].id != atom_filter) return notfilter;
    n++;
    fred chosen{};
    int32_t used = 0;
    if (int16_t err = expression(context, atom + n, script, vartable, &used, &chosen)) return err;
    *which = FilterChoice{};
    // A failed conversion to a number is no error here: it means the value is a name. The value is
    // disposed on both ways out, before the later checks can return.
    if (fredtolong(&chosen, &which->number) != 0) {
        which->byname = true;
        if (int16_t err = fredtostring(&chosen, which->name)) {
            disposfred(&chosen);
            return err;
        }
    }
    disposfred(&chosen);
    n += used;
    if (atom[n].id != atom_of) return kErrChunkNoOf;
    n++;
    // The words are tested before anything is resolved, so a reference that does not begin as a
    // graphic costs no lookup. The record's kind is still tested further down.
    if (!isgrcont(atom + n)) return kErrNotAGraphic;
    ObjectDescriptor desc{};
    if (int16_t err = readobj(context, atom + n, script, vartable, &used, &desc)) return err;
    // The record must be read while the descriptor is held. writeobj then releases it before any
    // of the returns below, so none of them has to.
    const bool isspot = desc.kind == kObjectSpot && readspot(&desc, spot);
    writeobj(&desc);
    if (!isspot) return notspot;
    if (spot->kind() != spotgraphic) return kErrNotAGraphic;
    *reference = n;
    *count = n + used;
    return 0;
}

int16_t windowmodified(WindowRef window) {
    if (!window) return 0;
    int16_t mark = 0;
    // A property that cannot be read counts as unmodified, so no error reaches the caller. Any
    // nonzero mark is folded to 1.
    if (windowseam().GetWindowProperty(window, kWindowPropertyCreator, kWindowPropertyModified, sizeof mark,
                                       &mark) != 0)
        return 0;
    return mark != 0;
}

// The descriptor is only read here and stays the caller's to release. *flag is written only when
// the answer is 0.
int16_t objectflag(const ObjectDescriptor* desc, int32_t id, int16_t* flag) {
    switch (desc->kind) {
    case kObjectSpot:
        return spotflag(desc, id, flag);
    case kObjectWindow:
        return windowflag(desc, id, flag);
    case kObjectMenu:
        return menuflag(desc, id, flag);
    case kObjectMenuItem:
        return itemflag(desc, id, flag);
    case kObjectCard:
        return cardflag(desc, id, flag);
    case kObjectBackground:
        return backflag(desc, id, flag);
    case kObjectProject:
        return projectflag(desc, id, flag);
    default:
        return kErrBadParameter;
    }
}

int16_t propflags(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value) {
    const int32_t id = handlerword(atom)->id;
    ObjectDescriptor desc{};
    const int16_t err = getprologue(context, atom, script, vartable, count, &desc);
    if (!err) {
        int16_t flag = 0;
        const int16_t answer = objectflag(&desc, id, &flag);
        // The flag is already in a local, so the descriptor can be released before the value is
        // made, on success and failure alike. An error leaves value untouched.
        writeobj(&desc);
        return answer ? answer : booltonewfred(flag, value);
    }
    // The prologue found no object, but three properties also have phrases that name none. Those
    // readers start again from the first atom and their own error replaces the prologue's; for any
    // other property the prologue's error stands.
    switch (id) {
    case atom_cantmodify:
        return propcalendarphrase(context, atom, script, vartable, count, value);
    case atom_vis:
        return visibleform(atom, count, value);
    case atom_disabled:
        return filterform(context, atom, script, vartable, count, value);
    default:
        return err;
    }
}
