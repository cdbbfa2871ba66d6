// Keys in card windows (see mainRT_keys.h): the order in which a key is offered, the typing into the
// open field, and the key commands that end the key messages.
#include "runtime/appshell/mainRT_keys.h"

#include "platform/quickdraw/Cursors.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/MessageWindow.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_menus.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/commands/clearRT.h"
#include "runtime/commands/goRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/objRT.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t kEnter = 3, kBackspace = 8, kTab = 9, kReturn = 13, kLeft = 28, kUp = 30, kDown = 31;

AppShellState& shell() {
    return mainglobals.appshell;
}

bool isarrow(uint8_t ch) {
    return ch >= kLeft && ch <= kDown;
}

bool fieldopen() {
    return shell().openfield >= 0;
}

// The open field's record; false when none is open.
bool openspot(SpotRecord* s) {
    return fieldopen() && getspotat(shell().openfieldlist, shell().openfield, s);
}

// Sends a message to the open field.
int16_t tofield(const char* message) {
    Str255 m;
    const size_t n = std::strlen(message);
    m[0] = uint8_t(n);
    std::memcpy(m + 1, message, n);
    return spotsend(0, shell().openfieldlist, shell().openfield, m, liveobjects().field.window);
}

int16_t tocard(const char* message) {
    return sendtocard(message, shell().currwind.window);
}

// The message box's window is the display's own: whether it shows is asked of the display.
bool messageboxshown() {
    return MessageWindowVisible();
}

// The whole text counts as selected when the selection runs from 0 to a length that is not 0.
bool wholeselected(WEReference we) {
    TextEngineSeam& te = textengine();
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    const int32_t n = te.WEGetTextLength(we);
    return n != 0 && start == 0 && end == n;
}

bool ignored(uint8_t ch) {
    const Handle keys = shell().ignoredkeys;
    if (!validhandle(keys)) return false;
    const uint8_t* p = HandlePtr(keys);
    const Size n = GetHandleSize(keys);
    for (Size i = 0; i < n; i++)
        if (p[i] == ch) return true;
    return false;
}

// The paragraph format that is the same over the whole selection: what the ruler shows.
constexpr uint32_t kFieldRulerMode = weDoDirection | weDoAlignment | weDoLeftIndent | weDoRightIndent |
                                     weDoFirstLineIndent | weDoLineSpacing | weDoSpaceBefore |
                                     weDoSpaceAfter | weDoBorderStyle;

void continuousruler(RulerRecord* ruler, WEReference we) {
    uint32_t mode = kFieldRulerMode;
    WEContinuousRuler(&mode, ruler, we);
}

// Draws the open field's text again; the window's drawing reaches the screen at the timed flush.
void showfield(WEReference we) {
    if (!we) return;
    textengine().WEUpdate(nilhandle, we);
    flushfield();
}

// The keys that name a movement or a request and type no character: Home, End, Page Up, Page Down,
// Help and a function key without a number. In a field they type nothing (the page and line-end keys
// scroll an open scrolling field while textArrows is set, before it comes to typing).
bool typesnothing(uint8_t ch) {
    return ch == kHomeCharacter || ch == kEndCharacter || ch == kHelpCharacter || ch == kPageUpCharacter ||
           ch == kPageDownCharacter || ch == kFunctionKeyCharacter;
}

// Types the key into the open field: the text changes (and the field will close with "closeField")
// for every key but the arrows.
int16_t typeintofield(uint8_t ch) {
    const WEReference we = shell().openfieldtext;
    if (ignored(ch) || typesnothing(ch)) return 0;
    // A field that shows a ruler shows the paragraph format of its selection: the ruler is drawn again
    // when an arrow or a backspace takes the selection into another format.
    SpotRecord spot;
    const bool ruler = openspot(&spot) && fieldhasruler(spotbytes(&spot));
    RulerRecord before{};
    if (ruler) continuousruler(&before, we);
    wekey(ch, we);
    if (!isarrow(ch)) shell().openfieldchanged = 1;
    showfield(we);
    if (ruler && (isarrow(ch) || ch == kBackspace)) {
        RulerRecord after{};
        continuousruler(&after, we);
        if (std::memcmp(&before, &after, sizeof before) != 0) {
            Rect area = spotbounds(&spot);
            drawedit(&shell().currwind, &area);
        }
    }
    return 0;
}

// The text graphic being edited takes the key, is refitted to its text's height and is redrawn.
int16_t graphkey(uint8_t ch) {
    wekey(ch, liveobjects().graphic.text);
    calgraphrect();
    redrawgraph();
    return 0;
}

// "keyDown" with the character goes to the card before "keyStroke": the card windows' scripts have had
// it from the start. It is no word of the language, so a card whose path has no handler for it (or whose
// handler passes it) answers that nobody understood it: *handled is then false and the key goes on as
// "keyStroke". Any other error is reported as an outermost send reports it.
int16_t keydown(uint8_t ch, bool* handled) {
    *handled = false;
    char down[32];
    if (ch == kQuote || ch < 32)
        std::snprintf(down, sizeof down, "keyDown numToChar(%d)", int(ch));
    else
        std::snprintf(down, sizeof down, "keyDown \"%c\"", char(ch));
    int16_t& depth = mainglobals.interpreter.senddepth;
    const int16_t outer = depth;
    depth = int16_t(outer + 1);
    int16_t r = tocard(down);
    depth = outer;
    if (r == kErrUnknownCommand && mainglobals.interpreter.erroroffset < 0) {
        clearerrorwords();
        return 0;
    }
    *handled = true;
    return r && outer == 0 ? doerror(r) : r;
}

// Typing with no field open: to the message box while it shows or typing is blind, the selected objects
// cleared by backspace under an object tool, else "keyStroke" to the card.
int16_t typewithoutfield(uint8_t ch) {
    if (messageboxshown() || shell().blindTyping) {
        // The key is typed into the box's line, whose text is then active.
        const std::string typed = ch < 32 || ch == 127
                                      ? std::string(1, char(ch))
                                      : TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8, &ch, 1);
        MessageWindowKey(typed);
        shell().msgtextinactive = 0;
        return 0;
    }
    if (shell().currwind.thetool != kToolBrowse && ch == kBackspace) {
        if (shell().currwind.thetool >= kToolUniversal && shell().currwind.path)
            return objectclear(&shell().currwind);
        return 0;
    }
    bool handled = false;
    if (int16_t err = keydown(ch, &handled)) return err;
    if (handled) return 0;
    if (ch == kQuote) return tocard("keyStroke quote");
    char text[256];
    if (keystrokestr(text, ch) == 0) return 0;  // a held lead byte
    return tocard(text);
}

}  // namespace

int16_t functionkeynumber(uint8_t keycode) {
    // The keyboard's codes of F1 to F19, in this order.
    for (int16_t i = 0; i < int16_t(sizeof kFunctionKeyCodes); i++)
        if (kFunctionKeyCodes[i] == keycode) return int16_t(i + 1);
    return 0;
}

void wekey(uint8_t ch, WEReference we) {
    if (!we) return;
    TextEngineSeam& te = textengine();
    const bool scrolled = te.WEFeatureFlag(weFAutoScroll, weBitTest, we) != 0;
    if (!scrolled) te.WEFeatureFlag(weFAutoScroll, weBitSet, we);
    te.WEKey(ch, uint16_t(shell().theevent.modifiers), we);
    if (!scrolled) te.WEFeatureFlag(weFAutoScroll, weBitClear, we);
    SetWERecDirtyFlag(we, 1);
}

int16_t charcase(int16_t key) {
    AppShellState& g = shell();
    const uint8_t ch = uint8_t(key & 0xFF);
    const uint8_t keycode = uint8_t((uint16_t(key) >> 8) & 0xFF);
    const uint16_t modifiers = uint16_t(g.theevent.modifiers);
    const LiveObjects& live = liveobjects();
    // The paint text tool types into the bitmap being painted.
    if (live.bitmap.index >= 0 && mainglobals.rendering.paint.texting) {
        bmapkey(key);
        return 0;
    }
    if (modifiers & controlKey) {
        char text[32];
        std::snprintf(text, sizeof text, "controlKey %d", int(ch));
        return tocard(text);
    }
    if (live.graphic.index >= 0) return graphkey(ch);
    bool typing = false;
    if (ch == kTab) {
        if (!fieldopen()) return tocard("tabKey");
        SpotRecord s;
        if (openspot(&s) && spothasflag(&s, spotflagallowtabs) && !wholeselected(g.openfieldtext))
            typing = true;
        else
            return tofield("tabKey");
    }
    if (!typing) {
        if (ch == kEnter) return fieldopen() ? tofield("enterInField") : tocard("enterKey");
        if (isarrow(ch) && (!g.textArrows || (modifiers & optionKey))) {
            if (ch == kUp) return tocard("arrowKey up");
            if (ch == kDown) return tocard("arrowKey down");
            const bool boxtakes = (messageboxshown() || g.blindTyping) && !g.msgtextinactive;
            if (!boxtakes) return tocard(ch == kLeft ? "arrowKey left" : "arrowKey right");
        }
        if (ch == kFunctionKeyCharacter)
            if (const int16_t n = functionkeynumber(keycode)) {
                char text[32];
                std::snprintf(text, sizeof text, "functionKey %d", int(n));
                return tocard(text);
            }
        if (ch == kReturn) return fieldopen() ? tofield("returnInField") : tocard("returnKey");
    }
    if (fieldopen()) {
        if (g.openfieldlocked && g.currwind.thetool == kToolBrowse) {
            // A field open for selection only: the key closes it and goes on as typing to the card.
            if (int16_t err = putdownfield()) return err;
        } else if (g.allowKeyInField) {
            if (ch == kQuote) return tofield("keyInField quote");
            char text[256];
            if (keyinfieldstr(text, ch) == 0) return 0;
            return tofield(text);
        } else {
            // With textArrows the navigation keys scroll an open scrolling field instead of typing.
            SpotRecord s;
            if (g.textArrows && openspot(&s) && spottype(&s) == spotscrollingfield &&
                mainglobals.hooks.tools.handlenavkeys(ch))
                return 0;
            return typeintofield(ch);
        }
        if (fieldopen()) return 0;  // the closing message opened a field again
    }
    return typewithoutfield(ch);
}

// ---- the key commands ----

namespace {

bool atend(const Atom* a) {
    return a->id == atom_endofline;
}

// A combo box or search field: a tab stop while it is visible and its live control is shown (a control
// taken down after a click is parked hidden and takes no typing).
bool focusbutton(const SpotRecord& s) {
    const int16_t style = spottype(&s);
    if (spotkind(&s) != spotbutton || (style != buttoncombobox && style != buttonsearchfield) ||
        !spothasflag(&s, spotflagvisible))
        return false;
    const ControlRef control = ControlRef(peek32(&s, spotcontroloff));
    return IsValidControlHandle(control) && IsControlVisible(control);
}

// A tab stop: a visible, unlocked text field (list fields take no typing focus), or a combo box or
// search field with its live control.
bool tabstop(Handle list, int16_t index) {
    SpotRecord s;
    if (!getspotat(list, index, &s)) return false;
    if (focusbutton(s)) return true;
    if (spotkind(&s) != spotfieldkind || !spothasflag(&s, spotflagvisible) ||
        spothasflag(&s, spotflaglocktext))
        return false;
    return spottype(&s) == spotfield || spottype(&s) == spotscrollingfield;
}

// The control of the window that holds the keyboard focus, 0 none.
ControlRef focusedcontrol(WindowRef window) {
    ControlRef control = 0;
    if (!window || GetKeyboardFocus(window, &control) != 0) return 0;
    return IsValidControlHandle(control) ? control : 0;
}

// The spot that shows the control: as the control's own properties name it, else the spot of the
// current card or background that holds it.
bool spotofcontrol(ControlRef control, const WindRecord& c, Handle* list, int16_t* index) {
    if (controltospot(control, list, index) == 0 && *index >= 0) return true;
    for (Handle l : {c.backspots, c.cardspots})
        for (int16_t i = 0; i < spotcount(l); i++) {
            SpotRecord s;
            if (getspotat(l, i, &s) && ControlRef(peek32(&s, spotcontroloff)) == control) {
                *list = l;
                *index = i;
                return true;
            }
        }
    return false;
}

// Moves the typing focus to the tab stop: the focused control let go (or the open field closed with
// its message), then a combo box or search field gets the keyboard focus, a field is opened with its
// whole text selected.
int16_t downutil(WindowRef window, Handle list, int16_t index) {
    const int16_t stamp = shell().changestamp;
    const int16_t before = shell().openfield;
    if (focusedcontrol(window))
        ClearKeyboardFocus(window);
    else if (int16_t err = putdownfield())
        return err;
    SpotRecord s;
    if (getspotat(list, index, &s) && focusbutton(s)) {
        const ControlRef control = ControlRef(peek32(&s, spotcontroloff));
        lockscreen();
        ActivateControl(control);
        SetKeyboardFocus(window, control, kControlEditTextPart);
        WindRecord r{};
        if (getwind(window, &r)) drawedit(&r, nullptr);
        unlockscreen();
        return 0;
    }
    if (shell().changestamp != stamp) return 0;
    if (int16_t err = putupfield(window, list, index)) return err;
    if (shell().changestamp != stamp || !fieldopen()) return 0;
    const WEReference we = shell().openfieldtext;
    TextEngineSeam& te = textengine();
    te.WESetSelection(0, te.WEGetTextLength(we), we);
    if (before < 0 || before == index) te.WEUpdate(nilhandle, we);
    return 0;
}

}  // namespace

int16_t comtab(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    if (!atend(atom + 1)) return errorword(kErrExpectedEndOfLine, atom + 1, text);
    const WindRecord& c = shell().currwind;
    const ControlRef focus = focusedcontrol(c.window);
    if (!fieldopen() && !focus) {
        if (c.thetool != kToolBrowse || !c.window) return 0;
        for (Handle list : {c.backspots, c.cardspots})
            for (int16_t i = 0; i < spotcount(list); i++)
                if (tabstop(list, i)) return downutil(c.window, list, i);
        return 0;
    }
    const bool backwards = (shell().theevent.modifiers & shiftKey) != 0;
    // The walk starts beside the open field, or beside the spot of the focused control.
    WindowRef window = liveobjects().field.window;
    Handle list = shell().openfieldlist;
    int16_t from = shell().openfield;
    if (!fieldopen()) {
        window = c.window;
        if (!spotofcontrol(focus, c, &list, &from)) return 0;
    }
    WindRecord r{};
    if (!window || !getwind(window, &r)) return 0;
    int16_t at = int16_t(from + (backwards ? -1 : 1));
    // The rest of this list, the other list, then this list again from its start.
    for (int pass = 0; pass < 3; pass++) {
        const int16_t n = spotcount(list);
        for (int16_t i = at; i >= 0 && i < n; i = int16_t(i + (backwards ? -1 : 1)))
            if (tabstop(list, i)) return downutil(window, list, i);
        list = list == r.backspots ? r.cardspots : r.backspots;
        at = backwards ? int16_t(spotcount(list) - 1) : int16_t(0);
    }
    return 0;
}

int16_t comweretin(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    if (!fieldopen()) return 0;
    if (!atend(atom + 1)) return errorword(kErrExpectedEndOfLine, atom + 1, text);
    const WEReference we = shell().openfieldtext;
    TextEngineSeam& te = textengine();
    SpotRecord s;
    if (openspot(&s) && spothasflag(&s, spotflagautotab) && spottype(&s) != spotscrollingfield && we) {
        int32_t start = 0, end = 0;
        te.WEGetSelection(&start, &end, we);
        const int32_t n = te.WEGetTextLength(we);
        if (start == 0 && end == n) return tofield("tabKey");
        if (start != 0 && start == end) {
            // Would a new line still show? Two returns typed and taken back again measure it.
            const bool inhibited = te.WEFeatureFlag(weFInhibitRedraw, weBitTest, we) != 0;
            if (!inhibited) te.WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
            const int16_t savedmods = shell().theevent.modifiers;
            shell().theevent.modifiers = 0;
            te.WEKey(kReturn, 0, we);
            te.WEKey(kReturn, 0, we);
            LongPt p{};
            int16_t lineheight = 0;
            te.WEGetPoint(start + 2, 0, &p, &lineheight, we);
            te.WEKey(kBackspace, 0, we);
            te.WEKey(kBackspace, 0, we);
            shell().theevent.modifiers = savedmods;
            if (!inhibited) te.WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
            LongRect view{};
            te.WEGetViewRect(&view, we);
            if (p.v + lineheight > view.bottom) return tofield("tabKey");
        }
    }
    if (!shell().openfieldlocked) {
        wekey(kReturn, we);
        showfield(we);
        shell().openfieldchanged = 1;
    }
    return 0;
}

int16_t comwekeyinfield(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (!fieldopen()) return 0;
    fred v{};
    int32_t used = 0;
    if (int16_t err = expression(context, atom + 1, text, vars, &used, &v)) return err;
    if (!atend(atom + 1 + used)) {
        disposfred(&v);
        return errorword(kErrExpectedEndOfLine, atom + 1 + used, text);
    }
    Str255 s{};
    const int16_t err = fredtostring(&v, s);
    disposfred(&v);
    if (err) return err;
    if (s[0] == 0) return 0;
    ObscureCursor();
    const WEReference we = shell().openfieldtext;
    wekey(s[1], we);
    if (s[0] >= 2) wekey(s[2], we);
    showfield(we);
    shell().openfieldchanged = 1;
    return 0;
}

int16_t comenter(HierSlot*, Atom*, const uint8_t*, Handle) {
    if (int16_t err = putdownmodes()) return err;
    return putdownfield();
}

int16_t readmodifiers(Atom** at, const uint8_t* text, uint16_t* modifiers) {
    Atom* a = *at;
    *modifiers = 0;
    if (a->id != atom_with) {
        if (!atend(a)) return errorword(kErrExpectedEndOfLine, a, text);
        return 0;
    }
    a++;
    if (atend(a)) return errorword(kErrBadParameter, a, text);
    for (; !atend(a); a++) {
        if (a->id == atom_comma) continue;
        if (a->id == atom_cmdkey)
            *modifiers |= cmdKey;
        else if (a->id == atom_optionkey)
            *modifiers |= optionKey;
        else if (a->id == atom_shiftkey)
            *modifiers |= shiftKey;
        else
            return errorword(kErrBadParameter, a, text);
    }
    *at = a;
    return 0;
}

int16_t comtype(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    fred v{};
    int32_t used = 0;
    if (int16_t err = expression(context, atom + 1, text, vars, &used, &v)) return err;
    Str255 s{};
    const int16_t err = fredtostring(&v, s);
    disposfred(&v);
    if (err) return err;
    Atom* a = atom + 1 + used;
    uint16_t modifiers = 0;
    if (int16_t e = readmodifiers(&a, text, &modifiers)) return e;
    shell().theevent.modifiers = int16_t(modifiers);
    // One character with the command key is a menu's command key when the menu bar has menus and one
    // of its items takes the key; otherwise it is typed as any key.
    if (s[0] == 1 && (modifiers & cmdKey) && messageboxseam().menulinecount() > 0)
        if (const int32_t choice = menukeychoice(s[1])) {
            docommand(choice);
            return 0;
        }
    if (!makewindowcurrent(shell().currwind.window)) return 0;
    for (int i = 1; i <= s[0]; i++)
        if (int16_t r = charcase(int16_t(s[i]))) return r;
    return 0;
}

int16_t comarrow(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    // The direction as a go target: right the next card (the last with command or option), left the
    // previous (the first), up forth and down back through the recent cards.
    const bool far = (shell().theevent.modifiers & (cmdKey | optionKey)) != 0;
    const char* target = nullptr;
    switch (atom[1].id) {
    case atom_right:
        target = far ? "last" : "next";
        break;
    case atom_left:
        target = far ? "first" : "prev";
        break;
    case atom_up:
        target = "forth";
        break;
    case atom_down:
        target = "back";
        break;
    default:
        return errorword(kErrBadParameter, atom + 1, text);
    }
    if (!atend(atom + 2)) return errorword(kErrExpectedEndOfLine, atom + 2, text);
    const Size n = Size(std::strlen(target));
    Handle source = NewHandle(n);
    if (!validhandle(source)) return kErrNoMemory;
    std::memcpy(HandlePtr(source), target, size_t(n));
    Handle atoms{};
    int16_t err = tokenize(source, &atoms);
    if (!err && validhandle(atoms)) {
        CardForm form{};
        err = scangoto(context, reinterpret_cast<Atom*>(HandlePtr(atoms)), HandlePtr(source), vars, &form);
        if (!err) err = gotowindow(&form);
        disposeform(&form);
        if (err == kErrMovedElsewhere) err = 0;
    }
    if (validhandle(atoms)) DisposeHandle(atoms);
    DisposeHandle(source);
    return err;
}
