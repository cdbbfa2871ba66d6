// The command dispatcher and the command table (see syscomRT.h).
#include "runtime/commands/syscomRT.h"

#include "runtime/commands/comRT.h"
#include "runtime/commands/goRT.h"
#include "runtime/commands/recentRT.h"
#include "runtime/commands/handlerrowRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"

#include <array>

namespace {

// Handlers whose commands are not built yet: each answers "not handled", so the sender performs its
// own default action. A command that is built moves out of this list into its own module.
#define TV_PENDING_COMMANDS(X)                                                                               \
    X(comalert)                                                                                              \
    X(comanswer)                                                                                             \
    X(comappleevent)                                                                                         \
    X(comarrow) X(comask) X(comautosize) X(combeep) X(combring) X(combumptextsize) X(comcapture) X(          \
        comcascade) X(comcenter) X(comchoose) X(comdelete) X(comclick) X(comclickfieldobject) X(comclone)    \
        X(comclose) X(compact) X(comconstrain) X(comcontextclick) X(comcopy) X(comcut)         \
            X(comcycle) X(comdial) X(comenabdisab) X(comdisplay) X(comdomenu) X(                \
                comdblclickfieldobject) X(comdrag) X(comenter) X(comentermsg) X(comexport) X(comfind)        \
                X(comflush) X(comgrab) X(comgroup) X(comhelp) X(comhide) X(comhistory) X(comimport) \
                    X(cominsert) X(comwekeyinfield) X(comkeystroke) X(comlaunch) X(comlistkey)    \
                        X(comlock) X(comenukey) X(comousegesture) X(comousewheel) X(comove) X(comnew)        \
                            X(comnotify) X(comopen) X(compaste) X(complay) X(compopup) X(comprint) \
                                X(comprotect) X(comread) X(comrecord) X(comredo)       \
                                    X(comrelaunch) X(dumpvar) X(comremove) X(comreply) X(comrequest)         \
                                        X(comreset) X(comreshape) X(comweretin) X(comreturn)    \
                                            X(comrotate) X(comRTFmerge) X(comsay) X(comerror)     \
                                                X(comselect) X(comsend) X(comsetdialogitem)        \
                                                    X(comsetwindow) X(comshow) X(comshuffle) X(comsort)      \
                                                        X(comspin) X(comtab) X(comtype) X(comundo)           \
                                                            X(comungroup) X(comunlock)          \
                                                                X(comunprotect) X(comvisi) X(comwrite)       \
                                                                    X(comzoom) X(combackgroundTask)          \
                                                                        X(compick)

#define TV_PENDING(name)                                                                                     \
    int16_t name(HierSlot*, Atom*, const uint8_t*, Handle) {                                                 \
        return kErrNotHandled;                                                                               \
    }
TV_PENDING_COMMANDS(TV_PENDING)
#undef TV_PENDING

// The convert command belongs to the functions (the player installs it as a command hook).
int16_t comconvert(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    const auto hook = mainglobals.hooks.command.comconvert;
    return hook ? hook(context, atom, text, vars) : kErrNotHandled;
}

// The define and undefine commands belong to the setters (installed as a command hook).
int16_t comdefine(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    const auto hook = mainglobals.hooks.command.comdefine;
    return hook ? hook(context, atom, text, vars) : kErrNotHandled;
}

// The set command belongs to the setters (installed as a command hook).
int16_t comset(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    const auto hook = mainglobals.hooks.command.comset;
    return hook ? hook(context, atom, text, vars) : kErrNotHandled;
}

using CommandRow = HandlerRow<CommandProc>;

#define ROW(word, proc)                                                                                      \
    { atom_##word, proc, #proc }
// Every command word of the table with its handler; synonyms share an id and so a row.
constexpr CommandRow kCommands[] = {
    ROW(add, comarith),
    ROW(divide, comarith),
    ROW(multiply, comarith),
    ROW(subtract, comarith),
    ROW(alert, comalert),
    ROW(answer, comanswer),
    ROW(ae, comappleevent),
    ROW(arrowkey, comarrow),
    ROW(ask, comask),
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
    ROW(click, comclick),
    ROW(clickfieldobject, comclickfieldobject),
    ROW(clone, comclone),
    ROW(close, comclose),
    ROW(compact, compact),
    ROW(constrain, comconstrain),
    ROW(contextclick, comcontextclick),
    ROW(convert, comconvert),
    ROW(copy, comcopy),
    ROW(cut, comcut),
    ROW(cycle, comcycle),
    ROW(define, comdefine),
    ROW(undefine, comdefine),
    ROW(dial, comdial),
    ROW(disable, comenabdisab),
    ROW(enable, comenabdisab),
    ROW(display, comdisplay),
    ROW(do, comdo),
    ROW(domenu, comdomenu),
    ROW(doubleclickfieldobject, comdblclickfieldobject),
    ROW(drag, comdrag),
    ROW(enterinfield, comenter),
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
    ROW(import, comimport),
    ROW(insert, cominsert),
    ROW(keyinfield, comwekeyinfield),
    ROW(keystroke, comkeystroke),
    ROW(launch, comlaunch),
    ROW(listkey, comlistkey),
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
    ROW(popup, compopup),
    ROW(print, comprint),
    ROW(protect, comprotect),
    ROW(push, compush),
    ROW(put, comput),
    ROW(putmsg, computmsg),
    ROW(quit, comquit),
    ROW(read, comread),
    ROW(record, comrecord),
    ROW(redo, comredo),
    ROW(relaunch, comrelaunch),
    ROW(release, dumpvar),
    ROW(remove, comremove),
    ROW(reply, comreply),
    ROW(request, comrequest),
    ROW(reset, comreset),
    ROW(reshape, comreshape),
    ROW(returninfield, comweretin),
    ROW(returnkey, comreturn),
    ROW(revert, comrevert),
    ROW(rotate, comrotate),
    ROW(rtfmerge, comRTFmerge),
    ROW(save, comsave),
    ROW(say, comsay),
    ROW(scripterror, comerror),
    ROW(select, comselect),
    ROW(send, comsend),
    ROW(set, comset),
    ROW(setdialogitem, comsetdialogitem),
    ROW(setwindow, comsetwindow),
    ROW(show, comshow),
    ROW(shuffleback, comshuffle),
    ROW(shuffleforward, comshuffle),
    ROW(sort, comsort),
    ROW(spin, comspin),
    ROW(start, comstartstop),
    ROW(stop, comstartstop),
    ROW(tabkey, comtab),
    ROW(type, comtype),
    ROW(undo, comundo),
    ROW(ungroup, comungroup),
    ROW(unlock, comunlock),
    ROW(unmount, comunmount),
    ROW(unprotect, comunprotect),
    ROW(visual, comvisi),
    ROW(wait, comwait),
    ROW(write, comwrite),
    ROW(zoom, comzoom),
    // Beyond the command range: looked up on every call.
    ROW(backgroundtask, combackgroundTask),
    ROW(pick, compick),
    ROW(debug, comtrace),
};
#undef ROW

constexpr const CommandRow* findrow(int32_t id) {
    return findhandlerrow(kCommands, id);
}

// The handler of every id of the command range, by id less atom_firstcommand.
constexpr auto kMessageProcs =
    procsbyid<CommandProc, atom_lastcommand - atom_firstcommand + 1>(atom_firstcommand, [](int32_t id) {
        const CommandRow* row = findrow(id);
        return row ? row->proc : comothers;
    });

}  // namespace

int16_t comothers(HierSlot*, Atom* atom, const uint8_t*, Handle) {
    const int32_t id = atom->id;
    return id == 0 || isatomcommand(id) ? int16_t(0) : kErrUnknownCommand;
}

CommandProc commandproc(int32_t id) {
    const CommandRow* row = findrow(id);
    return row ? row->proc : comothers;
}

const char* commandname(int32_t id) {
    const CommandRow* row = findrow(id);
    return row ? row->name : "comothers";
}

int16_t syscom(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    const int32_t id = atom->id;
    const CommandProc proc = procforid(kMessageProcs, atom_firstcommand, isatomcommand(id), id, commandproc);
    const int16_t r = proc(context, atom, text, vars);
    if (r > 0) postscripterror(context, atom, text);
    return r;
}
