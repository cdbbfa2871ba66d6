// The Apple event handler, the "appleEvent" message and the appleEvent command (see sys7RT.h).
#include "runtime/osservices/sys7RT.h"

#include "platform/toolbox/Feedback.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/commands/comRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/osservices/osservicesown.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstring>
#include <string>

namespace {

constexpr OSType kClassAevt = FourCC("aevt"), kClassMisc = FourCC("misc"), kClassSyso = FourCC("syso"),
                 kClassAscr = FourCC("ascr"), kClassAnsr = FourCC("ANSR"), kClassTsvc = FourCC("tsvc");
constexpr OSType kIdQuit = FourCC("quit"), kIdDosc = FourCC("dosc"), kIdEval = FourCC("eval"),
                 kIdExec = FourCC("exec"), kIdGdte = FourCC("gdte"), kIdGdut = FourCC("gdut"),
                 kIdUnim = FourCC("unim");
// The highest error number that has its own text in the error table's list.
constexpr int16_t kLastErrorText = 273;

// Clears the event being handled on every way out of the handler. An event handled during a wait
// inside the handling of another (a task that calls back, a send waiting for its answer) gives the
// outer one back when it is done: the outer handling goes on writing its own reply, which is still
// there, and never the inner one's, which is gone.
struct Handling {
    OsServicesOwn outer;
    Handling(const AppleEvent* event, AppleEvent* reply) : outer(osservicesown()) {
        OsServicesOwn& own = osservicesown();
        own.gotit = event, own.sendit = reply;
        own.currentclass = event->eventclass, own.currentid = event->eventid;
    }
    ~Handling() {
        OsServicesOwn& own = osservicesown();
        if (outer.gotit)
            own = outer;
        else
            own.gotit = nullptr;
    }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;
};

std::string codetext(OSType c) {
    return {char(c >> 24), char(c >> 16), char(c >> 8), char(c)};
}

// The direct object of the event being handled as text; false when it has none (or none as text).
bool directtext(std::string* text) {
    const AppleEvent* e = osservicesown().gotit;
    const AEDesc* d = e ? AEGetParamDesc(&e->params, keyDirectObject) : nullptr;
    return d && AECoerceToText(d, text) == 0;
}

// Class 'misc' texts take backquotes for double quotes, so that a shell can send quoted literals.
void backquotes(std::string* text) {
    if (osservicesown().currentclass != kClassMisc) return;
    for (char& c : *text)
        if (c == '`') c = '"';
}

int16_t newtexthandle(const std::string& s, Handle* out) {
    return ptrtonewh(s.data(), int32_t(s.size()), out);
}

void replytext(AEKeyword key, const std::string& s) {
    if (AppleEvent* r = osservicesown().sendit)
        AEPutParamDesc(&r->params, key, AETextDesc(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
}

// 'dosc': each line of the text is sent to the current card as a message, with the global variables
// as its variables, until one answers an error.
int16_t doscript() {
    std::string text;
    if (!directtext(&text)) return 0;
    text += '\r';
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\r', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() > size_t(kDoLineMax)) return kErrDoLineTooLong;
        backquotes(&line);
        if (mainglobals.interpreter.lockmessages) continue;
        Handle h = nilhandle;
        if (newtexthandle(line, &h)) return kErrNoMemory;
        const int16_t err = xcomsendlong(h, mainglobals.valuecore.globalvars, kLevelSend);
        DisposeHandle(h);
        if (err) return err;
    }
    return 0;
}

// 'eval': the text is evaluated as one expression in the current card's context; its value's text is
// the reply.
int16_t evaluate() {
    std::string text;
    if (!directtext(&text)) return 0;
    backquotes(&text);
    Handle h = nilhandle;
    if (newtexthandle(text, &h)) return kErrNoMemory;
    fred cell{};
    int16_t err = evalsendlong(h, &cell);
    DisposeHandle(h);
    if (!err && osservicesown().sendit) {
        Handle value = nilhandle;
        err = fredtonewh(&cell, &value);
        if (!err) {
            replytext(keyDirectObject, std::string(reinterpret_cast<const char*>(HandlePtr(value)),
                                                   size_t(GetHandleSize(value))));
            DisposeHandle(value);
        }
    }
    disposfred(&cell);
    return err;
}

// 'aevt'/'quit': refused (1, with a beep) while a modal dialog of the runtime is open; otherwise the
// reply goes (the program may end before the handler returns), the windows close as the quit command
// closes them, and the program ends.
int16_t aevtquit() {
    if (mainglobals.recordstore.modaldialog) {
        SysBeep();
        return 1;
    }
    // The sender hears that the quit is under way before the program ends.
    if (const AppleEvent* reply = osservicesown().sendit) AESendReplyNow(reply);
    const int16_t err = quitall();
    return err == kErrMovedElsewhere ? 0 : err;
}

// The error reply of a positive result: its number and text.
void errorreply(int16_t n) {
    AppleEvent* r = osservicesown().sendit;
    if (!r) return;
    std::string text = n <= kLastErrorText ? errormessage(n) : "";
    if (text.empty()) text = "Unknown error #" + std::to_string(n);
    AEPutParamDesc(&r->params, keyErrorNumber, AEShortDesc(n));
    replytext(keyErrorString, text);
}

// Sends "appleEvent" with the class, id and sender to the current card. The three are the message's
// values (its own variables), never script text, so that what a sender names cannot change what runs.
int16_t sendappleevent(const AppleEvent* e) {
    if (mainglobals.interpreter.lockmessages) return 0;
    std::string sender = e->sendername.substr(0, 255);
    const std::string values[3] = {codetext(e->eventclass), codetext(e->eventid), sender};
    std::string message = "appleEvent";
    Handle vars = newvartable(3);
    if (!HandleIsLive(vars)) return kErrNoMemory;
    int16_t err = 0;
    for (int i = 0; i < 3 && !err; i++) {
        const std::string var = "aevalue" + std::to_string(i + 1);
        message += (i == 0 ? " " : ", ") + var;
        Str255 name;
        name[0] = uint8_t(var.size());
        std::memcpy(name + 1, var.data(), var.size());
        VarRecord rec{};
        Handle value = nilhandle;
        err = lowcreate(name, &rec, 0);
        if (!err) err = newtexthandle(values[i], &value);
        if (!err) err = handtofred(value, handfred(rec.cell));
        if (HandleIsLive(value)) DisposeHandle(value);
        if (!err) {
            err = addvars(vars, &rec);
        } else if (HandleIsLive(rec.cell)) {
            killfred(rec.cell);
            killhand(&rec.name);
        }
    }
    Handle text = nilhandle;
    if (!err) err = newtexthandle(message, &text);
    if (!err) {
        int32_t& busy = mainglobals.cocoabridge.bridgebusy;
        busy++;
        err = xcomsendlong(text, vars, kLevelSend);
        if (busy > 0) busy--;
        DisposeHandle(text);
    }
    dumpvars(vars);
    return err;
}

}  // namespace

int16_t inithandlers() {
    const OSErr err = AEBusOpen(Psys7RTwildwild);
    SetHighLevelEventDescriptor(AEBusDescriptor());
    return err;
}

bool Psys7RTidleproc() {
    if (!mainglobals.hooks.value.abort || mainglobals.hooks.value.abort(0) != kErrAborted) return false;
    FlushEvents(uint16_t(1u << keyDown | 1u << keyUp | 1u << autoKey));
    return true;
}

int16_t doapplevent(const EventRecord*) {
    AEProcessAppleEvent();
    return 0;
}

OSErr Psys7RTwildwild(const AppleEvent* event, AppleEvent* reply) {
    const Handling handling(event, reply);
    if (mainglobals.appshell.windcount == 0) {
        const int16_t r = comappleevent(nullptr, nullptr, nullptr, nilhandle);
        return r == kAENotHandled ? errAEEventNotHandled : 0;
    }
    // The terminology events are the system's to answer; 'unim' is answered with nothing.
    if (event->eventclass == kClassAscr && (event->eventid == kIdGdte || event->eventid == kIdGdut))
        return errAEEventNotHandled;
    if (event->eventclass == kClassTsvc && event->eventid == kIdUnim) return 0;
    const int16_t r = sendappleevent(event);
    if (r == kAENotHandled) return errAEEventNotHandled;
    if (r == errAEReplyHasError) return errAEReplyHasError;
    if (r > 0) doerror(r);  // an error of a script's own appleEvent handler
    return 0;
}

int16_t comappleevent(HierSlot*, Atom*, const uint8_t*, Handle) {
    const OsServicesOwn& own = osservicesown();
    // With no event being handled there is nothing to answer.
    if (!own.gotit) return kAENotHandled;
    const uint32_t c = own.currentclass, id = own.currentid;
    int16_t result = 0;
    if (c == kClassAevt) {
        if (id == kIdQuit) result = aevtquit();
    } else if (c == kClassMisc || c == kClassSyso) {
        if (c == kClassSyso && id == kIdExec) return kAENotHandled;
        if (id == kIdDosc) result = doscript();
        if (id == kIdEval) result = evaluate();
    } else if (c != kClassAscr && c != kClassAnsr) {
        return kAENotHandled;
    }
    if (result > 0 && own.sendit) {
        errorreply(result);
        return errAEReplyHasError;
    }
    return 0;
}
