// The window property setters (see setwindRT.h).
#include "runtime/setters/setwindRT.h"

#include "runtime/setters/setpictRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/flagtableRT.h"
#include "runtime/getters/geompropRT.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/windpropRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/setters/setresRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Opacity is a percentage in scripts but is kept as its complement: the setters store kFullOpacity
// minus the value, so an opacity of 30 is kept as a transparency of 70.
constexpr int32_t kFullOpacity = 100;
constexpr int32_t kMaxHiliteColor = 256;
constexpr int16_t kCancelled = -998;  // a toolChange handler's answer that keeps the old tool

// Writes the float's four bytes with the highest first. The shifts work on the value, so the
// stored bytes are the same on a machine of either byte order: 1.0f becomes 3F 80 00 00.
void putbig(uint8_t* p, float f) {
    uint32_t bits = std::bit_cast<uint32_t>(f);
    const uint8_t b[4] = {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)};
    std::memcpy(p, b, 4);
}

// The result may be no valid handle when the record has no alternate data yet, so storefloats
// tests it before use.
Handle windowalt(Handle windata) {
    return peekhandle(HandlePtr(windata), offsetof(WindObject, altdata));
}

// Stores the floats as the window record's alternate data of the kind, making the list when it has none.
int16_t storefloats(Handle windata, int32_t kind, const float* values, int n) {
    Handle list = windowalt(windata);
    if (!validhandle(list)) {
        list = DebugNewHandle(0);
        if (!HandleIsLive(list)) return kErrNoMemory;
        // The record's pointer is fetched after the allocation, which may move blocks. The new
        // list belongs to the record from here on, even if a later step runs out of memory.
        pokehandle(HandlePtr(windata), offsetof(WindObject, altdata), list);
    }
    Handle block = DebugNewHandle(Size(4 * n));
    if (!HandleIsLive(block)) return kErrNoMemory;
    // Each float takes 4 bytes, so a shadow offset makes an 8-byte block with h at byte 0 and v at
    // byte 4.
    for (int i = 0; i < n; i++) putbig(HandlePtr(block) + 4 * i, values[i]);
    // The block is disposed here only when the list did not take it; after a success it must be
    // left alone.
    if (setaltdata(list, block, kind) != 0) {
        DebugDisposeHandle(block);
        return kErrNoMemory;
    }
    return 0;
}

// One number at the atoms as a double; *used the atoms read.
int16_t readnumber(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* used,
                   double* out) {
    fred v{};
    int16_t err = expression(context, atom, script, vartable, used, &v);
    if (!err) err = fredtodouble(&v, out);
    // The cell is disposed after a failed evaluation or conversion too, so callers have nothing to
    // release.
    disposfred(&v);
    return err;
}

// Two numbers and a comma between them, ending the statement.
int16_t readpairat(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, double* h,
                   double* v) {
    int32_t used = 0;
    if (int16_t err = readnumber(context, atom, script, vartable, &used, h)) return err;
    // `used` is the index of the atom after the first number. For "3, 4", with one atom a number,
    // the comma is atom 1, the second number starts at atom 2 and the end of the statement must be
    // atom 3.
    if (atom[used].id != atom_comma) return kErrNoComma;
    int32_t more = 0;
    if (int16_t err = readnumber(context, atom + used + 1, script, vartable, &more, v)) return err;
    if (!endatom(atom[used + 1 + more].id)) return kErrExpectedEndOfLine;
    return 0;
}

// A pair of numbers written in the statement, or the text of one value that holds them (the pair as
// the getter gives it).
int16_t readpair(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, double* h,
                 double* v) {
    fred cell{};
    int32_t used = 0;
    // A trial reading of one factor decides between the two forms: only a lone value that is not a
    // number can be text holding a pair.
    if (int16_t err = factor(context, atom, script, vartable, &used, &cell)) return err;
    // The atoms are read again from the start, so either half may be a longer expression than the
    // factor just tried. A lone number also goes this way and fails with kErrNoComma.
    if (!endatom(atom[used].id) || cell.type == kFredInteger || cell.type == kFredFraction) {
        disposfred(&cell);
        return readpairat(context, atom, script, vartable, h, v);
    }
    Handle list{}, words{};
    // The text is split into atoms and words of its own, which then stand in for the statement's
    // atoms and script in the same pair reader.
    int16_t err = tokenizefred(&cell, &list, &words);
    disposfred(&cell);
    if (!err)
        err = HandleIsLive(list) && HandleIsLive(words)
                  ? readpairat(context, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(words), vartable,
                               h, v)
                  : kErrNoMemory;
    // Both handles belong to this function and are released on success and on error, each tested
    // separately since either may not have been made.
    if (HandleIsLive(words)) DisposeHandle(words);
    if (HandleIsLive(list)) DisposeHandle(list);
    return err;
}

// The value after "to": one expression and the end of the statement.
int16_t readvalue(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, fred* value) {
    int32_t used = 0;
    if (int16_t err = expression(context, atom, script, vartable, &used, value)) return err;
    // Anything left after the expression is an error, and the value is disposed here. After a
    // return of 0 the caller owns the value and must dispose it.
    if (!endatom(atom[used].id)) {
        disposfred(value);
        return kErrExpectedEndOfLine;
    }
    return 0;
}

// Passing readvalue as the reader means the number must also end the statement; readbool works the
// same way.
int16_t readlong(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* n) {
    return readconverted(readvalue, context, atom, script, vartable, n, fredtolong);
}

int16_t readbool(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t* flag) {
    return readconverted(readvalue, context, atom, script, vartable, flag, fredtobool);
}

void windword(Handle windata, size_t off, int16_t value) {
    poke16(HandlePtr(windata), off, value);
}

// *the opacity of [the] backDrop to n*, the phrase read up to "to" (`n` atoms, backdropphrase).
int16_t backdropopacity(HierSlot* context, Atom* atom, int32_t n, const uint8_t* script, Handle vartable) {
    if (atom[n].id != atom_to) return kErrChunkBadIndex;
    int32_t value = 0;
    if (int16_t err = readlong(context, atom + n + 1, script, vartable, &value)) return err;
    // Out-of-range values are brought to the nearest limit and not refused: 150 becomes 100 and -5
    // becomes 0.
    value = std::clamp<int32_t>(value, 0, kFullOpacity);
    // The setting is kept even when there is no backdrop window; the alpha below is applied only
    // to a valid one. An opacity of 30 stores 70 and sets an alpha of 0.3.
    mainglobals.appshell.backdroptransparency = int16_t(kFullOpacity - value);
    const WindowRef backdrop = WindowRef(mainglobals.appshell.backDrop);
    if (backdrop && IsValidWindowRef(backdrop)) SetWindowAlpha(backdrop, float(value) / 100.0f);
    return 0;
}

// Whether the phrase is *[the] PROPERTY of [the] backDrop*: then *count is the atoms up to its end.
bool backdropphrase(const Atom* atom, int32_t* count) {
    // `n` is where "of" must stand, after the property name and an optional "the". In "the opacity
    // of the backDrop to 50" it is 2, backDrop is atom 4 and the count is 5, the index of "to".
    // The property's own atom is not checked, so the caller must have done that.
    int32_t n = atom->id == atom_the ? 2 : 1;
    if (atom[n].id != atom_of) return false;
    n++;
    if (atom[n].id == atom_the) n++;
    if (atom[n].id != atom_backdrop) return false;
    *count = n + 1;
    return true;
}

// The record of the window being set after the change: the table's when the window is open.
void putworking(const WindRecord& working) {
    if (working.window) windowseam().putwind(working.window, &working);
    const WindRecord* current = windowseam().currentwindowrecord();
    // The current window is held in a separate record, which must follow the table. The test for a
    // null window keeps two records without a window from matching.
    if (current && working.window && current->window == working.window) {
        // Only the three fields the setters change are carried over; the rest of the current
        // record stays as it is.
        WindRecord copy = *current, saved{};
        copy.theback = working.theback;
        copy.thetool = working.thetool;
        copy.hilitecolor = working.hilitecolor;
        windowseam().swapcurrentwindow(&copy, &saved);
    }
}

// The end of editBackground and tool: the record written back, the selection dropped when the browse
// tool is left, the window redrawn and the open edits ended.
int16_t toolend(WindRecord working, int16_t oldtool) {
    // The record is written back before anything is redrawn, so that code reading the table while
    // drawing finds the new tool and background state.
    putworking(working);
    if (oldtool == kToolBrowse && working.thetool != kToolBrowse) {
        drawseam().hilitespot(working.cardspots, 1, 0);
        drawseam().hilitespot(working.backspots, 1, 0);
    }
    drawseam().drawedit(&working, nullptr);
    // The result of ending the open edits becomes the result of the whole statement.
    return fieldseam().putdownfield();
}

int16_t sendtocurrent(const char* message, int16_t mode) {
    const WindRecord* current = windowseam().currentwindowrecord();
    // Without a current window there is nobody to ask, and the 0 lets the caller go on with the
    // change.
    if (!current || !current->window) return 0;
    Str255 text{};
    // A Str255 holds its length in the first byte and at most 255 characters after it, so a longer
    // message is cut. "editBackgroundChange true" gives a length of 25.
    text[0] = uint8_t(std::min<size_t>(std::strlen(message), 255));
    std::memcpy(text + 1, message, text[0]);
    return messageboxseam().cardsend(text, mode, current->window);
}

// The property of the window whose working record is `working` (the window named, or the current one),
// its value starting at `value`.
int16_t windowproperty(HierSlot* context, Atom* value, const uint8_t* script, Handle vartable, int16_t prop,
                       WindRecord working, ObjectDescriptor* desc) {
    const Handle data = working.windata;
    // The code below reads and writes at fixed offsets of WindObject, so a shorter block is
    // refused before any property is looked at.
    if (!validhandle(data) || GetHandleSize(data) < Size(sizeof(WindObject))) return kErrNoSuchWindow;
    // The properties in the first switch are kept in the record and can be set on a closed window;
    // for those, `open` only decides whether the screen is updated as well.
    const bool open = working.window != 0;
    switch (prop) {
    case atom_lockrecent: {
        int16_t flag = 0;
        if (int16_t err = readbool(context, value, script, vartable, &flag)) return err;
        // This is the one case that uses `desc`: windflags takes the record from it and leaves
        // marking the record changed to this function.
        windflags(desc, atom_lockrecent, flag);
        markrecord(working.path, working.windid, "setwind", __LINE__);
        return 0;
    }
    case atom_opacity: {
        int32_t n = 0;
        if (int16_t err = readlong(context, value, script, vartable, &n)) return err;
        n = std::clamp<int32_t>(n, 0, kFullOpacity);
        // The record is changed only after the value has been read without error, so a bad
        // statement leaves it untouched and unmarked.
        windword(data, offsetof(WindObject, transparency), int16_t(kFullOpacity - n));
        if (open) {
            putworking(working);
            SetWindowAlpha(working.window, float(n) / 100.0f);
        }
        markrecord(working.path, working.windid, "setwind", __LINE__);
        return 0;
    }
    case atom_shadowblur: {
        fred v{};
        if (int16_t err = readvalue(context, value, script, vartable, &v)) return err;
        double blur = 0;
        const int16_t err = fredtodouble(&v, &blur);
        disposfred(&v);
        if (err) return err;
        // The comparison is made in float, the precision that is stored. 0.1 as a double differs
        // from 0.1 as a float and would look like a change each time. An equal value returns
        // without marking the record or redrawing.
        if (float(blur) == windowblur(data)) return 0;
        const float f = float(blur);
        if (int16_t e = storefloats(data, altshadowblur, &f, 1)) return e;
        markrecord(working.path, working.windid, "setwind", __LINE__);
        if (open) drawseam().drawedit(&working, nullptr);
        return 0;
    }
    case atom_shadowoffset: {
        double h = 0, v = 0;
        if (int16_t err = readpair(context, value, script, vartable, &h, &v)) return err;
        float oh = 0, ov = 0;
        windowoffset(data, &oh, &ov);
        // Both halves must match for the change to be skipped; otherwise the pair is stored as a
        // whole.
        if (float(h) == oh && float(v) == ov) return 0;
        const float f[2] = {float(h), float(v)};
        if (int16_t e = storefloats(data, altshadowoffset, f, 2)) return e;
        markrecord(working.path, working.windid, "setwind", __LINE__);
        if (open) drawseam().drawedit(&working, nullptr);
        return 0;
    }
    case atom_themebackground: {
        fred v{};
        if (int16_t err = readvalue(context, value, script, vartable, &v)) return err;
        int32_t n = 0;
        int16_t word = 0;
        // A value that converts to a number is taken as one; anything else is looked up as a theme
        // background name. A number of 3 is stored as 768, and 200 as -14336, the signed reading
        // of 51200.
        if (fredtolong(&v, &n) == 0) {
            // The number is the word's high byte: n times 256 kept to the 16 bits of the word.
            word = int16_t(int64_t(n) * 256);
        } else {
            Handle list{};
            const int16_t lexed = tokenizefred(&v, &list);
            int32_t code = -1;
            // Only the first atom of the text is looked up. The list is released before the
            // outcome is tested, so both outcomes pass through the same disposal.
            const bool known =
                !lexed && HandleIsLive(list) &&
                atomcode(themebackgroundnames(), reinterpret_cast<const Atom*>(HandlePtr(list))->id, &code);
            if (HandleIsLive(list)) DisposeHandle(list);
            if (!known) {
                disposfred(&v);
                return kErrColourRange;
            }
            // A name's code is stored as the table gives it, without the multiplication by 256
            // that a number gets.
            word = int16_t(code);
        }
        disposfred(&v);
        windword(data, offsetof(WindObject, themebackground), word);
        if (open) {
            putworking(working);
            drawseam().drawedit(&working, nullptr);
        }
        markrecord(working.path, working.windid, "setwind", __LINE__);
        return 0;
    }
    default:
        break;
    }
    // The rest live in the window table: the window must be open.
    if (!open) return kErrNoSuchWindow;
    switch (prop) {
    case atom_hilitecolor: {
        int32_t n = 0;
        if (int16_t err = readlong(context, value, script, vartable, &n)) return err;
        // The value is limited to 0 through 256, so 300 becomes 256. It goes to the window table
        // and not to the saved record, so the record is not marked.
        working.hilitecolor = int16_t(std::clamp<int32_t>(n, 0, kMaxHiliteColor));
        putworking(working);
        return 0;
    }
    case atom_editbackground: {
        int16_t flag = 0;
        if (int16_t err = readbool(context, value, script, vartable, &flag)) return err;
        working.theback = flag;
        char message[64];
        std::snprintf(message, sizeof message, "editBackgroundChange %s", flag ? "true" : "false");
        // The handler is told before the new state is written back. Its answer is not used, so
        // unlike toolChange it cannot stop the change.
        sendtocurrent(message, 2);
        // The unchanged tool is passed as the old one, so toolend finds no move away from the
        // browse tool and keeps the selection.
        const int16_t tool = working.thetool;
        return toolend(working, tool);
    }
    case atom_lockscreen: {
        int16_t flag = 0;
        if (int16_t err = readbool(context, value, script, vartable, &flag)) return err;
        // HidePen and ShowPen act on the current port, so the window's port is made current for
        // them and the caller's port is put back on each way out.
        GrafPtr saved = 0;
        GetPort(&saved);
        const CGrafPtr port = GetWindowPort(working.window);
        SetPort(port);
        if (flag) {
            // Each lock lowers the port's pen visibility by one, so locks add up.
            HidePen();
        } else {
            const int16_t keep = 0;
            windowseam().SetWindowProperty(working.window, kWindowPropertyCreator, kWindowPropertyKeep,
                                           sizeof keep, &keep);
            // This must be read before the loop, which ends with the pen visible. One unlock
            // undoes all the locks: at a visibility of -3 ShowPen runs three times. The window is
            // redrawn only if it had been hidden.
            const bool hidden = GetPortPenVisibility(port) < 0;
            while (GetPortPenVisibility(port) < 0) ShowPen();
            if (hidden) {
                SetPort(saved);
                drawseam().drawedit(&working, nullptr);
                return 0;
            }
        }
        SetPort(saved);
        return 0;
    }
    // Any property without a case in either switch is read as a tool here, so a new window
    // property needs its own case above.
    default: {  // tool
        int32_t used = 0;
        int16_t tool = 0;
        // The tool is read straight from the atoms and not evaluated as an expression; `used` is
        // the number of atoms it took. The word "tool" may follow the name.
        if (textotool(value, &used, &tool) != 0) return kErrBadParameter;
        if (value[used].id == atom_tool) used++;
        if (!endatom(value[used].id)) return kErrExpectedEndOfLine;
        const int16_t old = working.thetool;
        if (!mainglobals.interpreter.lockmessages) {
            Str255 from{}, to{};
            lowtooltotext(old, from);
            lowtooltotext(tool, to);
            char message[600];
            // The names are length-prefixed and have no terminating zero, so the length byte is
            // passed as the precision. Two names of 255 characters still fit the buffer, at 527
            // characters and the zero.
            std::snprintf(message, sizeof message, "toolChange \"%.*s\", \"%.*s\"", from[0], from + 1, to[0],
                          to + 1);
            const int16_t answer = sendtocurrent(message, 0);
            // A cancelled change counts as success with the old tool kept, while a positive answer
            // is an error that ends the statement. With any other answer the change goes ahead.
            if (answer == kCancelled) return 0;
            if (answer > 0) return answer;
        }
        working.thetool = tool;
        return toolend(working, old);
    }
    }
}

}  // namespace

int16_t windflags(ObjectDescriptor* desc, int32_t atom, int16_t value) {
    const Handle data = desc->wind.windata;
    const WindowRef w = desc->wind.window;
    if (!validhandle(data) || GetHandleSize(data) < Size(sizeof(WindObject))) return kErrNoSuchWindow;
    // These two are states of the open window and not bits of the flag long, so they return before
    // the table lookup. On a closed window they do nothing and still answer 0.
    switch (atom) {
    case atom_collapsed:
        // The window is collapsed or expanded only when its state differs from the one asked for;
        // a record flagged as having no collapse box is left alone without an error.
        if (w && IsValidWindowRef(w) && IsWindowCollapsed(w) != (value != 0)) {
            const int32_t f = peek32(HandlePtr(data), offsetof(WindObject, flags));
            if (!(f & windnocollapsebox)) CollapseWindow(w, value != 0);
        }
        return 0;
    case atom_modified:
        if (w) {
            const int16_t mark = value ? 1 : 0;
            windowseam().SetWindowProperty(w, kWindowPropertyCreator, kWindowPropertyModified, sizeof mark,
                                           &mark);
        }
        return 0;
    default:
        break;
    }
    const FlagBit* f = flagbit(kWindowFlags, atom);
    if (!f) return kErrNoSuchProperty;
    int32_t flags = peek32(HandlePtr(data), offsetof(WindObject, flags));
    // An inverted flag's bit means the opposite of its property: setting it to true gives true !=
    // true, so the bit is cleared, and setting it to false sets the bit.
    const bool set = (value != 0) != f->inverted;
    flags = set ? flags | f->bit : flags & ~f->bit;
    poke32(HandlePtr(data), offsetof(WindObject, flags), flags);
    // The bit is already stored at this point, so a closed window keeps the setting and only the
    // live update is skipped.
    if (!w || !IsValidWindowRef(w)) return 0;
    switch (atom) {
    case atom_inwindowmenu:
        // The second argument names the attributes to set and the third those to clear, so one of
        // them is always 0.
        ChangeWindowAttributes(w, value ? kWindowInWindowMenuAttribute : 0,
                               value ? 0 : kWindowInWindowMenuAttribute);
        break;
    case atom_shadow:
        // The system attribute means "no shadow", so the two arguments are swapped compared with
        // the neighbouring cases.
        ChangeWindowAttributes(w, value ? 0 : kWindowNoShadowAttribute, value ? kWindowNoShadowAttribute : 0);
        break;
    case atom_liveresize:
        ChangeWindowAttributes(w, value ? kWindowLiveResizeAttribute : 0,
                               value ? 0 : kWindowLiveResizeAttribute);
        break;
    case atom_localopacity:
        drawseam().checkpalettealpha();
        break;
    case atom_dontidlecontrols:
        drawseam().setcontrolidleall();
        break;
    // For the other flags the stored bit is all that changes here.
    default:
        break;
    }
    return 0;
}

int16_t setwind(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop) {
    int32_t phrase = 0;
    // The backdrop is tried first because it is no object that should reach dofront; only the
    // opacity has this form.
    if (prop == atom_opacity && backdropphrase(atom, &phrase))
        return backdropopacity(context, atom, phrase, script, vartable);
    ObjectDescriptor desc{};
    int32_t count = 0;
    const int16_t front = dofront(context, atom, script, vartable, &count, &desc, 1, kFrontPlain);
    // This error marks the form without an "of", such as "the tool to browse", which means the
    // current window or the global setting. Opacity has no such form and passes the error on.
    if (front == kErrChunkNoOf) {
        if (prop == atom_opacity) return kErrChunkNoOf;
        // `n` is where "to" must stand: 2 in "the tool to browse", 1 without "the". The value
        // starts at n + 1.
        const int32_t n = atom->id == atom_the ? 2 : 1;
        if (atom[n].id != atom_to) return kErrChunkBadIndex;
        // With no window named, lockRecent is the global setting; the current window's own flag is
        // not touched.
        if (prop == atom_lockrecent) {
            int16_t flag = 0;
            if (int16_t err = readbool(context, atom + n + 1, script, vartable, &flag)) return err;
            mainglobals.appshell.lockRecent = flag;
            return 0;
        }
        const WindRecord* current = windowseam().currentwindowrecord();
        if (!current) return kErrNoSuchWindow;
        // windowproperty needs a descriptor as well as a record, so one is built around a copy of
        // the current window's record.
        ObjectDescriptor cur{};
        cur.kind = kObjectWindow;
        cur.wind = *current;
        return windowproperty(context, atom + n + 1, script, vartable, prop, *current, &cur);
    }
    if (front) return front;
    // This remains the answer for an object that is neither a window nor a spot.
    int16_t answer = kErrBadParameter;
    if (desc.kind == kObjectWindow) {
        // The setters work on a copy that livewindrecord is given to update for the window, while
        // desc.wind stays as dofront filled it.
        WindRecord working = desc.wind;
        livewindrecord(working.window, &working);
        answer = windowproperty(context, atom + count, script, vartable, prop, working, &desc);
    } else if (desc.kind == kObjectSpot) {
        // A spot's opacity and the like go to the picture setters: the opacity is understood, the other
        // window properties are no picture key (error 2).
        writeobj(&desc);
        // The picture setter gets the statement from its first atom and reads the object again
        // itself, so the descriptor is finished with beforehand.
        return spotgrcproc(context, atom, script, vartable, prop);
    }
    // This runs whether or not the property was set, so an error from windowproperty must not
    // return before it.
    writeobj(&desc);
    return answer;
}
