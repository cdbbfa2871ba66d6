// The function dispatcher, the function table and the call forms (see sysfunRT.h).
#include "runtime/functions/sysfunRT.h"

#include "runtime/commands/handlerrowRT.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/functionsown.h"
#include "runtime/functions/funmathRT.h"
#include "runtime/functions/funsingRT.h"
#include "runtime/functions/funtextRT.h"
#include "runtime/functions/probesRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_search.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"

#include <array>
#include <cstring>

namespace {

// Handlers whose functions are not built yet: each answers that its function is not available yet,
// naming it (pendingRT.h). A function that is built moves out of this list into its own module.
// `funnotlinked` stands for the functions that another library implements (its row of the dispatch
// table is that library's, which the program's start-up merges): it answers while the program does not
// link it.
#define TV_PENDING_FUNCTIONS(X) X(funnotlinked)

#define TV_PENDING(name)                                                                                     \
    int16_t name(HierSlot*, Atom* atom, const uint8_t* text, Handle, int32_t*, fred*) {                      \
        return notbuiltyet(kPendingFunction, handlerword(atom), text);                                       \
    }
TV_PENDING_FUNCTIONS(TV_PENDING)
#undef TV_PENDING

// Handlers built for some of their forms only: the other forms answer that their function is not
// available yet. The vocabulary test lists those forms. None at present.
#define TV_PARTLY_PENDING_FUNCTIONS(X)

#define TV_PENDING_NAME(name) #name,
constexpr const char* kPendingFunctions[] = {TV_PENDING_FUNCTIONS(TV_PENDING_NAME)};
constexpr std::initializer_list<const char*> kPartlyPendingFunctions = {
    TV_PARTLY_PENDING_FUNCTIONS(TV_PENDING_NAME)};
#undef TV_PENDING_NAME

// offset and lineOffset live with the value layer's searches, whose evaluator hook takes the address of
// the variable table's handle as its target.
int16_t funoffsproc(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value) {
    return funoffs(reinterpret_cast<ScriptContext*>(context), atom, text, reinterpret_cast<fred*>(&vars),
                   count, value);
}

#define ROW(word, proc)                                                                                      \
    { atom_##word, proc, #proc }
// Every function word with its handler (synonyms share an id and so a row); ids no word spells by
// number.
constexpr FunctionRow kFunctions[] = {
    ROW(address, funzero),
    ROW(application, funzero),
    ROW(applications, funzero),
    ROW(applpath, funzero),
    ROW(audiodriververs, funzero),
    ROW(audioplaymode, funzero),
    ROW(audiostatus, funzero),
    ROW(audiotrackcount, funzero),
    ROW(backlist, funzero),
    ROW(backscripts, funzero),
    ROW(backgroundtasks, funzero),
    ROW(bundlepath, funzero),
    ROW(canundo, funzero),
    ROW(canredo, funzero),
    ROW(clickchunk, funzero),
    ROW(clickh, funzero),
    ROW(clickline, funzero),
    ROW(clickloc, funzero),
    ROW(clicktext, funzero),
    ROW(clickv, funzero),
    ROW(clipboard, funzero),
    ROW(cmdkey, funzero),
    ROW(controlkey, funzero),
    ROW(countrycodes, funzero),
    ROW(createuuid, funzero),
    ROW(currencycodes, funzero),
    ROW(dblclicktime, funzero),
    ROW(environment, funzero),
    ROW(errorobject, funzero),
    ROW(erroroffset, funzero),
    ROW(fileplaytime, funzero),
    ROW(files, funzero),
    ROW(forthlist, funzero),
    ROW(foundchunk, funzero),
    ROW(foundfield, funzero),
    ROW(foundline, funzero),
    ROW(foundtext, funzero),
    ROW(foundwindow, funzero),
    ROW(frontscripts, funzero),
    ROW(globals, funzero),
    ROW(heapspace, funzero),
    ROW(host, funzero),
    ROW(interrupt, funzero),
    ROW(languagecodes, funzero),
    ROW(localecodes, funzero),
    ROW(machine, funzero),
    ROW(machinebusspeed, funzero),
    ROW(machineromversion, funzero),
    ROW(machineserialnumber, funzero),
    ROW(machineprocessorinterconnectspeed, funzero),
    ROW(machineplatformuuid, funzero),
    ROW(machinel2cache, funzero),
    ROW(machinel3cache, funzero),
    ROW(machinesmcversion, funzero),
    ROW(maximumfixedpointnumber, funzero),
    ROW(maximumfloatingpointnumber, funzero),
    ROW(menus, funzero),
    ROW(msgtext, funzero),
    ROW(microsecond, funzero),
    ROW(millisecond, funzero),
    ROW(minimumfixedpointnumber, funzero),
    ROW(minimumfloatingpointnumber, funzero),
    ROW(mouse, funzero),
    ROW(mousechar, funzero),
    ROW(mousechunk, funzero),
    ROW(mouseclick, funzero),
    ROW(mouseh, funzero),
    ROW(mouseloc, funzero),
    ROW(mouseobject, funzero),
    ROW(mousetext, funzero),
    ROW(mousev, funzero),
    ROW(optionkey, funzero),
    ROW(papersize, funzero),
    ROW(papersizes, funzero),
    ROW(paramcount, funzero),
    ROW(params, funzero),
    ROW(physicalmemory, funzero),
    ROW(platform, funzero),
    ROW(printablerect, funzero),
    ROW(printer, funzero),
    ROW(printerdriver, funzero),
    ROW(printermodel, funzero),
    ROW(printers, funzero),
    ROW(printcopies, funzero),
    ROW(printorientation, funzero),
    ROW(printrange, funzero),
    ROW(processor, funzero),
    ROW(processorcount, funzero),
    ROW(processorspeed, funzero),
    ROW(programs, funzero),
    ROW(projects, funzero),
    ROW(projectfiletype, funzero),
    ROW(projectfilecreator, funzero),
    ROW(projectfileextension, funzero),
    ROW(projectfileuti, funzero),
    ROW(pushlist, funzero),
    ROW(qtfileplaytime, funzero),
    ROW(quicktimeversion, funnotlinked),
    ROW(recogstate, funzero),
    ROW(result, funzero),
    ROW(rosetta, funzero),
    ROW(scrapflavors, funzero),
    ROW(screenloc, funzero),
    ROW(screenrect, funzero),
    ROW(seconds, funzero),
    ROW(selectedchunk, funzero),
    ROW(selectedfield, funzero),
    ROW(selectedgraphic, funzero),
    ROW(selectedline, funzero),
    ROW(selectedloc, funzero),
    ROW(selectedtext, funzero),
    ROW(sharedfile, funzero),
    ROW(shiftkey, funzero),
    ROW(sound, funzero),
    ROW(sounddevices, funzero),
    ROW(soundmgrversion, funnotlinked),
    ROW(speechbusy, funzero),
    ROW(stackspace, funzero),
    ROW(systemversion, funzero),
    ROW(target, funzero),
    ROW(ticks, funzero),
    ROW(topwindow, funzero),
    ROW(traceison, funzero),
    ROW(traceisopen, funzero),
    ROW(quarantined, funzero),
    ROW(user, funzero),
    ROW(userwindows, funzero),
    ROW(voices, funzero),
    ROW(volumes, funzero),
    ROW(wds, funzero),
    ROW(xwindows, funzero),
    ROW(audiotrackinfo, funsing),
    ROW(chartonum, funsing),
    ROW(decode, funsing),
    ROW(deflate, funsing),
    ROW(detranslocate, funsing),
    ROW(digest, funsing),
    ROW(encode, funsing),
    ROW(escape, funsing),
    ROW(hextostring, funsing),
    ROW(hfstoposix, funsing),
    ROW(inflate, funsing),
    ROW(iscontrol, funsing),
    ROW(isletter, funsing),
    ROW(isnumber, funsing),
    ROW(isreservedword, funsing),
    ROW(isuuid, funsing),
    ROW(length, funsing),
    ROW(lower, funsing),
    ROW(ltrim, funsing),
    ROW(macromantoutf8, funsing),
    ROW(merge, funsing),
    ROW(midinametonum, funsing),
    ROW(midinumtoname, funsing),
    ROW(numtochar, funsing),
    ROW(param, funsing),
    ROW(paramisbyreference, funsing),
    ROW(posixtohfs, funsing),
    ROW(projpath, funsing),
    ROW(random, funsing),
    ROW(rot13, funsing),
    ROW(rtrim, funsing),
    ROW(stringtohex, funsing),
    ROW(supportsexclusivefileaccess, funsing),
    ROW(title, funsing),
    ROW(trim, funsing),
    ROW(unescape, funsing),
    ROW(upper, funsing),
    ROW(utf8tomacroman, funsing),
    ROW(value, funsing),
    ROW(whirlpool, funsing),
    ROW(abs, funmath),
    ROW(atan, funmath),
    ROW(cos, funmath),
    ROW(degreestoradians, funmath),
    ROW(exp, funmath),
    ROW(exp1, funmath),
    ROW(exp2, funmath),
    ROW(factorial, funmath),
    ROW(ln, funmath),
    ROW(ln1, funmath),
    ROW(log2, funmath),
    ROW(radianstodegrees, funmath),
    ROW(round, funmath),
    ROW(sin, funmath),
    ROW(sqrt, funmath),
    ROW(tan, funmath),
    ROW(trunc, funmath),
    ROW(insetrect, funrects),
    ROW(offsetrect, funrects),
    ROW(pinrect, funrects),
    ROW(pointiswithinrect, funrects),
    ROW(rectheight, funrects),
    ROW(rectloc, funrects),
    ROW(rectquad, funrects),
    ROW(rectwidth, funrects),
    ROW(scalerect, funrects),
    ROW(rectsintersect, funrects),
    {3000, neverfunproc, "neverfunproc"},
    ROW(addresses, neverfunproc),
    ROW(contact, neverfunproc),
    ROW(identifier, neverfunproc),
    ROW(instrument, neverfunproc),
    ROW(scrapflavor, neverfunproc),
    ROW(xfcn, neverfunproc),
    ROW(xrtn, neverfunproc),
    {3280, neverfunproc, "neverfunproc"},
    {3282, neverfunproc, "neverfunproc"},
    ROW(insetquad, funquads),
    ROW(offsetquad, funquads),
    ROW(polyquad, funquads),
    ROW(quadrect, funquads),
    ROW(rotatequad, funquads),
    ROW(skewquad, funquads),
    ROW(annuity, fundual),
    ROW(compound, fundual),
    ROW(hypotenuse, fundual),
    ROW(nthroot, fundual),
    ROW(average, funlist),
    ROW(max, funlist),
    ROW(min, funlist),
    ROW(sum, funlist),
    ROW(complete, funnotlinked),
    ROW(incomplete, funnotlinked),
    ROW(task, funnotlinked),
    ROW(tasks, funnotlinked),
    ROW(padcenter, funpad),
    ROW(padleft, funpad),
    ROW(padright, funpad),
    ROW(calendar, funnotlinked),
    ROW(calendars, funnotlinked),
    ROW(currentmenu, funcurr),
    ROW(currentwindow, funcurr),
    ROW(diskspace, fundisk),
    ROW(version, fundisk),
    ROW(event, funnotlinked),
    ROW(events, funnotlinked),
    ROW(fieldtoutf8, funnotlinked),
    ROW(fieldtoutf16, funnotlinked),
    ROW(intersect, fungraph),
    ROW(within, fungraph),
    ROW(globalloc, funlocs),
    ROW(localloc, funlocs),
    ROW(lineoffset, funoffsproc),
    ROW(offset, funoffsproc),
    ROW(taskstandarderr, funtaskpipes),
    ROW(taskstandardout, funtaskpipes),
    ROW(contacts, funnotlinked),
    ROW(applescript, funapplescript),
    ROW(backgroundtask, funbkgndtask),
    ROW(callstack, funcallstack),
    ROW(commonprops, funnotlinked),
    ROW(date, fundate),
    ROW(describe, fundescribe),
    ROW(dialog, funnotlinked),
    ROW(doasmsg, fundoasmsg),
    ROW(dragdata, fundragdata),
    ROW(errortext, funerrortext),
    ROW(exists, funexists),
    ROW(extracttext, funnotlinked),
    ROW(flattentext, funflattentext),
    ROW(bundleinfo, fungetbundleplistkey),
    ROW(hasmemory, funhasmemory),
    ROW(iif, funiif),
    ROW(javascript, funjavascript),
    ROW(locale, funlocale),
    ROW(movie, funnotlinked),
    ROW(osalanguages, funosalanguages),
    ROW(osascript, funosascript),
    ROW(replace, funreplace),
    ROW(replicate, funreplicate),
    ROW(shell, funshell2),
    ROW(spellcheck, funnotlinked),
    ROW(textheightsum, funnotlinked),
    ROW(textmargins, funnotlinked),
    ROW(textwidthmax, funnotlinked),
    ROW(time, funtime),
    ROW(unixtask, fununixtask2),
    ROW(urldecode, fununrldecodewithoptions),
    ROW(urlencode, fununrlencodewithoptions),
    ROW(getselected, funnotlinked),
    ROW(hasselected, funnotlinked),
    ROW(scripthierarchy, listlevels),
    // Beyond the function range: looked up on every call.
    ROW(carbonversion, funnotlinked),
    ROW(number, funumbr),
    ROW(script, funnotlinked),
    ROW(short, funcase),
    ROW(long, funcase),
    ROW(abbr, funcase),
    ROW(intl, funcase),
};
#undef ROW

constexpr const FunctionRow* findrow(int32_t id) {
    return findhandlerrow(kFunctions, id);
}

}  // namespace

int16_t neverfunproc(HierSlot*, Atom* atom, const uint8_t* text, Handle, int32_t*, fred*) {
    return errorword(kErrNoSuchFunction, atom->id == atom_the ? atom + 1 : atom, text);
}

int16_t funcase(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    const Atom* after = atom->id == atom_the ? atom + 2 : atom + 1;
    if (atom->id == atom_the && atom[1].id == atom_long && after->id == atom_systemversion)
        return funlongsystemversion(count, value);
    FunctionProc proc = after->id == atom_date   ? functionproc(atom_date)
                        : after->id == atom_time ? functionproc(atom_time)
                                                 : neverfunproc;
    return proc(context, atom, text, vars, count, value);
}

void initfunctiontable() {
    fillbyid(functionsown().procs, atom_firstfunction, isatomfunction, FunctionProc(neverfunproc),
             kFunctions);
    functionsown().outsidecount = 0;
}

int16_t mergefunctions(std::span<const FunctionRow> rows) {
    FunctionsOwn& own = functionsown();
    for (const FunctionRow& row : rows) {
        if (isatomfunction(row.id)) {
            own.procs[size_t(row.id - atom_firstfunction)] = row.proc;
            continue;
        }
        // A word of another range is a function only when this table has its row.
        if (!findrow(row.id)) return kErrBadParameter;
        size_t i = 0;
        while (i < own.outsidecount && own.outside[i].id != row.id) i++;
        if (i == own.outside.size()) return kErrBadParameter;
        if (i == own.outsidecount) own.outsidecount++;
        own.outside[i] = FunctionsOwn::OutsideRow{row.id, row.proc};
    }
    return 0;
}

FunctionProc functionproc(int32_t id) {
    if (isatomfunction(id)) return functionsown().procs[size_t(id - atom_firstfunction)];
    const FunctionsOwn& own = functionsown();
    for (size_t i = 0; i < own.outsidecount; i++)
        if (own.outside[i].id == id) return own.outside[i].proc;
    const FunctionRow* row = findrow(id);
    return row ? row->proc : neverfunproc;
}

std::vector<HandlerStatus> functiontable(std::span<const std::span<const FunctionRow>> linked) {
    return namedrowstates(kFunctions, linked, kPendingFunctions, kPartlyPendingFunctions);
}

const char* functionname(int32_t id) {
    const FunctionRow* row = findrow(id);
    return row ? row->name : "neverfunproc";
}

int16_t sysfun(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value) {
    int32_t id = atom->id;
    if (id == atom_the) id = atom[1].id;
    const FunctionProc proc =
        procforid(functionsown().procs, atom_firstfunction, isatomfunction(id), id, functionproc);
    const int16_t r = proc(context, atom, text, vars, count, value);
    if (r > 0) postscripterror(context, atom, text);
    return r;
}

Atom* openparen(Atom* atom) {
    Atom* word = atom->id == atom_the ? atom + 1 : atom;
    if (word->id == atom_endofline || word[1].id != atom_leftparn) return nullptr;
    return word + 2;
}

int16_t oneargumentat(Atom* atom, Atom** arg, bool* paren) {
    *paren = false;
    if (atom->id == atom_the) {
        if (atom[1].id == atom_endofline || atom[2].id != atom_of) return kErrChunkNoOf;
        *arg = atom + 3;
    } else if (atom[1].id == atom_of) {
        *arg = atom + 2;
    } else if (atom[1].id == atom_leftparn) {
        *arg = atom + 2;
        *paren = true;
    } else {
        return kErrNoOpenParen;
    }
    return 0;
}

int16_t oneobject(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  ObjectDescriptor* desc) {
    Atom* arg = nullptr;
    bool paren = false;
    if (int16_t err = oneargumentat(atom, &arg, &paren)) return err;
    int32_t n = int32_t(arg - atom);
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom + n, text, vars, &used, desc)) return err;
    n += used;
    if (paren && atom[n].id != atom_rightparn) {
        writeobj(desc);
        return kErrNoCloseParen;
    }
    *count = paren ? n + 1 : n;
    return 0;
}

int16_t oneargument(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value) {
    Atom* arg = nullptr;
    bool paren = false;
    if (int16_t err = oneargumentat(atom, &arg, &paren)) return err;
    int32_t used = 0;
    if (!paren) {
        if (int16_t err = factor(context, arg, text, vars, &used, value)) return err;
        *count = int32_t(arg - atom) + used;
        return 0;
    }
    if (int16_t err = expression(context, arg, text, vars, &used, value)) return err;
    if (arg[used].id != atom_rightparn) {
        disposfred(value);
        return kErrNoCloseParen;
    }
    *count = int32_t(arg - atom) + used + 1;
    return 0;
}

int16_t onelongargument(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                        int32_t* n) {
    fred cell{};
    if (int16_t err = oneargument(context, atom, text, vars, count, &cell)) return err;
    const int16_t err = fredtolong(&cell, n);
    disposfred(&cell);
    return err;
}

int16_t arguments(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int16_t required,
                  int16_t optional, fred* values, int16_t* given, int32_t* count) {
    *given = 0;
    Atom* p = openparen(atom);
    if (!p) return kErrNoOpenParen;
    auto fail = [&](int16_t err) {
        for (int16_t i = 0; i < *given; i++) disposfred(&values[i]);
        *given = 0;
        return err;
    };
    const int16_t most = int16_t(required + optional);
    for (int16_t i = 0; i < most; i++) {
        if (i > 0) {
            if (p->id == atom_comma)
                p++;
            else if (i < required)
                return fail(kErrNoComma);
            else
                break;
        } else if (required == 0 && p->id == atom_rightparn) {
            break;
        }
        int32_t used = 0;
        values[i] = fred{};
        if (int16_t err = expression(context, p, text, vars, &used, &values[i])) return fail(err);
        *given = int16_t(i + 1);
        p += used;
    }
    if (p->id != atom_rightparn) return fail(kErrNoCloseParen);
    *count = int32_t(p + 1 - atom);
    return 0;
}
