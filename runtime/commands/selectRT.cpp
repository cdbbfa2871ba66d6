// The select command (see selectRT.h).
#include "runtime/commands/selectRT.h"

#include "platform/toolbox/MessageWindow.h"
#include "runtime/interpreter/destRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/commands/spotlistRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kAnyKind = -1;
constexpr int16_t kSelected = 1;

// The window drawn again with the knobs of its selected spots: the redraw wipes them, and the select
// states were set without painting.
void redraw(WindRecord* w) {
    if (!w->window) return;
    drawseam().drawedit(w, nullptr);
    drawseam().paintknobs(w, nilhandle, 0);
}

// Sets the tool of the window (and of the current window's copy when it is that one).
void settool(WindRecord* w, int16_t tool) {
    w->thetool = tool;
    WindRecord& cw = mainglobals.appshell.currwind;
    if (cw.window == w->window) cw.thetool = tool;
    if (w->window && mainglobals.seams.window) mainglobals.seams.window->putwind(w->window, w);
}

void deselectall(const WindRecord& w) {
    if (validhandle(w.cardspots)) drawseam().hilitespot(w.cardspots, kHiliteDeselect, 0);
    if (validhandle(w.backspots)) drawseam().hilitespot(w.backspots, kHiliteDeselect, 0);
}

// Every spot of the list of the kind (kAnyKind: all) gets the selected state, hidden ones too.
void selectkind(Handle list, int16_t kind) {
    if (!validhandle(list)) return;
    const int32_t n = int32_t(GetHandleSize(list) / Size(sizeof(SpotRecord)));
    for (int32_t i = 0; i < n; i++) {
        uint8_t* s = HandlePtr(list) + size_t(i) * sizeof(SpotRecord);
        if (kind == kAnyKind || peek16(s, spotkindoff) == kind) poke16(s, spotselectoff, kSelected);
    }
}

int16_t kindof(int32_t id) {
    if (id == atom_buttons) return 1;
    if (id == atom_fields) return 2;
    if (id == atom_graphics) return 0;
    return id == atom_parts ? kAnyKind : int16_t(-2);
}

int16_t selectall(Atom* a, const uint8_t* text) {
    WindRecord& w = mainglobals.appshell.currwind;
    bool card = true, back = true;
    int16_t kind = kAnyKind;
    if (a->id == atom_card || a->id == atom_background) {
        card = a->id == atom_card;
        back = !card;
        a++;
        kind = kindof(a->id);
        if (kind == -2) return errorword(kErrBadParameter, a, text);
        a++;
    } else if (a->id != atom_endofline) {
        kind = kindof(a->id);
        if (kind == -2) return errorword(kErrExpectedEndOfLine, a, text);
        a++;
    }
    if (a->id != atom_endofline) return errorword(kErrExpectedEndOfLine, a, text);
    if (w.thetool == kToolBrowse) return 0;
    if (card) selectkind(w.cardspots, kind);
    if (back) selectkind(w.backspots, kind);
    redraw(&w);
    return 0;
}

int16_t selectspot(HierSlot* context, Atom* a, const uint8_t* text, Handle vars) {
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, a, text, vars, &used, &desc)) return err;
    int16_t err = 0;
    if (desc.kind != kObjectSpot)
        err = errorword(kErrBadParameter, a, text);
    else if (a[used].id != atom_endofline)
        err = errorword(kErrExpectedEndOfLine, a + used, text);
    else if (!desc.wind.window)
        err = kErrNoSuchWindow;
    if (err) {
        writeobj(&desc);
        return err;
    }
    WindRecord w = desc.wind;
    const Handle list = desc.spotlist;
    const int16_t index = desc.spotindex;
    const Size at = Size(index) * Size(sizeof(SpotRecord));
    const bool fits = validhandle(list) && index >= 0 && GetHandleSize(list) >= at + Size(sizeof(SpotRecord));
    const int16_t kind = fits ? peek16(HandlePtr(list) + at, spotkindoff) : int16_t(0);
    const bool visible = fits && (peek32(HandlePtr(list) + at, spotflagsoff) & 1);
    const bool showinvisible =
        validhandle(w.windata) &&
        (peek32(HandlePtr(w.windata), offsetof(WindObject, flags)) & windshowinvisibles);
    if (fits && (visible || showinvisible)) {
        deselectall(w);
        drawseam().selone(list, index);
        settool(&w, kind == 1 ? kToolButton : kind == 2 ? kToolField : kToolGraphic);
        redraw(&w);
    }
    writeobj(&desc);
    if (!fits) return kErrDamagedRecord;
    // The spot is what is selected now: painting, the text graphic and the field being edited are put
    // down.
    if (int16_t err = fieldseam().putdownmodes()) return err;
    return fieldseam().putdownfield();
}

// Where a text selection goes in its range.
enum TextMode : int16_t { kWholeRange = 0, kBeforeRange = 1, kAfterRange = 2 };

TextMode textmode(Atom** a) {
    if ((*a)->id == atom_before) return (*a)++, kBeforeRange;
    if ((*a)->id == atom_after) return (*a)++, kAfterRange;
    return kWholeRange;
}

// A field may take a text selection when it shows (or its window shows invisible spots) and keeps
// styled text (no list field).
bool selectable(const WindRecord& w, const uint8_t* spot) {
    const bool visible = (peek32(spot, spotflagsoff) & 1) != 0;
    const bool showinvisible =
        validhandle(w.windata) &&
        (peek32(HandlePtr(w.windata), offsetof(WindObject, flags)) & windshowinvisibles);
    return (visible || showinvisible) && !islist(spot);
}

// Puts the selection into the field of the descriptor (released here), opening it for editing first
// when it is not the open field: the whole text (`whole`) or [start, end), counted in the field's
// stored text when it was closed; before or after the range by the mode.
int16_t selectinfield(ObjectDescriptor* desc, bool whole, int32_t start, int32_t end, TextMode mode) {
    WindRecord w = desc->wind;
    const Handle list = desc->spotlist;
    const int16_t index = desc->spotindex;
    const Size at = Size(index) * Size(sizeof(SpotRecord));
    if (!validhandle(list) || index < 0 || GetHandleSize(list) < at + Size(sizeof(SpotRecord))) {
        writeobj(desc);
        return kErrDamagedRecord;
    }
    uint8_t spot[sizeof(SpotRecord)];
    std::memcpy(spot, HandlePtr(list) + at, sizeof spot);
    const WindowRef window = w.window;
    writeobj(desc);
    if (peek16(spot, spotkindoff) != spotfieldkind) return kErrNotAField;
    if (!selectable(w, spot)) return 0;
    if (!window) return kErrNoSuchWindow;
    if (w.thetool != kToolBrowse && w.thetool != kToolText) {
        deselectall(w);
        settool(&w, kToolBrowse);
        redraw(&w);
        if (int16_t err = fieldseam().putdownmodes()) return err;
    }
    AppShellState& shell = mainglobals.appshell;
    FieldSeam& fields = fieldseam();
    const bool open = shell.openfield == index && shell.openfieldlist == list && shell.openfieldtext != 0;
    if (!open) {
        const int16_t stamp = shell.changestamp;
        if (int16_t err = fields.putdownfield()) return err;
        if (shell.changestamp != stamp) return 0;
        if (int16_t err = fields.putupfield(window, list, index)) return err;
        if (shell.changestamp != stamp || shell.openfield < 0 || !shell.openfieldtext) return 0;
        if (!whole) {
            // The range counted from the start of the stored text, before its style table.
            const int32_t header = packedtextstart(peekhandle(spot, spotdataoff));
            start = std::max(start - header, int32_t(0));
            end = std::max(end - header, int32_t(0));
        }
    }
    TextEngineSeam& te = textengine();
    const WEReference we = WEReference(shell.openfieldtext);
    const int32_t n = te.WEGetTextLength(we);
    if (whole) start = 0, end = n;
    start = std::clamp(start, int32_t(0), n);
    end = std::clamp(end, start, n);
    if (mode == kAfterRange) start = end;
    if (mode == kBeforeRange) end = start;
    // The engine does not scroll to the new selection by itself: a chunk is scrolled into the middle of
    // the view below, and the whole text is selected where it stands.
    const bool autoscroll = te.WEFeatureFlag(weFAutoScroll, weBitTest, we) != 0;
    if (autoscroll) te.WEFeatureFlag(weFAutoScroll, weBitClear, we);
    te.WESetSelection(start, end, we);
    if (autoscroll) te.WEFeatureFlag(weFAutoScroll, weBitSet, we);
    te.WEUpdate(RgnHandle{}, we);
    // A chunk is scrolled into view; the whole text is selected where it stands.
    if (!whole) fieldseam().selview();
    EconomyFlush(windowseam().GetWindowPort(window), RgnHandle{});
    return 0;
}

// select [before | after] text of the message box: the caret after or before its line, else the whole
// line selected, and the box's line given the keyboard.
int16_t selectmessage(Atom* a, const uint8_t* text, TextMode mode) {
    if (a->id == atom_box || a->id == atom_wd) a++;
    if (a->id != atom_endofline) return errorword(kErrExpectedEndOfLine, a, text);
    AppShellState& shell = mainglobals.appshell;
    if (mode == kAfterRange) {
        SelectMessageWindowText(-1, -1);
        shell.msgboxselstart = shell.msgboxselend = -1;
    } else if (mode == kBeforeRange) {
        SelectMessageWindowText(0, 0);
        shell.msgboxselstart = shell.msgboxselend = 0;
    } else {
        SelectMessageWindowText(0, -1);
        shell.msgboxselstart = 0;
        shell.msgboxselend = -1;
    }
    shell.msgboxactive = 1;
    return 0;
}

// The text graphic being edited, when the descriptor names it: its whole text selected and redrawn.
bool selectgraphic(const ObjectDescriptor& desc) {
    const LiveObject& g = mainglobals.rendering.live.graphic;
    if (!g.text || g.index < 0 || desc.spotlist != g.list || desc.spotindex != g.index ||
        desc.wind.window != g.window)
        return false;
    TextEngineSeam& te = textengine();
    const WEReference we = WEReference(g.text);
    te.WESetSelection(0, te.WEGetTextLength(we), we);
    te.WEUpdate(RgnHandle{}, we);
    if (g.window) EconomyFlush(windowseam().GetWindowPort(g.window), RgnHandle{});
    return true;
}

// select [before | after] text of|in field, or of|in the message box.
int16_t selecttext(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, TextMode mode) {
    if (a[1].id != atom_of && a[1].id != atom_in) return errorword(kErrChunkNoOf, a + 1, text);
    Atom* ref = a + 2;
    if (ref->id == atom_the && (ref[1].id == atom_message || ref[1].id == atom_msg)) ref++;
    if (ref->id == atom_message || ref->id == atom_msg) return selectmessage(ref + 1, text, mode);
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanspot(context, ref, text, vars, &used, &desc)) return err;
    if (ref[used].id != atom_endofline) {
        writeobj(&desc);
        return errorword(kErrExpectedEndOfLine, ref + used, text);
    }
    if (selectgraphic(desc)) {
        writeobj(&desc);
        return 0;
    }
    return selectinfield(&desc, true, 0, 0, mode);
}

// select [before | after] a chunk of a field.
int16_t selectchunk(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, TextMode mode) {
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = destination(context, a, text, vars, &used, &desc, 0, 0)) return err;
    if (desc.destkind != destspot) {
        if (desc.destkind == destvariable) disposfred(&desc.cell);
        return errorword(kErrBadParameter, a, text);
    }
    if (a[used].id != atom_endofline) {
        writeobj(&desc);
        return errorword(kErrExpectedEndOfLine, a + used, text);
    }
    return selectinfield(&desc, false, desc.start, desc.end, mode);
}

}  // namespace

namespace {

// One form of select at the words after "select" (see comselect); `object` tells whether the words
// were taken as an object reference, the last form.
int16_t lowselect(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, bool* object) {
    *object = false;
    if (a->id == atom_empty) {
        if (a[1].id != atom_endofline) return errorword(kErrExpectedEndOfLine, a + 1, text);
        WindRecord& w = mainglobals.appshell.currwind;
        if (w.thetool != kToolBrowse) {
            deselectall(w);
            redraw(&w);
        }
        if (int16_t err = fieldseam().putdownmodes()) return err;
        return fieldseam().putdownfield();
    }
    if (a->id == atom_all) return selectall(a + 1, text);
    const TextMode mode = textmode(&a);
    if (a->id == atom_text) return selecttext(context, a, text, vars, mode);
    const Atom* chunk = (a->id >= atom_first && a->id <= atom_middle) ? a + 1 : a;
    if (mode != kWholeRange || chunk->id == atom_line || chunk->id == atom_item || chunk->id == atom_word ||
        chunk->id == atom_char)
        return selectchunk(context, a, text, vars, mode);
    *object = true;
    return selectspot(context, a, text, vars);
}

}  // namespace

// The words are one form of select; when they are no object but one operand, its value holds the words
// (select it, with it holding line 2 of field 1), which are lexed and selected in turn. Words that are
// neither keep the error of the form they began.
int16_t comselect(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    bool object = false;
    const int16_t first = lowselect(context, a, text, vars, &object);
    if (first <= 0 || !object) return first;
    const int32_t offset = mainglobals.interpreter.erroroffset;
    mainglobals.interpreter.erroroffset = -1;
    fred value{};
    int32_t used = 0;
    if (factor(context, a, text, vars, &used, &value)) {
        mainglobals.interpreter.erroroffset = offset;
        return first;
    }
    if (a[used].id != atom_endofline) {
        disposfred(&value);
        return errorword(kErrExpectedEndOfLine, a + used, text);
    }
    Handle list{}, lexed{};
    int16_t result = tokenizefred(&value, &list, &lexed);
    if (result == 0 && validhandle(list) && validhandle(lexed))
        result =
            lowselect(context, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(lexed), vars, &object);
    if (validhandle(list)) DebugDisposeHandle(list);
    if (validhandle(lexed)) DebugDisposeHandle(lexed);
    disposfred(&value);
    return result;
}
