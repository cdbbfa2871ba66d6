// The command dispatcher and the command table (see syscomRT.h).
#include "runtime/commands/syscomRT.h"

#include "runtime/commands/captureRT.h"
#include "runtime/commands/clipRT.h"
#include "runtime/commands/comRT.h"
#include "runtime/commands/cloneRT.h"
#include "runtime/commands/commandsown.h"
#include "runtime/commands/generalRT.h"
#include "runtime/commands/goRT.h"
#include "runtime/commands/recentRT.h"
#include "runtime/commands/sendcomRT.h"
#include "runtime/commands/selectRT.h"
#include "runtime/commands/showRT.h"
#include "runtime/commands/sortRT.h"
#include "runtime/commands/groupRT.h"
#include "runtime/commands/moveRT.h"
#include "runtime/commands/deleteRT.h"
#include "runtime/commands/findRT.h"
#include "runtime/commands/exportRT.h"
#include "runtime/commands/handlerrowRT.h"
#include "runtime/commands/lockRT.h"
#include "runtime/commands/newRT.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/commands/printRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

namespace {

// Handlers whose commands are not built yet: each answers that its command is not available yet, naming
// it (pendingRT.h). A command that is built moves out of this list into its own module. `comnotlinked`
// stands for the commands that another library implements (its row of the dispatch table is that
// library's, which the program's start-up merges): it answers while the program does not link it.
#define TV_PENDING_COMMANDS(X) X(comnotlinked)

// Handlers built for some of their forms only: the other forms answer that their command is not
// available yet. The vocabulary test lists those forms. None at present.
#define TV_PARTLY_PENDING_COMMANDS(X)

// Expands to a complete handler with the CommandProc signature. One such handler can serve many
// rows, because the word it names comes from the atom and text of the statement being run, not
// from the macro's argument.
#define TV_PENDING(name)                                                                                     \
    int16_t name(HierSlot*, Atom* atom, const uint8_t* text, Handle) {                                       \
        return notbuiltyet(kPendingCommand, atom, text);                                                     \
    }
// The definitions must stand before kCommands, whose rows take the address of comnotlinked. A name
// listed in TV_PENDING_COMMANDS gets its body here and its string in kPendingCommands, so the two
// cannot disagree.
TV_PENDING_COMMANDS(TV_PENDING)
#undef TV_PENDING

// The built-in scriptError command: the script error dialog for a whole number, clamped to 16 bits; more
// words after the number are error 19. Every file the scripts opened is closed first.
int16_t comerror(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    int32_t used = 0, n = 0;
    // Evaluation starts at atom + 1, past the command word, and `used` receives the number of
    // atoms the expression took. An error in the expression ends the command before any file is
    // closed or dialog shown.
    if (int16_t err = expressionlong(context, atom + 1, text, vars, &used, &n)) return err;
    // The first atom after the expression must end the statement. With an expression of one atom,
    // used is 1 and atom[2] is tested; that same atom is the one the error names.
    if (atom[1 + used].id != atom_endofline) return errorword(kErrExpectedEndOfLine, atom + 1 + used, text);
    mainglobals.hooks.error.closealluserfiles();
    // The clamp has to come before the narrowing: 70000 becomes 32767, where the bare cast to 16
    // bits would wrap it to 4464 and show another error's dialog.
    showerrordialog(int16_t(std::clamp<int32_t>(n, -32768, 32767)));
    // The number shown is not the command's answer. Returning it would make syscom post a second
    // error for a positive number.
    return 0;
}

// Turns each handler name into a string followed by a comma, so the same X lists that define the
// handlers also fill the two name arrays below.
#define TV_PENDING_NAME(name) #name,
// An array deduced from its initializer needs at least one element, so this form compiles only
// while TV_PENDING_COMMANDS lists a handler.
constexpr const char* kPendingCommands[] = {TV_PENDING_COMMANDS(TV_PENDING_NAME)};
// An initializer_list may be empty, which a plain array may not. The partly pending list expands
// to nothing at present, so this becomes `= {}` and still compiles.
constexpr std::initializer_list<const char*> kPartlyPendingCommands = {
    TV_PARTLY_PENDING_COMMANDS(TV_PENDING_NAME)};
#undef TV_PENDING_NAME

// returnKey and enterKey: the runtime takes no action for these keys beyond the messages themselves.
int16_t comreturn(HierSlot*, Atom*, const uint8_t*, Handle) {
    return 0;
}
// The answer is the same 0 that comothers gives a message word, but with a row and a function of
// its own the word is reported by commandname as comentermsg rather than comothers.
int16_t comentermsg(HierSlot*, Atom*, const uint8_t*, Handle) {
    return 0;
}

// Builds one CommandRow from a word and a handler: ROW(add, comarith) becomes { atom_add,
// comarith, "comarith" }. The name is made from the handler's own token, so it follows a renamed
// handler, and it is spelled exactly as in the pending lists. A word without an atom_ constant
// does not compile.
#define ROW(word, proc)                                                                                      \
    { atom_##word, proc, #proc }
// Every command word of the table with its handler; synonyms share an id and so a row.
constexpr CommandRow kCommands[] = {
    ROW(add, comarith),
    ROW(divide, comarith),
    ROW(multiply, comarith),
    ROW(subtract, comarith),
    ROW(alert, comnotlinked),
    ROW(answer, comnotlinked),
    ROW(ae, comnotlinked),
    ROW(arrowkey, comnotlinked),
    ROW(ask, comnotlinked),
    ROW(autosize, comautosize),
    ROW(beep, combeep),
    ROW(bringfront, combring),
    ROW(sendback, combring),
    ROW(bumpselectedtextsize, combumptextsize),
    ROW(capture, comcapture),
    ROW(cascade, comcascade),
    ROW(center, comcenter),
    ROW(choose, comchoose),
    ROW(clear, comdelete),
    ROW(delete, comdelete),
    ROW(click, comnotlinked),
    ROW(clickfieldobject, comclickfieldobject),
    ROW(clone, comclone),
    ROW(close, comclose),
    ROW(compact, compact),
    ROW(constrain, comconstrain),
    ROW(contextclick, comcontextclick),
    ROW(convert, comnotlinked),
    ROW(copy, comcopy),
    ROW(cut, comcut),
    ROW(cycle, comcycle),
    ROW(define, comnotlinked),
    ROW(undefine, comnotlinked),
    ROW(dial, comnotlinked),
    ROW(disable, comnotlinked),
    ROW(enable, comnotlinked),
    ROW(display, comdisplay),
    ROW(do, comdo),
    ROW(domenu, comnotlinked),
    ROW(doubleclickfieldobject, comdblclickfieldobject),
    ROW(drag, comnotlinked),
    ROW(enterinfield, comnotlinked),
    ROW(enterkey, comentermsg),
    ROW(export, comexport),
    ROW(fade, comfade),
    ROW(find, comfind),
    ROW(flush, comflush),
    ROW(get, comget),
    ROW(go, comgo),
    ROW(grabber, comgrab),
    ROW(group, comgroup),
    ROW(help, comhelp),
    ROW(hide, comhide),
    ROW(history, comhistory),
    ROW(import, comnotlinked),
    ROW(insert, comnotlinked),
    ROW(keyinfield, comnotlinked),
    ROW(keystroke, comkeystroke),
    ROW(launch, comnotlinked),
    ROW(listkey, comnotlinked),
    ROW(load, comtrace),
    ROW(lock, comlock),
    ROW(menukey, comenukey),
    ROW(mousegesture, comousegesture),
    ROW(mousewheel, comousewheel),
    ROW(move, comove),
    ROW(new, comnew),
    ROW(notify, comnotify),
    ROW(open, comopen),
    ROW(paste, compaste),
    ROW(play, complay),
    ROW(pop, compop),
    ROW(popup, comnotlinked),
    ROW(print, comprint),
    ROW(protect, comnotlinked),
    ROW(push, compush),
    ROW(put, comput),
    ROW(putmsg, computmsg),
    ROW(quit, comnotlinked),
    ROW(read, comnotlinked),
    ROW(record, comnotlinked),
    ROW(redo, comredo),
    ROW(relaunch, comrelaunch),
    ROW(release, dumpvar),
    ROW(remove, comnotlinked),
    ROW(reply, comnotlinked),
    ROW(request, comnotlinked),
    ROW(reset, comreset),
    ROW(reshape, comreshape),
    ROW(returninfield, comnotlinked),
    ROW(returnkey, comreturn),
    ROW(revert, comrevert),
    ROW(rotate, comrotate),
    ROW(rtfmerge, comnotlinked),
    ROW(save, comsave),
    ROW(say, comnotlinked),
    ROW(scripterror, comerror),
    ROW(select, comselect),
    ROW(send, comsend),
    ROW(set, comnotlinked),
    ROW(setdialogitem, comnotlinked),
    ROW(setwindow, comsetwindow),
    ROW(show, comshow),
    ROW(shuffleback, comshuffle),
    ROW(shuffleforward, comshuffle),
    ROW(sort, comsort),
    ROW(spin, comspin),
    ROW(start, comstartstop),
    ROW(stop, comstartstop),
    ROW(tabkey, comnotlinked),
    ROW(type, comnotlinked),
    ROW(undo, comundo),
    ROW(ungroup, comungroup),
    ROW(unlock, comunlock),
    ROW(unmount, comunmount),
    ROW(unprotect, comnotlinked),
    ROW(visual, comvisi),
    ROW(wait, comwait),
    ROW(write, comnotlinked),
    ROW(zoom, comzoom),
    // The system messages: a message that no script handles ends here (comothers answers 0).
    ROW(cardclick, comothers),
    ROW(cardpaint, comothers),
    ROW(clickinfield, comothers),
    ROW(clicklist, comothers),
    ROW(closebackground, comothers),
    ROW(closecard, comothers),
    ROW(closefield, comothers),
    ROW(closepaint, comothers),
    ROW(closeproject, comothers),
    ROW(closewindow, comothers),
    ROW(collapsewindow, comothers),
    ROW(contactsdisplayedpropertychanged, comothers),
    ROW(contactsgroupdoubleclicked, comothers),
    ROW(contactsgroupselectionchanged, comothers),
    ROW(contactsnamedoubleclicked, comothers),
    ROW(contactsnameselectionchanged, comothers),
    ROW(contactsvalueselectionchanged, comothers),
    ROW(deletebackground, comothers),
    ROW(deletebutton, comothers),
    ROW(deletecard, comothers),
    ROW(deletefield, comothers),
    ROW(deletegraphic, comothers),
    ROW(deleteitem, comothers),
    ROW(deletemenu, comothers),
    ROW(deletewindow, comothers),
    ROW(deselectproject, comothers),
    ROW(deselectwindow, comothers),
    ROW(doubleclickbutton, comothers),
    ROW(doubleclickfield, comothers),
    ROW(doubleclickgraphic, comothers),
    ROW(doubleclicklist, comothers),
    ROW(dragbutton, comothers),
    ROW(dragfield, comothers),
    ROW(draggraphic, comothers),
    ROW(dragwindow, comothers),
    ROW(edit, comothers),
    ROW(editbackgroundchange, comothers),
    ROW(editor, comothers),
    ROW(edittext, comothers),
    ROW(enterhotspot, comothers),
    ROW(entermovie, comothers),
    ROW(enternode, comothers),
    ROW(expandwindow, comothers),
    ROW(functionkey, comothers),
    ROW(getstream, comothers),
    ROW(idle, comothers),
    ROW(itemselect, comothers),
    ROW(kill, comothers),
    ROW(leavefield, comothers),
    ROW(leavehotspot, comothers),
    ROW(leavemovie, comothers),
    ROW(leavenode, comothers),
    ROW(localechange, comothers),
    ROW(menubarclick, comothers),
    ROW(mousedoubleclick, comothers),
    ROW(mousedown, comothers),
    ROW(mousedownmovie, comothers),
    ROW(mousedrop, comothers),
    ROW(mouseenter, comothers),
    ROW(mouseleave, comothers),
    ROW(mouserelease, comothers),
    ROW(mousestilldown, comothers),
    ROW(mousestilldownmovie, comothers),
    ROW(mouseup, comothers),
    ROW(mouseupmovie, comothers),
    ROW(mousewithin, comothers),
    ROW(moviecallback, comothers),
    ROW(movieclick, comothers),
    ROW(newbackground, comothers),
    ROW(newbutton, comothers),
    ROW(newcard, comothers),
    ROW(newfield, comothers),
    ROW(newfieldobject, comothers),
    ROW(newgraphic, comothers),
    ROW(newitem, comothers),
    ROW(newmenu, comothers),
    ROW(newproject, comothers),
    ROW(newwindow, comothers),
    ROW(openbackground, comothers),
    ROW(opencard, comothers),
    ROW(openfield, comothers),
    ROW(openpaint, comothers),
    ROW(openproject, comothers),
    ROW(openuserproject, comothers),
    ROW(openwindow, comothers),
    ROW(panmovie, comothers),
    ROW(pointerdown, comothers),
    ROW(presearch, comothers),
    ROW(presizewindow, comothers),
    ROW(quittolvane, comothers),
    ROW(reload, comothers),
    ROW(resizebutton, comothers),
    ROW(resizefield, comothers),
    ROW(resizegraphic, comothers),
    ROW(resizewindow, comothers),
    ROW(resume, comothers),
    ROW(scrollfield, comothers),
    ROW(scrollmovie, comothers),
    ROW(scrollwindow, comothers),
    ROW(selectproject, comothers),
    ROW(selectwindow, comothers),
    ROW(shareinit, comothers),
    ROW(sheetbutton, comothers),
    ROW(speechheard, comothers),
    ROW(spotlightrequest, comothers),
    ROW(startsearch, comothers),
    ROW(startup, comothers),
    ROW(stopsearch, comothers),
    ROW(suspend, comothers),
    ROW(tiltmovie, comothers),
    ROW(toolchange, comothers),
    ROW(trigger, comothers),
    ROW(triggerhotspot, comothers),
    ROW(unload, comothers),
    ROW(updatewindow, comothers),
    ROW(volumemount, comothers),
    ROW(volumeunmount, comothers),
    ROW(withinhotspot, comothers),
    ROW(withinmovie, comothers),
    ROW(xcmd, comothers),
    ROW(zoommovie, comothers),
    ROW(zoomwindow, comothers),
    // Beyond the command range: looked up on every call.
    ROW(backgroundtask, combackgroundTask),
    ROW(pick, compick),
    ROW(debug, comtrace),
};
#undef ROW

// Looks only at the command library's own rows, never at the dispatch table, so a merged handler
// is not seen here. The result is null for an id without a row, such as mouseUp's neighbours that
// kCommands might omit; both callers test for that.
constexpr const CommandRow* findrow(int32_t id) {
    return findhandlerrow(kCommands, id);
}

}  // namespace

int16_t comothers(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    const int32_t id = atom->id;
    // Id 0 and message words such as mouseUp end here quietly, since a script need not handle
    // them. A word outside the range, such as itemDelimiter, goes on to the unknown-command error,
    // which syscom then posts because it is positive.
    if (id == 0 || isatomcommand(id)) return 0;
    return errorword(kErrUnknownCommand, atom, text);
}

void initcommandtable() {
    // comothers is the filler for ids of the range that kCommands does not list, so no slot is
    // left without a handler. The range test goes along because kCommands also holds rows beyond
    // the range (pick, debug, backgroundTask) that have no slot. Filling again puts the library's
    // own rows back over merged ones, so merges have to follow this call.
    fillbyid(commandsown().procs, atom_firstcommand, isatomcommand, CommandProc(comothers), kCommands);
}

int16_t mergecommands(std::span<const CommandRow> rows) {
    // Writes into the same table that syscom and commandproc read, so a merged handler runs from
    // the next statement on. Rows before a refused one stay in place: after an error the table may
    // be partly merged, and nothing here undoes that.
    return mergebyid(commandsown().procs, atom_firstcommand, isatomcommand, rows);
}

CommandProc commandproc(int32_t id) {
    // The range test guards the index. The first command id, 2001, gives slot 0; an id below it
    // would give a negative difference, which as a size_t is a huge index. Reading the table
    // rather than kCommands is what makes merged handlers visible.
    if (isatomcommand(id)) return commandsown().procs[size_t(id - atom_firstcommand)];
    const CommandRow* row = findrow(id);
    // An id with no slot and no row still gets a callable handler: comothers, which answers that
    // the command is unknown. Callers therefore need no null test.
    return row ? row->proc : comothers;
}

std::vector<HandlerStatus> commandtable(std::span<const std::span<const CommandRow>> linked) {
    // Starts from kCommands, not from the live dispatch table, so merges already made do not show
    // unless their rows are passed in `linked`. The two lists hold handler names as ROW spells
    // them, for example "comnotlinked".
    return namedrowstates(kCommands, linked, kPendingCommands, kPartlyPendingCommands);
}

const char* commandname(int32_t id) {
    // Reads the library's own row even when another library's handler has taken the slot. After a
    // merge for `write`, commandproc gives the merged handler while this still answers
    // "comnotlinked".
    const CommandRow* row = findrow(id);
    return row ? row->name : "comothers";
}

const CommandProc* commandprocs() {
    // A pointer into the table itself, not a copy, and without a length. The caller must test the
    // range before indexing; words beyond it, such as pick, are found only through commandproc.
    return commandsown().procs.data();
}

namespace {

// A save the command made that did not reach its project's file (its folder takes no new file, so the
// change is kept in memory): the command's error, once for all the projects it wrote.
bool savesfailed() {
    bool failed = false;
    // The walk does not stop at the first failure, because each flag has to be cleared. With two
    // projects flagged, both are reset and one true is returned; stopping early would leave the
    // second flag to be blamed on the next command.
    for (ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next) {
        if (!p->savefailed) continue;
        p->savefailed = 0;
        failed = true;
    }
    return failed;
}

}  // namespace

int16_t syscom(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    const int32_t id = atom->id;
    // commandproc is handed over as the lookup for ids outside the range, which have no slot. The
    // handler is chosen anew on each call, so nothing is remembered between statements.
    const CommandProc proc =
        procforid(commandsown().procs, atom_firstcommand, isatomcommand(id), id, commandproc);
    int16_t r = proc(context, atom, text, vars);
    // savesfailed must be the left operand: it clears the flags as it reads them, and with the
    // test of r first a failing command would skip it and leave its flags for a later command to
    // report. The handler's own answer wins: an error or a negative answer is kept, and only a 0
    // is replaced.
    if (savesfailed() && r == 0) r = kErrProjectNotSaved;
    // Handlers only return their error; posting it here, after the save check, also covers a
    // failed save and gives one post per statement. Negative answers, such as the -1000 that go
    // can pass on, are returned to the caller without being posted.
    if (r > 0) postscripterror(context, atom, text);
    return r;
}
