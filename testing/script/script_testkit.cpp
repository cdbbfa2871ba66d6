// The interpreter's test harness.
#include "testing/script/script_testkit.h"

#include "runtime/appshell/fatalRT.h"
#include "runtime/appshell/mainglobals.h"
#include "runtime/cocoabridge/bridgetesting.h"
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

#include "runtime/interpreter/pendingRT.h"
#include "runtime/valuecore/utilRT_new.h"
#include <cstring>
#include <initializer_list>

namespace {

// Runs messages against one loaded script, inside interpreter state that is set up and torn down
// with the kit. The constructor fills the shared globals, load replaces the script, and call and
// callfunction both go through send, which lays out a two-slot path, turns the message into atoms
// and hands them to sendmes. Values come back as text through celltext, which disposes the handle
// it reads from. Since the state lives in mainglobals, two kits must not be alive at once. The
// weak functions at the end supply simple name checks, variable creation and expressions.
std::string celltext(fred* cell) {
    Handle h = nilhandle;
    if (fredtonewh(cell, &h) != 0 || !HandleIsLive(h)) return "";
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    return s;
}

// The struct is reset once its handles are gone, so a slot that outlives this call keeps no stale
// handle.
void disposeslot(HierSlot& s) {
    for (Handle h : {s.script, s.atoms, s.owner})
        if (HandleIsLive(h)) DebugDisposeHandle(h);
    s = HierSlot{};
}

}  // namespace

Handle ScriptKit::maketext(std::string_view text) {
    Handle h = DebugNewHandle(Size(text.size()));
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty()) std::memcpy(HandlePtr(h), text.data(), text.size());
    return h;
}

// The trailer is all zeros, unlike the filled one of a stored script. The text "ab" gives a handle
// of 2 + kScriptTrailer bytes, which the caller must dispose.
Handle ScriptKit::makescript(std::string_view text) {
    Handle h = maketext(text);
    static const uint8_t trailer[kScriptTrailer] = {};
    DebugPtrAndHand(trailer, h, kScriptTrailer);
    return h;
}

std::string vartext(Handle table, std::string_view name) {
    Str255 s;
    s[0] = uint8_t(name.size());
    std::memcpy(s + 1, name.data(), name.size());
    Atom a{};
    a.id = atom_unknown;
    a.text = s;
    a.length = int32_t(name.size());
    VarRecord rec{};
    if (!HandleIsLive(table) || findvars(&a, nullptr, table, &rec) != 0) return "<none>";
    fred* cell = handfred(rec.cell);
    return cell ? celltext(cell) : "<none>";
}

ScriptKit::ScriptKit() {
    bindbridgefortests();
    setfatalhook(throwingfatalhook);
    initvarsRT();
    // The static's initializer runs once per process, so the formats are built for the first kit
    // only, while resetnumberformat below runs for every kit.
    static bool formats = [] {
        initnumberformats();
        return true;
    }();
    (void)formats;
    mainglobals.smartprecision = 1;
    resetnumberformat();
    std::memset(mainglobals.comhandlerflags, 0, sizeof mainglobals.comhandlerflags);
    std::memset(mainglobals.funhandlerflags, 0, sizeof mainglobals.funhandlerflags);
    mainglobals.scriptcachelimit = kScriptCacheMax;
    mainglobals.refreshinsertedscripts = 0;
    mainglobals.localdelimiters = 1;
    mainglobals.repeatdepth = mainglobals.switchdepth = -1;
    mainglobals.receivingdrop = 0;
    mainglobals.dropverdict = 0;
    inithiers();
    initface();
    initlevels();
    mainglobals.globalvars = DebugNewHandle(0);
    mainglobals.resulttext = DebugNewHandle(0);
    vars_ = DebugNewHandle(0);
}

// The globals disposed here are also set to nil, so that a later kit or a live test does not meet
// a handle that is gone.
ScriptKit::~ScriptKit() {
    if (HandleIsLive(script_)) DebugDisposeHandle(script_);
    if (HandleIsLive(owner_)) DebugDisposeHandle(owner_);
    dumpvars(vars_);
    // Every entry is unused between calls; what cleanhiers leaves was held past its send.
    cleanhiers();
    if (HandleIsLive(mainglobals.scriptcache)) DebugDisposeHandle(mainglobals.scriptcache);
    mainglobals.scriptcache = nilhandle;
    mainglobals.scriptcachecount = 0;
    dumpvars(mainglobals.globalvars);
    mainglobals.globalvars = nilhandle;
    for (Handle* h : {&mainglobals.resulttext, &mainglobals.levels, &mainglobals.targhand, &mainglobals.emptyscript})
        if (HandleIsLive(*h)) DebugDisposeHandle(*h);
    mainglobals.resulttext = mainglobals.levels = mainglobals.targhand = mainglobals.emptyscript = nilhandle;
    mainglobals.leveldepth = -1;
    mainglobals.levelcount = 0;
    // Comes after emptyscript is disposed; the live test in disposeslot passes over a handle that
    // has already been released.
    disposeslot(mainglobals.emptyhier);
    for (HierSlot& s : mainglobals.prehiers) s = HierSlot{};
    for (HierSlot& s : mainglobals.posthiers) s = HierSlot{};
    for (HierSlot& s : mainglobals.editprehiers) s = HierSlot{};
    for (HierSlot& s : mainglobals.editposthiers) s = HierSlot{};
}

void ScriptKit::load(std::string_view text, int32_t level, std::string_view owner) {
    if (HandleIsLive(script_)) {
        // Needs the outgoing level and owner, so it must run before owner_ is disposed and level_
        // is overwritten below.
        markhier(level_, owner_);
        DebugDisposeHandle(script_);
    }
    if (HandleIsLive(owner_)) DebugDisposeHandle(owner_);
    script_ = makescript(text);
    owner_ = maketext(owner);
    level_ = level;
}

// Shared body of call and callfunction. The error is that of makehier or, once both slots are
// made, of sendmes. If a slot cannot be made, nothing is sent and *value keeps what it held.
int16_t ScriptKit::send(std::string_view message, bool function, std::string* value) {
    HierPath* path = new HierPath{};
    HierSlot* previous = mainglobals.hierpath;
    // Slot 0 is the loaded script, or the empty script when none is loaded, so a message can be
    // sent before load. Slot 1 closes the path with the empty script at the last level.
    int16_t err = makehier(HandleIsLive(script_) ? script_ : mainglobals.emptyscript, level_, owner_, &path->slots[0]);
    if (err == 0) err = makehier(mainglobals.emptyscript, kHierLastLevel, nilhandle, &path->slots[1]);
    if (err == 0) {
        mainglobals.hierpath = path->slots;
        path_ = path;
        mainglobals.senddepth += 1;
        Handle text = maketext(message);
        Handle stop = nilhandle, list = nilhandle;
        buildlongmess(text, &stop, &list);
        DebugDisposeHandle(text);
        fred result{};
        Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
        // Takes raw pointers into list and stop, so both handles must stay alive until the call
        // returns. A command passes no result cell, and result then stays zeroed.
        err = sendmes(&path->slots[0], atoms, HandlePtr(stop), vars_, function ? &result : nullptr, 1);
        if (function && value) *value = celltext(&result);
        // Must follow celltext, which still reads the cell. Only an owning cell has storage to
        // give back.
        if (result.kind == kFredOwner) disposfred(&result);
        DebugDisposeHandle(list);
        if (HandleIsLive(stop)) DebugDisposeHandle(stop);
        mainglobals.senddepth -= 1;
    }
    // Also runs when makehier failed, so a half-made path is released too. It works on the slots
    // and therefore comes before the delete.
    dumphier(path);
    mainglobals.hierpath = previous;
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
    if (!HandleIsLive(mainglobals.resulttext)) return "";
    return std::string(reinterpret_cast<const char*>(HandlePtr(mainglobals.resulttext)),
                       size_t(GetHandleSize(mainglobals.resulttext)));
}

std::string ScriptKit::var(std::string_view name) const {
    return vartext(vars_, name);
}

std::string ScriptKit::global(std::string_view name) const {
    return vartext(mainglobals.globalvars, name);
}

// An existing variable keeps its record and cell and only gets a new value. A missing one is first
// added with an empty cell; either way rec.cell then names the cell to write.
void ScriptKit::setvar(std::string_view name, std::string_view value) {
    Str255 s;
    s[0] = uint8_t(name.size());
    std::memcpy(s + 1, name.data(), name.size());
    Atom a{};
    a.id = atom_unknown;
    a.text = s;
    a.length = int32_t(name.size());
    VarRecord rec{};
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

// ---- stand-ins ----
//
// Weak stand-ins for the variable services and the evaluator, so the harness links before those land:
// names are checked only for their form, and an expression is one operand (a number, a quoted text, a
// variable, a function call or a word) or a chain of them joined by + - * & taken from left to right.
// The real services replace them at link time.


namespace {

// A null or empty name still gets a live handle of size 0, with the key left at zero, so rec->name
// is not nil in either case.
void fillname(ConstStr255Param name, VarRecord* rec) {
    *rec = VarRecord{};
    rec->flag = -1;
    if (name && name[0] > 0) {
        rec->name = DebugNewHandle(name[0]);
        std::memcpy(HandlePtr(rec->name), name + 1, name[0]);
        getkey(name, &rec->key);
    } else {
        rec->name = DebugNewHandle(0);
    }
}

// Evaluates one operand starting at a and sets *used to the atoms it took, which expression needs
// to find the next operator. Literals are tried first, then a parenthesis, a call, a variable, and
// last the word as its own text.
int16_t operand(HierSlot* ctx, Atom* a, const uint8_t* script, Handle vars, int32_t* used, fred* value) {
    *used = 1;
    switch (a->id) {
    case atom_numdata:
        return atomtonewfred(a, script, value);
    case atom_strdata:
        return quotetonewfred(a, script, value);
    case atom_leftparn: {
        int32_t inner = 0;
        int16_t err = expression(ctx, a + 1, script, vars, &inner, value);
        *used = inner + 2;
        return err;
    }
    default:
        break;
    }
    if (a[1].id == atom_leftparn) {
        // Finds where the call ends by matching parentheses. For f(1,(2)) the depth goes 1, 2, 1,
        // 0 and n ends at 8, one past the last parenthesis. Without a match the scan stops on the
        // end atom and does not count it.
        int32_t depth = 0, n = 1;
        for (;; n++) {
            int32_t id = a[n].id;
            if (id == atom_endofline || id == atom_endofhand) break;
            if (id == atom_leftparn) depth++;
            if (id == atom_rightparn && --depth == 0) {
                n++;
                break;
            }
        }
        *used = n;
        int16_t err = sendmes(ctx, a, script, vars, value, kLevelFunction);
        return err == -1000 ? 41 : err;
    }
    VarRecord rec{};
    if (findvars(a, script, vars, &rec) == 0) {
        // The variable's value goes into a new owning cell, so the caller can change or dispose it
        // apart from the variable.
        newfred(value, kFredOwner, kFredShortText, 0);
        fredtofred(handfred(rec.cell), value);
        return 0;
    }
    return atomtonewfred(a, script, value);
}

}  // namespace

// Answers 0 for a usable name and 18 otherwise. Only the first two characters are looked at: "_x"
// passes, while "9a" and "__x" do not.
__attribute__((weak)) int16_t badname(ConstStr255Param name) {
    if (!name || name[0] == 0) return 18;
    uint8_t c = name[1];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
    if (!letter || (name[0] >= 2 && name[1] == '_' && name[2] == '_')) return 18;
    return 0;
}

// A null name skips the check and makes a nameless record, while an empty one is refused with 18.
// On a refusal rec is left untouched.
__attribute__((weak)) int16_t lowcreate(ConstStr255Param name, VarRecord* rec, int16_t readonly) {
    if (name)
        if (int16_t err = badname(name)) return err;
    fillname(name, rec);
    rec->readonly = readonly ? 1 : 0;
    rec->cell = newvarcell(readonly != 0);
    return 0;
}

// Differs from lowcreate in that the record points at the caller's cell and is marked byref; no
// cell is made.
__attribute__((weak)) int16_t lowcreateref(ConstStr255Param name, Handle cell, VarRecord* rec) {
    if (name)
        if (int16_t err = badname(name)) return err;
    fillname(name, rec);
    rec->cell = cell;
    rec->byref = 1;
    return 0;
}

// Works strictly left to right without precedence: 2 + 3 * 4 gives 5, then 20, with *count at 5.
// An empty expression answers 3. *count is set only on success.
__attribute__((weak)) int16_t expression(HierSlot* ctx, Atom* atom, const uint8_t* script, Handle vars,
                                         int32_t* count, fred* value) {
    if (atom->id == atom_endofline || atom->id == atom_endofhand) return 3;
    int32_t used = 0;
    if (int16_t err = operand(ctx, atom, script, vars, &used, value)) return err;
    int32_t total = used;
    for (;;) {
        int32_t op = atom[total].id;
        if (op != atom_plus && op != atom_minus && op != atom_mult && op != atom_concat) break;
        fred right{};
        if (int16_t err = operand(ctx, atom + total + 1, script, vars, &used, &right)) {
            disposfred(&right);
            return err;
        }
        // The extra atom is the operator, so total again points just past the last operand.
        total += used + 1;
        if (op == atom_concat) {
            fredandfred(&right, value);
        } else {
            int64_t x = 0, y = 0;
            // Both sides must read as whole numbers, or the answer is 9. On that way out value
            // still holds the left side, which stays the caller's to dispose.
            if (fredtolong_t(value, &x) || fredtolong_t(&right, &y)) {
                disposfred(&right);
                return 9;
            }
            // x and y are already taken out, so the left side can go before the same cell receives
            // the outcome.
            disposfred(value);
            longlongtonewfred(op == atom_plus ? x + y : op == atom_minus ? x - y : x * y, value);
        }
        disposfred(&right);
    }
    *count = total;
    return 0;
}
