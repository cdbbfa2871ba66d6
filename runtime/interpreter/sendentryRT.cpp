// Send entry points: the send wrappers under lockMessages, the do command's send, evaluating a text,
// the externals' sends and running a script text as a temporary handler.
#include "runtime/interpreter/sendentryRT.h"

#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstring>
#include <string>

namespace {

// A lexed message: the stop handle and its atom list, released with the message.
struct Message {
    // Both start nil, so a message whose text was refused or whose lexing stopped part way can
    // still be destroyed: the destructor tests each handle on its own.
    Handle stop{}, list{};
    explicit Message(ConstStr255Param text) { buildmess(text, &stop, &list); }
    // An invalid handle is not lexed at all. The fields stay nil, ok() answers false, and the
    // senders report that as kErrNoMemory.
    explicit Message(Handle text) {
        if (validhandle(text)) buildlongmess(text, &stop, &list);
    }
    ~Message() {
        if (HandleIsLive(stop)) DebugDisposeHandle(stop);
        if (HandleIsLive(list)) DebugDisposeHandle(list);
    }
    // The destructor disposes both handles, so a copy would dispose them a second time.
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    // The text could be copied and lexed.
    bool ok() const { return HandleIsLive(stop) && HandleIsLive(list) && GetHandleSize(list) > 0; }
    // Both pointers reach into handles the message owns. They may be used only after ok() and only
    // while the message lives, which is why the sends run inside its scope.
    Atom* atoms() const { return reinterpret_cast<Atom*>(HandlePtr(list)); }
    const uint8_t* text() const { return HandlePtr(stop); }
};

// True on the first atom means an empty message. True on the atom after the last one consumed
// means that nothing trails an expression.
bool atend(const Atom* a) {
    return a->id == atom_endofline || a->id == atom_endofhand;
}

// While lockmessages is set, every mode but kSendUnlocked is held back. The callers then return 0,
// so a suppressed send looks like a successful one.
bool locked(int16_t mode) {
    return mainglobals.interpreter.lockmessages && mode != kSendUnlocked;
}

// Steps 2 to 7 of the wrappers: lex, a new variable table, the builder, release.
template <typename Text, typename Build> int16_t wrap(Text message, Build build) {
    // The type of Text picks the constructor, so this one body serves both Pascal strings and
    // handles.
    Message m(message);
    if (!m.ok()) return kErrNoMemory;
    // The table belongs to this one send: it is dumped whatever the builder returns, and the
    // builder's result is passed on unchanged.
    Handle vars = DebugNewHandle(0);
    int16_t r = build(m.atoms(), m.text(), vars);
    dumpvars(vars);
    return r;
}

// The special senders' own path for the current card: kept path pointer, new path, card descriptor,
// the card's long text in targhand, the transition location. `target` also keeps and sets the target
// text as a builder does.
struct CardPath {
    HierSlot* keptpath = nullptr;
    HierPath* path = nullptr;
    Handle kepttarget{};
    bool target = false;
    // Swaps interpreter state that the destructor puts back, so these objects must end in the
    // reverse of the order they were made in. Scoped locals guarantee that when sends nest.
    explicit CardPath(bool settarget) : target(settarget) {
        keptpath = mainglobals.interpreter.hierpath;
        // Cleared memory matters because the destructor runs dumphier on the path even when
        // build() failed or was never called.
        path = reinterpret_cast<HierPath*>(DebugNewPtrClear(Size(sizeof(HierPath))));
        if (!path) CHECKERR(kErrNoMemory, "sendentryRT");
        mainglobals.interpreter.hierpath = path ? path->slots : nullptr;
        if (target) {
            kepttarget = interpreterown().targettext;
            // The kept handle is now held only by kepttarget. The field must be nil before
            // handtonewh fills it below, so that the outer text is neither overwritten nor
            // disposed.
            interpreterown().targettext = nilhandle;
        }
        ObjectDescriptor d{};
        d.kind = kObjectCard;
        // With no current window record, d.wind keeps the zeros it was initialised with.
        if (const WindRecord* r = windowseam().currentwindowrecord()) d.wind = *r;
        if (HandleIsLive(mainglobals.interpreter.targhand))
            DebugSetHandleSize(mainglobals.interpreter.targhand, 0);
        buildcardid(&d, atom_long, mainglobals.interpreter.targhand);
        setranloctoread(&d);
        if (target && HandleIsLive(mainglobals.interpreter.targhand))
            handtonewh(mainglobals.interpreter.targhand, &interpreterown().targettext);
    }
    // Only the path pointer and, if asked for, the target text are put back. The contents of
    // targhand and the transition location stay as the constructor set them.
    ~CardPath() {
        if (path) {
            dumphier(path);
            DebugDisposePtr(reinterpret_cast<Ptr>(path));
        }
        mainglobals.interpreter.hierpath = keptpath;
        if (target) {
            if (HandleIsLive(interpreterown().targettext)) DebugDisposeHandle(interpreterown().targettext);
            interpreterown().targettext = kepttarget;
        }
    }
    CardPath(const CardPath&) = delete;
    CardPath& operator=(const CardPath&) = delete;
    // Front slots, the card's owners from slot 10: 0 or 37.
    int16_t build() {
        // Kept out of the constructor because handlesendof fills the slots itself, with a script
        // between the fronts and the card's owners.
        if (!path) return kErrNoMemory;
        copyfronts(path);
        return buildcardpart(path, 10);
    }
};

// Builds no path of its own: the message goes to the given slot with the caller's variable table,
// and only the target text is exchanged around the send.
template <typename Text> int16_t meesendof(Text message, Handle vars, HierSlot* slot) {
    const Handle kept = interpreterown().targettext;
    Handle target = nilhandle;
    // A null slot or an invalid owner leaves the target text nil for the send.
    if (slot && validhandle(slot->owner)) handtonewh(slot->owner, &target);
    interpreterown().targettext = target;
    // Stays the result when the text cannot be lexed. An empty message gives 0 without calling
    // sendmes.
    int16_t r = kErrNoMemory;
    {
        Message m(message);
        if (m.ok())
            r = atend(m.atoms()) ? int16_t(0) : sendmes(slot, m.atoms(), m.text(), vars, nullptr, kLevelDo);
    }
    // Disposes whatever handle the field holds now, not the local `target`, because the field may
    // have been given another handle during the send.
    if (HandleIsLive(interpreterown().targettext)) DebugDisposeHandle(interpreterown().targettext);
    interpreterown().targettext = kept;
    return r;
}

template <typename Text> int16_t evalsendof(Text expr, fred* result) {
    const WindRecord* cur = windowseam().currentwindowrecord();
    // Read before the evaluation and handed to getflip afterwards; 0 stands in when there is no
    // current window record.
    const int32_t flip = cur ? cur->windflip : 0;
    // Raised here and lowered at the single exit. An early return in between would leave the depth
    // too high and skip getflip.
    mainglobals.interpreter.senddepth++;
    int16_t r = 0;
    {
        CardPath p(true);
        r = p.build();
        Message m(expr);
        if (r == 0 && !m.ok()) r = kErrNoMemory;
        // An empty text skips the evaluation and returns 0, with the caller's result left as it
        // was.
        if (r == 0 && !atend(m.atoms())) {
            const int16_t bare = mainglobals.interpreter.barewords;
            int32_t used = 0;
            fred value{};
            // Evaluates against the global variables, so no table is made or dumped here. `used`
            // receives the number of atoms consumed, on which the next two checks depend.
            r = expression(&p.path->slots[0], m.atoms(), m.text(), mainglobals.valuecore.globalvars, &used,
                           &value);
            // If barewords changed while exactly one atom was consumed, the value is refused, with
            // the error placed on that atom. The same change with `used` at 3 passes this check.
            if (r == 0 && mainglobals.interpreter.barewords != bare && used == 1)
                r = errorword(kErrBadParameter, m.atoms(), m.text());
            // The whole text must be consumed. If `used` is 3 and the atom at index 3 is not an
            // end atom, the error is placed on that atom.
            if (r == 0 && !atend(m.atoms() + used))
                r = errorword(kErrExpectedEndOfLine, m.atoms() + used, m.text());
            if (r == 0) {
                // The old result is disposed only once the new value is certain, so a failed
                // evaluation leaves the caller's fred untouched. The assignment hands over what
                // `value` holds, so `value` is not disposed on this branch.
                disposfred(result);
                *result = value;
            } else {
                disposfred(&value);
            }
        }
    }
    getflip(flip);
    mainglobals.interpreter.senddepth--;
    return r;
}

// `vars` stays the caller's: it is neither created nor dumped here. `kind` goes to sendmes as the
// level. The early returns still restore the path through the destructor of CardPath.
template <typename Text> int16_t xcomsendof(Text message, Handle vars, int16_t kind) {
    CardPath p(false);
    int16_t r = p.build();
    if (r) return r;
    Message m(message);
    if (!m.ok()) return kErrNoMemory;
    return sendmes(&p.path->slots[0], m.atoms(), m.text(), vars, nullptr, kind);
}

// The run-handler wrapper: front slots, the wrapper script at slot 10, the card's owners from slot 11.
int16_t handlesendof(Handle script, bool longname) {
    CardPath p(false);
    if (!p.path) return kErrNoMemory;
    copyfronts(p.path);
    // Any buildhandle failure becomes kErrNoMemory. The card part is still built after it, but its
    // error counts only if there was none before.
    int16_t err = buildhandle(&p.path->slots[10], script) ? kErrNoMemory : 0;
    if (int16_t e = buildcardpart(p.path, 11); e && !err) err = e;
    if (err) return err;
    // The name: the given text's own first handler when it begins with one, else the wrapper's.
    const HierSlot& s = p.path->slots[10];
    // In the wrapper script a[1] is the wrapper's own handler name and the given text begins at
    // a[3]. If a[3] is atom_on, the name is a[4], so n must be at least 5; with fewer atoms a[1]
    // is used.
    const Atom* a = s.atomptr;
    const int32_t n = validhandle(s.atoms) ? int32_t(GetHandleSize(s.atoms) / Size(sizeof(Atom))) : 0;
    const Atom* name = nullptr;
    if (a && n > 4 && a[3].id == atom_on)
        name = &a[4];
    else if (a && n > 1)
        name = &a[1];
    if (!name) return kErrNoMemory;
    const uint8_t* chars = nullptr;
    int32_t length = 0;
    atomchars(name, s.text, &chars, &length);
    Handle vars = DebugNewHandle(0);
    int16_t r = kErrNoMemory;
    if (longname) {
        Handle text = nilhandle;
        // If no text handle results, the message is not ok and r keeps kErrNoMemory.
        ptrtonewh(chars, length, &text);
        Message m(text);
        if (m.ok()) r = sendmes(&p.path->slots[0], m.atoms(), m.text(), vars, nullptr, kLevelExternal);
        if (HandleIsLive(text)) DebugDisposeHandle(text);
    } else {
        Str255 str;
        // The length byte holds at most 255, so a name of 300 characters is sent as its first 255.
        // The handle branch above has no such cut.
        str[0] = uint8_t(length > 255 ? 255 : length);
        std::memcpy(str + 1, chars, str[0]);
        Message m(static_cast<ConstStr255Param>(str));
        if (m.ok()) r = sendmes(&p.path->slots[0], m.atoms(), m.text(), vars, nullptr, kLevelExternal);
    }
    dumpvars(vars);
    return r;
}

// The builders of the entry points: each short-text and handle pair sends to the same place.
auto tocard(int16_t mode, WindowRef window) {
    // Captures by value because the lambda is returned and outlives these parameters.
    return [=](Atom* a, const uint8_t* t, Handle v) {
        return cardeval(a, t, v, nullptr, window, kLevelSend, mode);
    };
}
auto tospot(Handle spots, int16_t index, WindowRef window) {
    return [=](Atom* a, const uint8_t* t, Handle v) {
        return spoteval(spots, index, a, t, v, nullptr, window, kLevelSend);
    };
}
auto toshare() {
    return [](Atom* a, const uint8_t* t, Handle v) { return shareval(a, t, v, nullptr, kLevelSend); };
}
auto tomenu(Handle menu, WindowRef window) {
    return [=](Atom* a, const uint8_t* t, Handle v) {
        return menueval(menu, a, t, v, nullptr, window, kLevelSend);
    };
}
auto toitem(Handle menu, int16_t item, WindowRef window) {
    return [=](Atom* a, const uint8_t* t, Handle v) {
        return itemeval(menu, item, a, t, v, nullptr, window, kLevelSend);
    };
}
auto todockmenu(Handle menu, WindowRef window) {
    return [=](Atom* a, const uint8_t* t, Handle v) {
        return dockmenueval(menu, a, t, v, nullptr, window, kLevelSend);
    };
}
auto todockitem(Handle menu, int16_t item, WindowRef window) {
    return [=](Atom* a, const uint8_t* t, Handle v) {
        return dockitemeval(menu, item, a, t, v, nullptr, window, kLevelSend);
    };
}

}  // namespace

int16_t cardsend(ConstStr255Param message, int16_t mode, WindowRef window) {
    // The lock is tested before anything is lexed, so while locked even a text that could not be
    // lexed returns 0.
    return locked(mode) ? 0 : wrap(message, tocard(mode, window));
}
int16_t cardsendlong(Handle message, int16_t mode, WindowRef window) {
    return locked(mode) ? 0 : wrap(message, tocard(mode, window));
}
int16_t msgboxline(Handle line, WindowRef window) {
    return cardsendlong(line, kSendMessageBoxLine, window);
}
int16_t spotsend(int16_t mode, Handle spots, int16_t index, ConstStr255Param message, WindowRef window) {
    return locked(mode) ? 0 : wrap(message, tospot(spots, index, window));
}
int16_t spotsendlong(int16_t mode, Handle spots, int16_t index, Handle message, WindowRef window) {
    return locked(mode) ? 0 : wrap(message, tospot(spots, index, window));
}
// Cannot use wrap, because the variable table has to be filled before the message is sent.
int16_t spotsendvalues(int16_t mode, Handle spots, int16_t index, ConstStr255Param name, const Handle* values,
                       int16_t count, WindowRef window) {
    if (locked(mode)) return 0;
    // A null `values` is accepted only with a count of 0, which sends the bare name.
    if (count < 0 || (count > 0 && !values)) return kErrBadParameter;
    // The message names the variables "sentvalue1", "sentvalue2" … of its table.
    std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    Handle vars = newvartable(count);
    if (!HandleIsLive(vars)) return kErrNoMemory;
    int16_t err = 0;
    // Stops at the first error. With name "foo" and count 2 the text becomes "foo sentvalue1,
    // sentvalue2".
    for (int16_t i = 0; i < count && err == 0; i++) {
        const std::string var = "sentvalue" + std::to_string(i + 1);
        text += (i == 0 ? " " : ", ") + var;
        Str255 varname;
        varname[0] = uint8_t(var.size());
        std::memcpy(varname + 1, var.data(), var.size());
        VarRecord rec{};
        err = lowcreate(varname, &rec, 0);
        // A value that is not live leaves its variable as lowcreate made it, but the variable is
        // still passed, so later arguments keep their positions.
        if (err == 0 && HandleIsLive(values[i])) err = handtofred(values[i], handfred(rec.cell));
        if (err == 0) {
            // A record that fails before this call is in no table, so dumpvars would not reach it;
            // the branch below frees its cell and name instead.
            err = addvars(vars, &rec);
        } else if (HandleIsLive(rec.cell)) {
            killfred(rec.cell);
            killhand(&rec.name);
        }
    }
    if (err == 0) {
        // Sent as a handle because the joined text can outgrow a Pascal string: 21 values alone
        // add 263 characters to the name.
        Handle message = nilhandle;
        err = ptrtonewh(text.data(), int32_t(text.size()), &message);
        if (err == 0) {
            Message m(message);
            err = m.ok() ? spoteval(spots, index, m.atoms(), m.text(), vars, nullptr, window, kLevelSend)
                         : kErrNoMemory;
            DebugDisposeHandle(message);
        }
    }
    dumpvars(vars);
    return err;
}
// Does not test lockmessages, and hands `owner` on to spoteval as its last argument.
int16_t spotsendlongof(Handle spots, int16_t index, const WindRecord* owner, Handle message,
                       WindowRef window) {
    return wrap(message, [=](Atom* a, const uint8_t* t, Handle v) {
        return spoteval(spots, index, a, t, v, nullptr, window, kLevelSend, owner);
    });
}

// `call` is written in terms of a, t, v and window, which the generated functions supply.
// Capturing by reference is enough here, since wrap runs the lambda before the function returns.
#define TV_SENDPAIR(name, longname, call)                                                                    \
    int16_t name(ConstStr255Param message, WindowRef window) {                                               \
        return wrap(message, [&](Atom* a, const uint8_t* t, Handle v) { return call; });                     \
    }                                                                                                        \
    int16_t longname(Handle message, WindowRef window) {                                                     \
        return wrap(message, [&](Atom* a, const uint8_t* t, Handle v) { return call; });                     \
    }
TV_SENDPAIR(backsend, backsendlong, backeval(a, t, v, nullptr, window, kLevelSend))
TV_SENDPAIR(windsend, windsendlong, windeval(a, t, v, nullptr, window, kLevelSend))
TV_SENDPAIR(filesend, filesendlong, fileval(a, t, v, nullptr, window, kLevelSend))
#undef TV_SENDPAIR

int16_t sharesend(ConstStr255Param message) {
    return wrap(message, toshare());
}
int16_t sharesendlong(Handle message) {
    return wrap(message, toshare());
}

// The menu, item and dock sends take no mode and go out even while lockmessages is set.
int16_t menusend(Handle menu, ConstStr255Param message, WindowRef window) {
    return wrap(message, tomenu(menu, window));
}
int16_t menusendlong(Handle menu, Handle message, WindowRef window) {
    return wrap(message, tomenu(menu, window));
}
int16_t itemsend(Handle menu, int16_t item, ConstStr255Param message, WindowRef window) {
    return wrap(message, toitem(menu, item, window));
}
int16_t itemsendlong(Handle menu, int16_t item, Handle message, WindowRef window) {
    return wrap(message, toitem(menu, item, window));
}
int16_t dockmenusend(Handle menu, ConstStr255Param message, WindowRef window) {
    return wrap(message, todockmenu(menu, window));
}
int16_t dockmenusendlong(Handle menu, Handle message, WindowRef window) {
    return wrap(message, todockmenu(menu, window));
}
int16_t dockmenuitemsend(Handle menu, int16_t item, ConstStr255Param message, WindowRef window) {
    return wrap(message, todockitem(menu, item, window));
}
int16_t dockmenuitemsendlong(Handle menu, int16_t item, Handle message, WindowRef window) {
    return wrap(message, todockitem(menu, item, window));
}

// The caller keeps `vars`, so variables set during the send can still be read from it afterwards.
int16_t meesend(ConstStr255Param message, Handle vars, HierSlot* slot) {
    return meesendof(message, vars, slot);
}
int16_t meesendlong(Handle message, Handle vars, HierSlot* slot) {
    return meesendof(message, vars, slot);
}
int16_t evalsend(ConstStr255Param expression, fred* result) {
    return evalsendof(expression, result);
}
int16_t evalsendlong(Handle expression, fred* result) {
    return evalsendof(expression, result);
}
int16_t xcomsend(ConstStr255Param message, Handle vars, int16_t kind) {
    return xcomsendof(message, vars, kind);
}
int16_t xcomsendlong(Handle message, Handle vars, int16_t kind) {
    return xcomsendof(message, vars, kind);
}
// Sends the handler name as a Pascal string, cut at 255 characters; the long form below sends it
// whole.
int16_t handlesend(Handle script) {
    return handlesendof(script, false);
}
int16_t handlesendlong(Handle script) {
    return handlesendof(script, true);
}
