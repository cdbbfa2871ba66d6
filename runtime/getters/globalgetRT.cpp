// The global property getter (see globalgetRT.h).
#include "runtime/getters/globalgetRT.h"

#include "platform/quickdraw/QDText.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cstring>

namespace {

using MG = MainGlobals;
constexpr GlobalForm kSw = GlobalForm::kSwitch, kNum = GlobalForm::kNumber, kIdx = GlobalForm::kIndex;

constexpr GlobalField s16(int16_t id, int16_t MG::*f) {
    return {id, kSw, f, nullptr, nullptr};
}
constexpr GlobalField s8(int16_t id, uint8_t MG::*f) {
    return {id, kSw, nullptr, f, nullptr};
}
constexpr GlobalField n16(int16_t id, int16_t MG::*f, GlobalForm form = kNum) {
    return {id, form, f, nullptr, nullptr};
}
constexpr GlobalField n32(int16_t id, int32_t MG::*f) {
    return {id, kNum, nullptr, nullptr, f};
}

// The settings kept in one field each.
constexpr GlobalField kFields[] = {
    // permissions
    s16(atom_allowautomaticflavors, &MG::allowAutoFlavors),
    s16(atom_allowobjectcursors, &MG::allowObjectCursors),
    s16(atom_allowdeletecardmessages, &MG::allowDeleteCardMessages),
    s16(atom_allowdoubleclick, &MG::allowDoubleClick),
    s16(atom_allowdraganddrop, &MG::allowDragAndDrop),
    s16(atom_allowdragexport, &MG::allowDragExport),
    s16(atom_allowemptypaint, &MG::allowEmptyPaint),
    s16(atom_allowfavoriteflavors, &MG::allowFavorites),
    s16(atom_allowfieldredraw, &MG::allowFieldRedraw),
    s16(atom_allowinlineinput, &MG::allowInlineInput),
    s16(atom_allowinterrupts, &MG::allowInterrupts),
    s16(atom_allowkeyinfield, &MG::allowKeyInField),
    s16(atom_allowlauncharguments, &MG::allowLaunchArgs),
    s16(atom_allowlistenmodes, &MG::allowListenModes),
    s8(atom_allowlossyconversion, &MG::allowlossy),
    s8(atom_allowmathresults, &MG::allowmathresults),
    s16(atom_allowmodal, &MG::allowModal),
    s16(atom_allowmousemessages, &MG::allowMouseMessages),
    s16(atom_allowmousewithin, &MG::allowMouseWithin),
    s16(atom_allowpalettes, &MG::allowpalettes),
    s16(atom_allowrecog, &MG::allowRecog),
    s16(atom_allowtooltips, &MG::allowToolTips),
    s16(atom_allowtextservices, &MG::allowTextServices),
    s16(atom_allowtransitions, &MG::allowTransitions),
    s16(atom_allowunixcallbacks, &MG::allowUnixCallbacks),
    // other switches
    s16(atom_autodimtext, &MG::autoDimText),
    s16(atom_blindtyping, &MG::blindTyping),
    s16(atom_coalesceputs, &MG::coalescePuts),
    s16(atom_createpaint, &MG::createPaint),
    s16(atom_donthidepalettes, &MG::dontHidePalettes),
    s16(atom_dontlimitwds, &MG::dontLimitWindows),
    s16(atom_editmenus, &MG::editMenus),
    s16(atom_editscripts, &MG::editScripts),
    s8(atom_explicitvars, &MG::explicitvars),
    s16(atom_idlecontrols, &MG::idleControls),
    s16(atom_intlcompare, &MG::intlcompare),
    s8(atom_localdelimiters, &MG::localdelimiters),
    s16(atom_lockcursor, &MG::lockCursor),
    s8(atom_lockerrordialogs, &MG::lockerrordialogs),
    s16(atom_lockmenus, &MG::lockMenus),
    s8(atom_lockmessages, &MG::lockmessages),
    s16(atom_modernlook, &MG::modernLook),
    s16(atom_movieidle, &MG::movieIdle),
    s16(atom_multieffect, &MG::multiEffect),
    s16(atom_openresourceforks, &MG::openresourceforks),
    s16(atom_pastepicturedata, &MG::pastePictureData),
    s16(atom_powerkeys, &MG::powerKeys),
    s16(atom_proportionalscrolling, &MG::proportionalScrolling),
    s16(atom_quartzpicts, &MG::quartzPicts),
    s8(atom_refreshinsertedscripts, &MG::refreshinsertedscripts),
    s16(atom_remapcolor, &MG::remapcolor),
    s16(atom_showallfonts, &MG::showAllFonts),
    s16(atom_showfocusrects, &MG::showFocusRects),
    s16(atom_showgroups, &MG::showgroups),
    s16(atom_singlewindowlayer, &MG::singleWindowLayer),
    s16(atom_smartprecision, &MG::smartprecision),
    s16(atom_streammode, &MG::streamMode),
    s16(atom_strictvariablenames, &MG::strictvariablenames),
    s16(atom_textarrows, &MG::textArrows),
    s16(atom_twobytemode, &MG::twobyte),
    s16(atom_usermodify, &MG::userModify),
    s16(atom_validateuserprops, &MG::validateUserProps),
    s16(atom_wysiwygfontmenu, &MG::wysiwygFontMenu),
    // the paint switches
    s16(atom_centered, &MG::centered),
    s16(atom_grid, &MG::grid),
    s16(atom_multiple, &MG::multiple),
    s16(atom_filled, &MG::filled),
    s16(atom_showpen, &MG::showpen),
    // timing, caches and steps
    n32(atom_backgroundscripttime, &MG::backgroundscripttime),
    n32(atom_backgroundsleeptime, &MG::bgSleepTime),
    n32(atom_fgscripttime, &MG::foregroundscripttime),
    n32(atom_fgsleeptime, &MG::fgSleepTime),
    n16(atom_cardscrollstep, &MG::cardScrollStep),
    n16(atom_fieldscrollstep, &MG::fieldScrollStep),
    n32(atom_dialingtime, &MG::dialingTime),
    n16(atom_dragspeed, &MG::dragSpeed),
    n32(atom_idleticks, &MG::idleTicks),
    n32(atom_progressticks, &MG::progressTicks),
    n32(atom_objectcache, &MG::objectcache),
    n32(atom_pictcache, &MG::pictcachelimit),
    n32(atom_scriptcache, &MG::scriptcachelimit),
    n32(atom_streambuffer, &MG::streamBuffer),
    n32(atom_streamrate, &MG::streamRate),
    n32(atom_trandelay, &MG::trandelay),
    n32(atom_transtep, &MG::transtep),
    n32(atom_translucentdraglimit, &MG::translucentDragLimit),
    n16(atom_userlevel, &MG::userLevel),
    n16(atom_tabsize, &MG::tabSize),
    // the paint and text defaults
    n16(atom_brush, &MG::brush, kIdx),
    n16(atom_fillpat, &MG::fillpat, kIdx),
    n16(atom_penpat, &MG::penpat, kIdx),
    n16(atom_fillfore, &MG::fillfore, kIdx),
    n16(atom_fillback, &MG::fillback, kIdx),
    n16(atom_penfore, &MG::penfore, kIdx),
    n16(atom_penback, &MG::penback, kIdx),
    n16(atom_penwidth, &MG::penwidth),
    n16(atom_penheight, &MG::penheight),
    n16(atom_polysides, &MG::polysides),
    n16(atom_multispace, &MG::multispace),
    n16(atom_textsize, &MG::textsize),
};

struct NamedValue {
    int16_t value;
    const char* name;
};

constexpr NamedValue kInterpolations[] = {{0, "default"}, {1, "none"}, {2, "low"}, {3, "high"}};
constexpr NamedValue kDragOpacities[] = {{0, "low"}, {1, "normal"}, {2, "high"}, {3, "maximum"}};
constexpr NamedValue kCompressions[] = {{-1, "none"},  {0, "minimum"},    {256, "low"},      {512, "normal"},
                                        {768, "high"}, {1023, "maximum"}, {1024, "lossless"}};
constexpr NamedValue kScripts[] = {
    {1, "Japanese"}, {2, "Chinese Traditional"}, {3, "Korean"}, {25, "Chinese Simplified"}};
constexpr NamedValue kAligns[] = {{0, "default"}, {1, "center"}, {2, "full"}, {-1, "right"}, {-2, "left"}};

template <size_t N> const char* nameof(const NamedValue (&table)[N], int32_t value) {
    for (const NamedValue& n : table)
        if (n.value == value) return n.name;
    return nullptr;
}

void cstring(const char* text, StringPtr out) {
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text, n);
}

// A stored text: cut at 255 bytes, trailing NULs dropped; nothing for a nil handle.
void storedtext(Handle h, StringPtr out) {
    out[0] = 0;
    if (!HandleIsLive(h)) return;
    Size n = std::min<Size>(GetHandleSize(h), 255);
    const uint8_t* p = HandlePtr(h);
    while (n > 0 && p[n - 1] == 0) --n;
    out[0] = uint8_t(n);
    if (n) std::memcpy(out + 1, p, size_t(n));
}

// The 16-bit word at the byte offset of the settings record (host order once loaded); 0 without one.
int16_t settingsat(Size offset) {
    const Handle h = mainglobals.settings;
    if (!HandleIsLive(h) || GetHandleSize(h) < offset + 2) return 0;
    int16_t w = 0;
    std::memcpy(&w, HandlePtr(h) + offset, sizeof w);
    return w;
}
constexpr Size kTracerSizeOffset = 30;

// The delimiters, read as one or two bytes.
struct DelimiterRow {
    int16_t id;
    uint16_t MainGlobals::*field;
};
constexpr DelimiterRow kDelimiters[] = {
    {atom_itemdel, &MainGlobals::itemdelimiter},
    {atom_linedel, &MainGlobals::linedelimiter},
    {atom_worddel, &MainGlobals::worddelimiter},
};

// The settings kept as stored texts.
struct StoredTextRow {
    int16_t id;
    Handle MainGlobals::*field;
};
constexpr StoredTextRow kStoredTexts[] = {
    {atom_numberformat, &MainGlobals::numberformat},
    {atom_defaultnumberformat, &MainGlobals::defaultnumberformat},
    {atom_filetype, &MainGlobals::fileType},
    {atom_printlabel, &MainGlobals::printlabel},
};

// The global properties that are not one field read plainly: 0 with the text, or 43.
int16_t othervalue(int32_t id, StringPtr s) {
    const MainGlobals& g = mainglobals;
    for (const DelimiterRow& row : kDelimiters)
        if (row.id == id) return delimitertostring(g.*row.field, s), int16_t(0);
    for (const StoredTextRow& row : kStoredTexts)
        if (row.id == id) return storedtext(g.*row.field, s), int16_t(0);
    switch (id) {
    case atom_appleeventtimeout:
        if (g.appleEventTimeout == -1) return cstring("default", s), int16_t(0);
        if (g.appleEventTimeout == -2) return cstring("forever", s), int16_t(0);
        longtostring(g.appleEventTimeout, s);
        return 0;
    case atom_paletteopacity:
        longtostring(100 - g.paletteopacity, s);
        return 0;
    case atom_menuset:
        if (g.menuSet < 10) {
            longtostring(g.menuSet + 1, s);
        } else {
            Str255 n;
            longtostring(g.menuSet - 9, n);
            s[0] = 1, s[1] = 'x';
            appendstring(n, s);
        }
        return 0;
    case atom_tracertextsize:
        longtostring(settingsat(kTracerSizeOffset), s);
        return 0;
    case atom_buffermode:
        modetostring(g.offscreen.gScreenDepth, s);
        return 0;
    case atom_interpolation:
        cstring(nameof(kInterpolations, g.interpolation) ?: "unknown", s);
        return 0;
    case atom_pictcompression:
        if (const char* n = nameof(kCompressions, g.pictCompression))
            cstring(n, s);
        else
            longtostring(g.pictCompression, s);
        return 0;
    case atom_translucentdragopacity:
        cstring(nameof(kDragOpacities, g.translucentDragOpacity) ?: "unknown", s);
        return 0;
    case atom_twobytescript:
        cstring(nameof(kScripts, g.scriptcode) ?: "none", s);
        return 0;
    case atom_language:
        cstring("English", s);
        return 0;
    case atom_lossyconversionchar:
        s[0] = 1, s[1] = g.lossychar;
        return 0;
    case atom_linesize:
        longtostring((int32_t(g.penwidth) + int32_t(g.penheight)) / 2, s);
        return 0;
    case atom_textalign:
        cstring(nameof(kAligns, g.textalign) ?: "", s);
        return 0;
    case atom_textfont:
        GetFontName(g.textfont, s);
        return 0;
    case atom_textheight:
        if (g.textheight == -1)
            cstring("auto", s);
        else
            longtostring(g.textheight, s);
        return 0;
    case atom_textstyle:
        stylelist(g.textstyle, s);
        return 0;
    default:
        return kErrNoSuchProperty;
    }
}

}  // namespace

const GlobalField* globalfield(int32_t id) {
    for (const GlobalField& row : kFields)
        if (row.id == id) return &row;
    return nullptr;
}

int32_t globalvalue(const GlobalField* row) {
    if (row->w16) return mainglobals.*(row->w16);
    if (row->w8) return mainglobals.*(row->w8);
    return mainglobals.*(row->w32);
}

void setglobalvalue(const GlobalField* row, int32_t value) {
    if (row->w16)
        mainglobals.*(row->w16) = int16_t(uint16_t(uint32_t(value) & 0xFFFFu));
    else if (row->w8)
        mainglobals.*(row->w8) = uint8_t(uint32_t(value) & 0xFFu);
    else
        mainglobals.*(row->w32) = value;
}

void delimitertostring(uint16_t delimiter, StringPtr out) {
    const uint8_t high = uint8_t(delimiter >> 8), low = uint8_t(delimiter & 0xFF);
    if (mainglobals.twobyte && mainglobals.scriptcode && high) {
        out[0] = 2, out[1] = high, out[2] = low;
    } else {
        out[0] = 1, out[1] = low;
    }
}

int16_t lowglobal(int32_t id, fred* value) {
    if (id < atom_firstproperty + 2 || id > atom_lastproperty - 1) return kErrNoSuchProperty;
    Str255 s;
    s[0] = 0;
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
    if (atom->id != atom_the) return kErrGlobalWithoutThe;
    return lowglobal(atom[1].id, value);
}
