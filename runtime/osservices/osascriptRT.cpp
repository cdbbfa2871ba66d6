// Scripts of other languages (see osascriptRT.h): the component table, the stored scripts, running and
// compiling, and the script function's verbs.
#include "runtime/osservices/osascriptRT.h"
#include "platform/time/Timing.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/osservices/osservicesown.h"

#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funtextRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/picturesio/importclutRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char kModule[] = "osascriptRT";

// The error texts the verbs leave as their value.
constexpr const char kErrorPrefix[] = "Error: ";
constexpr const char kOpeningComponent[] = "Error: Error opening component";
constexpr const char kCantFindResource[] = "Error: Can't find script resource";
constexpr const char kCantFindScript[] = "Error: Can't find that script";
constexpr const char kNoSuchScript[] = "Error: No such script";
constexpr const char kComponentNotFound[] = "Error: Component not found";
constexpr const char kCouldntFindResource[] = "Error: Couldn't find script resource";
constexpr const char kCouldntTellType[] = "Error: Couldn't determine script type";
constexpr const char kOnlyOpenField[] = "Error: Check and compile operate only on the open field";
constexpr const char kBadSourceField[] = "Error: Invalid source field descriptor";
constexpr const char kUnableToSave[] = "Error: Unable to save new script";

struct OSAMessage {
    OSAError code;
    const char* text;
};
// CheckError reads the whole table and keeps the last match, so a code should stand here once. A
// code without an entry still gets a text, made from the call's name and the number.
constexpr OSAMessage kOSAMessages[] = {
    {kOSAErrCantCoerce, "Data can't be coerced to requested type"},
    {-1708, "Event type not supported by selected component"},
    {kOSAErrSystem, "General scripting system error"},
    {kOSAErrInvalidID, "Requested script unavailable"},
    {kOSAErrBadStorage, "Requested type not supported by this script component"},
    {kOSAErrScript, "Syntax or execution error"},
    {kOSAErrComponentUnavailable, "Requested script component unavailable"},
    {kOSAErrBadInstance, "Invalid scripting component instance"},
};

// The text styles of a text field's spot.
constexpr int16_t kTextFieldStyle = 300, kScrollFieldStyle = 301;

// The old value is released before the new text is made, so a later message may simply replace an
// earlier one and several routines rely on that. The value must therefore be initialised on entry.
// The result is nonzero when the new cell could not be made; callers that only report an error
// text ignore it.
int16_t settext(const std::string& s, fred* value) {
    disposfred(value);
    return charstonewfred(s.data(), int32_t(s.size()), value);
}

// Writes a length byte and then the characters, with no terminator: "abc" becomes 3, a, b, c.
// Longer text is cut at `most` bytes, which may not exceed 255 because the length has one byte;
// `out` needs room for most + 1.
void pstring(const std::string& s, StringPtr out, size_t most = 255) {
    const size_t n = s.size() < most ? s.size() : most;
    out[0] = uint8_t(n);
    std::memcpy(out + 1, s.data(), n);
}

std::string fromp(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// UTF-8 from the platform into the system encoding, and back.
std::string tosystem(const std::string& utf8) {
    // The conversion works in place in a temporary handle, whose size may change, so the size is
    // read again afterwards. When memory or the conversion fails the text comes back unconverted,
    // which is why callers need no error path.
    Handle h = nilhandle;
    if (PtrToHand(utf8.data(), &h, Size(utf8.size())) != noErr) return utf8;
    std::string out = utf8;
    if (deutfhand(h) == 0) out.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    return out;
}

// Unlike tosystem, a failure is returned to the caller, and `out` is then left as it was. The
// temporary handle is disposed of on both outcomes.
int16_t toutf8(const std::string& system, std::string* out) {
    Handle h = nilhandle;
    if (PtrToHand(system.data(), &h, Size(system.size())) != noErr) return kErrNoMemory;
    const int16_t err = makeutfhand(h);
    if (!err) out->assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    return err;
}

OsServicesOwn& own() {
    return osservicesown();
}

// Null when no component is current (-1) or the index lies past the end. The pointer goes into the
// vector of open components, so it must not be kept across opening or closing one.
OSAComponentEntry* current() {
    OsServicesOwn& o = own();
    if (o.osacurrent < 0 || size_t(o.osacurrent) >= o.osacomponents.size()) return nullptr;
    return &o.osacomponents[size_t(o.osacurrent)];
}

ProjectContext* windowproject() {
    return mainglobals.appshell.currwind.path;
}

// windat is asked for 0, 1, 2 and so on until it has no window to give, so the walk needs no count
// of windows.
bool openinwindow(const ProjectContext* project) {
    WindRecord w{};
    for (int16_t i = 0; windat(i, &w); i++)
        if (w.path == project) return true;
    return false;
}

// One project's 'scpt' resource by name (name not null, keyorid its key) or by id: 1 found.
int16_t lowscript(ProjectContext* project, ConstStr255Param name, int32_t keyorid, int32_t* id,
                  std::string* data, StringPtr stored) {
    // The return value counts finds: 1 found, 0 not, the reverse of findscript. A find can still
    // have empty data or an empty name, so callers that need either must check for it.
    BookEntry e{};
    const int16_t found = findbook(
        project, resourcesdirectoryid,
        [&](const BookEntry& b) {
            if (b.restype != kScriptResourceType) return false;
            if (!name) return b.objectid == keyorid;
            Str255 s{};
            // The key is compared first because it is already in the directory entry; reading the
            // name needs the record. The name comparison then decides, so two names with the same
            // key are not confused.
            return b.namekey == keyorid && namevir(project, b.recordid, s) == 0 && myequalstring(s, name);
        },
        &e);
    if (!found) return 0;
    *id = e.objectid;
    const int32_t record = e.recordid;
    // Emptied first, so that a name that cannot be read leaves an empty string and not the
    // caller's old one.
    stored[0] = 0;
    namevir(project, record, stored);
    Handle object{};
    checkerr(getvir(project, record, &object), kModule, "lowscript", __LINE__);
    data->clear();
    const Handle bytes = peekhandle(HandlePtr(object), offsetof(XresObject, data));
    if (validhandle(bytes))
        data->assign(reinterpret_cast<const char*>(HandlePtr(bytes)), size_t(GetHandleSize(bytes)));
    // getvir above and this putvir form a pair around the use of the object. The script's bytes
    // are copied into `data` between them, so nothing points into the record afterwards.
    checkerr(putvir(project, record), kModule, "lowscript", __LINE__);
    return 1;
}

// The first loaded script of the current component with that name (and owner, when given).
LoadedScriptEntry* loaded(ConstStr255Param name, ProjectContext* owner) {
    // Without an owner the scripts of all projects are searched in the order they were loaded, and
    // the first of that name wins. The pointer goes into the component's vector and is good until
    // a script is added or removed.
    OSAComponentEntry* c = current();
    if (!c) return nullptr;
    for (LoadedScriptEntry& e : c->scripts)
        if ((!owner || e.owner == owner) && myequalstring(e.name, name)) return &e;
    return nullptr;
}

// ---- argument reading ----

struct Args {
    // The reading position shared by the verbs. `at` and `count` must move together, which is why
    // both are changed through step; funscript hands `count` back to the evaluator at the end.
    HierSlot* context;
    const uint8_t* text;
    Handle vars;
    Atom* at;       // the next atom to read
    int32_t count;  // atoms used so far, from the function word
};

void step(Args* a, int32_t n = 1) {
    a->at += n;
    a->count += n;
}

// Moves on only when the expression succeeded, so after an error the position still stands at the
// operand. After success the caller owns the cell and has to dispose of it or pass it on.
int16_t evalcell(Args* a, fred* cell) {
    int32_t used = 0;
    if (int16_t err = expression(a->context, a->at, a->text, a->vars, &used, cell)) return err;
    step(a, used);
    return 0;
}

int16_t evalstring(Args* a, StringPtr s) {
    fred cell{};
    if (int16_t err = evalcell(a, &cell)) return err;
    const int16_t err = fredtostring(&cell, s);
    disposfred(&cell);
    return err;
}

int16_t evalbool(Args* a, int16_t* flag) {
    fred cell{};
    if (int16_t err = evalcell(a, &cell)) return err;
    const int16_t err = fredtobool(&cell, flag);
    disposfred(&cell);
    return err;
}

// A project reference: 0 with *project, 2 when it names something else, 71 when that project has no
// window open (when `needwindow`).
int16_t evalproject(Args* a, ProjectContext** project, bool needwindow) {
    // The out parameter is written and the position moved only after both checks pass. Callers set
    // a default project beforehand, and it survives a failed read.
    ObjectDescriptor d{};
    int32_t used = 0;
    if (int16_t err = scanobj(a->context, a->at, a->text, a->vars, &used, &d)) return err;
    const bool isproject = d.kind == kObjectProject;
    ProjectContext* p = d.wind.path;
    writeobj(&d);
    if (!isproject) return kErrBadParameter;
    if (needwindow && !openinwindow(p)) return kErrProjectNotInWindow;
    *project = p;
    step(a, used);
    return 0;
}

// The closing ")" where a verb checks it: false after the error dialog for 88.
bool closed(Args* a) {
    // The dialog has then told the user, so most callers return 0 after a false, and the call ends
    // without a second error.
    if (a->at->id == atom_rightparn) return true;
    showerrordialog(kErrNoCloseParen);
    return false;
}

// Whether an installed component has that name (compared as the component table compares names).
bool installed(ConstStr255Param name) {
    // Starting from 0, each call gives the component after `c`, and 0 ends the walk. Names are cut
    // to 63 bytes just as GetClosedComponent cuts them, so the two agree about a long name.
    for (int32_t c = FindNextOSAComponent(0, 0); c; c = FindNextOSAComponent(c, 0)) {
        OSType subtype = 0;
        std::string found;
        if (GetOSAComponentInfo(c, &subtype, &found)) return false;
        Str255 p{};
        pstring(tosystem(found), p, 63);
        if (myequalstring(p, name)) return true;
    }
    return false;
}

// The named component made current: opened when it is not open. 0; else the opening error text with
// 1, or with 233 when no installed component has that name (AppleScript's on this system).
int16_t OpenSpecifiedComponent(Args* a, fred* value) {
    // Cleared first because GetClosedComponent returns whatever this field holds. With the
    // previous component's instance still in it, a name that matches nothing would look as if it
    // had been opened.
    own().osainstance = 0;
    step(a, 2);  // the verb and the comma after it
    Str255 name{};
    if (int16_t err = evalstring(a, name)) return err;
    int32_t index = -1;
    // The open components are tried first, so naming a component again reuses its instance and the
    // scripts loaded into it. Whichever call succeeds also makes the component current, and the
    // verb's routine then works on that shared state without being handed an instance.
    if (GetOpenComponent(name, &index) || GetClosedComponent(name, &index)) return 0;
    settext(kOpeningComponent, value);
    return installed(name) ? int16_t(1) : kErrNoScriptLanguage;
}

// ---- outcomes ----

// Reports an execution's outcome as the value: a script error's message, the result as text, or the
// error text of another failure. 0, or 37 without memory for the text.
int16_t report(ComponentInstance ci, OSAError code, OSAID result, bool forhumans, fred* value) {
    // `show` separates text still to be stored from an error text that CheckError has already put
    // in the value. A script error's own message is stored without the "Error: " prefix. Failures
    // of the component leave the status at 0, so the calling script goes on and has to look at the
    // value.
    std::string text;
    bool show = false;
    if (code == kOSAErrScript) {
        const OSAError err = OSAScriptErrorMessage(ci, &text);
        if (err)
            CheckError("OSAScriptError", err, value);
        else
            show = true;
    } else if (code) {
        CheckError("OSAExecute", code, value);
    } else {
        const OSAError err = OSADisplay(ci, result, forhumans, &text);
        if (err)
            CheckError("OSADisplay", err, value);
        else
            show = true;
    }
    // Comes after OSADisplay, which still needs the result, and before the store that may return
    // early, so the result is released on each path.
    if (result) OSADispose(ci, result);
    if (show && settext(tosystem(text), value) != 0) return kErrNoMemory;
    return 0;
}

// A script of a component is stopped as a Vedudaz loop is, by the abort check.
int16_t stopcheck() {
    return mainglobals.hooks.interp.isabort(TickCount()) != 0 ? int16_t(1) : int16_t(0);
}

// Runs a compiled script of the current component with the flags and counter that mark it.
OSAError execute(ComponentInstance ci, OSAID script, OSAID* result) {
    // The marks cover exactly the time of the call. `bridgebusy` is a counter because others may
    // hold it too; the test before the decrement keeps it from going below zero if it was reset
    // while the script ran.
    mainglobals.cocoabridge.osaexecuting = 1;
    mainglobals.cocoabridge.bridgebusy++;
    const OSAError err = OSAExecute(ci, script, result, stopcheck);
    mainglobals.cocoabridge.osaexecuting = 0;
    if (mainglobals.cocoabridge.bridgebusy > 0) mainglobals.cocoabridge.bridgebusy--;
    return err;
}

OSAError compile(ComponentInstance ci, const std::string& source, OSAID* script) {
    mainglobals.cocoabridge.osacompiling = 1;
    const OSAError err = OSACompile(ci, source, script);
    mainglobals.cocoabridge.osacompiling = 0;
    return err;
}

// ---- the verbs ----

// do: compiles the text, runs it once and forgets it.
int16_t RunUnCompiledScript(Args* a, fred* value) {
    // OpenSpecifiedComponent has stopped at the comma after the component's name, and this step
    // passes it. The operands from here are the source text and, after another comma, the flag
    // that chooses the form of the result.
    step(a);
    fred cell{};
    if (int16_t err = evalcell(a, &cell)) return err;
    std::string source;
    int16_t err = cellutf8(&cell, &source);
    if (err) return err;
    int16_t forhumans = 0;
    if (a->at->id == atom_comma) {
        step(a);
        if ((err = evalbool(a, &forhumans))) return err;
    }
    if (!closed(a)) return 0;
    const ComponentInstance ci = own().osainstance;
    OSAID script = 0, result = 0;
    // A source that does not compile gives the general text from the table as the value, with
    // status 0. No script exists then, so there is nothing to dispose of.
    if (OSAError e = compile(ci, source, &script)) {
        CheckError("OSACompile", e, value);
        return 0;
    }
    const OSAError e = execute(ci, script, &result);
    // The script goes before the outcome is reported, and also when the run failed or was stopped.
    // The result has its own id and is released by report.
    OSADispose(ci, script);
    // A run the user stopped ends the Vedudaz script too.
    if (e == userCanceledErr) return kErrAborted;
    return report(ci, e, result, forhumans != 0, value);
}

// The words after a verb of a stored script: its name, then after a comma the flag (where `forhumans`
// is given) and after another the project, the current window's unless one is named.
int16_t scriptargs(Args* a, StringPtr name, ProjectContext** project, int16_t* forhumans = nullptr) {
    *project = windowproject();
    // Passes the comma after the component's name. Each later operand is optional, and reading
    // stops at the first place without a comma, so the caller still has to check the ")". Where a
    // flag is taken, a project can be named only after it: name, flag, project.
    step(a);
    if (int16_t err = evalstring(a, name)) return err;
    if (a->at->id != atom_comma) return 0;
    step(a);
    if (forhumans) {
        if (int16_t err = evalbool(a, forhumans)) return err;
        if (a->at->id != atom_comma) return 0;
        step(a);
    }
    return evalproject(a, project, true);
}

// The stored script of the name in the project, loaded the first time: false with the value saying it
// is not there.
bool storedscript(StringPtr name, ProjectContext* project, OSAID* script, fred* value) {
    // Whatever ScriptIDFromName put in the value, a load error included, is replaced by this one
    // text.
    if (ScriptIDFromName(name, project, script, value)) return true;
    settext(kCantFindScript, value);
    return false;
}

// run: a stored script, loaded the first time, run with its result as the value.
int16_t RunCompiledScript(Args* a, fred* value) {
    Str255 name{};
    ProjectContext* project = nullptr;
    int16_t forhumans = 0;
    if (int16_t err = scriptargs(a, name, &project, &forhumans)) return err;
    if (!closed(a)) return 0;
    OSAID script = 0;
    if (!storedscript(name, project, &script, value)) return 0;
    const ComponentInstance ci = own().osainstance;
    OSAID result = 0;
    // Unlike in RunUnCompiledScript, the script is not disposed of after the run. It belongs to
    // the component's list of loaded scripts, so the next run finds it there without loading it
    // again.
    const OSAError e = execute(ci, script, &result);
    if (e == userCanceledErr) return kErrAborted;
    return report(ci, e, result, forhumans != 0, value);
}

// load: the stored script loaded into the current component for the project.
int16_t LoadScript(Args* a, fred* value) {
    Str255 name{};
    ProjectContext* project = nullptr;
    if (int16_t err = scriptargs(a, name, &project)) return err;
    if (!closed(a)) return 0;
    OSAID script = 0;
    // Success leaves the value alone. Any failure ends as this text, even when ScriptIDFromName
    // had left a more exact one from OSALoad.
    if (!ScriptIDFromName(name, project, &script, value)) settext(kCantFindResource, value);
    return 0;
}

// unload: one loaded script of the current component, by its id or its name.
int16_t DisposeScript(Args* a, fred* value) {
    step(a);
    Str255 text{};
    if (int16_t err = evalstring(a, text)) return err;
    if (!closed(a)) return 0;
    int32_t number = 0;
    // Text that reads as a number is taken as a script id and is not tried as a name: "12" looks
    // for id 12 and does not find a script named 12. By name, the first match goes, whichever
    // project owns it.
    const bool isid = stringtolong(text, &number) == 0;
    OSAComponentEntry* c = current();
    if (c) {
        for (size_t i = 0; i < c->scripts.size(); i++) {
            const LoadedScriptEntry& e = c->scripts[i];
            if (isid ? e.scriptid == OSAID(number) : myequalstring(e.name, text)) {
                // `e` refers into the vector, so the id has to be copied out before the erase
                // makes the reference invalid.
                const OSAID id = e.scriptid;
                c->scripts.erase(c->scripts.begin() + ptrdiff_t(i));
                OSADispose(c->instance, id);
                return 0;
            }
        }
    }
    settext(kNoSuchScript, value);
    return 0;
}

// The open field's text instance, or 0.
WEReference openfield() {
    // A negative index means that no field is open; the text instance is not looked at in that
    // case.
    if (mainglobals.appshell.openfield < 0) return 0;
    return mainglobals.appshell.openfieldtext;
}

// Shows a script's source as the instance's text, the insertion point at its end.
int16_t weShowScript(WEReference we, OSAID script, fred* value) {
    std::string source;
    if (OSAError err = OSAGetSource(own().osainstance, script, &source)) {
        CheckError("OSAGetSource", err, value);
        return 0;
    }
    const std::string text = tosystem(source);
    TextEngineSeam& te = textengine();
    // Replaces the whole text by selecting all of it, deleting and inserting. The delete is
    // skipped for an empty field. Offsets count bytes of the converted text, so the final
    // selection at text.size() is the end of what was inserted.
    te.WESetSelection(0, te.WEGetTextLength(we), we);
    if (te.WEGetTextLength(we) > 0 && te.WEDelete(we) != noErr) return kErrNoMemory;
    if (te.WEInsert(text.data(), int32_t(text.size()), we) != noErr) return kErrNoMemory;
    te.WESetSelection(int32_t(text.size()), int32_t(text.size()), we);
    te.WECalText(we);
    return 0;
}

void markopenfield() {
    mainglobals.appshell.openfieldchanged = 1;
}

// check and compile: the text of the open field or of a named text field compiled; a syntax error
// shown with its range selected when the field was named; compile also stores the script in the
// project and keeps it loaded.
int16_t CheckOrCompileField(Args* a, fred* value, bool checkonly) {
    // The operands are the script's name, then optionally a field and after it a project. Without
    // a field operand the open field is used.
    ProjectContext* project = windowproject();
    step(a);
    Str255 name{};
    if (int16_t err = evalstring(a, name)) return err;
    // A name is a letter followed by letters and digits. That rules out an empty name and one made
    // of digits, which findscript would try to read as a resource id.
    if (name[0] == 0 || !std::isalpha(name[1])) return kErrBadName;
    for (int i = 2; i <= name[0]; i++)
        if (!std::isalnum(name[i])) return kErrBadName;

    std::string text;
    WEReference we = 0;  // the instance to select in (0 none)
    bool named = false;
    if (a->at->id == atom_comma) {
        step(a);
        named = true;
        ObjectDescriptor d{};
        int32_t used = 0;
        if (int16_t err = scanobj(a->context, a->at, a->text, a->vars, &used, &d)) {
            settext(kBadSourceField, value);
            return err;
        }
        int16_t style = 0;
        // The spot's type is read straight from its record in the list: the index times the record
        // size, plus the offset of the type. The list is checked first, and the style stays 0,
        // which is no field, when it is not live.
        if (d.kind == kObjectSpot && HandleIsLive(d.spotlist))
            style = peek16(HandlePtr(d.spotlist), size_t(d.spotindex) * sizeof(SpotRecord) + spottypeoff);
        const bool field = d.kind == kObjectSpot && (style == kTextFieldStyle || style == kScrollFieldStyle);
        writeobj(&d);
        if (!field) {
            settext(kBadSourceField, value);
            return kErrNotAField;
        }
        // The field's text, as the field reference reads.
        int32_t n = 0;
        Handle h = nilhandle;
        if (int16_t err = expressiontext(a->context, a->at, a->text, a->vars, &n, &h)) return err;
        text = handletext(h);
        DebugDisposeHandle(h);
        // The operand is read twice from the same atom, first as a reference to learn what it
        // names and then as text. The position therefore moves only now, and once, by the count
        // from scanobj.
        step(a, used);
        // A named field has a text instance to select in only when it is also the open field, that
        // is, the same spot of the same list. Otherwise `we` stays 0: the text is compiled, but
        // nothing is selected or shown.
        if (d.wind.window && mainglobals.appshell.openfield == d.spotindex &&
            mainglobals.appshell.openfieldlist.id == d.spotlist.id)
            we = openfield();
    } else {
        we = openfield();
        if (!we) {
            settext(kOnlyOpenField, value);
            return 0;
        }
        // The handle comes from the text engine, so its bytes are copied and it is not disposed of
        // here, in contrast to the one made by expressiontext above.
        Handle h = textengine().WEGetText(we);
        if (HandleIsLive(h))
            text.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        markopenfield();
    }
    std::string source;
    if (int16_t err = toutf8(text, &source)) return err;
    const ComponentInstance ci = own().osainstance;
    OSAID script = 0;
    const OSAError e = compile(ci, source, &script);
    // CheckError has already stored the general text. For a named field it is replaced below by
    // the component's own message; for the open field it stays. Either way the status is 0.
    if (CheckError("OSACompile", e, value)) {
        if (named) {
            std::string message;
            OSAScriptErrorMessage(ci, &message);
            message = tosystem(message);
            // Keeps prefix and message within 255 bytes. The size of the prefix array is 8, its 7
            // characters and the terminator, so the message may have 255 - 8 + 1 = 248 bytes, and
            // 7 + 248 = 255.
            if (message.size() > 255 - sizeof kErrorPrefix + 1) message.resize(255 - sizeof kErrorPrefix + 1);
            settext(kErrorPrefix + message, value);
            int32_t start = 0, end = 0;
            if (we && OSAScriptErrorRange(ci, &start, &end) == 0) {
                textengine().WESetSelection(start, end, we);
                textengine().WEUpdate(nilhandle, we);
            }
        }
        return 0;
    }
    // After a successful compile the open field is refilled with the source as the component gives
    // it back, which need not be laid out as it was typed. Check does this as well as compile.
    if (we) weShowScript(we, script, value);
    if (a->at->id == atom_comma) {
        step(a);
        // Here the project need not have a window open, unlike for the verbs that go through
        // scriptargs. The compiled script is not yet in any list, so each early return from here
        // on has to dispose of it.
        if (int16_t err = evalproject(a, &project, false)) {
            OSADispose(ci, script);
            return err;
        }
    }
    // Nothing is stored for check, without a project or into a locked one. The script is released
    // and the value is empty, so an empty value says that the text compiled, not that it was
    // saved.
    if (checkonly || !project || islocked(project)) {
        OSADispose(ci, script);
        settext("", value);
        return 0;
    }
    std::string data;
    if (CheckError("OSAStore", OSAStore(ci, script, &data), value)) {
        OSADispose(ci, script);
        return 0;
    }
    // Removes the earlier resource of that name, so that compiling again replaces the script and
    // does not add a second one with the same name.
    delres(kScriptResourceType, name, project);
    Handle h = nilhandle;
    if (PtrToHand(data.data(), &h, Size(data.size())) != noErr) {
        OSADispose(ci, script);
        return kErrNoMemory;
    }
    const int32_t id = addres(kScriptResourceType, name, h, project);
    DebugDisposeHandle(h);
    if (id == 0) {
        OSADispose(ci, script);
        settext(kUnableToSave, value);
        return 0;
    }
    // The value of a successful compile is the new resource's id as a number, where the failures
    // above leave a text.
    disposfred(value);
    longtonewfred(id, value);
    // The compiled script stays loaded under its name for the project.
    if (LoadedScriptEntry* e = loaded(name, project)) {
        // The old compiled form is released before its id is overwritten, as nothing else in the
        // list refers to it. The test guards against disposing of the script that is about to be
        // kept.
        if (e->scriptid != script) OSADispose(ci, e->scriptid);  // the script it replaces
        e->scriptid = script;
    } else if (OSAComponentEntry* c = current()) {
        LoadedScriptEntry entry{};
        entry.scriptid = script;
        std::memcpy(entry.name, name, size_t(name[0]) + 1);
        entry.owner = project;
        c->scripts.push_back(entry);
    }
    return 0;
}

// edit: a stored script's source shown in the open field.
int16_t EditScript(Args* a, fred* value) {
    // Looked up before any operand is read, so without an open field no script is loaded.
    // funscript passes over the operands that were not read.
    const WEReference we = openfield();
    if (!we) {
        settext(kOnlyOpenField, value);
        return 0;
    }
    Str255 name{};
    ProjectContext* project = nullptr;
    if (int16_t err = scriptargs(a, name, &project)) return err;
    if (!closed(a)) return 0;
    OSAID script = 0;
    if (!storedscript(name, project, &script, value)) return 0;
    if (int16_t err = weShowScript(we, script, value)) return err;
    markopenfield();
    return 0;
}

// close: the component's loaded scripts disposed of, its entry removed, the instance closed.
int16_t CloseComponent(Args* a, fred* value) {
    step(a, 2);
    Str255 name{};
    if (int16_t err = evalstring(a, name)) return err;
    if (a->at->id != atom_rightparn) return kErrExpectedEndOfLine;
    int32_t index = -1;
    // GetOpenComponent also makes the component current and sets the shared instance. Both then
    // refer to what is removed below, so they have to be reset along with it.
    const ComponentInstance ci = GetOpenComponent(name, &index);
    if (!ci) {
        settext(kComponentNotFound, value);
        return installed(name) ? int16_t(1) : kErrNoScriptLanguage;
    }
    OsServicesOwn& o = own();
    // The order matters: the scripts are disposed of while their instance is still open, then the
    // entry goes, and the instance is closed last. Erasing also shifts the later entries down, so
    // an old index would point at another component.
    for (const LoadedScriptEntry& e : o.osacomponents[size_t(index)].scripts) OSADispose(ci, e.scriptid);
    o.osacomponents.erase(o.osacomponents.begin() + index);
    o.osacurrent = -1;
    o.osainstance = 0;
    // Set before the close, because CheckError writes the value only on failure; a close that
    // succeeds leaves the empty text.
    settext("", value);
    return CheckError("CloseComponent", CloseOSAComponent(ci), value);
}

// type: the name of the component that stored the script, or its storage type in quotes.
int16_t ScriptType(Args* a, fred* value) {
    step(a, 2);
    Str255 name{};
    // No component is opened for this verb; the operand is the script's name or id. Every failure
    // in this routine gives status 1, whatever the error of the evaluation was.
    if (evalstring(a, name)) return 1;
    if (!closed(a)) return 1;
    int32_t id = 0;
    std::string data;
    Str255 stored{};
    if (findscript(windowproject(), name, &id, &data, stored) || data.empty()) {
        settext(kCouldntFindResource, value);
        return 1;
    }
    OSType type = 0;
    if (OSAGetStorageType(data, &type)) {
        settext(kCouldntTellType, value);
        return 1;
    }
    own().osainstance = 0;
    OSType subtype = 0;
    std::string component;
    // The type stored with the script serves as the subtype to search for. When no installed
    // component has it, the four characters themselves are the answer.
    const int32_t found = FindNextOSAComponent(0, type);
    if (found && GetOSAComponentInfo(found, &subtype, &component) == 0)
        return settext(tosystem(component), value);
    // Room for two quotes, four characters and the terminator, 7 bytes in all. The type is taken
    // from its high byte down, so 0x61626364 gives 'abcd'.
    char quoted[8];
    std::snprintf(quoted, sizeof quoted, "'%c%c%c%c'", char(type >> 24), char(type >> 16), char(type >> 8),
                  char(type));
    return settext(quoted, value);
}

// The return character goes between lines and not after the last: "a" and then "b" give "a\rb".
void addline(std::string* lines, const std::string& line) {
    if (!lines->empty()) *lines += '\r';
    *lines += line;
}

// The names of a project's stored scripts whose storage type is the named component's.
int16_t BuildOwnedScriptsList(ProjectContext* project, ConstStr255Param component, fred* value) {
    // First the component's name is turned into its subtype, as that is what a stored script can
    // be compared with. `known` is kept apart from the subtype, and an unknown name gives an empty
    // list, not an error.
    OSType wanted = 0;
    bool known = false;
    for (int32_t c = FindNextOSAComponent(0, 0); c; c = FindNextOSAComponent(c, 0)) {
        OSType subtype = 0;
        std::string name;
        if (GetOSAComponentInfo(c, &subtype, &name)) break;
        Str255 p{};
        pstring(tosystem(name), p);
        if (myequalstring(p, component)) {
            wanted = subtype;
            known = true;
            break;
        }
    }
    std::string lines;
    if (known && project) {
        // Each stored script's id, then its type and name.
        std::vector<int32_t> ids;
        Handle lib{};
        // The directory is a header followed by references to racks, and each rack holds book
        // entries. The ids are collected first and the records put back, so that lowscript can
        // fetch the directory and the scripts afresh without this routine holding any of them.
        checkerr(getvir(project, resourcesdirectoryid, &lib), kModule, "BuildOwnedScriptsList", __LINE__);
        const int16_t racks = peek16(HandlePtr(lib), offsetof(LibRecord, racks));
        for (int16_t r = 0; r < racks; r++) {
            const size_t at = sizeof(LibRecord) + size_t(r) * sizeof(PageRef);
            // Stops at the end of the record even if the count of racks says there are more.
            if (at + sizeof(PageRef) > size_t(GetHandleSize(lib))) break;
            const int32_t rackid = peek32(HandlePtr(lib), at + offsetof(PageRef, recordid));
            Handle rack{};
            checkerr(getvir(project, rackid, &rack), kModule, "BuildOwnedScriptsList", __LINE__);
            // A rack has 2 bytes before its entries, so a size of 2 + 3 entries gives n = 3, and a
            // partial entry at the end is dropped. The test for more than 2 keeps the unsigned
            // subtraction from wrapping on an empty rack.
            const size_t n =
                GetHandleSize(rack) > 2 ? (size_t(GetHandleSize(rack)) - 2) / sizeof(BookEntry) : 0;
            for (size_t i = 0; i < n; i++) {
                BookEntry e;
                // Copied out because an entry that begins 2 bytes into the rack need not be
                // aligned for direct access.
                std::memcpy(&e, HandlePtr(rack) + 2 + i * sizeof e, sizeof e);
                if (e.restype == kScriptResourceType) ids.push_back(e.objectid);
            }
            checkerr(putvir(project, rackid), kModule, "BuildOwnedScriptsList", __LINE__);
        }
        checkerr(putvir(project, resourcesdirectoryid), kModule, "BuildOwnedScriptsList", __LINE__);
        for (int32_t id : ids) {
            int32_t got = 0;
            std::string data;
            Str255 stored{};
            OSType type = 0;
            if (lowscript(project, nullptr, id, &got, &data, stored) && OSAGetStorageType(data, &type) == 0 &&
                type == wanted)
                addline(&lines, fromp(stored));
        }
    }
    return settext(lines, value);
}

// list: the installed components, the open ones, a project's stored scripts of a component, or the
// scripts loaded into one.
int16_t ListScripts(Args* a, fred* value) {
    step(a);  // the verb
    // The word after the verb picks the form. A ")" or `all` alone lists the installed components;
    // a comma, or `all` and a comma, a project's stored scripts of a component; `open` alone the
    // open components; `open` and a comma the scripts loaded into one.
    const int16_t after = a->at->id;
    if (after == atom_rightparn || (after == atom_all && a->at[1].id != atom_comma)) {
        if (after == atom_all) step(a);
        std::string lines;
        for (int32_t c = FindNextOSAComponent(0, 0); c; c = FindNextOSAComponent(c, 0)) {
            OSType subtype = 0;
            std::string name;
            if (OSAError err = GetOSAComponentInfo(c, &subtype, &name)) {
                CheckError("GetComponentInfo", err, value);
                // An error at the first component stays as the value. After at least one name the
                // list is cut short there, and the names found so far replace the error text.
                if (lines.empty()) return 0;
                break;
            }
            addline(&lines, tosystem(name));
        }
        return settext(lines, value);
    }
    if (after == atom_comma || after == atom_all) {
        if (after == atom_all) step(a);
        step(a);
        Str255 component{};
        if (int16_t err = evalstring(a, component)) return err;
        ProjectContext* project = windowproject();
        if (a->at->id == atom_comma) {
            step(a);
            if (int16_t err = evalproject(a, &project, false)) return err;
        }
        return BuildOwnedScriptsList(project, component, value);
    }
    if (after == atom_open && a->at[1].id != atom_comma) {
        step(a);
        std::string lines;
        for (const OSAComponentEntry& c : own().osacomponents) addline(&lines, fromp(c.name));
        return settext(lines, value);
    }
    if (after == atom_open) {
        // The position is still at `open`, so the two atoms passed there are that word and its
        // comma. Listing in this form has an effect: the component is opened if it was closed, and
        // becomes the current one.
        if (int16_t err = OpenSpecifiedComponent(a, value)) return err;
        // Null here means the scripts of all projects. The form for stored scripts starts from the
        // current window's project instead.
        ProjectContext* project = nullptr;
        if (a->at->id == atom_comma) {
            step(a);
            if (int16_t err = evalproject(a, &project, true)) return err;
        }
        std::string lines;
        if (OSAComponentEntry* c = current())
            for (const LoadedScriptEntry& e : c->scripts)
                if (!project || e.owner == project) addline(&lines, fromp(e.name));
        return settext(lines, value);
    }
    return kErrBadParameter;
}

// open: the component, and nothing more before the ")".
int16_t OpenOnly(Args* a, fred* value) {
    const int16_t status = OpenSpecifiedComponent(a, value);
    // An error from opening comes first. With the ")" missing the status is the error itself,
    // without the dialog that closed shows, and the component has been opened by then.
    return !status && a->at->id != atom_rightparn ? kErrNoCloseParen : status;
}
int16_t CheckField(Args* a, fred* value) {
    return CheckOrCompileField(a, value, true);
}
int16_t CompileField(Args* a, fred* value) {
    return CheckOrCompileField(a, value, false);
}

// The verbs of script(), each with its routine; a verb that `opens` opens the component its operands
// name before the routine runs.
struct ScriptVerb {
    int16_t verb;
    int16_t (*run)(Args* a, fred* value);
    bool opens;
};
// The verbs marked false handle their operands themselves: OpenOnly does its own opening, close
// must not open what it is to close, type is given a script and no component, and list needs a
// component in some of its forms only.
constexpr ScriptVerb kScriptVerbs[] = {
    {atom_open, OpenOnly, false},         {atom_close, CloseComponent, false},
    {atom_type, ScriptType, false},       {atom_list, ListScripts, false},
    {atom_do, RunUnCompiledScript, true}, {atom_run, RunCompiledScript, true},
    {atom_load, LoadScript, true},        {atom_unload, DisposeScript, true},
    {atom_edit, EditScript, true},        {atom_check, CheckField, true},
    {atom_compile, CompileField, true},
};

}  // namespace

// More than a lookup: a match becomes the current component and its instance the shared one.
// Without a match there is no current component any more, but the shared instance keeps its old
// value, which OpenSpecifiedComponent clears beforehand for that reason.
ComponentInstance GetOpenComponent(ConstStr255Param name, int32_t* index) {
    OsServicesOwn& o = own();
    for (size_t i = 0; i < o.osacomponents.size(); i++) {
        if (!myequalstring(o.osacomponents[i].name, name)) continue;
        *index = o.osacurrent = int32_t(i);
        o.osainstance = o.osacomponents[i].instance;
        return o.osacomponents[i].instance;
    }
    *index = o.osacurrent = -1;
    return 0;
}

// Opens the first installed component of that name and makes it current. The result is the shared
// instance, so the caller must have set it to 0 for a 0 to mean failure. An open component is not
// looked for here; calling this without trying GetOpenComponent first would add a second entry.
ComponentInstance GetClosedComponent(ConstStr255Param name, int32_t* index) {
    OsServicesOwn& o = own();
    for (int32_t c = FindNextOSAComponent(0, 0); c; c = FindNextOSAComponent(c, 0)) {
        OSType subtype = 0;
        std::string found;
        if (GetOSAComponentInfo(c, &subtype, &found)) break;
        Str255 p{};
        pstring(tosystem(found), p, 63);
        if (!myequalstring(p, name)) continue;
        if (const ComponentInstance ci = OpenOSAComponent(c)) {
            OSAComponentEntry entry{};
            entry.instance = ci;
            std::memcpy(entry.name, p, size_t(p[0]) + 1);
            o.osacomponents.push_back(entry);
            *index = o.osacurrent = int32_t(o.osacomponents.size() - 1);
            o.osainstance = ci;
        }
        // The search ends at the first matching name, whether or not that component could be
        // opened.
        break;
    }
    return o.osainstance;
}

int16_t findscript(ProjectContext* project, ConstStr255Param text, int32_t* id, std::string* data,
                   StringPtr name) {
    // Returns 0 when found and 1 when not. Text that reads as a number is looked up as a resource
    // id, other text by its key and name. The given project comes before the shared one, so its
    // script hides a shared script of the same name; a null project is skipped.
    int32_t number = 0;
    const bool byid = stringtolong(text, &number) == 0;
    uint32_t key = 0;
    if (!byid) getkey(text, &key);
    for (ProjectContext* p : {project, mainglobals.recordstore.sharedproject}) {
        if (!p) continue;
        if (lowscript(p, byid ? nullptr : text, byid ? number : int32_t(key), id, data, name)) return 0;
    }
    return 1;
}

int16_t ScriptIDFromName(StringPtr name, ProjectContext* project, OSAID* script, fred* value) {
    // `project` restricts the search among loaded scripts and may be null to accept any owner,
    // while `owner` falls back to the current window's project for finding and recording a stored
    // one. The result is 1 with the script set, or 0 with an error text in the value.
    ProjectContext* owner = project ? project : windowproject();
    if (const LoadedScriptEntry* e = loaded(name, project)) {
        *script = e->scriptid;
        return 1;
    }
    int32_t id = 0;
    std::string data;
    Str255 stored{};
    // A resource without a name is refused too, because the list of loaded scripts is searched by
    // name.
    if (findscript(owner, name, &id, &data, stored) || data.empty() || stored[0] == 0) {
        settext(kCantFindResource, value);
        return 0;
    }
    // The caller's buffer now holds the stored name, so it must have room for a full Str255. The
    // second lookup is needed when the script was asked for by id: "128" matches no loaded name,
    // but the name stored with resource 128 may, and without this lookup the script would be
    // loaded twice.
    std::memcpy(name, stored, size_t(stored[0]) + 1);
    if (const LoadedScriptEntry* e = loaded(name, project)) {
        *script = e->scriptid;
        return 1;
    }
    OSAComponentEntry* c = current();
    if (!c) {
        settext(kCantFindResource, value);
        return 0;
    }
    OSAID loadedid = 0;
    if (CheckError("OSALoad", OSALoad(c->instance, data, &loadedid), value)) return 0;
    LoadedScriptEntry entry{};
    entry.scriptid = loadedid;
    std::memcpy(entry.name, name, size_t(name[0]) + 1);
    // The project the search started from is recorded, even when the script itself came from the
    // shared project, so a later call for the same project finds it in the list.
    entry.owner = owner;
    c->scripts.push_back(entry);
    *script = loadedid;
    return 1;
}

// Returns 0 and leaves the value alone when there is no error, otherwise 1 with the text stored,
// so it can serve as a condition. A code 5 that the table lacks would give "Error: OSALoad:
// Unknown error = 5" for that call.
int16_t CheckError(const char* call, OSAError code, fred* value) {
    if (code == 0) return 0;
    std::string message;
    for (const OSAMessage& m : kOSAMessages)
        if (m.code == code) message = m.text;
    if (message.empty()) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s: Unknown error = %ld", call, long(code));
        message = buffer;
    }
    std::string text = kErrorPrefix + message;
    // Kept to the 255 bytes that a length-prefixed string can hold.
    if (text.size() > 255) text.resize(255);
    settext(text, value);
    return 1;
}

int16_t funscript(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  fred* value) {
    // Reading starts at the verb, two atoms after the function word, and the count starts at 2 to
    // match.
    Args a{context, text, vars, atom + 2, 2};
    const int16_t verb = a.at->id;
    const ScriptVerb* form = nullptr;
    for (const ScriptVerb& v : kScriptVerbs)
        if (v.verb == verb) form = &v;
    if (!form) return kErrBadParameter;
    // The routine runs only when opening gave 0. Otherwise the value already holds the opening
    // error text, or the evaluation of the name failed, and that status is returned.
    int16_t status = form->opens ? OpenSpecifiedComponent(&a, value) : int16_t(0);
    if (!status) status = form->run(&a, value);
    // The evaluator steps past the call through its ")".
    while (a.at->id != atom_rightparn && a.at->id != atom_endofline) step(&a);
    // The ")" is passed only when the scan found one; at the end of the line the position stays
    // there, so the count does not run beyond it.
    if (a.at->id == atom_rightparn) step(&a);
    *count = a.count;
    return status;
}
