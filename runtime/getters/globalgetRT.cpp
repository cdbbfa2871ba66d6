// The global property getter (see globalgetRT.h).
#include "runtime/getters/globalgetRT.h"

#include "platform/quickdraw/QDText.h"
#include "runtime/functions/dragdataRT.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/layouts.h"
#include "platform/toolbox/WindowProperties.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/objrefRT.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <cstring>

namespace {

// Short names that keep the rows below to one line each. The form decides how lowglobal words the
// stored number: true or false, the number itself, or the number plus one.
constexpr GlobalForm kSw = GlobalForm::kSwitch, kNum = GlobalForm::kNumber, kIdx = GlobalForm::kIndex;

// Each of these four builders fills exactly one of the row's three pointers and leaves the others
// nullptr. globalvalue and setglobalvalue find the field's width from which pointer is set, so a
// row with none would end in a null dereference.
constexpr GlobalField s16(int16_t id, int16_t* f) {
    return {id, kSw, f, nullptr, nullptr};
}
// The same switch form for a field one byte wide; the pointer goes in the second slot, so the read
// and the write touch just that byte.
constexpr GlobalField s8(int16_t id, uint8_t* f) {
    return {id, kSw, nullptr, f, nullptr};
}
// The form can be overridden because the pattern and colour rows are stored from 0 but read from
// 1: with kIdx a stored 0 gives "1".
constexpr GlobalField n16(int16_t id, int16_t* f, GlobalForm form = kNum) {
    return {id, form, f, nullptr, nullptr};
}
// Always a plain number: no 32-bit field is kept as a switch or an index.
constexpr GlobalField n32(int16_t id, int32_t* f) {
    return {id, kNum, nullptr, nullptr, f};
}

// The settings kept in one field each.
constexpr GlobalField kFields[] = {
    // permissions
    s16(atom_allowautomaticflavors, &mainglobals.appshell.allowAutoFlavors),
    s16(atom_allowobjectcursors, &mainglobals.appshell.allowObjectCursors),
    s16(atom_allowdeletecardmessages, &mainglobals.appshell.allowDeleteCardMessages),
    s16(atom_allowdoubleclick, &mainglobals.appshell.allowDoubleClick),
    s16(atom_allowdraganddrop, &mainglobals.appshell.allowDragAndDrop),
    s16(atom_allowdragexport, &mainglobals.appshell.allowDragExport),
    s16(atom_allowemptypaint, &mainglobals.appshell.allowEmptyPaint),
    s16(atom_allowfavoriteflavors, &mainglobals.appshell.allowFavorites),
    s16(atom_allowfieldredraw, &mainglobals.appshell.allowFieldRedraw),
    s16(atom_allowinlineinput, &mainglobals.appshell.allowInlineInput),
    s16(atom_allowinterrupts, &mainglobals.appshell.allowInterrupts),
    s16(atom_allowkeyinfield, &mainglobals.appshell.allowKeyInField),
    s16(atom_allowlauncharguments, &mainglobals.appshell.allowLaunchArgs),
    s16(atom_allowlistenmodes, &mainglobals.appshell.allowListenModes),
    s8(atom_allowlossyconversion, &mainglobals.valuecore.allowlossy),
    s8(atom_allowmathresults, &mainglobals.valuecore.allowmathresults),
    s16(atom_allowmodal, &mainglobals.appshell.allowModal),
    s16(atom_allowmousemessages, &mainglobals.appshell.allowMouseMessages),
    s16(atom_allowmousewithin, &mainglobals.appshell.allowMouseWithin),
    s16(atom_allowpalettes, &mainglobals.rendering.allowpalettes),
    s16(atom_allowrecog, &mainglobals.appshell.allowRecog),
    s16(atom_allowtooltips, &mainglobals.appshell.allowToolTips),
    s16(atom_allowtextservices, &mainglobals.appshell.allowTextServices),
    s16(atom_allowtransitions, &mainglobals.appshell.allowTransitions),
    s16(atom_allowunixcallbacks, &mainglobals.appshell.allowUnixCallbacks),
    // other switches
    s16(atom_autodimtext, &mainglobals.appshell.autoDimText),
    s16(atom_blindtyping, &mainglobals.appshell.blindTyping),
    s16(atom_coalesceputs, &mainglobals.appshell.coalescePuts),
    s16(atom_createpaint, &mainglobals.appshell.createPaint),
    s16(atom_donthidepalettes, &mainglobals.appshell.dontHidePalettes),
    s16(atom_dontlimitwds, &mainglobals.appshell.dontLimitWindows),
    s16(atom_editmenus, &mainglobals.appshell.editMenus),
    s16(atom_editscripts, &mainglobals.appshell.editScripts),
    s8(atom_explicitvars, &mainglobals.interpreter.explicitvars),
    s16(atom_idlecontrols, &mainglobals.appshell.idleControls),
    s16(atom_intlcompare, &mainglobals.interpreter.intlcompare),
    s8(atom_localdelimiters, &mainglobals.interpreter.localdelimiters),
    s16(atom_lockcursor, &mainglobals.appshell.lockCursor),
    s8(atom_lockerrordialogs, &mainglobals.interpreter.lockerrordialogs),
    s16(atom_lockmenus, &mainglobals.appshell.lockMenus),
    s8(atom_lockmessages, &mainglobals.interpreter.lockmessages),
    s16(atom_modernlook, &mainglobals.appshell.modernLook),
    s16(atom_movieidle, &mainglobals.appshell.movieIdle),
    s16(atom_multieffect, &mainglobals.appshell.multiEffect),
    s16(atom_openresourceforks, &mainglobals.recordstore.openresourceforks),
    s16(atom_pastepicturedata, &mainglobals.appshell.pastePictureData),
    s16(atom_powerkeys, &mainglobals.appshell.powerKeys),
    s16(atom_proportionalscrolling, &mainglobals.appshell.proportionalScrolling),
    s16(atom_quartzpicts, &mainglobals.appshell.quartzPicts),
    s8(atom_refreshinsertedscripts, &mainglobals.interpreter.refreshinsertedscripts),
    s16(atom_remapcolor, &mainglobals.rendering.remapcolor),
    s16(atom_showallfonts, &mainglobals.appshell.showAllFonts),
    s16(atom_showfocusrects, &mainglobals.appshell.showFocusRects),
    s16(atom_showgroups, &mainglobals.rendering.showgroups),
    s16(atom_singlewindowlayer, &mainglobals.appshell.singleWindowLayer),
    s16(atom_smartprecision, &mainglobals.valuecore.smartprecision),
    s16(atom_streammode, &mainglobals.appshell.streamMode),
    s16(atom_strictvariablenames, &mainglobals.interpreter.strictvariablenames),
    s16(atom_textarrows, &mainglobals.appshell.textArrows),
    s16(atom_twobytemode, &mainglobals.valuecore.twobyte),
    s16(atom_usermodify, &mainglobals.appshell.userModify),
    s16(atom_validateuserprops, &mainglobals.appshell.validateUserProps),
    s16(atom_wysiwygfontmenu, &mainglobals.appshell.wysiwygFontMenu),
    // the paint switches
    s16(atom_centered, &mainglobals.appshell.centered),
    s16(atom_grid, &mainglobals.appshell.grid),
    s16(atom_multiple, &mainglobals.appshell.multiple),
    s16(atom_filled, &mainglobals.appshell.filled),
    s16(atom_showpen, &mainglobals.appshell.showpen),
    // timing, caches and steps
    n32(atom_backgroundscripttime, &mainglobals.interpreter.backgroundscripttime),
    n32(atom_backgroundsleeptime, &mainglobals.appshell.bgSleepTime),
    n32(atom_fgscripttime, &mainglobals.interpreter.foregroundscripttime),
    n32(atom_fgsleeptime, &mainglobals.appshell.fgSleepTime),
    n16(atom_cardscrollstep, &mainglobals.appshell.cardScrollStep),
    n16(atom_fieldscrollstep, &mainglobals.appshell.fieldScrollStep),
    n32(atom_dialingtime, &mainglobals.appshell.dialingTime),
    n16(atom_dragspeed, &mainglobals.appshell.dragSpeed),
    n32(atom_idleticks, &mainglobals.appshell.idleTicks),
    n32(atom_progressticks, &mainglobals.appshell.progressTicks),
    n32(atom_objectcache, &mainglobals.recordstore.objectcache),
    n32(atom_pictcache, &mainglobals.objectrefs.pictcachelimit),
    n32(atom_scriptcache, &mainglobals.interpreter.scriptcachelimit),
    n32(atom_streambuffer, &mainglobals.appshell.streamBuffer),
    n32(atom_streamrate, &mainglobals.appshell.streamRate),
    n32(atom_trandelay, &mainglobals.appshell.trandelay),
    n32(atom_transtep, &mainglobals.appshell.transtep),
    n32(atom_translucentdraglimit, &mainglobals.appshell.translucentDragLimit),
    n16(atom_userlevel, &mainglobals.appshell.userLevel),
    n16(atom_tabsize, &mainglobals.appshell.tabSize),
    // the paint and text defaults
    n16(atom_brush, &mainglobals.appshell.brush, kIdx),
    n16(atom_fillpat, &mainglobals.appshell.fillpat, kIdx),
    n16(atom_penpat, &mainglobals.appshell.penpat, kIdx),
    n16(atom_fillfore, &mainglobals.appshell.fillfore, kIdx),
    n16(atom_fillback, &mainglobals.appshell.fillback, kIdx),
    n16(atom_penfore, &mainglobals.appshell.penfore, kIdx),
    n16(atom_penback, &mainglobals.appshell.penback, kIdx),
    n16(atom_penwidth, &mainglobals.appshell.penwidth),
    n16(atom_penheight, &mainglobals.appshell.penheight),
    n16(atom_polysides, &mainglobals.appshell.polysides),
    n16(atom_multispace, &mainglobals.appshell.multispace),
    n16(atom_textsize, &mainglobals.rendering.textsize),
};

// One row of a table that turns a stored number into its word. nameof scans the rows in order, so
// the values need not be sorted or contiguous.
struct NamedValue {
    int16_t value;
    const char* name;
};

constexpr NamedValue kInterpolations[] = {{0, "default"}, {1, "none"}, {2, "low"}, {3, "high"}};
constexpr NamedValue kDragOpacities[] = {{0, "low"}, {1, "normal"}, {2, "high"}, {3, "maximum"}};
// The values are sparse, so a setting between two rows is legal and has no word: 300 finds no row
// and othervalue gives it as the number "300".
constexpr NamedValue kCompressions[] = {{-1, "none"},  {0, "minimum"},    {256, "low"},      {512, "normal"},
                                        {768, "high"}, {1023, "maximum"}, {1024, "lossless"}};
// A script code outside these four rows reads as "none" in othervalue.
constexpr NamedValue kScripts[] = {
    {1, "Japanese"}, {2, "Chinese Traditional"}, {3, "Korean"}, {25, "Chinese Simplified"}};
// An alignment without a row here reads as empty text, not as an error.
constexpr NamedValue kAligns[] = {{0, "default"}, {1, "center"}, {2, "full"}, {-1, "right"}, {-2, "left"}};

// The table's length comes from its type, so a row can be added without touching a count. Without
// a match the result is nullptr, and each caller must supply its own fallback before passing it on
// as a C string.
template <size_t N> const char* nameof(const NamedValue (&table)[N], int32_t value) {
    for (const NamedValue& n : table)
        if (n.value == value) return n.name;
    return nullptr;
}

// A stored text: cut at 255 bytes, trailing NULs dropped; nothing for a nil handle.
void storedtext(Handle h, StringPtr out) {
    // The length byte is cleared before the handle is tested, so the early return leaves a valid
    // empty string.
    out[0] = 0;
    if (!HandleIsLive(h)) return;
    // The cut comes before the trim, because a Pascal string's length must fit in one byte. Only
    // NULs at the end of the part kept are dropped: the bytes 'A', 'B', 0, 0 give a length of 2,
    // while a NUL between two characters stays.
    Size n = std::min<Size>(GetHandleSize(h), 255);
    const uint8_t* p = HandlePtr(h);
    while (n > 0 && p[n - 1] == 0) --n;
    out[0] = uint8_t(n);
    // Nothing is copied when the trim leaves no bytes; the length byte already says the string is
    // empty.
    if (n) std::memcpy(out + 1, p, size_t(n));
}

// The 16-bit word at the byte offset of the settings record (host order once loaded); 0 without one.
int16_t settingsat(Size offset) {
    const Handle h = mainglobals.recordstore.settings;
    // Both bytes of the word must lie inside the handle: offset 30 needs a record of at least 32
    // bytes, and a shorter one reads as 0.
    if (!HandleIsLive(h) || GetHandleSize(h) < offset + 2) return 0;
    int16_t w = 0;
    // Copied bytewise, so the offset need not be aligned for a 16-bit load.
    std::memcpy(&w, HandlePtr(h) + offset, sizeof w);
    return w;
}
// Where othervalue finds the tracer's text size in the settings record; it is a byte offset, not a
// word index.
constexpr Size kTracerSizeOffset = 30;

// A global property read from a field of the global record.
template <class Field> struct GlobalRow {
    // The property atom that selects the row; othervalue compares it with the id asked for.
    int16_t id;
    // Points into the global record and is followed at each read, so the row shows the current
    // value, not the one at start-up.
    Field* field;
};

// The delimiters, read as one or two bytes.
constexpr GlobalRow<uint16_t> kDelimiters[] = {
    {atom_itemdel, &mainglobals.valuecore.itemdelimiter},
    {atom_linedel, &mainglobals.valuecore.linedelimiter},
    {atom_worddel, &mainglobals.valuecore.worddelimiter},
};

// The settings kept as stored texts.
constexpr GlobalRow<Handle> kStoredTexts[] = {
    {atom_numberformat, &mainglobals.valuecore.numberformat},
    {atom_defaultnumberformat, &mainglobals.valuecore.defaultnumberformat},
    {atom_filetype, &mainglobals.appshell.fileType},
    {atom_printlabel, &mainglobals.appshell.printlabel},
};

// Writes the two numbers with a comma between them: 640 and 480 give "640,480". The first number
// is written straight into s and the rest appended, so whatever s held before is lost.
void pointtext(int32_t h, int32_t v, StringPtr s) {
    Str255 n;
    longtostring(h, s);
    // A Pascal string literal: the length byte 1, then the comma.
    appendstring(reinterpret_cast<ConstStr255Param>("\x01,"), s);
    longtostring(v, n);
    appendstring(n, s);
}

// The value of a switch the start-up sets from what this system offers.
struct OfferedRow {
    int16_t id;
    // othervalue tests the pointer before following it, so a row without a field answers false.
    const int16_t* field;  // nullptr: always false
};
// Tried before the other tables in othervalue. An id listed here never reaches the switch there,
// so a case for it would have no effect.
constexpr OfferedRow kOffered[] = {
    {atom_hasappearancemanager, &mainglobals.appshell.hasAppearanceMgr},
    {atom_hasdragmanager, &mainglobals.appshell.hasDragMgr},
    {atom_hasqtvrmgr, &mainglobals.appshell.hasQTVRMgr},
    {atom_hasspeechrecogmgr, &mainglobals.appshell.hasSpeechRecogMgr},
    {atom_hastexttospeechmgr, &mainglobals.appshell.hasTextToSpeechMgr},
    {atom_hastextservices, &mainglobals.appshell.hasTSM},
    {atom_hastsmte, &mainglobals.appshell.hasTSMTE},
    {atom_helpballoons, nullptr},
    // The desktop draws text with its own font renderer: there are no text flags to swap.
    {atom_quartztext, nullptr},
};

// The serial configuration word's six items by the first name of their value in each group.
void serialtext(uint32_t word, StringPtr s) {
    // Each item is a bit group of the word, cut out with its mask and shift and then looked up
    // among the names from item.first to item.last. The search stays within that range so that an
    // equal value in another group can't supply the wrong name.
    std::string text;
    for (const SerialItem& item : kSerialItems) {
        // Decided by the item's position as well as by the text so far: when the first item has no
        // name, the text is still empty but the second must get its comma. An unnamed value thus
        // leaves an empty place and later items keep their positions.
        if (!text.empty() || &item != kSerialItems) text += ',';
        const int32_t v = int32_t((word & item.mask) >> item.shift);
        const auto names = serial();
        // The range is also held to the size of the name list, so an item whose last index lies
        // beyond it can't read past the end.
        for (int16_t i = item.first; i <= item.last && size_t(i) < names.size(); i++)
            if (names[size_t(i)].value == v) {
                text += names[size_t(i)].name;
                break;
            }
    }
    cstrtopstr(text.c_str(), s);
}

// The backdrop as a phrase of the backDrop setting; a picture's path is given whole, however long.
std::string backdroptext() {
    // No backdrop window means "none". A window whose backdrop property can't be read gives an
    // empty phrase instead, so the two cases can be told apart.
    const WindowRef w = mainglobals.appshell.backDrop;
    if (!w) return "none";
    BackdropRecord r{};
    if (GetWindowProperty(w, kBackdropCreator, kBackdropTag, sizeof r, &r) != 0) return "";
    char text[256];
    switch (r.flags) {
    case kBackdropFill: {
        // The record holds the eight pattern bytes, not a pattern number. The number is recovered
        // by searching the pattern list of the current window's head record, so the answer depends
        // on which window is current.
        int32_t found = 0;
        const WindRecord* record = windowseam().currentwindowrecord();
        if (record && HandleIsLive(record->headata) &&
            GetHandleSize(record->headata) >= Size(sizeof(HeadObject))) {
            // The list's handle is read out of the head record, whose size was checked just above.
            // The list starts with a 16-bit count, followed by patterns of 8 bytes each.
            const Handle list = peekhandle(HandlePtr(record->headata), offsetof(HeadObject, patterns));
            if (HandleIsLive(list) && GetHandleSize(list) >= 2) {
                int16_t count = 0;
                std::memcpy(&count, HandlePtr(list), sizeof count);
                // The stored count is held to 63 and to the patterns that fit in the handle. A
                // list of 82 bytes that claims 40 has room for (82 - 2) / 8 = 10, so 10 are
                // searched. A count of 0 or less searches none.
                count = int16_t(std::min<Size>(std::min<int16_t>(count, 63), (GetHandleSize(list) - 2) / 8));
                for (int16_t i = 0; i < count && !found; i++)
                    if (std::memcmp(HandlePtr(list) + 2 + size_t(i) * 8, r.pattern, 8) == 0) found = i + 1;
            }
        }
        // Without a match, or without a window record or list to search, there is no number to
        // give, and the colours are left out too.
        if (!found) return "fillpat none";
        std::snprintf(text, sizeof text, "fillpat %d fillFore %u,%u,%u fillBack %u,%u,%u", int(found),
                      r.fore[0], r.fore[1], r.fore[2], r.back[0], r.back[1], r.back[2]);
        return text;
    }
    case kBackdropTheme:
        // Two brushes have words of their own; any other is given by its number.
        if (r.brush == kBrushBlack) return "black";
        if (r.brush == kBrushWhite) return "white";
        std::snprintf(text, sizeof text, "themeFill %d", int(r.brush));
        return text;
    case kBackdropPicture: {
        if (!HandleIsLive(r.path)) return "file none";
        // Indexed by the stored placement, so the order of these words is part of the record's
        // meaning: 0 is "clip" and 5 is "repeat".
        static constexpr const char* kPlaces[] = {"clip", "fit", "fill", "reset", "center", "repeat"};
        std::string phrase = "file \"";
        // Appended with the handle's size as its length, since the path isn't NUL-terminated, and
        // kept out of the fixed buffer, which a long path would overflow.
        phrase.append(reinterpret_cast<const char*>(HandlePtr(r.path)), size_t(GetHandleSize(r.path)));
        phrase += "\" aspect ";
        phrase += r.placement < std::size(kPlaces) ? kPlaces[r.placement] : "unknown";
        return phrase;
    }
    default:
        return "none";
    }
}

// The resident or the virtual size of this process in bytes (from /proc/self/statm).
void memorysize(bool resident, StringPtr s) {
    // The first two numbers of statm are the total and the resident size, both counted in pages.
    unsigned long long pages[2] = {0, 0};
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // Unless both numbers are read, both are set to 0, so a failed read gives "0" and not half
        // a result.
        if (std::fscanf(f, "%llu %llu", &pages[0], &pages[1]) != 2) pages[0] = pages[1] = 0;
        std::fclose(f);
    }
    char text[32];
    // Pages become bytes here: 1000 pages of 4096 bytes give "4096000". The product is 64 bits
    // wide, so sizes above 4 GB are kept whole.
    std::snprintf(text, sizeof text, "%llu",
                  (resident ? pages[1] : pages[0]) * uint64_t(sysconf(_SC_PAGESIZE)));
    cstrtopstr(text, s);
}

// The global properties that are not one field read plainly: 0 with the text, or 43.
int16_t othervalue(int32_t id, StringPtr s) {
    // Looks the id up in the three small tables first and then in the switch. In the one-line
    // returns the comma operator writes the text into s and then yields 0 for success. lowglobal
    // calls this only for ids that have no row in kFields.
    const MainGlobals& g = mainglobals;
    for (const OfferedRow& row : kOffered)
        if (row.id == id) return booltostring(row.field && *row.field, s), int16_t(0);
    for (const GlobalRow<uint16_t>& row : kDelimiters)
        if (row.id == id) return delimitertostring(*row.field, s), int16_t(0);
    for (const GlobalRow<Handle>& row : kStoredTexts)
        if (row.id == id) return storedtext(*row.field, s), int16_t(0);
    switch (id) {
    case atom_appleeventtimeout:
        // Two negative values are markers with words of their own; any other value is given as a
        // number.
        if (g.appshell.appleEventTimeout == -1) return cstrtopstr("default", s), int16_t(0);
        if (g.appshell.appleEventTimeout == -2) return cstrtopstr("forever", s), int16_t(0);
        longtostring(g.appshell.appleEventTimeout, s);
        return 0;
    case atom_foreground:
        booltostring(g.interpreter.isfront != 0, s);
        return 0;
    case atom_colorworld:
        booltostring(true, s);
        return 0;
    case atom_processid:
        longtostring(int32_t(getpid()), s);
        return 0;
    case atom_realmemorysize:
    case atom_virtualmemorysize:
        memorysize(id == atom_realmemorysize, s);
        return 0;
    case atom_windowlimit: {
        // Only the right and bottom edges of the limit are given, as "right,bottom".
        const Rect b = g.rendering.offscreen.gLimitBounds;
        pointtext(b.right, b.bottom, s);
        return 0;
    }
    case atom_editorname:
        s[0] = 0;
        return 0;
    case atom_audiovolume:
        // This property and the two cursors below are known but can't be read, so they return
        // errors of their own instead of the one for an unknown property. No value is made in
        // these cases.
        return kErrNotSupported;
    case atom_cursor:
    case atom_defaultcursor:
        return kErrCursorNotReadable;
    case atom_serialcontrol:
        serialtext(uint32_t(g.appshell.serialControl), s);
        return 0;
    case atom_soundvolume: {
        // The two channels share one word, left in the high 16 bits and right in the low 16.
        // 0x01000080 gives "256,128", while equal halves, as in 0x00800080, give the single number
        // "128".
        const int32_t left = int32_t(g.appshell.soundvolume >> 16),
                      right = int32_t(g.appshell.soundvolume & 0xFFFF);
        if (left == right)
            longtostring(left, s);
        else
            pointtext(left, right, s);
        return 0;
    }
    case atom_transitionloc:
        pointtext(g.appshell.transitionLoc.h, g.appshell.transitionLoc.v, s);
        return 0;
    case atom_ignoredkeys: {
        std::string text;
        // Each byte of the handle is one key code, written in decimal: the bytes 36 and 48 give
        // "36,48". Without a live handle the text is empty.
        if (HandleIsLive(g.appshell.ignoredkeys))
            for (Size i = 0; i < GetHandleSize(g.appshell.ignoredkeys); i++) {
                if (i) text += ',';
                text += std::to_string(HandlePtr(g.appshell.ignoredkeys)[i]);
            }
        cstrtopstr(text.c_str(), s);
        return 0;
    }
    case atom_dragflavors: {
        // The list is made for this call and belongs to it, so its text is copied into s before
        // the handle is disposed of.
        Handle list = ListDragFlavors(DragRef(g.appshell.curdrag));
        storedtext(list, s);
        if (list) DisposeHandle(list);
        return 0;
    }
    case atom_dragobject:
        storedtext(g.appshell.dragobject, s);
        return 0;
    case atom_defaultfolder:
        if (!HandleIsLive(g.appshell.defaultfolder)) return cstrtopstr("none", s), int16_t(0);
        storedtext(g.appshell.defaultfolder, s);
        return 0;
    case atom_paletteopacity:
        // The field holds the complement of what is shown: a stored 30 reads as 70. Code that sets
        // the property must turn the value round in the same way.
        longtostring(100 - g.rendering.paletteopacity, s);
        return 0;
    case atom_dockmenu: {
        // "menu ID n of" and the long name of the menu's project; the id reads 0 and no project follows
        // while no Dock menu is set.
        const MenuLine& line = g.dialogmenus.dockline;
        Str255 n;
        longtostring(g.dialogmenus.dockmenu ? line.menuid : 0, n);
        cstrtopstr("menu ID ", s);
        appendstring(n, s);
        appendstring(reinterpret_cast<ConstStr255Param>("\x04 of "), s);
        if (!g.dialogmenus.dockmenu) return 0;
        // An empty handle for buildfilename to fill. It is disposed of on both the success and the
        // failure path below. After an error s still holds the start of the phrase, but lowglobal
        // returns the error without using it.
        Handle text = DebugNewHandle(0);
        const int16_t err =
            HandleIsLive(text) ? buildfilename(line.path, atom_long, text) : int16_t(kErrNoMemory);
        if (!err) {
            Str255 name;
            handtostring(text, name);
            appendstring(name, s);
        }
        DebugDisposeHandle(text);
        return err;
    }
    case atom_menuset:
        // The first ten sets are stored as 0 to 9 and read as 1 to 10. From 10 on they are
        // numbered afresh behind an "x": 10 reads "x1" and 12 reads "x3".
        if (g.appshell.menuSet < 10) {
            longtostring(g.appshell.menuSet + 1, s);
        } else {
            Str255 n;
            longtostring(g.appshell.menuSet - 9, n);
            s[0] = 1, s[1] = 'x';
            appendstring(n, s);
        }
        return 0;
    case atom_tracertextsize:
        longtostring(settingsat(kTracerSizeOffset), s);
        return 0;
    case atom_buffermode:
        modetostring(g.rendering.offscreen.gScreenDepth, s);
        return 0;
    case atom_interpolation:
        // The two-operand ?: yields the name unless it is nullptr, so cstrtopstr gets a real
        // string for an unlisted value too.
        cstrtopstr(nameof(kInterpolations, g.appshell.interpolation) ?: "unknown", s);
        return 0;
    case atom_pictcompression:
        if (const char* n = nameof(kCompressions, g.appshell.pictCompression))
            cstrtopstr(n, s);
        else
            longtostring(g.appshell.pictCompression, s);
        return 0;
    case atom_translucentdragopacity:
        cstrtopstr(nameof(kDragOpacities, g.appshell.translucentDragOpacity) ?: "unknown", s);
        return 0;
    case atom_twobytescript:
        cstrtopstr(nameof(kScripts, g.valuecore.scriptcode) ?: "none", s);
        return 0;
    case atom_language:
        cstrtopstr("English", s);
        return 0;
    case atom_lossyconversionchar:
        // The character is stored as a byte, so the string is built by hand: length 1, then that
        // byte.
        s[0] = 1, s[1] = g.valuecore.lossychar;
        return 0;
    case atom_linesize:
        // The mean of the pen's two sides in whole numbers, rounded down for positive sizes: a pen
        // of 1 by 2 gives 3 / 2 = 1. The sides are widened first so that the sum can't overflow 16
        // bits.
        longtostring((int32_t(g.appshell.penwidth) + int32_t(g.appshell.penheight)) / 2, s);
        return 0;
    case atom_textalign:
        cstrtopstr(nameof(kAligns, g.appshell.textalign) ?: "", s);
        return 0;
    case atom_textfont:
        GetFontName(g.rendering.textfont, s);
        return 0;
    case atom_textheight:
        // A height of -1 marks automatic line spacing and is given as a word.
        if (g.appshell.textheight == -1)
            cstrtopstr("auto", s);
        else
            longtostring(g.appshell.textheight, s);
        return 0;
    case atom_textstyle:
        stylelist(g.rendering.textstyle, s);
        return 0;
    default:
        // Reached when the id is in neither kFields, the small tables nor the switch.
        return kErrNoSuchProperty;
    }
}

}  // namespace

// A linear search that returns the static row itself, so the pointer stays valid for the whole
// run. nullptr isn't an error: it tells lowglobal to ask othervalue.
const GlobalField* globalfield(int32_t id) {
    for (const GlobalField& row : kFields)
        if (row.id == id) return &row;
    return nullptr;
}

// Gives the stored number widened to 32 bits, whatever the field's width. The row must not be
// nullptr. Index rows come back counted from 0; the added one belongs to the wording in lowglobal.
int32_t globalvalue(const GlobalField* row) {
    if (row->w16) return *row->w16;
    if (row->w8) return *row->w8;
    return *row->w32;
}

// The counterpart of globalvalue. It stores the low bits that fit and checks no range: 70000 in a
// 16-bit field becomes 4464, and 300 in a byte becomes 44. The form isn't consulted either, so a
// caller passes an index counted from 0 and does its own range checks first.
void setglobalvalue(const GlobalField* row, int32_t value) {
    if (row->w16)
        *row->w16 = int16_t(uint16_t(uint32_t(value) & 0xFFFFu));
    else if (row->w8)
        *row->w8 = uint8_t(uint32_t(value) & 0xFFu);
    else
        *row->w32 = value;
}

void delimitertostring(uint16_t delimiter, StringPtr out) {
    const uint8_t high = uint8_t(delimiter >> 8), low = uint8_t(delimiter & 0xFF);
    // Two bytes are given only in two-byte mode, with a script set and a high byte present: 0x8140
    // then gives the bytes 0x81 and 0x40. If one of the three is missing, only the low byte is
    // given, so 0x002C reads as a comma.
    if (mainglobals.valuecore.twobyte && mainglobals.valuecore.scriptcode && high) {
        out[0] = 2, out[1] = high, out[2] = low;
    } else {
        out[0] = 1, out[1] = low;
    }
}

int16_t lowglobal(int32_t id, fred* value) {
    // The first two atoms of the property range and the last one are refused before any lookup.
    if (id < atom_firstproperty + 2 || id > atom_lastproperty - 1) return kErrNoSuchProperty;
    // The phrases, one a line, may be longer than a short string.
    if (id == atom_recogphrases) {
        // The handle is filled by the media seam and released here once its text has been turned
        // into a value, whether or not that succeeded.
        Handle phrases = nilhandle;
        mediaseam().buildphrases(&phrases);
        if (!HandleIsLive(phrases)) return kErrNoMemory;
        const int16_t err = handtonewfred(phrases, value);
        DisposeHandle(phrases);
        return err;
    }
    if (id == atom_backdrop) {
        // Goes straight from the std::string to the value with an explicit length, since a
        // picture's path may exceed the 255 characters that s can hold.
        const std::string text = backdroptext();
        return charstonewfred(text.data(), int32_t(text.size()), value);
    }
    Str255 s;
    s[0] = 0;
    // The plain fields come first; othervalue is asked only for ids without a row, so an id given
    // in both places is answered by its row.
    if (const GlobalField* row = globalfield(id)) {
        const int32_t n = globalvalue(row);
        switch (row->form) {
        case GlobalForm::kSwitch:
            booltostring(n != 0, s);
            break;
        case GlobalForm::kNumber:
            longtostring(n, s);
            break;
        case GlobalForm::kIndex:
            // Stored from 0, shown from 1: a stored 11 reads as "12".
            longtostring(n + 1, s);
            break;
        }
    } else if (int16_t err = othervalue(id, s)) {
        return err;
    }
    return stringtofred(s, value);
}

int16_t propglobal(HierSlot*, Atom* atom, const uint8_t*, Handle, int32_t* count, fred* value) {
    *count = 2;
    // The property's own atom is the one after "the", which is why the count is always two atoms
    // and the lookup below uses atom[1].
    if (atom->id != atom_the) return kErrGlobalWithoutThe;
    return lowglobal(atom[1].id, value);
}

int16_t proplaunchargs(HierSlot*, Atom*, const uint8_t*, Handle, int32_t* count, fred* value) {
    *count = 2;
    std::string text;
    const MainGlobals& g = mainglobals;
    // Starts at 1 to pass over the program's own name and stops at argc or at a null entry,
    // whichever comes first. With the arguments "app", "a" and "b" the result is "a" and "b"
    // separated by a return.
    for (int32_t i = 1; i < g.appshell.argc && g.appshell.argv && g.appshell.argv[i]; i++) {
        if (i > 1) text += '\r';
        text += g.appshell.argv[i];
    }
    return charstonewfred(text.data(), int32_t(text.size()), value);
}

int16_t propmonitor(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                    fred* value) {
    // The cursor moves past the words before the screen number, of which "the", "of" and "monitor"
    // are each optional. Its distance from atom is later added to what the number itself used:
    // "the colorMode of monitor 1" is 4 atoms plus 1.
    Atom* a = atom;
    if (a->id == atom_the) a++;
    a++;  // colorMode
    if (a->id == atom_of) a++;
    if (a->id == atom_monitor) a++;
    fred n{};
    int32_t used = 0;
    int16_t err = factor(context, a, script, vartable, &used, &n);
    // A single factor is tried first, so that in a longer expression the operators after the
    // number are left to the caller. Only if that fails is a whole expression read from the same
    // atom, and used then holds that second count.
    if (err) err = expression(context, a, script, vartable, &used, &n);
    if (err) return err;
    int32_t screen = 0;
    err = fredtolong(&n, &screen);
    // Released before the error is looked at, so a value that isn't a number is let go as well.
    disposfred(&n);
    if (err) return err;
    *count = int32_t(a - atom) + used;
    // Screens are numbered from 1. The number is only checked: each valid screen gives the same
    // depth, kScreenDepth.
    if (screen < 1 || screen > windowseam().devicecount()) return kErrBadParameter;
    Str255 s;
    modetostring(kScreenDepth, s);
    return stringtonewfred(s, value);
}

int16_t propclut(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    Atom* a = atom;
    if (a->id == atom_the) a++;
    a++;  // clut
    // Unlike in propmonitor, "of" is required here, because the object to look at must follow it.
    if (a->id != atom_of) return kErrChunkNoOf;
    a++;
    ObjectDescriptor d{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, a, script, vartable, &used, &d)) return err;
    *count = int32_t(a - atom) + used;
    // Only cards and backgrounds have a clut to read. Any other object leaves the record nil,
    // which ends in kErrBadParameter below.
    const Handle record = d.kind == kObjectCard         ? d.wind.cardata
                          : d.kind == kObjectBackground ? d.wind.backdata
                                                        : nilhandle;
    // The id lies at a different offset in the two records, so this choice must follow the same
    // kind as the handle above; mixing them would read an unrelated field.
    const size_t at = d.kind == kObjectCard ? offsetof(CardObject, clutid) : offsetof(BackObject, clutid);
    int32_t id = 0;
    // The record must reach past the end of the id. The outcome is kept in a flag instead of
    // returning at once, so that the descriptor is released on the failing path too.
    const bool known = HandleValid(record) && GetHandleSize(record) >= Size(at + sizeof id);
    if (known) std::memcpy(&id, HandlePtr(record) + at, sizeof id);
    // The id has been copied out by now, so nothing after this needs the descriptor or the record
    // handle taken from it.
    writeobj(&d);
    if (!known) return kErrBadParameter;
    return longtonewfred(id, value);
}
