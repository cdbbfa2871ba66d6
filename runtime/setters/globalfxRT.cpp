// The global settings that act at once or read their own words (see globalfxRT.h).
#include "runtime/setters/globalfxRT.h"

#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "platform/print/Printers.h"
#include "runtime/commands/printRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/functions/funRT.h"
#include "runtime/getters/globalgetRT.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/backdropRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/setters/setresRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// The value at the atoms, which must end the statement.
int16_t value(HierSlot* context, Atom* at, const uint8_t* script, Handle vars, fred* cell) {
    int32_t used = 0;
    if (int16_t err = expression(context, at, script, vars, &used, cell)) return err;
    if (!endatom(at[used].id)) {
        disposfred(cell);
        return errorword(kErrExpectedEndOfLine, at + used, script);
    }
    return 0;
}

// A switch value: 0 with *flag, 15 (the flag false), or an evaluation error.
int16_t switchvalue(HierSlot* context, Atom* at, const uint8_t* script, Handle vars, int16_t* flag) {
    *flag = 0;
    return readconverted(value, context, at, script, vars, flag, fredtobool);
}

int16_t numbervalue(HierSlot* context, Atom* at, const uint8_t* script, Handle vars, int32_t* n) {
    return readconverted(value, context, at, script, vars, n, fredtolong);
}

// The value, as `value` reads it, as a short string (its text as fredtotext cuts it).
int16_t shortvalue(HierSlot* context, Atom* at, const uint8_t* script, Handle vars, StringPtr text) {
    fred cell{};
    if (int16_t err = value(context, at, script, vars, &cell)) return err;
    fredtotext(&cell, text);
    disposfred(&cell);
    return 0;
}

int16_t textvalue(HierSlot* context, Atom* at, const uint8_t* script, Handle vars, std::string* out) {
    fred cell{};
    if (int16_t err = value(context, at, script, vars, &cell)) return err;
    Handle h = nilhandle;
    int16_t err = fredtonewh(&cell, &h);
    disposfred(&cell);
    if (!err && HandleIsLive(h))
        out->assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    if (HandleIsLive(h)) DebugDisposeHandle(h);
    return err;
}

// A point h,v (or, with `single`, one number standing for both): 0 with the numbers, or an error.
int16_t pointvalue(HierSlot* context, Atom* at, const uint8_t* script, Handle vars, int32_t* h, int32_t* v) {
    int32_t used = 0;
    if (int16_t err = getloc(context, at, script, vars, &used, h, v)) return err;
    return endatom(at[used].id) ? int16_t(0) : errorword(kErrExpectedEndOfLine, at + used, script);
}

int16_t setresulttext(const char* text) {
    Str255 s;
    s[0] = uint8_t(std::min<size_t>(std::strlen(text), 255));
    std::memcpy(s + 1, text, s[0]);
    return stringtohand(s, mainglobals.valuecore.resulttext) ? kErrNoMemory : int16_t(0);
}

void redrawall() {
    drawseam().draweditall();
}
void redrawcurrent() {
    const WindowRef w = windowseam().currentcardwindow();
    const WindRecord* r = windowseam().currentwindowrecord();
    if (w && r && mainglobals.seams.draw) mainglobals.seams.draw->drawedit(r, nullptr);
}

// The key-down, key-up and auto-key events.
constexpr uint16_t kInterruptKeysMask = uint16_t(1u << keyDown | 1u << keyUp | 1u << autoKey);

// allowTextServices or allowInlineInput to `flag`. A change ends the open field's editing first (an
// error of its closing message is the answer, nothing changed) and releases its text instance; a change
// of text services releases the instances of every card window's fields too, so that each is made
// again under the new setting. Then the flag, the text engine's input-method handlers (installed while
// text services are on), and where the input methods show what they compose: in their own window
// while text services are on and inline input is off.
//
// On this desktop a program that takes no part in the text services still gets its input methods'
// composition inline, in the text being typed into: that is what the toolkit gives every program, and
// what the desktop's users expect. So with text services off (as they start, this being no two-byte
// localization) the composition stays inline; the input window is used only when a script turns text
// services on and inline input off, and goes again when it turns either back.
int16_t settextservices(int16_t prop, const GlobalField* field, int16_t flag, bool changes) {
    const AppShellState& a = mainglobals.appshell;
    if (changes) {
        if (int16_t closing = fieldseam().putdownfield()) return closing;
        dumpfield();
        if (prop == atom_allowtextservices) fieldseam().putdownallwerecs();
        setglobalvalue(field, flag);
        if (prop == atom_allowtextservices) {
            if (flag)
                textengine().installinputhandlers();
            else
                textengine().removeinputhandlers();
        }
    } else if (prop == atom_allowtextservices) {
        return 0;  // nothing else without a change
    }
    toolbox().useinputwindow(a.allowTextServices && !a.allowInlineInput);
    return 0;
}

// The switches that are stored, each followed by what its change does.
int16_t setswitch(HierSlot* context, Atom* at, const uint8_t* script, Handle vars, int16_t prop) {
    const GlobalField* field = globalfield(prop);
    if (!field) return kErrNoSuchProperty;
    int16_t flag = 0;
    const int16_t err = switchvalue(context, at, script, vars, &flag);
    if (err && err != kErrNotTrueOrFalse) return err;
    const bool changes = globalvalue(field) != flag;
    switch (prop) {
    case atom_allowdraganddrop:
        // A service that changes only when the value differs: the field keeps its value on an error.
        if (err) return err;
        if (changes) {
            setglobalvalue(field, flag);
            // The drag handlers follow the setting; the answer is the drag layer's, not the set's.
            (void)mainglobals.hooks.globalset.dragmanager(flag);
        }
        return 0;
    case atom_allowtextservices:
    case atom_allowinlineinput:
        if (err) return err;
        return settextservices(prop, field, flag, changes);
    case atom_modernlook:
        // The look is the desktop's own: there is no appearance client to register, nothing changes.
        return err;
    default:
        break;
    }
    setglobalvalue(field, flag);
    switch (prop) {
    case atom_allowmodal:
        // Palette windows (styles 6 and 9) become application-modal or modeless.
        for (int16_t i = 0, n = windowseam().windowcount(); i < n; i++) {
            const WindRecord* r = windowseam().windowrecord(i);
            if (!r || !r->window) continue;
            const int16_t style = windowseam().windowstylecode(r->window);
            if (style == 6 || style == 9) SetWindowModality(r->window, flag != 0);
        }
        break;
    case atom_allowinterrupts:
        // Keys typed before interrupts were allowed must not interrupt what runs next.
        if (flag) FlushEvents(kInterruptKeysMask);
        break;
    case atom_idlecontrols:
    case atom_quartzpicts:
        if (prop == atom_quartzpicts) purgepictbuffer();
        if (prop == atom_idlecontrols) drawseam().setcontrolidleall();
        redrawall();
        break;
    case atom_showgroups:
        redrawcurrent();
        break;
    default:
        break;
    }
    return err;
}

// ---- the cursor ----

struct CursorRow {
    const char* name;
    int16_t cursor;
    bool animated;
};
constexpr CursorRow kCursors[] = {
    {"hand", kThemePointingHandCursor, false},
    {"watch", kThemeWatchCursor, false},
    {"iBeam", kThemeIBeamCursor, false},
    {"cross", kThemeCrossCursor, false},
    {"plus", kThemePlusCursor, false},
    {"open hand", kThemeOpenHandCursor, false},
    {"closed hand", kThemeClosedHandCursor, false},
    {"resize left", kThemeResizeLeftCursor, false},
    {"resize right", kThemeResizeRightCursor, false},
    {"resize left and right", kThemeResizeLeftRightCursor, false},
    {"resize up", kThemeResizeUpCursor, false},
    {"resize down", kThemeResizeDownCursor, false},
    {"resize up and down", kThemeResizeUpDownCursor, false},
    {"not allowed", kThemeNotAllowedCursor, false},
    {"alias arrow", kThemeAliasArrowCursor, false},
    {"contextual arrow", kThemeContextualMenuArrowCursor, false},
    {"copy arrow", kThemeCopyArrowCursor, false},
    {"busy", kThemeSpinningCursor, true},
    {"spin", kThemeWatchCursor, true},
    {"ball", kThemeBallCursor, true},
};

// A 'CURS' resource by id or name in the current project, then the shared one: shown, or message 15.
int16_t owncursor(ConstStr255Param text) {
    int32_t id = 0;
    if (findrez(mainglobals.appshell.currwind.path, FourCC("CURS"), text, &id) != 0)
        return putresultitem(kResultNoResource);
    SetOwnCursor(int16_t(id));
    ShowCursor();
    return 0;
}

int16_t setcursor(HierSlot* context, Atom* at, const uint8_t* script, Handle vars) {
    Str255 text;
    if (int16_t err = shortvalue(context, at, script, vars, text)) return err;
    ShowCursor();
    removecursortimer();
    int32_t number = 0;
    if (stringtolong(text, &number) == 0) {
        if (number == 0) {
            HideCursor();
            return 0;
        }
        return owncursor(text);
    }
    const std::string name(reinterpret_cast<const char*>(text + 1), text[0]);
    if (strcasecmp(name.c_str(), "none") == 0) {
        HideCursor();
        return 0;
    }
    if (strcasecmp(name.c_str(), "arrow") == 0) {
        SetThemeCursor(kThemeArrowCursor);
        return 0;
    }
    for (const CursorRow& row : kCursors) {
        if (strcasecmp(name.c_str(), row.name) != 0) continue;
        if (row.animated)
            startcursortimer(row.cursor);
        else
            SetThemeCursor(row.cursor);
        return 0;
    }
    return owncursor(text);
}

// ---- the window limit ----

int16_t setwindowlimit(HierSlot* context, Atom* at, const uint8_t* script, Handle vars) {
    int32_t h = 0, v = 0;
    if (int16_t err = pointvalue(context, at, script, vars, &h, &v)) return err;
    h = std::clamp<int32_t>(h, kWindowLimitMin, INT16_MAX);
    v = std::clamp<int32_t>(v, kWindowLimitMin, INT16_MAX);
    const Rect limit{0, 0, int16_t(v), int16_t(h)};
    if (drawseam().setoffscreensize(&limit) != 0) return setresulttext("no memory");
    drawseam().fitwindows();
    return 0;
}

// ---- printing, the serial port and sound ----

// The paperSize text's form: a letter other than "x" makes it a name, else a full stop inches, else
// points.
// The result text of a paper the list does not hold.

int16_t paperformof(const std::string& text) {
    bool letter = false, stop = false;
    for (unsigned char c : text) {
        if (std::isalpha(c) && c != 'x' && c != 'X') letter = true;
        if (c == '.') stop = true;
    }
    return letter ? atom_name : stop ? atom_inches : int16_t(0);
}

int16_t setprinting(HierSlot* context, Atom* at, const uint8_t* script, Handle vars, int16_t prop) {
    PrintState& s = mainglobals.commands.print;
    if (prop == atom_printcopies) {
        int32_t n = 0;
        if (int16_t err = numbervalue(context, at, script, vars, &n)) return err;
        s.copies = std::clamp<int32_t>(n, 1, kPrintLastPage);
    } else if (prop == atom_printorientation) {
        if (at->id != atom_portrait && at->id != atom_landscape)
            return errorword(kErrBadParameter, at, script);
        if (!endatom(at[1].id)) return errorword(kErrExpectedEndOfLine, at + 1, script);
        s.orientation = at->id == atom_landscape ? 2 : 1;
    } else if (prop == atom_printrange) {
        // "all", written out or as a value, or the first and last page.
        int32_t first = 0, last = 0, used = 0;
        bool all = false;
        if (int16_t err = getpagerange(context, at, script, vars, &used, &first, &last, &all)) return err;
        if (!endatom(at[used].id)) return errorword(kErrExpectedEndOfLine, at + used, script);
        if (all) {
            s.rangefirst = s.rangelast = 0;
        } else {
            s.rangefirst = std::clamp<int32_t>(first, 1, kPrintLastPage);
            s.rangelast = std::clamp<int32_t>(last, s.rangefirst, kPrintLastPage);
        }
    } else {
        std::string text;
        if (int16_t err = textvalue(context, at, script, vars, &text)) return err;
        if (prop == atom_printer) {
            // An unknown name leaves the printer as it was; either way the paper is the printer's again.
            for (const PrinterEntry& p : ListPrinters())
                if (strcasecmp(p.name.c_str(), text.c_str()) == 0) s.printer = p.name;
            s.paperwidth = s.paperheight = 0;
            return 0;
        }
        // paperSize: the first paper of the list whose text in the same form is the text (any case).
        const int16_t form = paperformof(text);
        for (const auto& [w, h] : papersizes()) {
            if (strcasecmp(paperform(form, w, h).c_str(), text.c_str()) != 0) continue;
            s.paperwidth = w, s.paperheight = h;
            return 0;
        }
        return putresultitem(kResultUnknownPaper);
    }
    return 0;
}

int16_t setprintlabel(HierSlot* context, Atom* at, const uint8_t* script, Handle vars) {
    std::string text;
    if (int16_t err = textvalue(context, at, script, vars, &text)) return err;
    Handle& label = mainglobals.appshell.printlabel;
    if (HandleIsLive(label)) DebugDisposeHandle(label);
    label = nilhandle;
    if (text.empty() || text[0] == 0) return 0;
    label = DebugNewHandle(Size(text.size()));
    if (!HandleIsLive(label)) return kErrNoMemory;
    std::memcpy(HandlePtr(label), text.data(), text.size());
    return 0;
}

// The items from the atoms, each changing its bits of the word.
int16_t serialitems(HierSlot* context, Atom* atoms, const uint8_t* script, Handle vars, uint32_t* word) {
    Atom* a = atoms;
    for (size_t k = 0; k < std::size(kSerialItems); k++) {
        const SerialItem& item = kSerialItems[k];
        if (endatom(a->id)) return 0;
        if (a->id != atom_comma) {
            int32_t used = 0;
            Str255 text;
            if (int16_t err = shorttextat(context, a, script, vars, &used, text)) return err;
            const int16_t found = getservalue(text, item.first, item.last);
            if (found >= 0) *word = (*word & ~item.mask) | ((uint32_t(found) << item.shift) & item.mask);
            a += used;
        }
        if (endatom(a->id) || k + 1 == std::size(kSerialItems)) return 0;
        if (a->id != atom_comma) {
            if (k != 4) return kErrNoComma;
        }
        a++;
    }
    return 0;
}

int16_t setserialcontrol(HierSlot* context, Atom* at, const uint8_t* script, Handle vars) {
    uint32_t word = uint32_t(mainglobals.appshell.serialControl);
    // A value that is the whole statement (a text such as a variable holding 9600,8,none,stop10) is
    // split into its own words; otherwise the words of the statement are the items.
    fred cell{};
    int32_t used = 0;
    if (int16_t err = expression(context, at, script, vars, &used, &cell)) return err;
    int16_t err = 0;
    if (endatom(at[used].id)) {
        Handle list = nilhandle, text = nilhandle;
        err = tokenizefred(&cell, &list, &text);
        if (!err && validhandle(list))
            err =
                serialitems(context, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(text), vars, &word);
        if (validhandle(list)) DebugDisposeHandle(list);
        if (validhandle(text)) DebugDisposeHandle(text);
        disposfred(&cell);
    } else {
        disposfred(&cell);
        err = serialitems(context, at, script, vars, &word);
    }
    if (!err) mainglobals.appshell.serialControl = int32_t(word);
    return err;
}

int16_t setsoundvolume(HierSlot* context, Atom* at, const uint8_t* script, Handle vars, int16_t prop) {
    int32_t h = 0, v = 0;
    int32_t used = 0;
    // A point sets the two channels, one number both.
    bool point = false;
    {
        int32_t n = 0;
        Str255 text;
        if (int16_t err = shorttextat(context, at, script, vars, &used, text)) return err;
        point = !endatom(at[used].id) || std::memchr(text + 1, ',', text[0]) != nullptr;
        if (!point) {
            if (stringtolong(text, &n) != 0) return kErrNotInteger;
            h = v = n;
        }
    }
    if (point)
        if (int16_t err = pointvalue(context, at, script, vars, &h, &v)) return err;
    if (prop == atom_audiovolume) return kErrNotSupported;
    h = std::clamp<int32_t>(h, 0, kSoundVolumeMax);
    v = std::clamp<int32_t>(v, 0, kSoundVolumeMax);
    mainglobals.appshell.soundvolume = (uint32_t(h) << 16) | uint32_t(v);
    return 0;
}

// ---- pictures, transitions and speech ----

struct NamedSetting {
    const char* name;
    int16_t value;
};
constexpr NamedSetting kCompressions[] = {{"none", -1},      {"minimum", 0},    {"low", 256},
                                          {"medium", 512},   {"normal", 512},   {"high", 768},
                                          {"maximum", 1023}, {"lossless", 1024}};
constexpr NamedSetting kInterpolations[] = {{"default", 0}, {"none", 1}, {"low", 2}, {"high", 3}};
constexpr NamedSetting kDragOpacities[] = {
    {"minimum", 0}, {"low", 0}, {"medium", 1}, {"high", 2}, {"maximum", 3}};

template <size_t N>
bool lookupname(const NamedSetting (&table)[N], const char* name, size_t length, int16_t* out) {
    for (const NamedSetting& row : table) {
        if (std::strlen(row.name) != length || strncasecmp(row.name, name, length) != 0) continue;
        *out = row.value;
        return true;
    }
    return false;
}

int16_t setcompression(HierSlot* context, Atom* at, const uint8_t* script, Handle vars) {
    fred cell{};
    if (int16_t err = value(context, at, script, vars, &cell)) return err;
    int16_t setting = 0;
    int16_t err = 0;
    if (at->id == atom_none && endatom(at[1].id)) {
        setting = -1;
    } else if (at->id == atom_default && endatom(at[1].id)) {
        setting = 1024;
    } else {
        Str255 text;
        text[0] = 0;
        err = fredtostring(&cell, text);
        if (!err && !lookupname(kCompressions, reinterpret_cast<const char*>(text + 1), text[0], &setting))
            err = kErrColourRange;
    }
    disposfred(&cell);
    if (!err) mainglobals.appshell.pictCompression = setting;
    return err;
}

// The first word of the value's text looked up in the table: 0, or `error` naming the word.
template <size_t N>
int16_t firstword(HierSlot* context, Atom* at, const uint8_t* script, Handle vars,
                  const NamedSetting (&table)[N], int16_t error, int16_t* out) {
    fred cell{};
    if (int16_t err = value(context, at, script, vars, &cell)) return err;
    Handle list = nilhandle, text = nilhandle;
    int16_t err = tokenizefred(&cell, &list, &text);
    disposfred(&cell);
    if (!err) {
        const Atom* first = validhandle(list) ? reinterpret_cast<const Atom*>(HandlePtr(list)) : nullptr;
        const char* word = first ? reinterpret_cast<const char*>(HandlePtr(text)) + first->offset : "";
        const size_t length = first && !endatom(first->id) ? size_t(first->length) : 0;
        if (!lookupname(table, word, length, out))
            err = first && !endatom(first->id) ? errorword(error, const_cast<Atom*>(first), HandlePtr(text))
                                               : error;
    }
    if (validhandle(list)) DebugDisposeHandle(list);
    if (validhandle(text)) DebugDisposeHandle(text);
    return err;
}

int16_t setbuffermode(HierSlot* context, Atom* at, const uint8_t* script, Handle vars) {
    Str255 text;
    if (int16_t err = shortvalue(context, at, script, vars, text)) return err;
    int16_t depth = 0;
    if (stringtomode(text, &depth) != 0) return kErrBadParameter;
    // A depth the buffer cannot take changes nothing.
    if (drawseam().changeoffscreendepth(depth)) mainglobals.appshell.bufferMode = depth;
    return 0;
}

// allowRecognition opens or closes the recognizer, and the flag follows when that succeeds;
// recognitionPhrases opens it first when it is off (a failure ends the set with its result message).
int16_t setrecognition(HierSlot* context, Atom* at, const uint8_t* script, Handle vars, int16_t prop) {
    MediaSeam& media = mediaseam();
    int16_t& on = mainglobals.appshell.allowRecog;
    if (prop == atom_allowrecog) {
        int16_t flag = 0;
        if (int16_t err = switchvalue(context, at, script, vars, &flag)) return err;
        if (flag && !on) {
            if (media.initspeechrecog() == 1) on = 1;
        } else if (!flag && on) {
            if (media.closespeechrecog() == 1) on = 0;
        }
        return 0;
    }
    fred cell{};
    if (int16_t err = value(context, at, script, vars, &cell)) return err;
    if (!on) {
        if (media.initspeechrecog() != 1) {
            disposfred(&cell);
            return 0;
        }
        on = 1;
    }
    const int16_t err = media.setphrases(&cell);
    disposfred(&cell);
    return err;
}

// ---- files, folders and the editor ----

int16_t setdefaultfolder(HierSlot* context, Atom* at, const uint8_t* script, Handle vars) {
    std::string path;
    if (int16_t err = textvalue(context, at, script, vars, &path)) return err;
    Handle& folder = mainglobals.appshell.defaultfolder;
    if (path.empty() || at->id == atom_empty || at->id == atom_none) {
        if (HandleIsLive(folder)) DebugDisposeHandle(folder);
        folder = nilhandle;
        return 0;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return putresultitem(kResultNoFolder);
    Handle made = DebugNewHandle(Size(path.size()));
    if (!HandleIsLive(made)) return kErrNoMemory;
    std::memcpy(HandlePtr(made), path.data(), path.size());
    if (HandleIsLive(folder)) DebugDisposeHandle(folder);
    folder = made;
    return 0;
}

int16_t setfiletype(HierSlot* context, Atom* at, const uint8_t* script, Handle vars) {
    std::string text;
    if (int16_t err = textvalue(context, at, script, vars, &text)) return err;
    Handle& type = mainglobals.appshell.fileType;
    if (!HandleIsLive(type)) type = DebugNewHandle(kFileTypeLength);
    if (!HandleIsLive(type)) return kErrNoMemory;
    DebugSetHandleSize(type, kFileTypeLength);
    uint8_t* p = HandlePtr(type);
    if (text.empty()) {
        std::memset(p, 0, kFileTypeLength);
        return 0;
    }
    std::memcpy(p, kFileTypeUnset, kFileTypeLength);
    std::memcpy(p, text.data(), std::min<size_t>(text.size(), kFileTypeLength));
    return 0;
}

}  // namespace

int16_t seteffectglobal(HierSlot* context, Atom* at, const uint8_t* script, Handle vars, int16_t prop) {
    MainGlobals& g = mainglobals;
    switch (prop) {
    case atom_quartztext: {
        int16_t flag = 0;
        const int16_t err = switchvalue(context, at, script, vars, &flag);
        // The desktop draws text through its own font renderer: the text flags cannot be swapped.
        return err && err != kErrNotTrueOrFalse ? err : int16_t(kErrNotSupported);
    }
    case atom_cursor:
        return setcursor(context, at, script, vars);
    case atom_defaultcursor: {
        fred cell{};
        if (int16_t err = value(context, at, script, vars, &cell)) return err;
        const int16_t err = findefaultcurs(&cell, 1);
        disposfred(&cell);
        return err;
    }
    case atom_windowlimit:
        return setwindowlimit(context, at, script, vars);
    case atom_backdrop:
        return setbackdrop(context, at, script, vars);
    case atom_papersize:
    case atom_printer:
    case atom_printcopies:
    case atom_printorientation:
    case atom_printrange:
        return setprinting(context, at, script, vars, prop);
    case atom_printlabel:
        return setprintlabel(context, at, script, vars);
    case atom_serialcontrol:
        return setserialcontrol(context, at, script, vars);
    case atom_soundvolume:
    case atom_audiovolume:
        return setsoundvolume(context, at, script, vars, prop);
    case atom_pictcompression:
        return setcompression(context, at, script, vars);
    case atom_interpolation:
        return firstword(context, at, script, vars, kInterpolations, kErrBadInterpolation,
                         &g.appshell.interpolation);
    case atom_translucentdragopacity:
        return firstword(context, at, script, vars, kDragOpacities, kErrBadDragOpacity,
                         &g.appshell.translucentDragOpacity);
    case atom_buffermode:
        return setbuffermode(context, at, script, vars);
    case atom_transitionloc: {
        int32_t h = 0, v = 0;
        if (int16_t err = pointvalue(context, at, script, vars, &h, &v)) return err;
        g.appshell.transitionLoc = Point{int16_t(v), int16_t(h)};
        return 0;
    }
    case atom_trandelay:
    case atom_transtep: {
        int32_t n = 0;
        if (int16_t err = numbervalue(context, at, script, vars, &n)) return err;
        (prop == atom_trandelay ? g.appshell.trandelay : g.appshell.transtep) = n;
        return 0;
    }
    case atom_allowrecog:
    case atom_recogphrases:
        return setrecognition(context, at, script, vars, prop);
    case atom_defaultfolder:
        return setdefaultfolder(context, at, script, vars);
    case atom_filetype:
        return setfiletype(context, at, script, vars);
    case atom_editorname: {
        // The player has no editor to name: the text is read and nothing changes.
        std::string text;
        return textvalue(context, at, script, vars, &text);
    }
    default:
        return setswitch(context, at, script, vars, prop);
    }
}

int16_t setmonitor(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t) {
    Atom* a = atom;
    if (a->id == atom_the) a++;
    a++;
    if (a->id == atom_of) a++;
    if (a->id == atom_monitor) a++;
    int32_t used = 0, screen = 0;
    if (int16_t err = expressionlong(context, a, script, vars, &used, &screen)) return err;
    a += used;
    if (a->id != atom_to) return kErrChunkBadIndex;
    Str255 text;
    if (int16_t err = shortvalue(context, a + 1, script, vars, text)) return err;
    int16_t depth = 0;
    if (stringtomode(text, &depth) != 0) return kErrBadParameter;
    if (screen < 1 || screen > windowseam().devicecount()) return kErrBadParameter;
    // The screens of this system show direct colour at 32 bits and change depth for no program.
    return depth == kScreenDepth ? int16_t(0) : putresultitem(kResultNoDepth);
}
