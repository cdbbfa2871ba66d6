// The interpreter's test harness.
#include "testing/script/scriptkit.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/errors.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include "runtime/interpreter/chunkRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/valuecore/utilRT_new.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <cstring>
#include <initializer_list>

// Drives the interpreter for tests: one loaded script, one table of local variables, and messages
// sent to them. The constructor brings up the value services, tokens, evaluator and hooks before
// the hierarchy and levels, and the destructor takes the state down again. load replaces the
// script; call and callfunction share send, which makes a path, turns the text into atoms and runs
// them through sendmes. The state is global, so kits must not overlap. nameatom builds the atom
// used for variable lookups; its text points into the caller's s, which must outlive it and leaves
// room for 255 bytes of name.
Atom scriptkit::nameatom(std::string_view name, Str255 s) {
    s[0] = uint8_t(name.size());
    std::memcpy(s + 1, name.data(), name.size());
    Atom a{};
    a.id = atom_unknown;
    a.text = s;
    a.length = int32_t(name.size());
    return a;
}

namespace {

void disposeslot(HierSlot& s) {
    for (Handle h : {s.script, s.atoms, s.owner})
        if (HandleIsLive(h)) DebugDisposeHandle(h);
    s = HierSlot{};
}

}  // namespace

Handle ScriptKit::maketext(std::string_view text) {
    Handle h = DebugNewHandle(Size(text.size()));
    // Skipped for empty text, whose view may hold a null pointer that memcpy must not receive.
    if (!text.empty()) std::memcpy(HandlePtr(h), text.data(), text.size());
    return h;
}

// The caller owns the handle. Its size is the text's length plus kScriptTrailer, and the added
// bytes are all zero.
Handle ScriptKit::makescript(std::string_view text) {
    Handle h = maketext(text);
    static const uint8_t trailer[kScriptTrailer] = {};
    DebugPtrAndHand(trailer, h, kScriptTrailer);
    return h;
}

// Reads the cell through a handle made for this call and disposed before returning. A failed
// conversion and an empty value both give "".
std::string scriptkit::celltext(fred* cell) {
    Handle h = nilhandle;
    if (fredtonewh(cell, &h) != 0 || !HandleIsLive(h)) return "";
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    return s;
}

std::string vartext(Handle table, std::string_view name) {
    Str255 s;
    Atom a = scriptkit::nameatom(name, s);
    VarRecord rec{};
    if (!HandleIsLive(table) || findvars(&a, nullptr, table, &rec) != 0) return "<none>";
    fred* cell = handfred(rec.cell);
    return cell ? scriptkit::celltext(cell) : "<none>";
}

// Gives every kit the same starting values, so flags, limits and depths left by an earlier test do
// not carry over.
ScriptKit::ScriptKit() {
    bindbridgefortests();
    startupkit::valueservices();
    hashtokens();
    initeval();
    startupkit::install({"lexhooks", "expressionhooks", "chunkhooks", "storehooks", "refhooks",
                         "refevaluators", "evalhooks", "interpreterhooks"});
    std::memset(interpreterown().comhandlerflags, 0, sizeof interpreterown().comhandlerflags);
    std::memset(interpreterown().funhandlerflags, 0, sizeof interpreterown().funhandlerflags);
    mainglobals.interpreter.scriptcachelimit = kScriptCacheMax;
    mainglobals.interpreter.refreshinsertedscripts = 0;
    mainglobals.interpreter.localdelimiters = 1;
    mainglobals.interpreter.repeatdepth = mainglobals.interpreter.switchdepth = -1;
    mainglobals.interpreter.receivingdrop = 0;
    mainglobals.interpreter.dropverdict = 0;
    inithiers();
    initface();
    initlevels();
    mainglobals.valuecore.globalvars = DebugNewHandle(0);
    mainglobals.valuecore.resulttext = DebugNewHandle(0);
    vars_ = DebugNewHandle(0);
}

// Disposed globals are set to nil along with their counts, so the next kit starts without dead
// handles.
ScriptKit::~ScriptKit() {
    // The evaluator's hooks are emptied before the scripts, variables and levels they could work
    // on are released.
    mainglobals.hooks.eval = EvalHooks{};
    reseteval();
    if (HandleIsLive(script_)) DebugDisposeHandle(script_);
    if (HandleIsLive(owner_)) DebugDisposeHandle(owner_);
    dumpvars(vars_);
    // Every entry is unused between calls; what cleanhiers leaves was held past its send.
    cleanhiers();
    if (HandleIsLive(mainglobals.interpreter.scriptcache))
        DebugDisposeHandle(mainglobals.interpreter.scriptcache);
    mainglobals.interpreter.scriptcache = nilhandle;
    interpreterown().scriptcachecount = 0;
    dumpvars(mainglobals.valuecore.globalvars);
    mainglobals.valuecore.globalvars = nilhandle;
    for (Handle* h : {&mainglobals.valuecore.resulttext, &mainglobals.interpreter.levels,
                      &mainglobals.interpreter.targhand, &mainglobals.interpreter.emptyscript})
        if (HandleIsLive(*h)) DebugDisposeHandle(*h);
    mainglobals.valuecore.resulttext = mainglobals.interpreter.levels = mainglobals.interpreter.targhand =
        mainglobals.interpreter.emptyscript = nilhandle;
    mainglobals.interpreter.leveldepth = -1;
    interpreterown().levelcount = 0;
    // emptyscript is already disposed by now; disposeslot tests each handle and passes over one
    // that is gone.
    disposeslot(mainglobals.interpreter.emptyhier);
    // Unlike emptyhier, the slots of these four tables are only blanked; no handle is disposed
    // through them here.
    for (HierSlot& s : mainglobals.interpreter.prehiers) s = HierSlot{};
    for (HierSlot& s : mainglobals.interpreter.posthiers) s = HierSlot{};
    for (HierSlot& s : mainglobals.interpreter.editprehiers) s = HierSlot{};
    for (HierSlot& s : mainglobals.interpreter.editposthiers) s = HierSlot{};
}

// Both views are copied into new handles, so the caller's text need not outlive the call.
void ScriptKit::load(std::string_view text, int32_t level, std::string_view owner) {
    if (HandleIsLive(script_)) {
        // Uses the old level and owner, so it has to come before both are replaced below.
        markhier(level_, owner_);
        DebugDisposeHandle(script_);
    }
    if (HandleIsLive(owner_)) DebugDisposeHandle(owner_);
    script_ = makescript(text);
    owner_ = maketext(owner);
    level_ = level;
}

// A failure to make either slot ends the send early with that error, and *value is then not
// written.
int16_t ScriptKit::send(std::string_view message, bool function, std::string* value) {
    HierPath* path = new HierPath{};
    // Taken before hierpath is pointed at this call's slots, since no later line puts the caller's
    // path back.
    KeepState keep(mainglobals.interpreter.hierpath);
    // With no script loaded, the empty script stands in slot 0, so a message still has somewhere
    // to start.
    int16_t err = makehier(HandleIsLive(script_) ? script_ : mainglobals.interpreter.emptyscript, level_,
                           owner_, &path->slots[0]);
    if (err == 0)
        err = makehier(mainglobals.interpreter.emptyscript, kHierLastLevel, nilhandle, &path->slots[1]);
    if (err == 0) {
        mainglobals.interpreter.hierpath = path->slots;
        path_ = path;
        mainglobals.interpreter.senddepth += 1;
        Handle text = maketext(message);
        Handle stop = nilhandle, list = nilhandle;
        buildlongmess(text, &stop, &list);
        DebugDisposeHandle(text);
        fred result{};
        Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
        err = sendmes(&path->slots[0], atoms, HandlePtr(stop), vars_, function ? &result : nullptr, 1);
        // Runs whatever sendmes answered, so after an error *value holds the text of whatever the
        // result cell has. The cell is disposed only afterwards.
        if (function && value) *value = scriptkit::celltext(&result);
        if (result.kind == kFredOwner) disposfred(&result);
        DebugDisposeHandle(list);
        if (HandleIsLive(stop)) DebugDisposeHandle(stop);
        mainglobals.interpreter.senddepth -= 1;
    }
    // Reached on success and failure alike, so a slot made before the error is released too, and
    // before the path itself is deleted.
    dumphier(path);
    path_ = nullptr;
    delete path;
    return err;
}

int16_t ScriptKit::call(std::string_view message) {
    return send(message, false, nullptr);
}

int16_t ScriptKit::callfunction(std::string_view call, std::string* value) {
    return send(call, true, value);
}

std::string ScriptKit::result() const {
    if (!HandleIsLive(mainglobals.valuecore.resulttext)) return "";
    return std::string(reinterpret_cast<const char*>(HandlePtr(mainglobals.valuecore.resulttext)),
                       size_t(GetHandleSize(mainglobals.valuecore.resulttext)));
}

std::string ScriptKit::var(std::string_view name) const {
    return vartext(vars_, name);
}

std::string ScriptKit::global(std::string_view name) const {
    return vartext(mainglobals.valuecore.globalvars, name);
}

// Sets a local variable without running a script. The name is limited to 255 bytes by the Str255
// that the atom and the key are made from.
void ScriptKit::setvar(std::string_view name, std::string_view value) {
    Str255 s;
    Atom a = scriptkit::nameatom(name, s);
    VarRecord rec{};
    // The failed lookup may have written to rec, so it is cleared before being filled. After
    // addvars its cell field is still used below, which lets new and existing variables share one
    // write.
    if (findvars(&a, nullptr, vars_, &rec) != 0) {
        rec = VarRecord{};
        rec.flag = -1;
        rec.name = maketext(name);
        rec.cell = newvarcell(false);
        getkey(s, &rec.key);
        addvars(vars_, &rec);
    }
    Handle h = maketext(value);
    handtofred(h, handfred(rec.cell));
    DebugDisposeHandle(h);
}
