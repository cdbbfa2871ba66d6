// Where each true/false property ("flag") of a spot and of a card window is stored: the bit of the spot
// record's flag word or second flag byte, or of the window record's flag long, and whether the bit is
// inverted (set when the property is false). The flag getter reads these bits and the flag setters write
// them, so a flag is read back from the bit it was written to.
#pragma once
#include "runtime/types/atomids.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <span>

struct FlagBit {
    int32_t atom;
    int32_t bit;
    bool inverted;
    bool second;  // spots: the bit is one of the second flag byte's
};

// The spot flags in the 32-bit flag word (and showRuler and cantModify in the second byte). sharedHilite
// is stored inverted: its bit set means each card keeps its own hilite.
inline constexpr FlagBit kSpotFlags[] = {
    {atom_vis, spotflagvisible, false, false},
    {atom_showname, spotflagshowname, false, false},
    {atom_autohilite, spotflagautohilite, false, false},
    {atom_locktext, spotflaglocktext, false, false},
    {atom_showlines, spotflagshowlines, false, false},
    {atom_widemargins, spotflagwidemargins, false, false},
    {atom_highlight, spotflaghilite, false, false},
    {atom_disabled, spotflagdisabled, false, false},
    {atom_autotab, spotflagautotab, false, false},
    {atom_default, spotflagdefault, false, false},
    {atom_autowidth, spotflagautowidth, false, false},
    {atom_dontwrap, 0x800, false, false},
    {atom_locked, spotflaglocked, false, false},
    {atom_dontsearch, spotflagdontsearch, false, false},
    {atom_poparrow, spotflagpoparrow, false, false},
    {atom_allowdrag, spotflagallowdrag, false, false},
    {atom_allowdrop, spotflagallowdrop, false, false},
    {atom_mixedvalue, spotflagmixedvalue, false, false},
    {atom_allowtabs, spotflagallowtabs, false, false},
    {atom_sharedhilite, spotflagpercardhilite, true, false},
    {atom_autobackground, spotflagautobackground, false, false},
    {atom_showframe, spotflagshowframe, false, false},
    {atom_allowobjects, spotflagallowobjects, false, false},
    {atom_autodim, spotflagautodim, false, false},
    {atom_focushilite, spotflagfocushilite, false, false},
    {atom_multicolumn, 0x40000000, false, false},
    {atom_showruler, 0x02, false, true},
    {atom_cantmodify, 0x04, false, true},
};

// The window flags of the window record's flag long. The shadow is set by the spot property setter,
// lockRecent by the window property setter; the others by the flag setter.
inline constexpr FlagBit kWindowFlags[] = {
    {atom_closebox, windclosebox, false, false},
    {atom_zoombox, windzoombox, false, false},
    {atom_resizable, windresizable, false, false},
    {atom_draggable, winddraggable, false, false},
    {atom_autocenter, windautocentre, false, false},
    {atom_showinvisibles, windshowinvisibles, false, false},
    {atom_inwindowmenu, windnotinwindowmenu, true, false},
    {atom_collapsible, windnocollapsebox, true, false},
    {atom_antialias, windantialiased, false, false},
    {atom_shadows, windshadows, false, false},
    {atom_liveresize, windliveresize, false, false},
    {atom_dolimitwd, windlimittoscreen, false, false},
    {atom_shadow, windnoshadow, true, false},
    {atom_localopacity, windnolocalopacity, true, false},
    {atom_lockrecent, windlockrecent, false, false},
    {atom_dontidlecontrols, winddontidlecontrols, false, false},
    {atom_liveresizemsg, windliveresizemessages, false, false},
    {atom_livedragmsg, windlivedragmessages, false, false},
    {atom_autodim, windnoautodim, true, false},
};

// The flags of a menu item's flag long and of a background record's flag long.
inline constexpr FlagBit kItemFlags[] = {
    {atom_disabled, itemdisabled, false, false},
    {atom_divideline, itemdivideline, false, false},
    {atom_checkmark, itemcheckmark, false, false},
};
inline constexpr FlagBit kBackFlags[] = {
    {atom_cantdelete, backcantdelete, false, false},
    {atom_autoresize, backautoresize, false, false},
    {atom_autobackgroundsize, backautosize, false, false},
};

// The row of the atom in the table, or nullptr.
inline const FlagBit* flagbit(std::span<const FlagBit> table, int32_t atom) {
    for (const FlagBit& f : table)
        if (f.atom == atom) return &f;
    return nullptr;
}
