// Native externals: the call as a function with the native parameter block, the table of callbacks
// they reach through it (`nativeprocs`), their event registrations and the deliveries of events and
// posted events, and the unloading an external asks for itself.
#include "runtime/externalhost/xrtnRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/commands/sendcomRT.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/dialogmenus/askRT.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/xcallbackRT.h"
#include "runtime/externalhost/xcmdRT.h"
#include "runtime/externalhost/xfieldRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Written over the target of a posted entry once that entry has been sent.
constexpr uint32_t kDoneTarget = FourCC("DONE");

// The block carries the result as an untyped pointer. In a call it is the caller's result cell; in
// an event block it is the shared `nullfred`.
fred* resultcell(XRtnBlockPtr b) {
    return static_cast<fred*>(b->result);
}

// The argument cell i of the block, or null out of range.
fred* argcell(int16_t i, XRtnBlockPtr b) {
    // Indexes start at 0: with argCount 2, indexes 0 and 1 are valid and 2 gives null. An event
    // block has no arguments, so every index gives null there.
    if (i < 0 || i >= b->argCount) return nullptr;
    const Handle args = hosthandle(b->args);
    // The handle's real size is checked as well as the count, so a cell is given out only when all
    // its bytes are there: index 1 needs room for two cells. The pointer goes straight into the
    // handle's block and must not be kept across a resize of it.
    if (!validhandle(args) || GetHandleSize(args) < Size((i + 1) * sizeof(fred))) return nullptr;
    return reinterpret_cast<fred*>(HandlePtr(args)) + i;
}

// ---- evaluation ----

// Evaluates the bytes as one expression in the block's context: 0 with the value (an owned cell the
// caller releases), or the error.
int16_t evaluate(const void* bytes, int32_t length, fred* value, XRtnBlockPtr b) {
    // The bytes are copied into a handle because the atom reader works on handles; the caller's
    // bytes are not changed.
    Handle text{};
    if (PtrToHand(bytes, &text, length) != noErr) return kErrNoMemory;
    return readatoms(
        text, b, [value](HierSlot* context, Atom* atoms, const uint8_t* script, Handle vars, int32_t* used) {
            return expression(context, atoms, script, vars, used, value);
        });
}
int16_t evaluate(ConstStr255Param s, fred* value, XRtnBlockPtr b) {
    return evaluate(s + 1, s[0], value, b);
}
int16_t evaluate(TVHandle h, fred* value, XRtnBlockPtr b) {
    const Handle text = hosthandle(h);
    if (!HandleValid(text)) return kErrNoMemory;
    // Works on a duplicate, so the external's own handle is neither changed nor released. The
    // duplicate goes away here whether or not the evaluation succeeds.
    Handle copy = text;
    if (HandToHand(&copy) != noErr) return kErrNoMemory;
    const int16_t err = evaluate(HandlePtr(copy), int32_t(GetHandleSize(copy)), value, b);
    DisposeHandle(copy);
    return err;
}

// Evaluates the expression and, when it has a value, hands the value to `take` for `out`.
template <class Text, class Out, class Take>
int16_t evalinto(Text expr, Out* out, XRtnBlockPtr b, Take take) {
    // The cell starts empty so that it can be released on the error path too. `take` runs only
    // after a successful evaluation, so on an error `out` keeps what it held.
    fred v{};
    int16_t err = evaluate(expr, &v, b);
    if (!err) take(&v, out);
    disposfred(&v);
    return err;
}
// A new handle of the value's text (none when it cannot be made).
void takehandle(fred* v, TVHandle* out) {
    Handle h{};
    // `out` is written only when the handle was made, so the external should clear it first if it
    // wants to tell the cases apart. The new handle is the external's to dispose.
    if (fredtonewh(v, &h) == 0) *out = tvhandle(h);
}

// ---- globals ----

int16_t getglobalcell(ConstStr255Param name, fred* copy) {
    VarRecord rec{};
    // The cell is copied out rather than lent: the caller gets a cell of its own and must release
    // it. On 1 nothing has been put in `copy`, so there is nothing to release.
    if (!findnamedvar(name, mainglobals.valuecore.globalvars, &rec) || !validhandle(rec.cell)) return 1;
    newfred(copy, kFredOwner, kFredShortText, 0);
    fredtofred(handfred(rec.cell), copy);
    return 0;
}
int16_t setglobalbytes(ConstStr255Param name, const void* bytes, int32_t length) {
    Handle h{};
    if (PtrToHand(bytes, &h, length) != noErr) return kErrNoMemory;
    const int16_t err = storeglobal(name, h);
    return err;
}
// Numbers go into globals as text: a long 12 is stored as the two characters 12. The number cell
// is used up here, so callers must not release it again.
int16_t setglobalnumber(ConstStr255Param name, fred* number) {
    Str255 text{};
    fredtostring(number, text);
    disposfred(number);
    return setglobalbytes(name, text + 1, text[0]);
}

// ---- the callbacks ----

int16_t PSetReturnValString(const unsigned char* text, XRtnBlockPtr b) {
    return stringtofred(text, resultcell(b));
}
void PSetReturnValHandle(TVHandle text, XRtnBlockPtr b) {
    const Handle h = hosthandle(text);
    // An invalid handle leaves the result as it was. A valid one is taken over: its text is copied
    // to the result and the handle disposed, so the external must not use it afterwards.
    if (!HandleValid(h)) return;
    handtofred(h, resultcell(b));
    DisposeHandle(h);
}

void PRegisterEvent(int32_t code, uint32_t target, int32_t refcon, XRtnEventProc callback, XRtnBlockPtr b) {
    ExternalHostOwn& own = externalhostown();
    if (!validhandle(own.eventlist)) own.eventlist = NewHandle(0);
    // Code image and project come from the registering block, since they are what later tells
    // whose registration this is when an external is unloaded. There is no search for an equal
    // entry: registering twice adds two entries, and an event calls both.
    const XRtnRegistration r{code, b->kind, 0, target, callback, b->code, b->project, refcon};
    PtrAndHand(&r, own.eventlist, Size(sizeof r));
}

// The count is derived from the handle's size, so there is no separate counter to keep in step;
// without a list it is 0.
int32_t registrations() {
    const Handle list = externalhostown().eventlist;
    return validhandle(list) ? int32_t(GetHandleSize(list) / Size(sizeof(XRtnRegistration))) : 0;
}
// Gives a copy, not a pointer: a callback may add or remove registrations, which resizes or shifts
// the list, and the copy stays good through that. The index isn't checked; callers keep it below
// `registrations()`.
XRtnRegistration registration(int32_t i) {
    XRtnRegistration r;
    std::memcpy(&r, HandlePtr(externalhostown().eventlist) + size_t(i) * sizeof r, sizeof r);
    return r;
}
void putregistration(int32_t i, const XRtnRegistration& r) {
    std::memcpy(HandlePtr(externalhostown().eventlist) + size_t(i) * sizeof r, &r, sizeof r);
}
// The entries after i move down by one, which is why the loops that delete run from the last index
// to the first: going upward they would skip the entry after each deleted one.
void deleteregistration(int32_t i) {
    qdelete(externalhostown().eventlist, i, int16_t(sizeof(XRtnRegistration)));
}

int16_t PUnRegisterEvent(int32_t code, uint32_t target) {
    int16_t removed = 0;
    for (int32_t i = registrations() - 1; i >= 0; i--) {
        const XRtnRegistration r = registration(i);
        // Target 0 removes the registrations of this code for every target. A nonzero target
        // removes exact matches only, so a registration made with target 0 goes only when 0 is
        // passed here. Which external registered it plays no part.
        if (r.code == code && (target == 0 || r.target == target)) {
            deleteregistration(i);
            removed = 1;
        }
    }
    return removed;
}

void PPostXRTNEvent(int32_t code, uint32_t target, void* data) {
    ExternalHostOwn& own = externalhostown();
    // When the queue is full the event is dropped and the external isn't told. The data pointer is
    // stored as it is, so what it points to must last until `sendxrtnposted` delivers the event.
    if (own.eventsqued >= kPostedEventsMost) return;
    own.thevents[own.eventsqued++] = XRtnPosted{code, target, data};
}

// The message (its text in a handle the call takes over) sent to the current card, or to the object
// the target text names (a handle taken over, nil for none): the send's answer, a negative one (not
// handled, passed) as 0 when sent to an object.
int16_t sendmessage(Handle message, Handle target, XRtnBlockPtr b) {
    if (!validhandle(message)) {
        // The target is taken over even when the message is no good, so it must be released on
        // this early way out too.
        if (validhandle(target)) DisposeHandle(target);
        return kErrNoMemory;
    }
    int16_t r;
    SavedCall saved;
    if (!target) {
        // Without a target the send's answer goes back unchanged, negative ones included; only the
        // branch for an object turns those into 0.
        r = xcomsendlong(message, hosthandle(b->vars), kLevelExternal);
    } else {
        ObjectDescriptor desc{};
        r = readinto(target, &desc, b);
        if (r == 0) {
            // The send happens only when the target text was read as an object; otherwise the
            // reading error is the answer.
            r = lowsendlong(message, static_cast<HierSlot*>(b->context), hosthandle(b->vars), &desc);
            fieldseam().writeobj(&desc);
        }
        if (r < 0) r = 0;
    }
    DisposeHandle(message);
    return r;
}

int16_t PSendMessage(const char* message, const unsigned char* target, XRtnBlockPtr b) {
    Handle text{}, object{};
    // The message is a C string, ended by a zero, while the target is a Pascal string with its
    // length in the first byte, so the two are measured differently.
    if (!message || PtrToHand(message, &text, Size(std::strlen(message))) != noErr) return kErrNoMemory;
    if (target && PtrToHand(target + 1, &object, target[0]) != noErr) {
        // `sendmessage` is not reached here, so the message copy is still owned by this function.
        DisposeHandle(text);
        return kErrNoMemory;
    }
    return sendmessage(text, object, b);
}
int16_t PSendMessageLong(TVHandle message, TVHandle target, XRtnBlockPtr b) {
    Handle text = hosthandle(message), object = hosthandle(target);
    // Both texts are duplicated because `sendmessage` disposes what it gets; the external keeps
    // its own handles. The terminator is stripped from the duplicates only.
    if (!HandleValid(text) || HandToHand(&text) != noErr) return kErrNoMemory;
    stripnullterminator(text);
    if (target) {
        if (!HandleValid(object) || HandToHand(&object) != noErr) {
            DisposeHandle(text);
            return kErrNoMemory;
        }
        stripnullterminator(object);
    }
    return sendmessage(text, target ? object : nilhandle, b);
}

// ---- dialogs ----

int16_t PAskTV(const unsigned char* prompt, const unsigned char* answerdefault, unsigned char* answer) {
    // `runask` gets a single text buffer, so the default is put there first. memmove allows the
    // external to pass the same buffer for both. The full 256 bytes are copied, not just the used
    // length, so both buffers need that size.
    std::memmove(answer, answerdefault, sizeof(Str255));
    int32_t h = 0, v = 0;
    mainscreencentre(&h, &v);
    return runask(prompt, answer, h, v);
}
int16_t PAnswerTV(const unsigned char* prompt, const unsigned char* button1, const unsigned char* button2,
                  const unsigned char* button3) {
    auto empty = [](const unsigned char* s) { return !s || s[0] == 0; };
    // Counting stops at the first empty or null title, so a later one is ignored: "Yes", empty,
    // "No" counts as 1 button.
    const int16_t count = empty(button1) ? 0 : empty(button2) ? 1 : empty(button3) ? 2 : 3;
    return xanswer(prompt, count, button1, button2, button3);
}

// ---- the open field's text instance ----

int16_t PGetCurTEHandle(uint32_t* out) {
    // Both the field number and its text instance must be there; otherwise `out` is cleared, so
    // the external never sees a stale value.
    if (mainglobals.appshell.openfield < 0 || !mainglobals.appshell.openfieldtext) {
        *out = 0;
        return kErrNoOpenField;
    }
    *out = mainglobals.appshell.openfieldtext;
    return 0;
}
int16_t PTouchCurTEHandle() {
    // Marks the field as changed after an external has worked on its text directly. It does not
    // ask whether a field is open and always answers 0.
    mainglobals.appshell.openfieldchanged = 1;
    return 0;
}

constexpr size_t kShortTextRoom = 256;  // PFormatString's buffer: a short string and its length byte

// The six words formatted as snprintf does, made a short string. Only the integer and character
// conversions take a word (a 32-bit word holds no address): any other conversion, a text, an address,
// a count written back or a floating number, is copied as it stands.
int32_t PHasMemory() {
    // A fixed yes; nothing is measured. The table slot of this function also tells `callxtn`
    // whether the table has been filled.
    return 1;
}

// `out` needs room for 256 bytes. For example, the format "%ld of %s" with a = 5 gives "5 of %s":
// the %s is copied and uses up no word.
void PFormatString(unsigned char* out, const char* format, int32_t a, int32_t b, int32_t c, int32_t d,
                   int32_t e, int32_t f) {
    if (!out) return;
    const int32_t words[] = {a, b, c, d, e, f};
    size_t next = 0;
    std::string text;
    for (const char* p = format ? format : ""; *p && text.size() < kShortTextRoom;) {
        if (*p != '%') {
            text += *p++;
            continue;
        }
        // One conversion: flags, width, precision and length, then its letter.
        const char* start = p++;
        while (*p && std::strchr("-+ #0123456789.hlLqjzt", *p)) p++;
        // The format ended inside a conversion, such as a lone % at the end: what there is of it
        // is copied as text.
        if (!*p) {
            text.append(start, size_t(p - start));
            break;
        }
        // The directive runs from the % through its letter. A * is not among the characters
        // skipped above, so it ends the scan as the letter and the directive is copied as it
        // stands, without taking a word.
        const std::string directive(start, size_t(p - start) + 1);
        const char letter = *p++;
        if (letter == '%') {
            text += '%';
        } else if (std::strchr("diouxXc", letter) && directive.find('*') == std::string::npos) {
            // The length modifiers are dropped: every word is a 32-bit int.
            std::string plain;
            // With the h gone, %hd prints 70000 in full and doesn't cut it to 16 bits.
            for (char ch : directive)
                if (!std::strchr("hlLqjzt", ch)) plain += ch;
            char piece[kShortTextRoom + 1];
            // A seventh and any later conversion prints 0 instead of reading past the six words.
            const int32_t word = next < std::size(words) ? words[next++] : 0;
            // The conversion is one of the integer letters checked above, with its flags and widths.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            std::snprintf(piece, sizeof piece, plain.c_str(), word);
#pragma GCC diagnostic pop
            // The piece is added as a C string, so %c with a word of 0 adds nothing.
            text += piece;
        } else {
            text += directive;
        }
    }
    // The loop can overshoot by one piece; the cut to 255 makes the length fit the length byte.
    if (text.size() > kShortTextRoom - 1) text.resize(kShortTextRoom - 1);
    out[0] = uint8_t(text.size());
    std::memcpy(out + 1, text.data(), text.size());
}

int16_t PDecodeParam(int16_t index, const unsigned char* list, XRtnBlockPtr b) {
    Str255 key{};
    // Without such an argument the key stays empty, and the answer is then the first empty line of
    // the list, or -1 if it has none.
    if (fred* cell = argcell(index, b)) fredtostring(cell, key);
    return decodestring(key, list);
}

int16_t PEvalExpHandle(const unsigned char* e, TVHandle* out, XRtnBlockPtr b) {
    return evalinto(e, out, b, takehandle);
}
int16_t PEvalExpString(const unsigned char* e, unsigned char* out, XRtnBlockPtr b) {
    return evalinto(e, out, b, fredtostring);
}
int16_t PEvalExpDouble(const unsigned char* e, double* out, XRtnBlockPtr b) {
    return evalinto(e, out, b, fredtodouble);
}
int16_t PEvalExpLong(const unsigned char* e, int32_t* out, XRtnBlockPtr b) {
    return evalinto(e, out, b, fredtolong);
}
// The type of the expression picks the `evaluate` overload: a handle here, a Pascal string in the
// calls above. Handles allow expressions longer than 255 bytes.
int16_t PEvalLongExpHandle(TVHandle e, TVHandle* out, XRtnBlockPtr b) {
    return evalinto(e, out, b, takehandle);
}
int16_t PEvalLongExpString(TVHandle e, unsigned char* out, XRtnBlockPtr b) {
    return evalinto(e, out, b, fredtostring);
}
int16_t PEvalLongExpDouble(TVHandle e, double* out, XRtnBlockPtr b) {
    return evalinto(e, out, b, fredtodouble);
}
int16_t PEvalLongExpLong(TVHandle e, int32_t* out, XRtnBlockPtr b) {
    return evalinto(e, out, b, fredtolong);
}

int16_t PGetGlobalHandle(const unsigned char* name, TVHandle* out) {
    fred v{};
    if (getglobalcell(name, &v)) return 1;
    Handle h{};
    if (fredtonewh(&v, &h) == 0) *out = tvhandle(h);
    disposfred(&v);
    return 0;
}
int16_t PGetGlobalString(const unsigned char* name, unsigned char* out) {
    fred v{};
    // Without such a global the answer is 1 and `out` is left alone.
    if (getglobalcell(name, &v)) return 1;
    fredtostring(&v, out);
    disposfred(&v);
    return 0;
}
// A global's value as a number: 1 when there is no such global, else what `convert` answers.
template <class Out>
int16_t globalnumber(const unsigned char* name, Out* out, int16_t (*convert)(fred*, Out*)) {
    // Unlike `evalinto`, this passes the conversion's own error on, so an external can tell a
    // global that isn't a number from a real 0.
    fred v{};
    if (getglobalcell(name, &v)) return 1;
    const int16_t err = convert(&v, out);
    disposfred(&v);
    return err;
}
int16_t PGetGlobalDouble(const unsigned char* name, double* out) {
    return globalnumber(name, out, fredtodouble);
}
int16_t PGetGlobalLong(const unsigned char* name, int32_t* out) {
    return globalnumber(name, out, fredtolong);
}
int16_t PSetGlobalHandle(const unsigned char* name, TVHandle text) {
    const Handle h = hosthandle(text);
    if (!HandleValid(h)) return kErrNoMemory;
    // The bytes are copied and the external keeps its handle, unlike `PSetReturnValHandle`, which
    // takes the handle over.
    return setglobalbytes(name, HandlePtr(h), int32_t(GetHandleSize(h)));
}
int16_t PSetGlobalString(const unsigned char* name, const unsigned char* text) {
    return setglobalbytes(name, text + 1, text[0]);
}
int16_t PSetGlobalDouble(const unsigned char* name, double value) {
    fred v{};
    if (int16_t err = doubletonewfred(value, &v)) return err;
    return setglobalnumber(name, &v);
}
int16_t PSetGlobalLong(const unsigned char* name, int32_t value) {
    fred v{};
    if (int16_t err = longtonewfred(value, &v)) return err;
    return setglobalnumber(name, &v);
}

TVHandle PGetParamHandle(int16_t index, XRtnBlockPtr b) {
    Handle h{};
    if (fred* cell = argcell(index, b)) {
        fredtonewh(cell, &h);
        return tvhandle(h);
    }
    // An index out of range gives a new empty handle, not nil, which the external has to dispose
    // like any other.
    return tvhandle(NewHandle(0));
}
void PGetParamString(int16_t index, unsigned char* out, XRtnBlockPtr b) {
    out[0] = 0;
    if (fred* cell = argcell(index, b)) fredtostring(cell, out);
}
double PGetParamDouble(int16_t index, XRtnBlockPtr b) {
    double d = 0;
    if (fred* cell = argcell(index, b))
        if (fredtodouble(cell, &d) != 0) d = 0;
    return d;
}
int32_t PGetParamLong(int16_t index, XRtnBlockPtr b) {
    int32_t n = 0;
    if (fred* cell = argcell(index, b))
        if (fredtolong(cell, &n) != 0) n = 0;
    return n;
}
int32_t PGetParamLength(int16_t index, XRtnBlockPtr b) {
    fred* cell = argcell(index, b);
    return cell ? getfredsize(cell) : 0;
}

// Each output pointer may be null and is then skipped. A selector other than -1 and 2 raises the
// alert and writes no output.
void PGetGAddr(int32_t selector, intptr_t* first, intptr_t* second, intptr_t* third, XRtnBlockPtr) {
    if (selector == -1) {
        if (first) *first = 2;
    } else if (selector == 2) {
        fillcarbonprocs();
        // This is the address of the live globals, not a copy, so the external sees later changes
        // and its own writes take effect. The procs table is filled before its address is given
        // out.
        if (first) *first = reinterpret_cast<intptr_t>(&mainglobals);
        if (second) *second = reinterpret_cast<intptr_t>(externalhostown().carbonprocs);
        if (third) *third = 0;
    } else {
        incompatiblealert("XRTN ");
    }
}

template <class F> void put(void (**table)(), int slot, F* f) {
    // The function's type is erased, so the compiler can't check that it suits the slot: the
    // external casts the pointer back to the signature it expects, and a changed parameter list
    // here breaks that call unnoticed.
    table[slot] = reinterpret_cast<void (*)()>(f);
}

// ---- delivery ----

// Fills an event block: no arguments, the shared empty values, the registration's external.
void eventblock(const XRtnRegistration& r, XRtnBlock* b) {
    ExternalHostOwn& own = externalhostown();
    // The empty values are made on first use and then shared by all event blocks. A return value
    // set during an event lands in `nullfred`, which the delivery doesn't read.
    if (!validhandle(own.nullargs)) {
        own.nullargs = NewHandle(0);
        own.nullvars = NewHandle(0);
        newfred(&own.nullfred, kFredOwner, kFredShortText, 0);
        own.nullhier = HierSlot{};
        own.nullhier.level = 7;
    }
    *b = XRtnBlock{};
    b->kind = r.kind;
    b->args = tvhandle(own.nullargs);
    b->vars = tvhandle(own.nullvars);
    b->result = &own.nullfred;
    b->context = &own.nullhier;
    b->code = r.codeimage;
    b->project = r.project;
    b->procs = own.nativeprocs;
}

bool reaches(const XRtnRegistration& r, int32_t code, uint32_t target) {
    // Zero is a wildcard on both sides. An event for target 7 reaches registrations for 7 and for
    // 0, but not those for 5; an event for target 0 reaches every registration of its code.
    return r.code == code && (target == 0 || r.target == 0 || r.target == target);
}

int16_t callback(const XRtnRegistration& r, int32_t code, void* data, XRtnBlock* b) {
    ExternalHostOwn& own = externalhostown();
    eventblock(r, b);
    // The depth must cover the whole callback: `killcode` reads it to decide whether an external
    // may be unloaded at once. `r` is the caller's copy, so changes to the list during the call
    // don't touch it.
    own.externaldepth++;
    const int16_t answer = r.callback(code, data, r.target, r.refcon, b);
    own.externaldepth--;
    return answer;
}

}  // namespace

void forgetwindowevents(uint32_t target) {
    // Matches the target exactly. With 0 it would remove the registrations made for any target,
    // which is why the callers here test for a nonzero target first.
    for (int32_t i = registrations() - 1; i >= 0; i--)
        if (registration(i).target == target) deleteregistration(i);
}

int16_t decodestring(ConstStr255Param key, ConstStr255Param list) {
    const int32_t k = key[0], n = list[0];
    // A key longer than the list can't match.
    if (k > n) return -1;
    int16_t line = 0;
    int32_t at = 1;
    for (;;) {
        // Traced with key "b" and the list "a", return, "b" (n = 3): at 1 the "a" differs, the
        // return at 2 moves `at` to 3 and `line` to 1, then rest is 1, equal to k, and the answer
        // is 1. Lines count from 0.
        const int32_t rest = n - at + 1;
        if (rest < k) return -1;
        // The key must fill the whole line, so it has to be followed by a return or the end of the
        // list. The end is tested first, so the byte after the list is never read.
        if ((rest == k || list[at + k] == 13) && equalchars(key + 1, list + at, k)) return line;
        const uint8_t* cr = static_cast<const uint8_t*>(std::memchr(list + at, 13, size_t(rest)));
        if (!cr) return -1;
        at = int32_t(cr - list) + 1;
        line++;
    }
}

void initxrtns() {
    ExternalHostOwn& own = externalhostown();
    void (**t)() = own.nativeprocs;
    // The window callbacks go in first; a slot also set below would keep the function from below.
    initxrtnwindows(t);
    put(t, xprocSetReturnValString, PSetReturnValString);
    put(t, xprocSetReturnValHandle, PSetReturnValHandle);
    put(t, xprocRegisterEvent, PRegisterEvent);
    put(t, xprocUnRegisterEvent, PUnRegisterEvent);
    put(t, xprocPostXRTNEvent, PPostXRTNEvent);
    put(t, xprocSendMessage, PSendMessage);
    put(t, xprocSendMessageLong, PSendMessageLong);
    put(t, xprocAskTV, PAskTV);
    put(t, xprocAnswerTV, PAnswerTV);
    put(t, xprocGetCurTEHandle, PGetCurTEHandle);
    put(t, xprocTouchCurTEHandle, PTouchCurTEHandle);
    put(t, xprocGetFieldHandle, PGetFieldHandle);
    put(t, xprocGetFieldString, PGetFieldString);
    put(t, xprocSetFieldHandle, PSetFieldHandle);
    put(t, xprocSetFieldString, PSetFieldString);
    put(t, xprocGetFieldHandleLong, PGetFieldHandleLong);
    put(t, xprocGetFieldStringLong, PGetFieldStringLong);
    put(t, xprocSetFieldHandleLong, PSetFieldHandleLong);
    put(t, xprocSetFieldStringLong, PSetFieldStringLong);
    put(t, xprocHasMemory, PHasMemory);
    put(t, xprocFormatString, PFormatString);
    put(t, xprocDecodeString, decodestring);
    put(t, xprocDecodeParam, PDecodeParam);
    put(t, xprocEvalExpHandle, PEvalExpHandle);
    put(t, xprocEvalExpString, PEvalExpString);
    put(t, xprocEvalExpDouble, PEvalExpDouble);
    put(t, xprocEvalExpLong, PEvalExpLong);
    put(t, xprocGetGlobalHandle, PGetGlobalHandle);
    put(t, xprocGetGlobalString, PGetGlobalString);
    put(t, xprocGetGlobalDouble, PGetGlobalDouble);
    put(t, xprocGetGlobalLong, PGetGlobalLong);
    put(t, xprocSetGlobalHandle, PSetGlobalHandle);
    put(t, xprocSetGlobalString, PSetGlobalString);
    put(t, xprocSetGlobalDouble, PSetGlobalDouble);
    put(t, xprocSetGlobalLong, PSetGlobalLong);
    put(t, xprocGetParamHandle, PGetParamHandle);
    put(t, xprocGetParamString, PGetParamString);
    put(t, xprocGetParamDouble, PGetParamDouble);
    put(t, xprocGetParamLong, PGetParamLong);
    put(t, xprocGetParamLength, PGetParamLength);
    put(t, xprocGetRead, PGetRead);
    put(t, xprocPutRead, PPutRead);
    put(t, xprocGetGAddr, PGetGAddr);
    put(t, xprocGetReadLong, PGetReadLong);
    put(t, xprocEvalLongExpHandle, PEvalLongExpHandle);
    put(t, xprocEvalLongExpString, PEvalLongExpString);
    put(t, xprocEvalLongExpDouble, PEvalLongExpDouble);
    put(t, xprocEvalLongExpLong, PEvalLongExpLong);
    if (!validhandle(own.eventlist)) own.eventlist = NewHandle(0);
}

int16_t callxtn(const ExternalEntry* entry, HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                fred* result) {
    if (!entry->code) return 0;
    ExternalHostOwn& own = externalhostown();
    // The table is filled once, at the first native call; a set `xprocHasMemory` slot means it is
    // done.
    if (!own.nativeprocs[xprocHasMemory]) initxrtns();
    Handle args = NewHandle(0);
    int32_t count = 0;
    // Atom 0 is the name and atom 1 the opening parenthesis, so arguments start at atom 2. With
    // "()" the loop doesn't run and the external gets no arguments.
    Atom* a = atom + 2;
    int16_t err = 0;
    if (atom[1].id != atom_leftparn) err = kErrNoOpenParen;
    while (!err && a->id != atom_rightparn) {
        if (count > 0) {
            if (a->id != atom_comma) {
                err = kErrBadParameter;
                break;
            }
            a++;
        }
        // The line or script ended before the closing parenthesis.
        if (a->id == atom_endofline || a->id == atom_endofhand) {
            err = kErrBadParameter;
            break;
        }
        fred cell{};
        int32_t used = 0;
        {
            SavedCall saved;
            err = expression(context, a, text, vars, &used, &cell);
        }
        if (err) {
            disposfred(&cell);
            break;
        }
        // The cell's bytes are copied, and with them its ownership passes to `args`. Only when the
        // append fails is it still to be released here. Cells must therefore bear being moved
        // bytewise.
        if (PtrAndHand(&cell, args, Size(sizeof cell)) != noErr) {
            disposfred(&cell);
            err = kErrNoMemory;
            break;
        }
        // Counted only after the append, so `release` disposes exactly the cells that are in the
        // handle.
        count++;
        a += used;
    }
    auto release = [&] {
        for (int32_t i = 0; i < count; i++) disposfred(reinterpret_cast<fred*>(HandlePtr(args)) + i);
        DisposeHandle(args);
    };
    if (err) {
        release();
        return err;
    }
    // The old result goes only once all arguments have been evaluated; after an argument error it
    // is still as the caller left it.
    disposfred(result);
    newfred(result, kFredOwner, kFredShortText, 0);
    XRtnBlock b{};
    b.kind = entry->kind;
    b.argCount = count;
    b.args = tvhandle(args);
    b.vars = tvhandle(vars);
    b.result = result;
    b.context = context;
    b.code = entry->code;
    b.project = entry->project;
    b.procs = own.nativeprocs;
    own.externaldepth++;
    // Only native externals are entered; any other kind ends with an empty result and no error.
    if (entry->kind == kExternalNative) reinterpret_cast<void (*)(XRtnBlock*)>(entry->entry)(&b);
    own.externaldepth--;
    release();
    // This comes after the depth has gone down, so an outermost call finds 0 and unloads at once,
    // while a nested one still counts as running. The block holds the code and project, so the
    // entry isn't needed any more.
    if (b.flags == xrtnFlagUnload) killcode(&b);
    return 0;
}

int16_t sendxrtnevent(uint32_t target, int32_t code, void* data) {
    ExternalHostOwn& own = externalhostown();
    if (registrations() == 0) return 0;
    const uint32_t delivery = ++own.deliveries;
    int16_t answer = 0;
    for (bool called = true; called;) {
        called = false;
        for (int32_t i = 0; i < registrations(); i++) {
            XRtnRegistration r = registration(i);
            if (r.delivered == delivery || !reaches(r, code, target)) continue;
            // The stamp goes into the list before the call, because afterwards index i may belong
            // to another entry. Without it the new scan would find the same registration again and
            // never end.
            r.delivered = delivery;
            putregistration(i, r);
            XRtnBlock b{};
            // Answers are combined bit by bit, so one nonzero answer is kept: 0, 1 and 0 give 1.
            answer = int16_t(answer | callback(r, code, data, &b));
            if (b.flags == xrtnFlagUnload) killcode(&b);
            called = true;
            break;  // the list may have changed: scan again from the first
        }
    }
    // The window's registrations are dropped only when every callback answered 0; a nonzero answer
    // keeps them.
    if (code == xevGoAway && answer == 0 && target) forgetwindowevents(target);
    return answer;
}

int16_t sendxrtneventoxrtn(uint32_t target, int32_t code, void* data, void* codeimage) {
    for (int32_t i = 0; i < registrations(); i++) {
        const XRtnRegistration r = registration(i);
        // Only the first matching registration of this code image is called, and its answer
        // returned. With no match the answer is 0, the same as a callback's 0.
        if (r.codeimage != codeimage || !reaches(r, code, target)) continue;
        XRtnBlock b{};
        const int16_t answer = callback(r, code, data, &b);
        if (code == xevGoAway && answer == 0 && target) forgetwindowevents(target);
        return answer;
    }
    return 0;
}

void sendxrtnposted() {
    ExternalHostOwn& own = externalhostown();
    // A callback may lead back here while the queue is being sent; the flag makes that inner call
    // return at once.
    if (own.norecursion || own.eventsqued == 0) return;
    own.norecursion = true;
    const int16_t n = own.eventsqued;
    for (int16_t i = 0; i < n; i++) {
        // Copied out before sending, since callbacks may post further events into the same array
        // meanwhile.
        const XRtnPosted e = own.thevents[i];
        sendxrtnevent(e.target, e.code, e.data);
        own.thevents[i].target = kDoneTarget;
    }
    if (own.eventsqued == n) own.eventsqued = 0;
    own.norecursion = false;
}

void killxrtnevents(void* project, void* codeimage) {
    for (int32_t i = registrations() - 1; i >= 0; i--) {
        const XRtnRegistration r = registration(i);
        // Both must match, so the same code image registered under another project keeps its
        // events.
        if (r.codeimage == codeimage && r.project == project) deleteregistration(i);
    }
}

void killcode(XRtnBlock* b) {
    // Registrations go first, so no later event can call into code that is about to be unloaded.
    // They are matched by code image alone, whatever the project.
    for (int32_t i = registrations() - 1; i >= 0; i--)
        if (registration(i).codeimage == b->code) deleteregistration(i);
    ExternalHostOwn& own = externalhostown();
    for (ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next) {
        if (p != b->project) continue;
        const int32_t n =
            HandleIsLive(p->xtable) ? int32_t(GetHandleSize(p->xtable) / Size(sizeof(ExternalEntry))) : 0;
        for (int32_t i = 0; i < n; i++) {
            ExternalEntry e;
            // The entry is copied out before it is deleted from the table, as the removal below
            // still needs it. The count `xcount` goes down along with the table.
            std::memcpy(&e, HandlePtr(p->xtable) + size_t(i) * sizeof e, sizeof e);
            if (e.code != b->code) continue;
            qdelete(p->xtable, i, int16_t(sizeof e));
            p->xcount--;
            // At a depth above 0 some external is still running, perhaps this very one, so its
            // code can't be unloaded under it and is handed to `condemnaway` instead.
            if (own.externaldepth)
                condemnaway(&e);
            else
                unloadexternal(&e);
            // Clearing the code tells the block's holder that it is gone. The loop must end here,
            // because n and i no longer fit the shortened table.
            b->code = nullptr;
            return;
        }
    }
    b->code = nullptr;
}
