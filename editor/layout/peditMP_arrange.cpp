// The arrangement menu (see peditMP_arrange.h).
#include "editor/layout/peditMP_arrange.h"
#include "editor/layout/peditMP_spotutil.h"

#include "editor/shell/dialogMP_items.h"
#include "editor/core/hooksMP.h"
#include "editor/canvas/drawMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/messagesMP.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_select.h"
#include "editor/layout/peditMP_objects.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/menusMP.h"
#include "editor/store/dupMP.h"
#include "platform/toolbox/Windows.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/layouts.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pellamy::pedit {

namespace {

// Carries out the arrangement menu on a layer's object list, a handle of spot records in which
// later records lie in front. spotalt2 dispatches the items; reordering moves whole records within
// the list, and grouping moves the selected ones into a list owned by a new record. Scaling runs
// through a dialog whose hit routine checks the whole selection with scalecheck before scaleapply
// changes anything, and its choices stay in the layout state for the next time. An undo copy has
// to be saved before the list changes. spotalt2flags sets the menu's check marks and enabled items
// from the same selection.
constexpr int32_t kSpot = int32_t(sizeof(SpotRecord));
constexpr int32_t kLockedFlag = 0x1000;
constexpr int16_t kLayoutTexts = 1004, kEditorTexts = 1000;
constexpr int16_t kOnlyGraphics = 23, kTooLittleMemory = 59, kScaledTooFar = 60;
// The scale dialog: its items (OK, Cancel, the horizontal radios and custom box, the vertical ones),
// the radio first shown, and the texts of the preset percentages (list 1000: 26 to 31).
constexpr int16_t kScaleDialog = 1650;
constexpr int16_t kScaleOK = 1, kScaleCancel = 2, kFirstH = 3, kCustomH = 9, kBoxH = 10, kFirstV = 12,
                  kCustomV = 18, kBoxV = 19;
constexpr int16_t kFirstUseH = 5, kFirstUseV = 14;
constexpr int16_t kPresetTexts = 23;  // string 23 + item
constexpr size_t kCustomTextMax = 30;
// The factors of the radios from the first one on; the last is the custom box.
constexpr double kPresetFactors[] = {0.25, 0.5, 1.0, 2.0, 3.0, 4.0};
// What must remain free after a scaled bitmap's buffer was counted twice.
constexpr int32_t kScaleReserve = 64000;
// A scaled object whose bottom or right ends this close to the card's corner goes to the corner.
constexpr int16_t kCornerSnap = 3;
// The gray fill pattern of a new group.
constexpr uint8_t kGrayPattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

bool selected(Handle list, int32_t i) {
    return peek16(spotat(list, i), spotselectoff) != 0;
}
bool locked(Handle list, int32_t i) {
    return (peek32(spotat(list, i), spotflagsoff) & kLockedFlag) != 0;
}
Rect boundsof(Handle list, int32_t i) {
    Rect r;
    std::memcpy(&r, spotat(list, i) + spotboundsoff, sizeof r);
    return r;
}
// Swaps complete records, so the handles inside them change place without being copied or disposed
// of.
void swaprecords(Handle list, int32_t a, int32_t b) {
    uint8_t t[kSpot];
    std::memcpy(t, spotat(list, a), kSpot);
    std::memcpy(spotat(list, a), spotat(list, b), kSpot);
    std::memcpy(spotat(list, b), t, kSpot);
}

void invalselection(Handle list) {
    for (int32_t i = 0; i < listcount(list); i++)
        if (selected(list, i)) invalone(list, i);
}

// Moves the objects of the class into a new list (the caller's), keeping the others.
Handle takeout(Handle list, int16_t cls) {
    // When no handle can be made the list is left untouched. Otherwise the records are copied out
    // before they are removed, and the caller must hand the new list to putback or keep it in a
    // record.
    Handle out = myNewHandle(0);
    if (!out) return nilhandle;
    copyspot(list, out, cls);
    dumpspot(list, cls);
    return out;
}
// Appends the list's objects to the layer and disposes of it.
void putback(Handle list, Handle taken) {
    // A nil list is ignored, so a failed takeout followed by putback leaves the layer as it was.
    if (!HandleIsLive(taken)) return;
    copyspot(taken, list, kClassAll);
    dumpspot(taken, kClassAll);
    DisposeHandle(taken);
}

// Radio 5 counted from 3 is place 2, a factor of 1.0. Radio 9 is place 6, past the six presets, so
// the custom text counts: "150" gives 1.5. Text without a number gives 0, which scalecheck refuses
// for any object it would scale.
double factorof(int16_t radio, int16_t first, ConstStr255Param custom) {
    const int16_t at = int16_t(radio - first);
    if (at >= 0 && at < int16_t(std::size(kPresetFactors))) return kPresetFactors[at];
    const std::string text(reinterpret_cast<const char*>(custom + 1), custom[0]);
    return std::strtod(text.c_str(), nullptr) / 100.0;
}

struct ScaleRun {
    Handle list;
    int16_t hradio, vradio;
};

// Both columns have seven radios, 3 to 9 and 12 to 18, so the horizontal span serves for either.
// With none set, the first one is returned.
int16_t chosenradio(BrowserDialog* d, int16_t first) {
    for (int16_t i = first; i <= first + (kCustomH - kFirstH); i++)
        if (dialogitem(d, i).value) return i;
    return first;
}

// True ends the dialog and false keeps it open, as after a refused OK.
bool scalehit(BrowserDialog* d, int16_t item) {
    auto* run = static_cast<ScaleRun*>(d->context);
    EditorLayoutState& st = layoutstate();
    if (item == kScaleCancel) return true;
    if (item >= kFirstH && item < kCustomH) {
        Str255 text;
        editorstring(kEditorTexts, int16_t(kPresetTexts + item), text);
        setdialogtext(d, kBoxH, text);
        chooseradio(d, item, kFirstH, kCustomH);
        return false;
    }
    if (item >= kFirstV && item < kCustomV) {
        Str255 text;
        // The offset is shifted by the distance between the columns so that both use the same
        // texts: item 3 gives 26, and item 12 gives 23 - 9 + 12 = 26.
        editorstring(kEditorTexts, int16_t(kPresetTexts - (kFirstV - kFirstH) + item), text);
        setdialogtext(d, kBoxV, text);
        chooseradio(d, item, kFirstV, kCustomV);
        return false;
    }
    if (item == kCustomH || item == kBoxH) {
        chooseradio(d, kCustomH, kFirstH, kCustomH);
        return false;
    }
    if (item == kCustomV || item == kBoxV) {
        chooseradio(d, kCustomV, kFirstV, kCustomV);
        return false;
    }
    if (item != kScaleOK) return false;
    // The choices are remembered at once, so that a refused OK keeps them too.
    st.hrad = chosenradio(d, kFirstH);
    st.vrad = chosenradio(d, kFirstV);
    Str255 h, v;
    getdialogtext(d, kBoxH, h);
    getdialogtext(d, kBoxV, v);
    // The first byte of these strings is the length. An entry of 40 characters is cut to 30, and
    // 31 bytes are then copied, length byte included.
    h[0] = uint8_t(std::min<size_t>(h[0], kCustomTextMax));
    v[0] = uint8_t(std::min<size_t>(v[0], kCustomTextMax));
    std::memcpy(st.hstr, h, size_t(h[0]) + 1);
    std::memcpy(st.vstr, v, size_t(v[0]) + 1);
    const double sx = factorof(st.hrad, kFirstH, st.hstr), sy = factorof(st.vrad, kFirstV, st.vstr);
    // Every selected object is checked before the first one is scaled, so a refusal leaves the
    // list as it was.
    const int16_t refused = scalecheck(run->list, sx, sy, editorglobals.hooks.store.availmem());
    if (refused) {
        domessage(kLayoutTexts, refused, kStopAlert);
        return false;
    }
    scaleapply(run->list, sx, sy);
    return true;
}

void scaledialog(Handle list) {
    EditorLayoutState& st = layoutstate();
    BrowserDialog d;
    if (!loadbrowserdialog(kScaleDialog, &d)) return;
    // A remembered radio of 0 means that none was chosen yet; radios 5 and 14 then stand for a
    // factor of 1.0 in both directions.
    ScaleRun run{list, st.hrad ? st.hrad : kFirstUseH, st.vrad ? st.vrad : kFirstUseV};
    d.context = &run;
    d.hit = scalehit;
    chooseradio(&d, run.hradio, kFirstH, kCustomH);
    chooseradio(&d, run.vradio, kFirstV, kCustomV);
    if (st.vstr[0]) setdialogtext(&d, kBoxV, st.vstr);
    if (st.hstr[0]) setdialogtext(&d, kBoxH, st.hstr);
    runbrowserdialog(&d);
}

}  // namespace

// Takes the unselected objects out and appends them behind the selected ones: with B and D
// selected, A B C D becomes B D A C.
void spotback(Handle list) {
    Handle rest = takeout(list, kClassUnselected);
    invalselection(list);
    putback(list, rest);
}

void spotfront(Handle list) {
    Handle chosen = takeout(list, kClassSelected);
    putback(list, chosen);
    // Comes after putback, because the selected objects are not in the list while they are taken
    // out.
    invalselection(list);
}

// Each selected object changes place with the nearest unselected one before it. Going upwards
// keeps a run together: A B C with B and C selected becomes B A C, then B C A. Going downwards
// would first swap C with A and so reverse B and C.
void spotbackward(Handle list) {
    for (int32_t i = 0; i < listcount(list); i++) {
        if (!selected(list, i)) continue;
        for (int32_t j = i - 1; j >= 0; j--) {
            if (selected(list, j)) continue;
            swaprecords(list, i, j);
            break;
        }
    }
    invalselection(list);
}

// The mirror image of spotbackward, so it goes downwards: A B C with A and B selected becomes A C
// B, then C A B.
void spotforward(Handle list) {
    for (int32_t i = listcount(list) - 1; i >= 0; i--) {
        if (!selected(list, i)) continue;
        for (int32_t j = i + 1; j < listcount(list); j++) {
            if (selected(list, j)) continue;
            swaprecords(list, i, j);
            break;
        }
    }
    invalselection(list);
}

// Gives 1 only when the selection is refused for holding something other than graphics, which is
// found out before the undo copy is saved. Running out of memory gives 0 with the objects still in
// the layer.
int16_t groupselection(Handle list) {
    for (int32_t i = 0; i < listcount(list); i++)
        if (selected(list, i) && peek16(spotat(list, i), spotkindoff) != spotgraphic) {
            domessage(kLayoutTexts, kOnlyGraphics, kStopAlert);
            return 1;
        }
    spotdo(list);
    descriptspot(list);
    Handle members = takeout(list, kClassSelected);
    if (!members) return 0;
    uint8_t group[kSpot] = {};
    defaultspot(group);
    poke16(group, spottypeoff, spotgroup);
    poke16(group, spotkindoff, spotgraphic);
    poke32(group, spotidoff, nextspotid(list));
    Rect u;
    pellamy::calcbounds(members, &u, kClassAll);
    std::memcpy(group + spotboundsoff, &u, sizeof u);
    std::memcpy(group + spotfillpatoff, kGrayPattern, sizeof kGrayPattern);
    poke16(group, spotmodeoff, 0);
    // From here the group record owns the list of members, so it is not disposed of on success.
    pokehandle(group, spotdataoff, members);
    const int32_t at = GetHandleSize(list);
    SetHandleSize(list, at + kSpot);
    if (MemError() != noErr) {
        // The group exists only on the stack so far; giving the members back to the layer and
        // dropping their list undoes everything.
        putback(list, members);
        return 0;
    }
    // HandlePtr is asked for after SetHandleSize, which can move the block. Added at the end, the
    // group lies in front of the other objects.
    std::memcpy(HandlePtr(list) + at, group, kSpot);
    invalone(list, listcount(list) - 1);
    return 0;
}

// Members are gathered in a separate list and appended after the loop. Appended at once, they
// would be reached by the loop as well, and a selected group among them would be opened too.
void ungroupselection(Handle list) {
    spotdo(list);
    Handle collected = myNewHandle(0);
    if (!collected) return;
    for (int32_t i = 0; i < listcount(list);) {
        if (!selected(list, i) || peek16(spotat(list, i), spottypeoff) != spotgroup) {
            i++;
            continue;
        }
        invalone(list, i);
        const Handle members = peekhandle(spotat(list, i), spotdataoff);
        if (HandleIsLive(members)) copyspot(members, collected, kClassAll);
        // The group goes with everything it owns: its members, name, script and user properties.
        squashutil(list, i);
    }
    const int32_t first = listcount(list);
    copyspot(collected, list, kClassAll);
    dumpspot(collected, kClassAll);
    DisposeHandle(collected);
    // Ids are given out by looking at the layer's list alone, so a member's old id may have gone
    // to another object while it was in the group.
    for (int32_t i = first; i < listcount(list); i++) poke32(spotat(list, i), spotidoff, nextspotid(list));
    invalselection(list);
}

void spotlock(Handle list, bool on) {
    for (int32_t i = 0; i < listcount(list); i++) {
        if (!selected(list, i)) continue;
        uint8_t* s = spotat(list, i);
        const int32_t f = peek32(s, spotflagsoff);
        // Only the lock bit changes: unlocking 0x1003 leaves 0x0003.
        poke32(s, spotflagsoff, on ? (f | kLockedFlag) : (f & ~kLockedFlag));
        invalone(list, i);
    }
}

// Gives 0 or the number of the message to show. Edges are worked out as doubles so that overflow
// is seen before they become 16-bit: left 20000, width 8000 and factor 2 give 36000, above 32767.
// Factors that leave no width or height are refused as well.
int16_t scalecheck(Handle list, double sx, double sy, int32_t available) {
    int64_t room = available;
    for (int32_t i = 0; i < listcount(list); i++) {
        if (!selected(list, i) || locked(list, i)) continue;
        const Rect r = boundsof(list, i);
        const double right = std::trunc(r.left + (r.right - r.left) * sx);
        const double bottom = std::trunc(r.top + (r.bottom - r.top) * sy);
        if (right > 32767 || right <= r.left || bottom > 32767 || bottom <= r.top) return kScaledTooFar;
        if (peek16(spotat(list, i), spottypeoff) != spotbitmap) continue;
        const Rect scaled{r.top, r.left, int16_t(bottom), int16_t(right)};
        int32_t bytes = 0;
        int16_t rowbytes = 0;
        calcsizewidth(&scaled, &bytes, &rowbytes, int16_t(peek16(spotat(list, i), spotcolorbitsoff) ? 8 : 1));
        // With 200000 bytes available, a bitmap of 60000 leaves 80000 after being counted twice
        // and passes; 140000 then remain, and a second one would leave 20000, below the reserve.
        if (room - 2 * int64_t(bytes) < kScaleReserve) return kTooLittleMemory;
        room -= bytes;
    }
    return 0;
}

// Expects factors that scalecheck accepted, since the edges are cast to 16 bits without another
// test. Locked objects are skipped here as they are there.
void scaleapply(Handle list, double sx, double sy) {
    for (int32_t i = 0; i < listcount(list); i++) {
        if (!selected(list, i) || locked(list, i)) continue;
        const Rect old = boundsof(list, i);
        Rect r{old.top, old.left, int16_t(std::trunc(old.top + (old.bottom - old.top) * sy)),
               int16_t(std::trunc(old.left + (old.right - old.left) * sx))};
        // An object from -50 to -40 scaled by 0.5 would end at -45, so it is moved to start at 0.
        // One edge is enough to move it in both directions.
        if (r.bottom <= kCornerSnap || r.right <= kCornerSnap)
            OffsetRect(&r, int16_t(-r.left), int16_t(-r.top));
        // Invalidated before and after mapspot, so that both the old place and the new one are
        // redrawn.
        invalone(list, i);
        mapspot(list, i, r, 1);
        invalone(list, i);
    }
}

void spotalt2(Handle list, int16_t item) {
    if (!HandleIsLive(list)) return;
    switch (item) {
    case kArrangeToBack:
        spotdo(list);
        spotback(list);
        break;
    case kArrangeToFront:
        spotdo(list);
        spotfront(list);
        break;
    case kArrangeBackward:
        spotdo(list);
        spotbackward(list);
        break;
    case kArrangeForward:
        spotdo(list);
        spotforward(list);
        break;
    case kArrangeAlign:
        // The align dialog is the paint library's; it saves the undo copy itself.
        editorglobals.hooks.paint.alignobj(list);
        break;
    case kArrangeScale:
        // The undo copy is saved before the dialog opens because the scaling happens inside it,
        // when scalehit accepts OK.
        spotdo(list);
        scaledialog(list);
        break;
    case kArrangeGroup:
        // Grouping and ungrouping save their undo copies themselves.
        groupselection(list);
        break;
    case kArrangeUngroup:
        ungroupselection(list);
        break;
    case kArrangeLock:
    case kArrangeUnlock:
        spotdo(list);
        spotlock(list, item == kArrangeLock);
        break;
    default:
        break;
    }
}

// A mixed selection, with locked and unlocked objects, gets neither check mark.
void spotalt2flags(Handle list, MenuRef menu) {
    CheckMenuItem(menu, kArrangeLock, false);
    CheckMenuItem(menu, kArrangeUnlock, false);
    int32_t lockedcount = 0, unlockedcount = 0;
    bool group = false;
    for (int32_t i = 0; i < listcount(list); i++) {
        if (!selected(list, i)) continue;
        (locked(list, i) ? lockedcount : unlockedcount)++;
        if (peek16(spotat(list, i), spottypeoff) == spotgroup) group = true;
    }
    if (lockedcount && !unlockedcount) CheckMenuItem(menu, kArrangeLock, true);
    if (unlockedcount && !lockedcount) CheckMenuItem(menu, kArrangeUnlock, true);
    uint32_t flags = 1;
    // During an in-place edit only bit 0 is passed on, so no arrangement item is enabled.
    if (openbmap().index >= 0 || openfield().index >= 0 || opengraph().index >= 0) {
        applymenuflags(menu, flags);
        return;
    }
    const int32_t chosen = lockedcount + unlockedcount;
    // Bit n stands for item n, as the shift for Ungroup shows: 0x615E is items 1 to 4, 6, 8, 13
    // and 14, and 0x480, for two objects or more, is items 7 and 10.
    if (chosen >= 1) flags |= 0x615E;
    if (chosen >= 2) flags |= 0x480;
    if (group) flags |= 1u << kArrangeUngroup;
    applymenuflags(menu, flags);
}

}  // namespace pellamy::pedit
