// The get-property dispatcher and the getter table (see propRT.h).
#include "runtime/getters/propRT.h"

#include "runtime/commands/comRT.h"
#include "runtime/commands/handlerrowRT.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/getters/flagpropRT.h"
#include "runtime/getters/geompropRT.h"
#include "runtime/getters/gettersown.h"
#include "runtime/getters/globalgetRT.h"
#include "runtime/getters/propsRT.h"
#include "runtime/getters/spotpropRT.h"
#include "runtime/getters/textpropRT.h"
#include "runtime/getters/windpropRT.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"

#include <array>

namespace {

// Getters whose properties are not built yet: each answers that its property is not available yet,
// naming it (pendingRT.h); a word that is no property answers 43 (neverproc). A getter that is built
// moves out of this list into its own module.
#define TV_PENDING_GETTERS(X) X(propcalendar)

// The object getters, in their own modules (objpropRT, spotpropRT, flagpropRT, geompropRT, windpropRT,
// propsRT).
#define TV_OBJECT_GETTERS(X)                                                                                 \
    X(propcmdkey)                                                                                            \
    X(proptext)                                                                                              \
    X(proprtf)                                                                                               \
    X(propcmdmodifiers)                                                                                      \
    X(propcontents)                                                                                          \
    X(propid)                                                                                                \
    X(propkind)                                                                                              \
    X(propname)                                                                                              \
    X(propnumber)                                                                                            \
    X(propscript)                                                                                            \
    X(propstyle)                                                                                             \
    X(propusers)                                                                                             \
    X(propspot)                                                                                              \
    X(propflags)                                                                                             \
    X(proploc)                                                                                               \
    X(propsize)                                                                                              \
    X(propscroll)                                                                                            \
    X(propmaxscroll)                                                                                         \
    X(propwind)                                                                                              \
    X(proptitle)                                                                                             \
    X(proprops)

// Expands to a whole getter for each name of the list, with the common getter signature so that it
// fits the table. Only the property word and the script text are used; *count and *value stay as
// the caller left them, so neither may be read after this error.
#define TV_PENDING(name)                                                                                     \
    int16_t name(HierSlot*, Atom* atom, const uint8_t* text, Handle, int32_t*, fred*) {                      \
        return notbuiltyet(kPendingProperty, handlerword(atom), text);                                       \
    }
// The definitions must stand before kPendingProcs and kGetters, whose constant initializers take
// the addresses of these functions. They are also inside the unnamed namespace, so other modules
// reach them only through the table or through propcalendarphrase.
TV_PENDING_GETTERS(TV_PENDING)
#undef TV_PENDING

// Getters whose object forms are not built yet but whose global form is: a phrase that names no object
// (*the textSize*, *the pattern*) reads the default setting of the same name, kept by the global getter;
// a phrase with an object answers that its property is not available yet.
#define TV_PENDING_GLOBAL_GETTERS(X)

// The global form: no "of" after the property word. With a leading "the" the value of the global setting
// (43 when the property has none), without it 55; *count 2 either way. kErrNotHandled for a phrase with
// an object.
[[maybe_unused]] int16_t globalform(Atom* atom, int32_t* count, fred* value) {
    // The phrase may start at "the" or at the property word itself. For "the textSize" word is
    // atom + 1, and for a bare "textSize" it is atom, so the test for "of" looks at the right
    // place in both cases.
    const bool the = atom->id == atom_the;
    const Atom* word = the ? atom + 1 : atom;
    // This test comes before *count is set, so a phrase with an object leaves both outputs
    // untouched and the caller can go on to read it as an object phrase. "the textSize of field 1"
    // has "of" right after the word and returns here; "the textSize" alone goes on.
    if (word[1].id == atom_of) return kErrNotHandled;
    *count = 2;
    // Without "the" the global setting is not looked up at all, and *value is left alone.
    return the ? lowglobal(word->id, value) : kErrGlobalWithoutThe;
}

// The same macro name as above, with another body: the global form is tried first, and only
// kErrNotHandled lets the phrase through to the object answer. Other results, errors included, are
// final, so a missing "the" is reported as such and not as a property that isn't available yet.
#define TV_PENDING(name)                                                                                     \
    int16_t name(HierSlot*, Atom* atom, const uint8_t* text, Handle, int32_t* count, fred* value) {          \
        const int16_t global = globalform(atom, count, value);                                               \
        if (global != kErrNotHandled) return global;                                                         \
        return notbuiltyet(kPendingProperty, handlerword(atom), text);                                       \
    }
TV_PENDING_GLOBAL_GETTERS(TV_PENDING)
#undef TV_PENDING

#define TV_PENDING_PROC(name) name,
constexpr GetterProc kPendingProcs[] = {TV_PENDING_GETTERS(TV_PENDING_PROC)
                                            TV_PENDING_GLOBAL_GETTERS(TV_PENDING_PROC)};
#undef TV_PENDING_PROC

// One line of the getter table: a property word and the function that answers it. Many words may
// share a getter, which then tells them apart by the atom it is given.
struct OwnRow {
    // Narrower than the int32_t ids used by the functions below. The rows are brace-initialized
    // constants, so an atom id too large for 16 bits stops the build instead of being cut down to
    // another atom's id.
    int16_t id;
    GetterProc proc;
};

// Every property atom with its getter, grouped by getter; the words that name no property are listed
// with neverproc, which also serves the atom without a keyword.
constexpr OwnRow kGetters[] = {
    // propglobal (134)
    {atom_appleeventtimeout, propglobal},
    {atom_allowautomaticflavors, propglobal},
    {atom_allowobjectcursors, propglobal},
    {atom_allowdeletecardmessages, propglobal},
    {atom_allowdoubleclick, propglobal},
    {atom_allowdraganddrop, propglobal},
    {atom_allowdragexport, propglobal},
    {atom_allowemptypaint, propglobal},
    {atom_allowfavoriteflavors, propglobal},
    {atom_allowfieldredraw, propglobal},
    {atom_allowinlineinput, propglobal},
    {atom_allowinterrupts, propglobal},
    {atom_allowkeyinfield, propglobal},
    {atom_allowlauncharguments, propglobal},
    {atom_allowlistenmodes, propglobal},
    {atom_allowlossyconversion, propglobal},
    {atom_allowmathresults, propglobal},
    {atom_allowmodal, propglobal},
    {atom_allowmousemessages, propglobal},
    {atom_allowmousewithin, propglobal},
    {atom_allowpalettes, propglobal},
    {atom_allowrecog, propglobal},
    {atom_allowtooltips, propglobal},
    {atom_allowtextservices, propglobal},
    {atom_allowtransitions, propglobal},
    {atom_allowunixcallbacks, propglobal},
    {atom_audiovolume, propglobal},
    {atom_autodimtext, propglobal},
    {atom_backcolor, propglobal},
    {atom_backdrop, propglobal},
    {atom_backgroundscripttime, propglobal},
    {atom_backgroundsleeptime, propglobal},
    {atom_blindtyping, propglobal},
    {atom_brush, propglobal},
    {atom_buffermode, propglobal},
    {atom_cardscrollstep, propglobal},
    {atom_centered, propglobal},
    {atom_coalesceputs, propglobal},
    {atom_colorworld, propglobal},
    {atom_createpaint, propglobal},
    {atom_defaultcursor, propglobal},
    {atom_defaultfolder, propglobal},
    {atom_defaultnumberformat, propglobal},
    {atom_dialingtime, propglobal},
    {atom_dockmenu, propglobal},
    {atom_donthidepalettes, propglobal},
    {atom_dontlimitwds, propglobal},
    {atom_dragflavors, propglobal},
    {atom_dragobject, propglobal},
    {atom_dragspeed, propglobal},
    {atom_editmenus, propglobal},
    {atom_editorname, propglobal},
    {atom_editscripts, propglobal},
    {atom_explicitvars, propglobal},
    {atom_fgsleeptime, propglobal},
    {atom_fgscripttime, propglobal},
    {atom_fieldscrollstep, propglobal},
    {atom_filetype, propglobal},
    {atom_foreground, propglobal},
    {atom_grid, propglobal},
    {atom_hasappearancemanager, propglobal},
    {atom_hasdragmanager, propglobal},
    {atom_hasqtvrmgr, propglobal},
    {atom_hasspeechrecogmgr, propglobal},
    {atom_hastexttospeechmgr, propglobal},
    {atom_hastextservices, propglobal},
    {atom_hastsmte, propglobal},
    {atom_helpballoons, propglobal},
    {atom_idlecontrols, propglobal},
    {atom_idleticks, propglobal},
    {atom_ignoredkeys, propglobal},
    {atom_pastepicturedata, propglobal},
    {atom_intlcompare, propglobal},
    {atom_interpolation, propglobal},
    {atom_itemdel, propglobal},
    {atom_language, propglobal},
    {atom_linedel, propglobal},
    {atom_localdelimiters, propglobal},
    {atom_lockcursor, propglobal},
    {atom_lockerrordialogs, propglobal},
    {atom_lockmenus, propglobal},
    {atom_lockmessages, propglobal},
    {atom_lossyconversionchar, propglobal},
    {atom_menuset, propglobal},
    {atom_modernlook, propglobal},
    {atom_movieidle, propglobal},
    {atom_multieffect, propglobal},
    {atom_multiple, propglobal},
    {atom_multispace, propglobal},
    {atom_numberformat, propglobal},
    {atom_objectcache, propglobal},
    {atom_openresourceforks, propglobal},
    {atom_paletteopacity, propglobal},
    {atom_pictcache, propglobal},
    {atom_polysides, propglobal},
    {atom_powerkeys, propglobal},
    {atom_printlabel, propglobal},
    {atom_processid, propglobal},
    {atom_progressticks, propglobal},
    {atom_proportionalscrolling, propglobal},
    {atom_quartzpicts, propglobal},
    {atom_quartztext, propglobal},
    {atom_realmemorysize, propglobal},
    {atom_recogphrases, propglobal},
    {atom_refreshinsertedscripts, propglobal},
    {atom_remapcolor, propglobal},
    {atom_scriptcache, propglobal},
    {atom_serialcontrol, propglobal},
    {atom_showallfonts, propglobal},
    {atom_showfocusrects, propglobal},
    {atom_showgroups, propglobal},
    {atom_singlewindowlayer, propglobal},
    {atom_smartprecision, propglobal},
    {atom_soundvolume, propglobal},
    {atom_streambuffer, propglobal},
    {atom_streammode, propglobal},
    {atom_streamrate, propglobal},
    {atom_strictvariablenames, propglobal},
    {atom_textarrows, propglobal},
    {atom_tracertextsize, propglobal},
    {atom_trandelay, propglobal},
    {atom_translucentdraglimit, propglobal},
    {atom_translucentdragopacity, propglobal},
    {atom_transtep, propglobal},
    {atom_transitionloc, propglobal},
    {atom_twobytemode, propglobal},
    {atom_twobytescript, propglobal},
    {atom_userlevel, propglobal},
    {atom_usermodify, propglobal},
    {atom_validateuserprops, propglobal},
    {atom_virtualmemorysize, propglobal},
    {atom_windowlimit, propglobal},
    {atom_worddel, propglobal},
    {atom_wysiwygfontmenu, propglobal},
    // propspot (72)
    {atom_arcangle, propspot},
    {atom_arrowsize, propspot},
    {atom_aspect, propspot},
    {atom_behavior, propspot},
    {atom_bevelstyle, propspot},
    {atom_borderstyle, propspot},
    {atom_buttonsize, propspot},
    {atom_cellsize, propspot},
    {atom_clickthrough, propspot},
    {atom_clickthroughlevel, propspot},
    {atom_contenttype, propspot},
    {atom_currentvalue, propspot},
    {atom_cursor, propspot},
    {atom_destrect, propspot},
    {atom_dontcachebits, propspot},
    {atom_fillback, propspot},
    {atom_fillfore, propspot},
    {atom_fillpat, propspot},
    {atom_filters, propspot},
    {atom_firstlineindent, propspot},
    {atom_hasparentobject, propspot},
    {atom_hilitedcells, propspot},
    {atom_hilitedlines, propspot},
    {atom_hilitedtext, propspot},
    {atom_icon, propspot},
    {atom_imagerect, propspot},
    {atom_ink, propspot},
    {atom_leftindent, propspot},
    {atom_linesize, propspot},
    {atom_linespacing, propspot},
    {atom_liststyle, propspot},
    {atom_magnify, propspot},
    {atom_maximumvalue, propspot},
    {atom_minimumvalue, propspot},
    {atom_tickmarks, propspot},
    {atom_objects, propspot},
    {atom_offsetcontents, propspot},
    {atom_opcolor, propspot},
    {atom_orientation, propspot},
    {atom_part, propspot},
    {atom_penback, propspot},
    {atom_penfore, propspot},
    {atom_penheight, propspot},
    {atom_penpat, propspot},
    {atom_penwidth, propspot},
    {atom_pictcompression, propspot},
    {atom_pictdata, propspot},
    {atom_pictinfo, propspot},
    {atom_pictpath, propspot},
    {atom_points, propspot},
    {atom_quad, propspot},
    {atom_rightindent, propspot},
    {atom_rotation, propspot},
    {atom_roundheight, propspot},
    {atom_roundwidth, propspot},
    {atom_rulerinfo, propspot},
    {atom_rulerunits, propspot},
    {atom_scrollbarsize, propspot},
    {atom_selected, propspot},
    {atom_shadow, propspot},
    {atom_filled, propspot},
    {atom_showpen, propspot},
    {atom_sourcerect, propspot},
    {atom_spaceafter, propspot},
    {atom_spacebefore, propspot},
    {atom_startangle, propspot},
    {atom_tabsize, propspot},
    {atom_textdata, propspot},
    {atom_textdirection, propspot},
    {atom_themefill, propspot},
    {atom_themepen, propspot},
    {atom_viewsize, propspot},
    // propflags (55)
    {atom_allowdrag, propflags},
    {atom_allowdrop, propflags},
    {atom_antialias, propflags},
    {atom_autocenter, propflags},
    {atom_autobackground, propflags},
    {atom_autobackgroundsize, propflags},
    {atom_autodim, propflags},
    {atom_autohilite, propflags},
    {atom_autoresize, propflags},
    {atom_autotab, propflags},
    {atom_autowidth, propflags},
    {atom_cantdelete, propflags},
    {atom_cantmodify, propflags},
    {atom_cantremove, propflags},
    {atom_checkmark, propflags},
    {atom_closebox, propflags},
    {atom_collapsed, propflags},
    {atom_collapsible, propflags},
    {atom_default, propflags},
    {atom_disabled, propflags},
    {atom_divideline, propflags},
    {atom_dolimitwd, propflags},
    {atom_dontidlecontrols, propflags},
    {atom_dontindexfields, propflags},
    {atom_dontindexscripts, propflags},
    {atom_dontsearch, propflags},
    {atom_dontwrap, propflags},
    {atom_draggable, propflags},
    {atom_focushilite, propflags},
    {atom_highlight, propflags},
    {atom_inwindowmenu, propflags},
    {atom_livedragmsg, propflags},
    {atom_liveresize, propflags},
    {atom_liveresizemsg, propflags},
    {atom_localopacity, propflags},
    {atom_locked, propflags},
    {atom_locktext, propflags},
    {atom_mixedvalue, propflags},
    {atom_modified, propflags},
    {atom_multicolumn, propflags},
    {atom_poparrow, propflags},
    {atom_allowobjects, propflags},
    {atom_resizable, propflags},
    {atom_shadows, propflags},
    {atom_sharedhilite, propflags},
    {atom_showframe, propflags},
    {atom_showinvisibles, propflags},
    {atom_showlines, propflags},
    {atom_showname, propflags},
    {atom_showruler, propflags},
    {atom_allowtabs, propflags},
    {atom_vis, propflags},
    {atom_usewarp, propflags},
    {atom_widemargins, propflags},
    {atom_zoombox, propflags},
    // propcalendar (20)
    {atom_alarms, propcalendar},
    {atom_attendees, propcalendar},
    {atom_calendartype, propcalendar},
    {atom_color, propcalendar},
    {atom_completed, propcalendar},
    {atom_completeddate, propcalendar},
    {atom_datestamp, propcalendar},
    {atom_duedate, propcalendar},
    {atom_enddate, propcalendar},
    {atom_hasalarm, propcalendar},
    {atom_isallday, propcalendar},
    {atom_isdetached, propcalendar},
    {atom_isrecurring, propcalendar},
    {atom_notes, propcalendar},
    {atom_occurrencedate, propcalendar},
    {atom_priority, propcalendar},
    {atom_recurrence, propcalendar},
    {atom_startdate, propcalendar},
    {atom_url, propcalendar},
    {atom_uid, propcalendar},
    // proploc (12)
    {atom_bottomleft, proploc},
    {atom_botright, proploc},
    {atom_bottom, proploc},
    {atom_height, proploc},
    {atom_left, proploc},
    {atom_loc, proploc},
    {atom_rect, proploc},
    {atom_right, proploc},
    {atom_top, proploc},
    {atom_topleft, proploc},
    {atom_topright, proploc},
    {atom_width, proploc},
    // proptext (11)
    {atom_strikethrough, proptext},
    {atom_textalign, proptext},
    {atom_textbackgroundcolor, proptext},
    {atom_textcolor, proptext},
    {atom_textfont, proptext},
    {atom_textheight, proptext},
    {atom_textink, proptext},
    {atom_textsize, proptext},
    {atom_textstyle, proptext},
    {atom_underscore, proptext},
    {atom_verticalshift, proptext},
    // propwind (10)
    {atom_opacity, propwind},
    {atom_editbackground, propwind},
    {atom_hilitecolor, propwind},
    {atom_lockrecent, propwind},
    {atom_lockscreen, propwind},
    {atom_maximumrect, propwind},
    {atom_shadowblur, propwind},
    {atom_shadowoffset, propwind},
    {atom_themebackground, propwind},
    {atom_tool, propwind},
    // propsize (5)
    {atom_backsize, propsize},
    {atom_freesize, propsize},
    {atom_owner, propsize},
    {atom_size, propsize},
    {atom_windowsize, propsize},
    // propclut (1)
    {atom_clut, propclut},
    // propcmdkey (1)
    {atom_commandchar, propcmdkey},
    // propcmdmodifiers (1)
    {atom_commandmodifiers, propcmdmodifiers},
    // propmonitor (1)
    {atom_colormode, propmonitor},
    // propcontents (1)
    {atom_contents, propcontents},
    // propid (1)
    {atom_id, propid},
    // propkind (1)
    {atom_kind, propkind},
    // proplaunchargs (1)
    {atom_launcharguments, proplaunchargs},
    // propmaxscroll (1)
    {atom_maximumscroll, propmaxscroll},
    // propname (1)
    {atom_name, propname},
    // propnumber (1)
    {atom_number, propnumber},
    // proprops (1)
    {atom_props, proprops},
    // proprtf (1)
    {atom_rtftext, proprtf},
    // propscript (1)
    {atom_script, propscript},
    // propscroll (1)
    {atom_scroll, propscroll},
    // propstyle (1)
    {atom_style, propstyle},
    // proptitle (1)
    {atom_titlebar, proptitle},
    // propusers (1)
    {atom_customproperties, propusers},
    // the name forms before "name" or "id" ("intl" is not among them: it answers 43)
    {atom_short, propcase},
    {atom_long, propcase},
    {atom_abbr, propcase},
    // the words of the property range that name no property (values of properties, the window kinds,
    // expirationDate): 43
    {atom_absolutetrigger, neverproc},
    {atom_action, neverproc},
    {atom_alertwindow, neverproc},
    {atom_allowqtvrmessages, neverproc},
    {atom_carbonversion, neverproc},
    {atom_clocktype, neverproc},
    {atom_dialogwindow, neverproc},
    {atom_documentwindow, neverproc},
    {atom_dotted, neverproc},
    {atom_expirationdate, neverproc},
    {atom_filter, neverproc},
    {atom_finderwindow, neverproc},
    {atom_lefttoright, neverproc},
    {atom_listbackground, neverproc},
    {atom_listsortcolumn, neverproc},
    {atom_modelessdialogwindow, neverproc},
    {atom_names, neverproc},
    {atom_organization, neverproc},
    {atom_phonetic, neverproc},
    {atom_relativetrigger, neverproc},
    {atom_righttoleft, neverproc},
    {atom_ruler, neverproc},
    {atom_scripts, neverproc},
    {atom_thick, neverproc},
    {atom_thin, neverproc},
    {atom_triggerdaterelativeto, neverproc},
    {atom_utilitywindow, neverproc},
};

// The names of the getters, for the table's users and its tests.
using GetterName = ProcName<GetterProc>;
// The text is made from the function's own identifier, so renaming a getter renames its entry too
// and the two can't drift apart.
#define TV_NAME(name) {name, #name},
// The getters that are in neither the pending lists nor TV_OBJECT_GETTERS. propcase and neverproc
// are among them because they are defined in this module and belong to no property group.
#define TV_BUILT_GETTERS(X)                                                                                  \
    X(propglobal) X(propcase) X(neverproc) X(propmonitor) X(proplaunchargs) X(propclut)
// A getter that serves a row of kGetters needs its place in one of these lists to be found by
// name. When one leaves a pending list it must be added to TV_BUILT_GETTERS or TV_OBJECT_GETTERS
// at the same time, or the table would still dispatch to it while its name is missing here.
constexpr GetterName kGetterNames[] = {TV_PENDING_GETTERS(TV_NAME) TV_PENDING_GLOBAL_GETTERS(TV_NAME)
                                           TV_BUILT_GETTERS(TV_NAME) TV_OBJECT_GETTERS(TV_NAME)};
#undef TV_BUILT_GETTERS
#undef TV_NAME

// This library's getter of an atom, in the property range or outside it.
constexpr GetterProc owngetter(int32_t id) {
    // Searches the static rows and not the live table, so the answer is the same whatever has been
    // merged. Being constexpr, it also lets kGetProcs be worked out at build time, with no search
    // left for the words inside the property range.
    const OwnRow* row = findrowbyid(kGetters, id);
    // An id without a row gets neverproc and not null, so the result can be called without a test
    // and an unlisted word ends in error 43.
    return row ? row->proc : neverproc;
}

// This library's getter of every property atom, by atom less atom_firstproperty.
constexpr auto kGetProcs = procsbyid<GetterProc, kPropertyCount>(atom_firstproperty, owngetter);

}  // namespace

// Returns a copy of this library's own table, by value. A caller may change its copy without
// touching the dispatcher, and getters put in by mergegetters don't show in it.
std::array<GetterProc, kPropertyCount> owngetters() {
    return kGetProcs;
}

// Overwrites every cell of the live table, not just the empty ones. It must therefore run before
// mergegetters, since a later call would drop the merged rows and bring back this library's own
// getters. property and getterproc read this table too, so it has to be filled before the first
// phrase is evaluated.
void initgettertable() {
    gettersown().procs = kGetProcs;
}

// Puts the getters of another module into the live table, which is how a row there can take the
// place of this library's own. kGetters itself is constant and doesn't change, so gettername and
// owngetters go on giving the built-in answer for a replaced word.
int16_t mergegetters(std::span<const GetterRow> rows) {
    // isatomproperty is handed over as a function here, because each row has its own id to test;
    // procforid below takes the result for one id instead.
    return mergebyid(gettersown().procs, atom_firstproperty, isatomproperty, rows);
}

// The getter in force for a word, merged ones included. The live table has cells only for the
// property range, counted from atom_firstproperty, so a word outside it has no cell; owngetter
// goes along as the way to find such a word in the static rows.
GetterProc getterproc(int32_t id) {
    return procforid(gettersown().procs, atom_firstproperty, isatomproperty(id), id, owngetter);
}

// Reports from the static rows and from the rows the caller passes in, not from the live table, so
// it doesn't depend on initgettertable or mergegetters having run. kPendingProcs is what tells a
// getter that only answers "not available yet" from one that is built.
std::vector<HandlerStatus> gettertable(std::span<const std::span<const GetterRow>> linked) {
    return procrowstates(kGetters, kPendingProcs, kGetterNames, linked);
}

// Names this library's getter for a word, even where a merged one has replaced it, so it doesn't
// tell which function property will call. For atom_loc the row holds proploc and the answer is
// "proploc"; an id without a row is taken as neverproc and gives "neverproc".
const char* gettername(int32_t id) {
    const OwnRow* row = findrowbyid(kGetters, id);
    return nameofproc(kGetterNames, row ? row->proc : neverproc, "neverproc");
}

// Unlike getterproc, this has no fallback to the static rows: an id outside the property range
// gives null, and the caller must test for it before calling the result.
GetterProc cachedgetter(int32_t id) {
    // The range test has to come before the subtraction, since an id below atom_firstproperty
    // would give a negative difference and, after the cast, a huge index. The first property is
    // cell 0.
    return isatomproperty(id) ? gettersown().procs[size_t(id - atom_firstproperty)] : nullptr;
}

// The answer for words that name no property. It has the getter shape so that the table can hold
// it like the others and the dispatcher needs no special case. Nothing is read or resolved, and
// *count and *value are not written.
int16_t neverproc(HierSlot*, Atom* atom, const uint8_t* script, Handle, int32_t*, fred*) {
    // The error is pinned to the property word and not to a leading "the": for "the thick" it is
    // atom + 1 that gets reported.
    return errorword(kErrNoSuchProperty, atom->id == atom_the ? atom + 1 : atom, script);
}

// The getter of the words that stand before "name" or "id". Such a word is no property by itself,
// so the table leads here first and the word after it decides which builder answers. The builder's
// result, count and value are passed on as they are.
int16_t propcase(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    // form is the word such as "short". In "the short name of card 2" atom is "the", form is atom
    // + 1 and form[1] is "name"; without "the", form is atom itself.
    const Atom* form = atom->id == atom_the ? atom + 1 : atom;
    // A phrase that stops here has no word after form, so this test keeps form[1] from reading
    // past the end of the statement. The plain code is returned because there is no word to attach
    // the error to.
    if (form->id == atom_endofline || form->id == atom_endofhand) return kErrNoSuchProperty;
    switch (form[1].id) {
    case atom_name:
        // The builder gets atom and not form: it has to see the form word to choose the kind of
        // name, and its *count must cover the phrase from its first atom, "the" included.
        return propname(context, atom, script, vartable, count, value);
    case atom_id:
        return propid(context, atom, script, vartable, count, value);
    default:
        // A form word before another property, as in "the long kind of card 1", is an error, and
        // the form word is the one reported rather than the property after it.
        return errorword(kErrNoSuchProperty, form, script);
    }
}

// The entry point for reading a property: it picks the getter by the property word, runs it, and
// reports an error where the phrase stands. Resolving the object and filling *count and *value are
// left to the getter, so both have a meaning only when the result says so.
int16_t property(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    // Only the choice of the getter skips "the". For "the number of card 3" the id is that of
    // "number", while the getter below still receives the atom of "the", because each getter does
    // its own skipping and counts atoms from there.
    const int32_t id = atom->id == atom_the ? atom[1].id : atom->id;
    // The same lookup as getterproc, so a merged getter takes effect here at once, and a word
    // outside the property range still gets a function that can be called.
    const GetterProc proc =
        procforid(gettersown().procs, atom_firstproperty, isatomproperty(id), id, owngetter);
    const int16_t r = proc(context, atom, script, vartable, count, value);
    // Only positive results are script errors to be posted. Zero and negative results go back
    // without a report, so a getter can use a negative code to tell the caller something that must
    // not show up as an error.
    if (r > 0) postscripterror(context, atom, script);
    return r;
}

// Runs the calendar getter on a phrase directly, without choosing by the phrase's own word. Unlike
// property it posts no script error, so a caller that wants the error reported must see to it with
// the returned code.
int16_t propcalendarphrase(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                           int32_t* count, fred* value) {
    // atom_uid serves only as a key to the cell of the calendar getter; the getter still reads the
    // real word from atom. Going through the live table means that a calendar getter merged for
    // that word is called, and the local propcalendar only when none has replaced it. A module
    // that supplies calendar getters must therefore include a row for atom_uid for this path to
    // reach it.
    return getterproc(atom_uid)(context, atom, script, vartable, count, value);
}
