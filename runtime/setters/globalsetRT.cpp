// The global property setter (see globalsetRT.h).
#include "runtime/setters/globalsetRT.h"

#include "platform/ipc/AppleEvents.h"
#include "platform/time/Timing.h"
#include "runtime/commands/handlerrowRT.h"
#include "runtime/core/mainglobals.h"
#include "platform/foundation/CFCore.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/getters/globalgetRT.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/setters/globalfxRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Re-reads the locale for the two-byte setters. The locale cache's re-read derives the two-byte flag,
// the script code and its encoding from the user's locale, which would undo what an earlier set of
// twoByteMode or twoByteScript chose: a setting in use (a flag that is on, a script other than Roman)
// is kept over it, one not in use takes the locale's. The setter then stores its own property.
void relocale() {
    ValueCoreState& v = mainglobals.valuecore;
    const int16_t twobyte = v.twobyte, script = v.scriptcode;
    const uint32_t encoding = v.scriptencoding;
    localeChanged();
    if (twobyte) v.twobyte = twobyte;
    if (script) v.scriptcode = script, v.scriptencoding = encoding;
}

// Whether the user has the language of the code ("ja", "zh-Hant"): the locale cache's check against the
// platform's preferred languages.
bool languageoffered(const char* code) {
    CFStringRef language = CFStringCreateWithCString(nullptr, code, kCFStringEncodingUTF8);
    if (!language) return false;
    const bool offered = languageIsAvailable(language) != 0;
    CFRelease(language);
    return offered;
}

// What a property's value does.
enum class Act : uint8_t {
    kSwitch,     // stored in its field
    kClamp,      // a number clamped to lo..hi (and to its field's width) and stored
    kIndex,      // a number clamped to lo..hi, stored less one
    kColour,     // a colour number, stored (n - 1) modulo 256
    kLineSize,   // clamped, stored as both the pen width and the pen height
    kOpacity,    // clamped to 0..100, stored as the transparency 100 - n
    kPictCache,  // clamped, stored as the picture cache's limit
    kIdleTicks,  // stored, and the next idle step falls due that many ticks from now
    kTabSize,    // clamped, then the global tabs and every card window are renewed
    kTimeout,    // "default", "forever" or ticks
    kItemDel,
    kLineDel,
    kWordDel,
    kTwoByteMode,
    kTwoByteScript,
    kNumberFormat,
    kDefaultFormat,
    kIgnoredKeys,
    kIgnore,    // the value is read and nothing changes
    kReadOnly,  // 65
    kNever,     // 43
    kEffect,    // acts at once or reads its own words (globalfxRT.h)
    kMenus,     // the menus' own (the menu bar seam's setmenuglobal), given the value's atoms
};

struct SetRow {
    int16_t id;
    Act act;
    int32_t lo = INT32_MIN, hi = INT32_MAX;
};

constexpr SetRow kRows[] = {
    // stored switches: scripting, messages and text
    {atom_lockmessages, Act::kSwitch},
    {atom_lockerrordialogs, Act::kSwitch},
    {atom_explicitvars, Act::kSwitch},
    {atom_strictvariablenames, Act::kSwitch},
    {atom_intlcompare, Act::kSwitch},
    {atom_refreshinsertedscripts, Act::kSwitch},
    {atom_allowdeletecardmessages, Act::kSwitch},
    {atom_allowlauncharguments, Act::kSwitch},
    {atom_allowunixcallbacks, Act::kSwitch},
    {atom_allowmathresults, Act::kSwitch},
    {atom_smartprecision, Act::kSwitch},
    {atom_allowlossyconversion, Act::kSwitch},
    {atom_validateuserprops, Act::kSwitch},
    {atom_usermodify, Act::kSwitch},
    {atom_coalesceputs, Act::kSwitch},
    {atom_allowfieldredraw, Act::kSwitch},
    {atom_allowkeyinfield, Act::kSwitch},
    {atom_blindtyping, Act::kSwitch},
    {atom_textarrows, Act::kSwitch},
    {atom_proportionalscrolling, Act::kSwitch},
    {atom_localdelimiters, Act::kSwitch},
    // stored switches: interaction, display and system
    {atom_allowdoubleclick, Act::kSwitch},
    {atom_allowmousewithin, Act::kSwitch},
    {atom_allowdragexport, Act::kSwitch},
    {atom_allowautomaticflavors, Act::kSwitch},
    {atom_allowfavoriteflavors, Act::kSwitch},
    {atom_lockcursor, Act::kSwitch},
    {atom_allowpalettes, Act::kSwitch},
    {atom_donthidepalettes, Act::kSwitch},
    {atom_singlewindowlayer, Act::kSwitch},
    {atom_allowtransitions, Act::kSwitch},
    {atom_autodimtext, Act::kSwitch},
    {atom_showfocusrects, Act::kSwitch},
    {atom_remapcolor, Act::kSwitch},
    {atom_editmenus, Act::kSwitch},
    {atom_editscripts, Act::kSwitch},
    {atom_allowlistenmodes, Act::kSwitch},
    {atom_movieidle, Act::kSwitch},
    {atom_streammode, Act::kSwitch},
    {atom_powerkeys, Act::kSwitch},
    {atom_allowemptypaint, Act::kSwitch},
    {atom_openresourceforks, Act::kSwitch},
    // the paint switches
    {atom_filled, Act::kSwitch},
    {atom_showpen, Act::kSwitch},
    {atom_grid, Act::kSwitch},
    {atom_centered, Act::kSwitch},
    {atom_multiple, Act::kSwitch},
    {atom_createpaint, Act::kSwitch},
    // timing, caches, scrolling and limits
    {atom_appleeventtimeout, Act::kTimeout},
    {atom_fgsleeptime, Act::kClamp},
    {atom_backgroundsleeptime, Act::kClamp},
    {atom_fgscripttime, Act::kClamp},
    {atom_backgroundscripttime, Act::kClamp},
    {atom_idleticks, Act::kIdleTicks},
    {atom_progressticks, Act::kClamp},
    {atom_dialingtime, Act::kClamp},
    {atom_streambuffer, Act::kClamp},
    {atom_streamrate, Act::kClamp},
    {atom_objectcache, Act::kClamp, 10, 254},
    {atom_scriptcache, Act::kClamp, 8, 31},
    {atom_pictcache, Act::kPictCache, 1, 20},
    {atom_cardscrollstep, Act::kClamp, 1},
    {atom_fieldscrollstep, Act::kClamp, 1},
    {atom_dragspeed, Act::kClamp, 0},
    {atom_userlevel, Act::kClamp, 1},
    {atom_translucentdraglimit, Act::kClamp, 0},
    {atom_paletteopacity, Act::kOpacity, 0, 100},
    {atom_tabsize, Act::kTabSize, 0, 255},
    // drawing and paint defaults
    {atom_fillpat, Act::kIndex, 1, kPatternCount},
    {atom_penpat, Act::kIndex, 1, kPatternCount},
    {atom_fillfore, Act::kColour},
    {atom_fillback, Act::kColour},
    {atom_penfore, Act::kColour},
    {atom_penback, Act::kColour},
    {atom_linesize, Act::kLineSize, 0, 1000},
    {atom_penwidth, Act::kClamp, 1, 1000},
    {atom_penheight, Act::kClamp, 0, 1000},
    {atom_brush, Act::kIndex, 1, 40},
    {atom_polysides, Act::kClamp, 3, 50},
    {atom_multispace, Act::kClamp, 1, 9},
    // text, locale and delimiters
    {atom_itemdel, Act::kItemDel},
    {atom_linedel, Act::kLineDel},
    {atom_worddel, Act::kWordDel},
    {atom_twobytemode, Act::kTwoByteMode},
    {atom_twobytescript, Act::kTwoByteScript},
    {atom_numberformat, Act::kNumberFormat},
    {atom_defaultnumberformat, Act::kDefaultFormat},
    {atom_ignoredkeys, Act::kIgnoredKeys},
    // the properties that change nothing
    {atom_countrycodes, Act::kReadOnly},
    {atom_currencycodes, Act::kReadOnly},
    {atom_languagecodes, Act::kReadOnly},
    {atom_localecodes, Act::kReadOnly},
    {atom_colorworld, Act::kReadOnly},
    {atom_language, Act::kReadOnly},
    {atom_backcolor, Act::kNever},
    {atom_tracertextsize, Act::kNever},
    {atom_helpballoons, Act::kIgnore},
    {atom_multieffect, Act::kIgnore},
    // switches with side effects, cursor, menus and the window limit
    {atom_allowdraganddrop, Act::kEffect},
    {atom_allowinlineinput, Act::kEffect},
    {atom_allowinterrupts, Act::kEffect},
    {atom_allowmodal, Act::kEffect},
    {atom_allowmousemessages, Act::kEffect},
    {atom_allowobjectcursors, Act::kEffect},
    {atom_allowtextservices, Act::kEffect},
    {atom_allowtooltips, Act::kEffect},
    {atom_cursor, Act::kEffect},
    {atom_defaultcursor, Act::kEffect},
    {atom_dontlimitwds, Act::kEffect},
    {atom_idlecontrols, Act::kEffect},
    {atom_lockmenus, Act::kMenus},
    {atom_menuset, Act::kMenus},
    {atom_modernlook, Act::kEffect},
    {atom_pastepicturedata, Act::kEffect},
    {atom_quartzpicts, Act::kEffect},
    {atom_quartztext, Act::kEffect},
    {atom_showallfonts, Act::kMenus},
    {atom_showgroups, Act::kEffect},
    {atom_windowlimit, Act::kEffect},
    {atom_wysiwygfontmenu, Act::kMenus},
    // the backdrop; printing, the serial port and sound; pictures, transitions and speech; files,
    // folders, the dock menu and the editor
    {atom_backdrop, Act::kEffect},
    {atom_papersize, Act::kEffect},
    {atom_printer, Act::kEffect},
    {atom_printcopies, Act::kEffect},
    {atom_printorientation, Act::kEffect},
    {atom_printrange, Act::kEffect},
    {atom_printlabel, Act::kEffect},
    {atom_serialcontrol, Act::kEffect},
    {atom_soundvolume, Act::kEffect},
    {atom_audiovolume, Act::kEffect},
    {atom_pictcompression, Act::kEffect},
    {atom_interpolation, Act::kEffect},
    {atom_buffermode, Act::kEffect},
    {atom_translucentdragopacity, Act::kEffect},
    {atom_transitionloc, Act::kEffect},
    {atom_trandelay, Act::kEffect},
    {atom_transtep, Act::kEffect},
    {atom_allowrecog, Act::kEffect},
    {atom_recogphrases, Act::kEffect},
    {atom_defaultfolder, Act::kEffect},
    {atom_filetype, Act::kEffect},
    {atom_editorname, Act::kEffect},
    {atom_dockmenu, Act::kMenus},
};

// The number clamped to the row's range and then to what the field can hold, so that a number beyond
// a 16-bit field's range stores its nearest end, not its low 16 bits.
int32_t clamped(const SetRow* row, const GlobalField* field, int32_t n) {
    int32_t lo = row->lo, hi = row->hi;
    if (field && field->w16) lo = std::max<int32_t>(lo, INT16_MIN), hi = std::min<int32_t>(hi, INT16_MAX);
    return std::clamp(n, lo, hi);
}

int16_t number(fred* value, int32_t* n) {
    return fredtolong(value, n);
}

// Whether the value's first word is "default" (-1, the platform's timeout) or "forever" (-2, none).
bool timeoutword(fred* value, int32_t* n) {
    Str255 text{};
    if (fredtostring(value, text) != 0) return false;
    std::string word(reinterpret_cast<const char*>(text + 1), text[0]);
    word = word.substr(0, word.find_first_of(" \t\r"));
    for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (word == "default")
        *n = kAEDefaultTimeout;
    else if (word == "forever")
        *n = kAENoTimeout;
    else
        return false;
    return true;
}

// A delimiter read into the global one; with local delimiters the running handler's copy follows it.
int16_t setdelimiter(fred* value, uint16_t* global, uint16_t LevelRecord::*local) {
    const int16_t err = getchardel(value, global);
    if (mainglobals.interpreter.localdelimiters)
        if (LevelRecord* level = addlevel(0)) level->*local = *global;
    return err;
}

struct ScriptName {
    const char* name;
    const char* language;
    int16_t script;
};
constexpr ScriptName kScriptNames[] = {{"Japanese", "ja", 1},
                                       {"Chinese Traditional", "zh-Hant", 2},
                                       {"Chinese", "zh-Hans", 25},
                                       {"Chinese Simplified", "zh-Hans", 25},
                                       {"Korean", "ko", 3}};

int16_t settwobytescript(fred* value) {
    Str255 s;
    s[0] = 0;
    if (int16_t err = fredtostring(value, s)) return err;
    for (const ScriptName& n : kScriptNames) {
        const size_t len = std::strlen(n.name);
        if (s[0] != len || strncasecmp(reinterpret_cast<const char*>(s + 1), n.name, len) != 0) continue;
        if (!languageoffered(n.language)) return kErrLanguageMissing;
        relocale();
        mainglobals.valuecore.scriptencoding = uint32_t(n.script);
        mainglobals.valuecore.scriptcode = n.script;
        return 0;
    }
    return kErrBadParameter;
}

int16_t settwobytemode(fred* value) {
    int16_t flag = 0;
    const int16_t err = fredtobool(value, &flag);
    if (flag != mainglobals.valuecore.twobyte) {
        relocale();
        mainglobals.valuecore.twobyte = flag;
        mainglobals.appshell.twoByteMode = flag;
    }
    return err;
}

int16_t setformat(fred* value, Handle* format, int16_t (*decode)()) {
    if (!HandleIsLive(*format)) *format = DebugNewHandle(0);
    const int16_t err = fredtohand(value, *format);
    decode();
    return err;
}

void setignored(Handle keys) {
    if (HandleIsLive(mainglobals.appshell.ignoredkeys)) DebugDisposeHandle(mainglobals.appshell.ignoredkeys);
    mainglobals.appshell.ignoredkeys = nilhandle;
    if (HandleIsLive(keys) && GetHandleSize(keys) > 0)
        mainglobals.appshell.ignoredkeys = keys;
    else if (HandleIsLive(keys))
        DebugDisposeHandle(keys);
}

// The ignored keys: "empty" or "none", or a list of character codes 0..255 separated by commas. The
// codes read before a faulty one stay in force.
int16_t setignoredkeys(HierSlot* context, Atom* value, const uint8_t* script, Handle vartable) {
    if (value->id == atom_empty || value->id == atom_none) {
        setignored(nilhandle);
        return 0;
    }
    Handle text{};
    int32_t used = 0;
    Handle table = vartable;
    if (int16_t err =
            listonewh(reinterpret_cast<ScriptContext*>(context), value, script, &table, &used, &text))
        return err;
    if (GetHandleSize(text) == 0) {
        DebugDisposeHandle(text);
        setignored(nilhandle);
        return 0;
    }
    Handle list{};
    int16_t err = tokenize(text, &list);
    Handle keys = DebugNewHandle(0);
    if (!err && !HandleIsLive(keys)) err = kErrNoMemory;
    int32_t at = 0;
    while (!err) {
        Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
        int32_t n = 0, count = 0;
        err = expressionlong(context, atoms + at, HandlePtr(text), vartable, &count, &n);
        if (err) break;
        if (n < 0 || n > 255) {
            err = kErrBadParameter;
            break;
        }
        const uint8_t byte = uint8_t(n);
        if (PtrAndHand(&byte, keys, 1) != noErr) {
            err = kErrNoMemory;
            break;
        }
        at += count;
        atoms = reinterpret_cast<Atom*>(HandlePtr(list));
        if (endatom(atoms[at].id)) break;
        if (atoms[at].id != atom_comma) err = kErrBadParameter;
        at++;
    }
    setignored(keys);
    if (HandleIsLive(list)) DebugDisposeHandle(list);
    DebugDisposeHandle(text);
    return err;
}

// Stores the evaluated value by the row.
int16_t apply(const SetRow* row, int32_t id, fred* value) {
    MainGlobals& g = mainglobals;
    const GlobalField* field = globalfield(id);
    int32_t n = 0;
    switch (row->act) {
    case Act::kSwitch: {
        if (!field) return kErrNoSuchProperty;
        int16_t flag = 0;
        const int16_t err = fredtobool(value, &flag);
        setglobalvalue(field, flag);
        return err;
    }
    case Act::kItemDel:
        return setdelimiter(value, &g.valuecore.itemdelimiter, &LevelRecord::itemdelimiter);
    case Act::kLineDel:
        return setdelimiter(value, &g.valuecore.linedelimiter, &LevelRecord::linedelimiter);
    case Act::kWordDel:
        return setdelimiter(value, &g.valuecore.worddelimiter, &LevelRecord::worddelimiter);
    case Act::kTwoByteMode:
        return settwobytemode(value);
    case Act::kTwoByteScript:
        return settwobytescript(value);
    case Act::kNumberFormat:
        return setformat(value, &g.valuecore.numberformat, decodeformat);
    case Act::kDefaultFormat:
        return setformat(value, &g.valuecore.defaultnumberformat, decodedefaultformat);
    case Act::kIgnore:
        return 0;
    case Act::kReadOnly:
        return kErrReadOnlyProperty;
    case Act::kNever:
    case Act::kEffect:
    case Act::kMenus:
    case Act::kIgnoredKeys:
        return kErrNoSuchProperty;
    default:
        break;
    }
    const bool ownfield = row->act == Act::kLineSize || row->act == Act::kOpacity ||
                          row->act == Act::kPictCache || row->act == Act::kIdleTicks ||
                          row->act == Act::kTimeout;
    if (!field && !ownfield) return kErrNoSuchProperty;
    // A timeout whose value reads "default" or "forever" (as the getter gives them) stands for its word.
    if (row->act == Act::kTimeout && timeoutword(value, &n)) {
        g.appshell.appleEventTimeout = n;
        return 0;
    }
    if (int16_t err = number(value, &n)) return err;
    switch (row->act) {
    case Act::kIndex:
        setglobalvalue(field, clamped(row, field, n) - 1);
        break;
    case Act::kColour:
        setglobalvalue(field, int32_t(((int64_t(n) - 1) % 256 + 256) % 256));
        break;
    case Act::kLineSize:
        n = clamped(row, nullptr, n);
        g.appshell.penwidth = g.appshell.penheight = int16_t(n);
        break;
    case Act::kOpacity:
        g.rendering.paletteopacity = int16_t(100 - clamped(row, nullptr, n));
        drawseam().checkpalettealpha();
        break;
    case Act::kPictCache:
        g.objectrefs.pictcachelimit = g.appshell.pictCache = clamped(row, nullptr, n);
        break;
    case Act::kIdleTicks:
        g.appshell.idleTicks = n;
        g.appshell.nextidle = int32_t(TickCount() + uint32_t(n));
        break;
    case Act::kTabSize:
        setglobalvalue(field, clamped(row, field, n));
        mainglobals.hooks.globalset.resetglobaltabs();
        drawseam().draweditall();
        break;
    case Act::kTimeout:
        g.appshell.appleEventTimeout = n;
        break;
    case Act::kClamp:
    default:
        setglobalvalue(field, clamped(row, field, n));
        break;
    }
    return 0;
}

// What the mouse in card windows redoes after its global properties change: the tooltip goes with a
// change of allowToolTips, and the object cursor is looked up again after the cursor properties.
void mouseglobal(int16_t prop) {
    if (prop == atom_allowtooltips) drawseam().cleartooltip();
    if (prop == atom_allowobjectcursors || prop == atom_cursor || prop == atom_defaultcursor)
        drawseam().objectcursor(atom_set);
}

}  // namespace

int16_t setglobal(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop) {
    if (atom->id == atom_the) ++atom;
    if (atom[1].id != atom_to) return kErrChunkBadIndex;
    Atom* value = atom + 2;
    const SetRow* row = findrowbyid(kRows, prop);
    if (!row) return kErrNoSuchProperty;
    if (row->act == Act::kEffect) {
        const int16_t err = seteffectglobal(context, value, script, vartable, prop);
        if (!err) mouseglobal(prop);
        return err;
    }
    if (row->act == Act::kIgnoredKeys) return setignoredkeys(context, value, script, vartable);
    if (row->act == Act::kMenus) {
        return menubarseam().setmenuglobal(context, value, script, vartable, prop);
    }
    // The timeout's two words stand for themselves.
    if (row->act == Act::kTimeout && (value->id == atom_default || value->id == atom_forever)) {
        if (!endatom(value[1].id)) return kErrExpectedEndOfLine;
        mainglobals.appshell.appleEventTimeout = value->id == atom_default ? kAEDefaultTimeout : kAENoTimeout;
        return 0;
    }
    fred cell{};
    int32_t used = 0;
    if (int16_t err = expression(context, value, script, vartable, &used, &cell)) return err;
    int16_t err = endatom(value[used].id) ? apply(row, prop, &cell) : kErrExpectedEndOfLine;
    disposfred(&cell);
    return err;
}
