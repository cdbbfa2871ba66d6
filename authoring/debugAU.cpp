// The script debugger (see debugAU.h).
#include "authoring/debugAU.h"

#include "authoring/scriptAU.h"
#include "authoring/watchAU.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/runRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/types/errors.h"
#include "runtime/types/fred.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The messages the watcher keeps: the oldest go first beyond this many.
constexpr size_t kWatchedMessages = 2000;

// The depth the stepping compares: how many handlers run (each keeps a statement level on the level
// stack), the innermost counted.
int16_t depthnow() {
    // The stack holds levels of other kinds too, so only kLevelStatement entries up to and
    // including index `top` count: with kinds statement, other, statement and top 2, the depth is
    // 2. `kept` holds the scan inside the block when the handle has fewer records than the depth
    // says.
    const Handle levels = mainglobals.interpreter.levels;
    const int16_t top = mainglobals.interpreter.leveldepth;
    if (!HandleIsLive(levels) || top < 0) return 0;
    const int32_t kept = int32_t(GetHandleSize(levels) / Size(sizeof(LevelRecord)));
    int16_t handlers = 0;
    for (int32_t i = 0; i <= top && i < kept; i++)
        if (reinterpret_cast<const LevelRecord*>(HandlePtr(levels))[i].kind == kLevelStatement) handlers++;
    return handlers;
}

bool contains(std::string_view text, std::string_view part) {
    // An empty filter matches everything, so the message watcher starts out listing all messages.
    if (part.empty()) return true;
    // The parameter is unsigned because tolower is undefined for negative values, which a plain
    // char above 127 could give.
    auto low = [](unsigned char c) { return char(std::tolower(c)); };
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [&](char a, char b) { return low(a) == low(b); }) != text.end();
}

// Whether the statement is one the debugger stops at.
bool stopshere(const std::string& owner, int32_t line) {
    // A step's own test comes first, and when it does not match, the case falls out to the
    // breakpoint test. A breakpoint inside a called handler therefore still stops a step over or a
    // step out. With stepdepth 2, stepover passes a statement at depth 3 and stops at depth 2 or
    // 1, while stepout waits for depth 1.
    const AuthoringOwn& own = authoringown();
    switch (own.mode) {
    case DebugMode::stepinto:
        return true;
    case DebugMode::stepover:
        if (depthnow() <= own.stepdepth) return true;
        break;
    case DebugMode::stepout:
        if (depthnow() < own.stepdepth) return true;
        break;
    case DebugMode::run:
        break;
    }
    return hasbreakpoint(owner, line);
}

// Appends to `out` without clearing it, so readvariables can list locals and globals one after the
// other. Each entry keeps the record's position in the table, not its place in the list: when
// record 1 is skipped, records 0 and 2 are listed with index 0 and 2, and setvariable finds the
// right record by that number.
void readtable(Handle table, bool globals, std::vector<WatchedVariable>* out) {
    if (!HandleIsLive(table)) return;
    const int32_t n = int32_t(GetHandleSize(table) / Size(sizeof(VarRecord)));
    for (int32_t i = 0; i < n; i++) {
        VarRecord rec;
        std::memcpy(&rec, HandlePtr(table) + size_t(i) * sizeof rec, sizeof rec);
        if (!HandleIsLive(rec.cell) || !HandleIsLive(rec.name)) continue;
        // A handler's record of a global is listed with the globals.
        if (!globals && rec.flag == kVarFlagGlobal) continue;
        fred cell;
        std::memcpy(&cell, HandlePtr(rec.cell), sizeof cell);
        Str255 value{};
        fredtotext(&cell, value);
        out->push_back(WatchedVariable{handletext(rec.name),
                                       std::string(reinterpret_cast<const char*>(value + 1), value[0]), table,
                                       i, uint8_t(globals)});
    }
}

}  // namespace

std::string slotowner(const HierSlot* slot) {
    return slot ? handletext(slot->owner) : std::string();
}

int32_t lineat(const uint8_t* text, int32_t offset) {
    int32_t line = 1;
    if (text)
        for (int32_t i = 0; i < offset; i++)
            if (text[i] == '\r') line++;
    return line;
}

bool hasbreakpoint(std::string_view owner, int32_t line) {
    // The owner text must match exactly, case included, unlike the watcher's filter.
    for (const Breakpoint& b : authoringown().breakpoints)
        if (b.line == line && b.owner == owner) return true;
    return false;
}

bool togglebreakpoint(std::string_view owner, int32_t line) {
    std::vector<Breakpoint>& list = authoringown().breakpoints;
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const Breakpoint& b) { return b.line == line && b.owner == owner; });
    const bool set = at == list.end();
    if (set)
        list.push_back(Breakpoint{std::string(owner), line});
    else
        list.erase(at);
    // The first breakpoint set has to turn the reports on, and the last one cleared may turn them
    // off.
    listen();
    return set;
}

void clearbreakpoints() {
    authoringown().breakpoints.clear();
    listen();
}

void listen() {
    AuthoringOwn& own = authoringown();
    setdebuglistening(!own.breakpoints.empty() || own.mode != DebugMode::run || own.messagewatcher ||
                      own.variablewatcher);
}

// Called before a statement runs; a nonzero result keeps it from running. The call does not return
// until the user has chosen how to go on, and `stopped` tracks this: 1 while waiting, 2 once
// debuggo or debugabandon has answered, 0 after the stop.
int16_t debugstatement(HierSlot* slot, Atom* stmt, Handle vars) {
    AuthoringOwn& own = authoringown();
    // A new statement begins, so the next failure counts as a fresh one for debugfailed.
    own.failing = 0;
    own.running = 1;
    if (own.stopped) return 0;  // a script the user runs from a stop is not stepped through
    const std::string owner = slotowner(slot);
    const int32_t line = lineat(slot->text, stmt->offset);
    if (!stopshere(owner, line)) return 0;
    own.stopped = 1;
    own.abandon = 0;
    own.stopowner = owner;
    own.stopline = line;
    own.stopvars = vars;
    // The step that led here is used up. debuggo sets the next mode during the wait, so this must
    // come before waitatstop or it would wipe out the user's choice.
    own.mode = DebugMode::run;
    // Needs `stopped` at 1 and `stopvars` set, otherwise the locals are left out of the list.
    readvariables();
    showstop();
    waitatstop();
    leaveline(own.stopowner, own.stopline);
    own.stopvars = nilhandle;
    // The next step is measured from the handler just stopped in, so the depth is taken here,
    // before its statement can call others.
    own.stepdepth = depthnow();
    own.stopped = 0;
    // With `stopped` back at 0 this drops the locals, so no list entry goes on pointing into the
    // handler's table.
    readvariables();
    refreshwatchers();
    listen();
    return own.abandon ? kRunExitToTop : 0;
}

void debugfailed(HierSlot* slot, Atom* stmt, int16_t err) {
    AuthoringOwn& own = authoringown();
    // The statements around the failing one fail with it: only the first is the failure.
    if (own.failing) return;
    own.failing = 1;
    own.failure = "line " + std::to_string(lineat(slot->text, stmt->offset)) + " of " + slotowner(slot) +
                  " (error " + std::to_string(err) + ")";
    if (own.variablewatcher) refreshwatchers();
}

void debugexited(HierSlot* slot, Atom* name, Handle vars, int16_t r) {
    (void)slot, (void)name, (void)vars;
    AuthoringOwn& own = authoringown();
    // A step out of the handler stops in the one that called it; when the outermost handler ends,
    // stepping ends with it.
    if (own.mode != DebugMode::run && depthnow() <= 1) own.mode = DebugMode::run;
    // An outermost handler that ends well leaves no failure to show, and nothing runs any more.
    if (depthnow() <= 1 && r <= 0) own.failure.clear();
    // This report comes while the ending handler's level still counts, so depth 1 means the
    // outermost one.
    if (depthnow() <= 1) own.running = 0;
    listen();
    if (own.variablewatcher) refreshwatchers();
}

void debugmessage(HierSlot* start, const Atom* message, const uint8_t* text) {
    AuthoringOwn& own = authoringown();
    if (!own.messagewatcher) return;
    std::string name = message->text
                           ? std::string(reinterpret_cast<const char*>(message->text + 1), message->text[0])
                           : std::string(reinterpret_cast<const char*>(text + message->offset),
                                         size_t(std::max(message->length, 0)));
    std::string target = slotowner(start);
    fred value{};
    // The target's value, when there is one with text, is shown in place of the owner text of the
    // slot the send started at.
    if (targetvalue(&value) == 0) {
        Str255 text{};
        fredtotext(&value, text);
        if (text[0]) target.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    disposfred(&value);
    // Only the last line is compared: A, A, B, A becomes A twice, B, and A again on a line of its
    // own.
    if (!own.messages.empty() && own.messages.back().name == name && own.messages.back().target == target) {
        own.messages.back().count++;
    } else {
        own.messages.push_back(WatchedMessage{std::move(name), std::move(target)});
    }
    if (own.messages.size() > kWatchedMessages)
        own.messages.erase(own.messages.begin(),
                           own.messages.begin() + ptrdiff_t(own.messages.size() - kWatchedMessages));
    refreshwatchers();
}

void debuggo(DebugMode mode) {
    AuthoringOwn& own = authoringown();
    // Without a stop there is no wait to end, and setting a mode would start a step from an old
    // depth.
    if (!own.stopped) return;
    own.mode = mode;
    own.stopped = 2;  // the wait ends
}

void debugabandon() {
    AuthoringOwn& own = authoringown();
    if (!own.stopped) return;
    // No step goes on after the handlers are ended; `abandon` is what makes debugstatement return
    // kRunExitToTop.
    own.mode = DebugMode::run;
    own.abandon = 1;
    own.stopped = 2;
}

std::vector<WatchedMessage> filteredmessages() {
    const AuthoringOwn& own = authoringown();
    std::vector<WatchedMessage> out;
    // The result holds copies, so a position in it is not a position in the full list once a
    // filter is set.
    for (const WatchedMessage& m : own.messages)
        if (contains(m.name, own.filter) || contains(m.target, own.filter)) out.push_back(m);
    return out;
}

void readvariables() {
    AuthoringOwn& own = authoringown();
    // The list is rebuilt from nothing, so an index meant for setvariable holds only until the
    // next call.
    own.variables.clear();
    if (own.stopped == 1) readtable(own.stopvars, false, &own.variables);
    readtable(mainglobals.valuecore.globalvars, true, &own.variables);
}

int16_t setvariable(size_t index, std::string_view value) {
    AuthoringOwn& own = authoringown();
    if (index >= own.variables.size()) return kErrBadParameter;
    WatchedVariable& v = own.variables[index];
    // The table may have gone or shrunk since the list was filled. Index 2 needs room for three
    // records.
    if (!HandleIsLive(v.table) || GetHandleSize(v.table) < Size((v.index + 1) * int32_t(sizeof(VarRecord))))
        return kErrBadParameter;
    VarRecord rec;
    std::memcpy(&rec, HandlePtr(v.table) + size_t(v.index) * sizeof rec, sizeof rec);
    if (!HandleIsLive(rec.cell)) return kErrBadParameter;
    Str255 text{};
    // A Str255 keeps its length in the first byte, so longer text is cut at 255 bytes.
    text[0] = uint8_t(std::min<size_t>(value.size(), 255));
    std::memcpy(text + 1, value.data(), text[0]);
    fred cell;
    std::memcpy(&cell, HandlePtr(rec.cell), sizeof cell);
    // On an error the function leaves before the copy is written back and before the listed text
    // changes.
    if (const int16_t err = stringtofred(text, &cell)) return err;
    std::memcpy(HandlePtr(rec.cell), &cell, sizeof cell);
    Str255 shown{};
    // The list shows the value as converted back from the cell, which can differ from what was
    // typed.
    fredtotext(&cell, shown);
    v.value.assign(reinterpret_cast<const char*>(shown + 1), shown[0]);
    return 0;
}
