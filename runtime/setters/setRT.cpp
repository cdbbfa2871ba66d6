// The set command and the setter table (see setRT.h).
#include "runtime/setters/setRT.h"

#include "runtime/setters/defineRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/commands/comRT.h"
#include "runtime/commands/handlerrowRT.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/setters/globalfxRT.h"
#include "runtime/setters/globalsetRT.h"
#include "runtime/setters/setbackRT.h"
#include "runtime/setters/setclutRT.h"
#include "runtime/setters/setflagRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setlocRT.h"
#include "runtime/setters/setspotRT.h"
#include "runtime/setters/setstyleRT.h"
#include "runtime/setters/settextRT.h"
#include "runtime/setters/setwindRT.h"
#include "runtime/setters/setnameRT.h"
#include "runtime/setters/setpictRT.h"
#include "runtime/setters/setrulerRT.h"
#include "runtime/setters/settersown.h"
#include "runtime/setters/setscriptRT.h"
#include "runtime/setters/setupropRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"

#include <array>

namespace {

// Setters whose properties are not built yet: each answers that its property is not available yet,
// naming it (pendingRT.h); a word that is no property answers 43 (neverproc). A setter that is built
// moves out of this list into its own module.
#define TV_PENDING_SETTERS(X) X(setcalendar)

// The object setters built in their own modules.
#define TV_OBJECT_SETTERS(X)                                                                                 \
    X(setcmdchar)                                                                                            \
    X(setcmdmodifiers)                                                                                       \
    X(setcontents)                                                                                           \
    X(setrtftext)                                                                                            \
    X(setid)                                                                                                 \
    X(setitle)                                                                                               \
    X(setname)                                                                                               \
    X(setscript)                                                                                             \
    X(setuserprop)                                                                                           \
    X(setflags)                                                                                              \
    X(setspot)                                                                                               \
    X(setstyle)                                                                                              \
    X(setloc)                                                                                                \
    X(sethesize)                                                                                             \
    X(setpoints)                                                                                             \
    X(setscroll)                                                                                             \
    X(setoffset)                                                                                             \
    X(setwind)                                                                                               \
    X(setback)                                                                                               \
    X(setclut)                                                                                               \
    X(sethilited)                                                                                            \
    X(sethilitedcells)                                                                                       \
    X(setextinfo)                                                                                            \
    X(setfieldtext)                                                                                          \
    X(setextdata)                                                                                            \
    X(spotgrcproc)                                                                                           \
    X(setpicturedata)                                                                                        \
    X(setpictureinfo)                                                                                        \
    X(spotfldproc)                                                                                           \
    X(setrulerinfo)

#define TV_PENDING(name)                                                                                     \
    int16_t name(HierSlot*, Atom* atom, const uint8_t* text, Handle, int16_t) {                              \
        return notbuiltyet(kPendingProperty, handlerword(atom), text);                                       \
    }
TV_PENDING_SETTERS(TV_PENDING)
#undef TV_PENDING

#define TV_PENDING_PROC(name) name,
constexpr SetterProc kPendingProcs[] = {TV_PENDING_SETTERS(TV_PENDING_PROC)};
#undef TV_PENDING_PROC

// The calendar properties that cannot be set: comset answers 65 for them without a setter.
constexpr SetterProc kSet65 = nullptr;

// One settable word and the setter that serves it. A null proc is a meaningful value here (kSet65,
// read-only) and differs from having no row at all, which means the word is not settable. Code
// that looks up a row must therefore test the row pointer, not the proc inside it.
struct OwnRow {
    int16_t id;
    SetterProc proc;
};

// Every settable word with its setter, grouped by setter; words not listed are served by neverproc.
constexpr OwnRow kSetters[] = {
    // setglobal (121)
    {atom_appleeventtimeout, setglobal},
    {atom_allowautomaticflavors, setglobal},
    {atom_allowobjectcursors, setglobal},
    {atom_allowdeletecardmessages, setglobal},
    {atom_allowdoubleclick, setglobal},
    {atom_allowdraganddrop, setglobal},
    {atom_allowdragexport, setglobal},
    {atom_allowemptypaint, setglobal},
    {atom_allowfavoriteflavors, setglobal},
    {atom_allowfieldredraw, setglobal},
    {atom_allowinlineinput, setglobal},
    {atom_allowinterrupts, setglobal},
    {atom_allowkeyinfield, setglobal},
    {atom_allowlauncharguments, setglobal},
    {atom_allowlistenmodes, setglobal},
    {atom_allowlossyconversion, setglobal},
    {atom_allowmathresults, setglobal},
    {atom_allowmodal, setglobal},
    {atom_allowmousemessages, setglobal},
    {atom_allowmousewithin, setglobal},
    {atom_allowpalettes, setglobal},
    {atom_allowrecog, setglobal},
    {atom_allowtooltips, setglobal},
    {atom_allowtextservices, setglobal},
    {atom_allowtransitions, setglobal},
    {atom_allowunixcallbacks, setglobal},
    {atom_audiovolume, setglobal},
    {atom_autodimtext, setglobal},
    {atom_backcolor, setglobal},
    {atom_backdrop, setglobal},
    {atom_backgroundscripttime, setglobal},
    {atom_backgroundsleeptime, setglobal},
    {atom_blindtyping, setglobal},
    {atom_brush, setglobal},
    {atom_buffermode, setglobal},
    {atom_cardscrollstep, setglobal},
    {atom_centered, setglobal},
    {atom_coalesceputs, setglobal},
    {atom_colorworld, setglobal},
    {atom_createpaint, setglobal},
    {atom_defaultcursor, setglobal},
    {atom_defaultfolder, setglobal},
    {atom_defaultnumberformat, setglobal},
    {atom_dialingtime, setglobal},
    {atom_dockmenu, setglobal},
    {atom_donthidepalettes, setglobal},
    {atom_dontlimitwds, setglobal},
    {atom_dragspeed, setglobal},
    {atom_editmenus, setglobal},
    {atom_editorname, setglobal},
    {atom_editscripts, setglobal},
    {atom_explicitvars, setglobal},
    {atom_fgsleeptime, setglobal},
    {atom_fgscripttime, setglobal},
    {atom_fieldscrollstep, setglobal},
    {atom_filetype, setglobal},
    {atom_grid, setglobal},
    {atom_helpballoons, setglobal},
    {atom_idlecontrols, setglobal},
    {atom_idleticks, setglobal},
    {atom_ignoredkeys, setglobal},
    {atom_pastepicturedata, setglobal},
    {atom_intlcompare, setglobal},
    {atom_interpolation, setglobal},
    {atom_itemdel, setglobal},
    {atom_language, setglobal},
    {atom_linedel, setglobal},
    {atom_localdelimiters, setglobal},
    {atom_lockcursor, setglobal},
    {atom_lockerrordialogs, setglobal},
    {atom_lockmenus, setglobal},
    {atom_lockmessages, setglobal},
    {atom_menuset, setglobal},
    {atom_modernlook, setglobal},
    {atom_movieidle, setglobal},
    {atom_multieffect, setglobal},
    {atom_multiple, setglobal},
    {atom_multispace, setglobal},
    {atom_numberformat, setglobal},
    {atom_objectcache, setglobal},
    {atom_openresourceforks, setglobal},
    {atom_paletteopacity, setglobal},
    {atom_pictcache, setglobal},
    {atom_pictcompression, setglobal},
    {atom_polysides, setglobal},
    {atom_powerkeys, setglobal},
    {atom_printlabel, setglobal},
    {atom_progressticks, setglobal},
    {atom_proportionalscrolling, setglobal},
    {atom_quartzpicts, setglobal},
    {atom_quartztext, setglobal},
    {atom_recogphrases, setglobal},
    {atom_refreshinsertedscripts, setglobal},
    {atom_remapcolor, setglobal},
    {atom_scriptcache, setglobal},
    {atom_serialcontrol, setglobal},
    {atom_showallfonts, setglobal},
    {atom_showfocusrects, setglobal},
    {atom_showgroups, setglobal},
    {atom_singlewindowlayer, setglobal},
    {atom_smartprecision, setglobal},
    {atom_soundvolume, setglobal},
    {atom_streambuffer, setglobal},
    {atom_streammode, setglobal},
    {atom_streamrate, setglobal},
    {atom_strictvariablenames, setglobal},
    {atom_textarrows, setglobal},
    {atom_tracertextsize, setglobal},
    {atom_trandelay, setglobal},
    {atom_translucentdraglimit, setglobal},
    {atom_translucentdragopacity, setglobal},
    {atom_transtep, setglobal},
    {atom_transitionloc, setglobal},
    {atom_twobytemode, setglobal},
    {atom_twobytescript, setglobal},
    {atom_userlevel, setglobal},
    {atom_usermodify, setglobal},
    {atom_validateuserprops, setglobal},
    {atom_windowlimit, setglobal},
    {atom_worddel, setglobal},
    {atom_wysiwygfontmenu, setglobal},
    // setflags (55)
    {atom_allowdrag, setflags},
    {atom_allowdrop, setflags},
    {atom_antialias, setflags},
    {atom_autocenter, setflags},
    {atom_autobackground, setflags},
    {atom_autobackgroundsize, setflags},
    {atom_autodim, setflags},
    {atom_autohilite, setflags},
    {atom_autoresize, setflags},
    {atom_autotab, setflags},
    {atom_autowidth, setflags},
    {atom_cantdelete, setflags},
    {atom_cantmodify, setflags},
    {atom_cantremove, setflags},
    {atom_checkmark, setflags},
    {atom_closebox, setflags},
    {atom_collapsed, setflags},
    {atom_collapsible, setflags},
    {atom_default, setflags},
    {atom_disabled, setflags},
    {atom_divideline, setflags},
    {atom_dolimitwd, setflags},
    {atom_dontidlecontrols, setflags},
    {atom_dontindexfields, setflags},
    {atom_dontindexscripts, setflags},
    {atom_dontsearch, setflags},
    {atom_dontwrap, setflags},
    {atom_draggable, setflags},
    {atom_focushilite, setflags},
    {atom_highlight, setflags},
    {atom_inwindowmenu, setflags},
    {atom_livedragmsg, setflags},
    {atom_liveresize, setflags},
    {atom_liveresizemsg, setflags},
    {atom_localopacity, setflags},
    {atom_locked, setflags},
    {atom_locktext, setflags},
    {atom_mixedvalue, setflags},
    {atom_modified, setflags},
    {atom_multicolumn, setflags},
    {atom_poparrow, setflags},
    {atom_allowobjects, setflags},
    {atom_resizable, setflags},
    {atom_shadows, setflags},
    {atom_sharedhilite, setflags},
    {atom_showframe, setflags},
    {atom_showinvisibles, setflags},
    {atom_showlines, setflags},
    {atom_showname, setflags},
    {atom_showruler, setflags},
    {atom_allowtabs, setflags},
    {atom_vis, setflags},
    {atom_usewarp, setflags},
    {atom_widemargins, setflags},
    {atom_zoombox, setflags},
    // setspot (37)
    {atom_arcangle, setspot},
    {atom_arrowsize, setspot},
    {atom_behavior, setspot},
    {atom_bevelstyle, setspot},
    {atom_buttonsize, setspot},
    {atom_contenttype, setspot},
    {atom_currentvalue, setspot},
    {atom_cursor, setspot},
    {atom_fillback, setspot},
    {atom_fillfore, setspot},
    {atom_fillpat, setspot},
    {atom_icon, setspot},
    {atom_ink, setspot},
    {atom_linesize, setspot},
    {atom_maximumvalue, setspot},
    {atom_minimumvalue, setspot},
    {atom_tickmarks, setspot},
    {atom_offsetcontents, setspot},
    {atom_orientation, setspot},
    {atom_penback, setspot},
    {atom_penfore, setspot},
    {atom_penheight, setspot},
    {atom_penpat, setspot},
    {atom_penwidth, setspot},
    {atom_roundheight, setspot},
    {atom_roundwidth, setspot},
    {atom_rulerunits, setspot},
    {atom_scrollbarsize, setspot},
    {atom_selected, setspot},
    {atom_shadow, setspot},
    {atom_filled, setspot},
    {atom_showpen, setspot},
    {atom_startangle, setspot},
    {atom_tabsize, setspot},
    {atom_themefill, setspot},
    {atom_themepen, setspot},
    {atom_viewsize, setspot},
    // setextinfo (13)
    {atom_liststyle, setextinfo},
    {atom_lossyconversionchar, setextinfo},
    {atom_strikethrough, setextinfo},
    {atom_textalign, setextinfo},
    {atom_textbackgroundcolor, setextinfo},
    {atom_textcolor, setextinfo},
    {atom_textfont, setextinfo},
    {atom_textheight, setextinfo},
    {atom_textink, setextinfo},
    {atom_textsize, setextinfo},
    {atom_textstyle, setextinfo},
    {atom_underscore, setextinfo},
    {atom_verticalshift, setextinfo},
    // setloc (12)
    {atom_bottomleft, setloc},
    {atom_botright, setloc},
    {atom_bottom, setloc},
    {atom_height, setloc},
    {atom_left, setloc},
    {atom_loc, setloc},
    {atom_rect, setloc},
    {atom_right, setloc},
    {atom_top, setloc},
    {atom_topleft, setloc},
    {atom_topright, setloc},
    {atom_width, setloc},
    // spotgrcproc (10)
    {atom_aspect, spotgrcproc},
    {atom_clickthrough, spotgrcproc},
    {atom_clickthroughlevel, spotgrcproc},
    {atom_destrect, spotgrcproc},
    {atom_dontcachebits, spotgrcproc},
    {atom_magnify, spotgrcproc},
    {atom_opcolor, spotgrcproc},
    {atom_quad, spotgrcproc},
    {atom_rotation, spotgrcproc},
    {atom_sourcerect, spotgrcproc},
    // setwind (9)
    {atom_opacity, setwind},
    {atom_editbackground, setwind},
    {atom_hilitecolor, setwind},
    {atom_lockrecent, setwind},
    {atom_lockscreen, setwind},
    {atom_shadowblur, setwind},
    {atom_shadowoffset, setwind},
    {atom_themebackground, setwind},
    {atom_tool, setwind},
    // spotfldproc (8)
    {atom_borderstyle, spotfldproc},
    {atom_firstlineindent, spotfldproc},
    {atom_leftindent, spotfldproc},
    {atom_linespacing, spotfldproc},
    {atom_rightindent, spotfldproc},
    {atom_spaceafter, spotfldproc},
    {atom_spacebefore, spotfldproc},
    {atom_textdirection, spotfldproc},
    // sethesize (2)
    {atom_backsize, sethesize},
    {atom_windowsize, sethesize},
    // setclut (1)
    {atom_clut, setclut},
    // setcmdchar (1)
    {atom_commandchar, setcmdchar},
    // setcmdmodifiers (1)
    {atom_commandmodifiers, setcmdmodifiers},
    // setcontents (1)
    {atom_contents, setcontents},
    // setextdata (1)
    {atom_textdata, setextdata},
    // sethilited (1)
    {atom_hilitedlines, sethilited},
    // sethilitedcells (1)
    {atom_hilitedcells, sethilitedcells},
    // setid (1)
    {atom_id, setid},
    // setitle (1)
    {atom_titlebar, setitle},
    // setmonitor (1)
    {atom_colormode, setmonitor},
    // setname (1)
    {atom_name, setname},
    // setpicturedata (1)
    {atom_pictdata, setpicturedata},
    // setpictureinfo (1)
    {atom_pictinfo, setpictureinfo},
    // setpoints (1)
    {atom_points, setpoints},
    // setrtftext (1)
    {atom_rtftext, setrtftext},
    // setrulerinfo (1)
    {atom_rulerinfo, setrulerinfo},
    // setscript (1)
    {atom_script, setscript},
    // setscroll (1)
    {atom_scroll, setscroll},
    // setstyle (1)
    {atom_style, setstyle},
    // setcalendar (13)
    {atom_alarm, setcalendar},
    {atom_color, setcalendar},
    {atom_completed, setcalendar},
    {atom_completeddate, setcalendar},
    {atom_duedate, setcalendar},
    {atom_enddate, setcalendar},
    {atom_hasalarm, setcalendar},
    {atom_isallday, setcalendar},
    {atom_notes, setcalendar},
    {atom_priority, setcalendar},
    {atom_recurrence, setcalendar},
    {atom_startdate, setcalendar},
    {atom_url, setcalendar},
    // calendar65 (7)
    {atom_alarms, kSet65},
    {atom_attendees, kSet65},
    {atom_datestamp, kSet65},
    {atom_isdetached, kSet65},
    {atom_isrecurring, kSet65},
    {atom_occurrencedate, kSet65},
    {atom_uid, kSet65},
    // nowriteproc (16)
    {atom_foreground, nowriteproc},
    {atom_freesize, nowriteproc},
    {atom_hasappearancemanager, nowriteproc},
    {atom_hasdragmanager, nowriteproc},
    {atom_hasqtvrmgr, nowriteproc},
    {atom_hasspeechrecogmgr, nowriteproc},
    {atom_hastexttospeechmgr, nowriteproc},
    {atom_hastextservices, nowriteproc},
    {atom_hastsmte, nowriteproc},
    {atom_imagerect, nowriteproc},
    {atom_maximumrect, nowriteproc},
    {atom_number, nowriteproc},
    {atom_owner, nowriteproc},
    {atom_part, nowriteproc},
    {atom_pictpath, nowriteproc},
    {atom_size, nowriteproc},
    // words outside the property range
    {atom_unknown, setuserprop},
    {atom_variable, setuserprop},
    {atom_calendar, setcalendarphrase},
    {atom_countrycodes, setglobal},
    {atom_currencycodes, setglobal},
    {atom_languagecodes, setglobal},
    {atom_localecodes, setglobal},
    {atom_papersize, setglobal},
    {atom_printer, setglobal},
    {atom_printcopies, setglobal},
    {atom_printorientation, setglobal},
    {atom_printrange, setglobal},
    {atom_offset, setoffset},
    {atom_short, nowriteproc},
    {atom_long, nowriteproc},
    {atom_abbr, nowriteproc},
    {atom_background, setback},
    {atom_picture, setpicturedata},
    {atom_text, setfieldtext},
};

using SetterName = ProcName<SetterProc>;
// Pairs a setter's address with its own spelling through the # operator, so renaming a setter in
// its list renames it in the table too. The trailing comma lets the three lists below be expanded
// one after another in a single initializer.
#define TV_NAME(name) {name, #name},
// Holds the setters that are in neither the pending nor the object list: the global and monitor
// setters, and the three defined further down in this file. The two fixed-answer functions are
// included so that words served by them can be named as well.
#define TV_BUILT_SETTERS(X) X(setglobal) X(nowriteproc) X(neverproc) X(setmonitor) X(setcalendarphrase)
// Maps a setter back to its name for settername and settertable. Each setter that appears in
// kSetters needs an entry in one of the three lists; settername passes "neverproc" as the name to
// use for a proc that is not found, so a forgotten entry would make a working property look
// unknown. kSet65 has no entry because it is null, and settername handles it separately.
constexpr SetterName kSetterNames[] = {TV_PENDING_SETTERS(TV_NAME) TV_BUILT_SETTERS(TV_NAME)
                                           TV_OBJECT_SETTERS(TV_NAME)};
#undef TV_BUILT_SETTERS
#undef TV_NAME

// This library's setter of an atom, in the property range or outside it.
constexpr SetterProc ownsetter(int32_t id) {
    // Searches the constant rows only, which lets this run at compile time to fill kSetProcs and
    // also at run time for words that have no slot in that table.
    const OwnRow* row = findrowbyid(kSetters, id);
    // The test is on the row, so a listed word with a null proc keeps it: atom_uid gives nullptr,
    // atom_clut gives setclut, and a word without a row gives neverproc. Falling back to neverproc
    // for a null proc as well would turn the calendar words' answer from 65 into 43.
    return row ? row->proc : neverproc;
}

// This library's setter of every property atom, by atom less atom_firstproperty (nullptr, kSet65, for the
// calendar properties that answer 65).
constexpr auto kSetProcs = procsbyid<SetterProc, kSettableCount>(atom_firstproperty, ownsetter);

}  // namespace

// Returns the table by value, as it is built from kSetters alone. Rows merged later do not show up
// in it, and a caller that changes its copy does not affect the table comset uses.
std::array<SetterProc, kSettableCount> ownsetters() {
    return kSetProcs;
}

// Fills the live table that setterproc and cachedsetter read. It has to run before mergesetters,
// not after it.
void initsettertable() {
    // The whole array is assigned, so every slot is overwritten, including any that mergesetters
    // had replaced. Calling this again is thus a way back to the built-in setters, and the merges
    // must then be repeated.
    settersown().procs = kSetProcs;
}

// Lays rows supplied by other modules over the live table and hands back mergebyid's answer
// unchanged. The constant kSetProcs is not touched, so after a merge setterproc and cachedsetter
// work from the changed table while ownsetters and settername still describe the built-in one.
int16_t mergesetters(std::span<const SetterRow> rows) {
    // The table is indexed by atom less atom_firstproperty, so the merge gets that same base, and
    // isatomproperty to tell which ids have a slot. All users of the table must agree on this
    // base, or a row would land on a different word's slot.
    return mergebyid(settersown().procs, atom_firstproperty, isatomproperty, rows);
}

// The lookup comset uses. The result can be nullptr, which stands for a read-only calendar word,
// so a caller must compare it with kSet65 before calling through it. An unknown word does not give
// nullptr but neverproc, which can be called like any other setter.
SetterProc setterproc(int32_t id) {
    // Two sources are handed over because the live table covers just the property range. Words
    // such as atom_text or atom_offset lie outside it and have no slot; their setters,
    // setfieldtext and setoffset, are found through ownsetter's search of kSetters.
    return procforid(settersown().procs, atom_firstproperty, isatomproperty(id), id, ownsetter);
}

// Reports how each word is served, for checking which setters are built, pending or linked in from
// elsewhere. The caller passes the linked rows as a span of row spans, one for each group. The
// live table is not among the inputs, so the report does not depend on initsettertable or
// mergesetters having been called.
std::vector<HandlerStatus> settertable(std::span<const std::span<const SetterRow>> linked) {
    return procrowstates(kSetters, kPendingProcs, kSetterNames, linked);
}

// Names the built-in setter of a word, even when a merged row has since replaced it in the live
// table. The string is a literal or comes from kSetterNames, so the caller must not free it.
const char* settername(int32_t id) {
    const SetterProc proc = ownsetter(id);
    // Null has to be caught first, since it is no entry in the name table and would otherwise come
    // out as "neverproc". Two kinds of read-only word stay distinct here although both answer 65
    // when set: atom_alarms gives "read-only", while atom_foreground gives "nowriteproc".
    if (proc == kSet65) return "read-only";
    return nameofproc(kSetterNames, proc, "neverproc");
}

// Reads the live table directly, without the fallback to ownsetter that setterproc has. A nullptr
// is ambiguous: it comes back for a word outside the property range and also for a calendar word
// marked kSet65. For example, atom_text gives nullptr here though setterproc finds setfieldtext
// for it.
SetterProc cachedsetter(int32_t id) {
    // The range test must come before the subtraction is used: an id below atom_firstproperty
    // would give a negative difference, which the cast to size_t turns into a huge index past the
    // end of the array.
    return isatomproperty(id) ? settersown().procs[size_t(id - atom_firstproperty)] : nullptr;
}

// Serves a set whose first word is atom_calendar by passing it on to whichever setter handles the
// calendar properties. With the built-in rows that is setcalendar, so the statement gets the same
// "not available yet" answer as setting a single calendar property.
int16_t setcalendarphrase(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                          int16_t prop) {
    // atom_notes serves only as a key to find the setter, and prop goes through unchanged, so on
    // the path from comset the setter receives atom_calendar and not atom_notes. Looking it up at
    // call time means a merged calendar setter is picked up here too. The result is called without
    // a kSet65 test, so the row of atom_notes must hold a real function.
    return setterproc(atom_notes)(context, atom, script, vartable, prop);
}

// The setter of words that can be read but not set. It gives the same error as kSet65, but as a
// real function, so its slot is not null and callers can go through it without a special case.
int16_t nowriteproc(HierSlot*, Atom*, const uint8_t*, Handle, int16_t) {
    return kErrReadOnlyProperty;
}

// The setter of every word that has no row in kSetters. Having a function here instead of a null
// pointer keeps null free to mean read-only, and lets comset call an unknown word's proc like any
// other. It looks at none of its arguments, so it can answer for any statement.
int16_t neverproc(HierSlot*, Atom*, const uint8_t*, Handle, int16_t) {
    return kErrNoSuchProperty;
}

// Runs a set statement: it finds the property word, empties the old result text, looks up the
// setter and returns that setter's answer, 0 or an error number. It does not parse the target
// object or the new value; the setter does that from the atoms it is given. The atom passed in
// must be the command word itself, with the property phrase right after it.
int16_t comset(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable) {
    Atom* from = atom + 1;
    // Steps over one leading "the" to find the property. In "set the clut to x" the atoms after
    // the command are atom_the and atom_clut, so id comes from from[1]; in "set clut to x" it
    // comes from from itself. Only id looks past the "the"; the pointer stays where it was.
    const int32_t id = from->id == atom_the ? from[1].id : from->id;
    // Clearing comes before the setter runs, so that text a setter leaves there survives; done
    // afterwards it would be wiped. Since it also precedes the lookup, the earlier text is gone
    // even when the set fails with 65 or 43. The handle is shrunk to zero and kept, not disposed,
    // and is skipped while it is not live.
    if (HandleIsLive(mainglobals.valuecore.resulttext)) SetHandleSize(mainglobals.valuecore.resulttext, 0);
    const SetterProc proc = setterproc(id);
    // This test guards the call below, which would otherwise go through a null pointer. It is
    // enough by itself, because words without a setter come back as neverproc and not as null.
    if (proc == kSet65) return kErrReadOnlyProperty;
    // The setter gets from, which may still point at the "the", so it must be ready to skip that
    // word itself. The id is passed along because one setter serves many words: setloc, for
    // instance, learns from it whether to change atom_left or atom_top. It is narrowed to 16 bits,
    // the width in which OwnRow stores its ids.
    return proc(context, from, script, vartable, int16_t(id));
}
