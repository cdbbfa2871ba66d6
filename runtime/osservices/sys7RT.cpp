// The Apple event handler, the "appleEvent" message and the appleEvent command (see sys7RT.h).
#include "runtime/osservices/sys7RT.h"

#include "platform/toolbox/Feedback.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/Processes.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/commands/comRT.h"
#include "runtime/commands/printRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/filetypesRT.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/functions/funRT.h"
#include "runtime/osservices/sendaeRT.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/osservices/osservicesown.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/seams/PrintSeam.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr OSType kClassAevt = FourCC("aevt"), kClassMisc = FourCC("misc"), kClassSyso = FourCC("syso"),
                 kClassAscr = FourCC("ascr"), kClassAnsr = FourCC("ANSR"), kClassTsvc = FourCC("tsvc");
constexpr OSType kIdQuit = FourCC("quit"), kIdDosc = FourCC("dosc"), kIdEval = FourCC("eval"),
                 kIdExec = FourCC("exec"), kIdGdte = FourCC("gdte"), kIdGdut = FourCC("gdut"),
                 kIdUnim = FourCC("unim"), kIdOapp = FourCC("oapp"), kIdOdoc = FourCC("odoc"),
                 kIdPdoc = FourCC("pdoc"), kIdClos = FourCC("clos"), kIdRapp = FourCC("rapp"),
                 kIdActv = FourCC("actv"), kIdPsbr = FourCC("psbr"), kIdMari = FourCC("MARI");
constexpr AEKeyword kParamSearchText = FourCC("stxt"), kParamSubroutineName = FourCC("snam");
constexpr size_t kShortTextMax = 255;
// The memory a print of documents needs free before it starts.
constexpr int64_t kPrintMemory = 500000;
// The highest error number that has its own text in the error table's list.
constexpr int16_t kLastErrorText = 273;

// Clears the event being handled on every way out of the handler. An event handled during a wait
// inside the handling of another (a task that calls back, a send waiting for its answer) gives the
// outer one back when it is done: the outer handling goes on writing its own reply, which is still
// there, and never the inner one's, which is gone.
struct Handling {
    const AppleEvent* outergotit;
    AppleEvent* outersendit;
    uint32_t outerclass, outerid;
    Handling(const AppleEvent* event, AppleEvent* reply) {
        OsServicesOwn& own = osservicesown();
        outergotit = own.gotit, outersendit = own.sendit;
        outerclass = own.currentclass, outerid = own.currentid;
        own.gotit = event, own.sendit = reply;
        own.currentclass = event->eventclass, own.currentid = event->eventid;
    }
    ~Handling() {
        OsServicesOwn& own = osservicesown();
        own.gotit = outergotit;
        if (!outergotit) return;
        own.sendit = outersendit;
        own.currentclass = outerclass, own.currentid = outerid;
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

// Whether the event's direct object is a text the system encoding has no form for, which comes as
// its UTF-8 bytes: the reply's texts then go back as UTF-8 too, so that what came in goes out whole.
bool directisutf8() {
    const AppleEvent* e = osservicesown().gotit;
    const AEDesc* d = e ? AEGetParamDesc(&e->params, keyDirectObject) : nullptr;
    return d && d->descriptorType == typeUTF8Text;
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
    AppleEvent* r = osservicesown().sendit;
    if (!r) return;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(s.data());
    AEPutParamDesc(&r->params, key,
                   directisutf8() ? AEUTF8Desc(bytes, s.size()) : AETextDesc(bytes, s.size()));
}

// An evaluated value as the reply's direct object, when the sender wants a reply: 0 or the
// conversion's error.
int16_t replyvalue(fred* cell) {
    if (!osservicesown().sendit) return 0;
    Handle value = nilhandle;
    if (int16_t err = fredtonewh(cell, &value)) return err;
    replytext(keyDirectObject,
              std::string(reinterpret_cast<const char*>(HandlePtr(value)), size_t(GetHandleSize(value))));
    DisposeHandle(value);
    return 0;
}

// 'dosc': each line of the text is sent to the current card as a message, with the global variables
// as its variables, until one answers an error. A line ends at a return, a line feed or the two
// together, as other programs write them.
int16_t doscript() {
    std::string text;
    if (!directtext(&text)) return 0;
    text += '\r';
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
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
// the reply. A text of no atoms leaves the cell as it was made, empty, and the reply is an empty text.
int16_t evaluate() {
    std::string text;
    if (!directtext(&text)) return 0;
    backquotes(&text);
    Handle h = nilhandle;
    if (newtexthandle(text, &h)) return kErrNoMemory;
    fred cell{};
    int16_t err = stringtonewfred(reinterpret_cast<const uint8_t*>(""), &cell);
    if (!err) err = evalsendlong(h, &cell);
    DisposeHandle(h);
    if (!err) err = replyvalue(&cell);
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
    // The native externals hear of the quit first; one that answers keeps the program running.
    WindRecord top{};
    if (windat(int16_t(mainglobals.appshell.windcount - 1), &top)) mainglobals.appshell.currwind = top;
    const auto& t = mainglobals.appshell.theevent;
    EventRecord e{uint16_t(t.what), uint32_t(t.message), t.when, t.where, uint16_t(t.modifiers)};
    if (externalsseam().sendxrtnevent(0, kXQuitting, &e) != 0) return 0;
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
    // An error posted in a script names where it happened: its line and the object whose script it is.
    const Handle object = mainglobals.interpreter.errorobject;
    if (mainglobals.interpreter.erroroffset >= 0 && validhandle(object)) {
        const std::string owner(reinterpret_cast<const char*>(HandlePtr(object)),
                                size_t(GetHandleSize(object)));
        text += "\rline " + std::to_string(errorline()) + " in script of " + owner;
    }
    replytext(keyErrorString, text);
}

// Sends a message to the current card whose values are variables of a table of its own, made from
// texts that never become script text: "NAME v1, v2, ..." with each variable holding its text.
int16_t sendwithvalues(const std::string& name, const std::vector<std::string>& vars,
                       const std::vector<std::string>& values, int16_t kind) {
    if (mainglobals.interpreter.lockmessages) return 0;
    std::string message = name;
    Handle table = newvartable(int32_t(vars.size()));
    if (!HandleIsLive(table)) return kErrNoMemory;
    int16_t err = 0;
    for (size_t i = 0; i < vars.size() && !err; i++) {
        message += (i == 0 ? " " : ", ") + vars[i];
        Str255 varname;
        varname[0] = uint8_t(vars[i].size());
        std::memcpy(varname + 1, vars[i].data(), vars[i].size());
        VarRecord rec{};
        Handle value = nilhandle;
        err = lowcreate(varname, &rec, 0);
        if (!err) err = newtexthandle(values[i], &value);
        if (!err) err = handtofred(value, handfred(rec.cell));
        if (HandleIsLive(value)) DisposeHandle(value);
        if (!err) {
            err = addvars(table, &rec);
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
        err = xcomsendlong(text, table, kind);
        if (busy > 0) busy--;
        DisposeHandle(text);
    }
    dumpvars(table);
    return err;
}

// Sends "appleEvent" with the class, id and sender to the current card. The three are the message's
// values (its own variables), never script text, so that what a sender names cannot change what runs.
int16_t sendappleevent(const AppleEvent* e) {
    return sendwithvalues("appleEvent", {"aevalue1", "aevalue2", "aevalue3"},
                          {codetext(e->eventclass), codetext(e->eventid), e->sendername.substr(0, 255)},
                          kLevelSend);
}

constexpr DescType kTypeAppURL = FourCC("aprl"), kTypeProcess = FourCC("psn "), kTypeAlias = FourCC("alis");
constexpr size_t kTargetTextMax = 255;

// The items of a direct object: a list's, or the one descriptor.
std::vector<const AEDesc*> itemsof(const AEDesc* d) {
    std::vector<const AEDesc*> items;
    if (d->descriptorType == typeAEList)
        for (const AEDesc& item : d->items) items.push_back(&item);
    else
        items.push_back(d);
    return items;
}

// The path an item holds: a file item's bytes (the aliases the send command makes hold the path), a
// text's text; empty when it holds none.
std::string itempath(const AEDesc* item) {
    if (item->descriptorType == kTypeAlias) return std::string(item->data.begin(), item->data.end());
    std::string path;
    if (item->descriptorType == typeAEList || item->descriptorType == typeAERecord ||
        AECoerceToText(item, &path) != 0)
        return std::string();
    return path;
}

// The documents of the event's direct object: a list of paths (or one path), each opened as a
// project; items without a text are skipped. The last open's answer; with no window open afterwards
// the start-up error ends the program.
int16_t opendocs() {
    const AppleEvent* e = osservicesown().gotit;
    const AEDesc* d = e ? AEGetParamDesc(&e->params, keyDirectObject) : nullptr;
    if (!d) return errAEDescNotFound;
    int16_t err = 0;
    for (const AEDesc* item : itemsof(d)) {
        std::string path;
        if (item->descriptorType == typeAEList || item->descriptorType == typeAERecord ||
            AECoerceToText(item, &path) != 0 || path.empty())
            continue;
        const std::string posix = TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                                              reinterpret_cast<const uint8_t*>(path.data()), path.size());
        err = openpath(posix.c_str(), 0);
    }
    if (mainglobals.appshell.windcount == 0) startuperror(err > 0 ? err : kErrNoSuchPath);
    return err;
}

// 'aevt'/'odoc': the documents opened; a 'stxt' text (a desktop search's words) then goes to the
// current card as the value of "spotlightRequest", never as script text.
int16_t aevtodoc() {
    if (IsFrontProcess()) mainglobals.appshell.inbackground = 0;
    const int16_t err = opendocs();
    if (err > 0) {
        doerror(err);
        return err;
    }
    if (err) return 0;
    const AEDesc* stxt = AEGetParamDesc(&osservicesown().gotit->params, kParamSearchText);
    std::string text;
    if (stxt && stxt->descriptorType == typeChar && AECoerceToText(stxt, &text) == 0)
        return sendwithvalues("spotlightRequest", {"aevalue1"}, {text}, kLevelSend);
    return 0;
}

// 'aevt'/'pdoc': the current card printed. With no window open the documents are opened first, each
// printed in turn and closed (the last close ends the program).
int16_t aevtpdoc() {
    if (IsFrontProcess()) mainglobals.appshell.inbackground = 0;
    const bool opened = mainglobals.appshell.windcount == 0;
    if (opened) {
        const int16_t err = opendocs();
        if (err) return err > 0 ? err : 0;
    }
    if (nomemoryfor(kPrintMemory)) return kErrNoMemory;
    auto print = [] {
        PrintRequest request;
        return printseam().printjob(&request);
    };
    int16_t err = print();
    while (opened && !err && mainglobals.appshell.windcount > 0) {
        err = closewindow();
        if (err || mainglobals.appshell.windcount == 0) break;
        hiliteall();
        err = print();
    }
    return err == kErrMovedElsewhere ? 0 : err;
}

// 'aevt'/'rapp', and the first half of 'actv': this program to the front (all its windows with
// singleWindowLayer or dontHidePalettes).
void reopen() {
    mainglobals.appshell.inbackground = IsFrontProcess() ? 0 : 1;
    ProcessSerialNumber self{};
    GetCurrentProcess(&self);
    SetFrontProcess(&self);
    if (mainglobals.appshell.singleWindowLayer || mainglobals.appshell.dontHidePalettes)
        BringAllWindowsToFront();
}

// 'aevt'/'clos': the current window closes; the top one is current afterwards.
int16_t aevtclos() {
    const int16_t err = closewindow();
    if (!err && mainglobals.appshell.windcount > 0) hiliteall();
    return err == kErrMovedElsewhere ? 0 : err;
}

// 'ascr'/'psbr': a handler called by name with the direct object's items. "docommand" sends them as
// one message joined by blanks; any other name is called as a function, "name(a, b)", whose value is
// the reply.
int16_t callbyname() {
    const AppleEvent* e = osservicesown().gotit;
    const AEDesc* snam = AEGetParamDesc(&e->params, kParamSubroutineName);
    std::string name;
    if (!snam || AECoerceToText(snam, &name) != 0) return 0;
    name = name.substr(0, kShortTextMax);
    const bool command = strcasecmp(name.c_str(), "docommand") == 0;
    std::string call = command ? "" : name + "(";
    const char* joiner = command ? " " : ", ";
    const AEDesc* list = AEGetParamDesc(&e->params, keyDirectObject);
    if (!list || list->descriptorType != typeAEList) return 0;
    bool first = true, lastok = false;
    for (const AEDesc& item : list->items) {
        std::string t;
        lastok = item.descriptorType != typeAEList && item.descriptorType != typeAERecord &&
                 AECoerceToText(&item, &t) == 0;
        if (!lastok) continue;
        std::string piece = (first ? "" : joiner) + t.substr(0, kShortTextMax);
        call += piece.substr(0, kShortTextMax - std::min(call.size(), kShortTextMax));
        first = false;
    }
    if (!lastok) return 0;
    if (!command) call = (call + ")").substr(0, kShortTextMax);
    for (char& c : call)
        if (c == '`') c = '"';
    Handle h = nilhandle;
    if (newtexthandle(call, &h)) return kErrNoMemory;
    int16_t err = 0;
    if (command) {
        Handle vars = newvartable(0);
        err = HandleIsLive(vars) ? xcomsendlong(h, vars, kLevelDo) : int16_t(kErrNoMemory);
        if (HandleIsLive(vars)) dumpvars(vars);
    } else {
        fred cell{};
        err = evalsendlong(h, &cell);
        if (!err) err = replyvalue(&cell);
        disposfred(&cell);
    }
    DisposeHandle(h);
    return err;
}

// 'ANSR'/'MARI': the text's first line names a message, sent with the rest as the value of "it"
// ("NAME it"); a text without a return is all name, "it" empty.
int16_t messagewithit() {
    std::string text;
    if (!directtext(&text)) return 0;
    const size_t cr = text.find('\r');
    const std::string name = text.substr(0, cr);
    const std::string rest = cr == std::string::npos ? "" : text.substr(cr + 1);
    if (name.size() + 3 > kShortTextMax) return kErrDoLineTooLong;
    return sendwithvalues(name, {"it"}, {rest}, kLevelDo);
}

}  // namespace

int16_t inithandlers() {
    const OSErr err = AEBusOpen(Psys7RTwildwild);
    SetHighLevelEventDescriptor(AEBusDescriptor());
    return err;
}

bool Psys7RTidleproc() {
    if (mainglobals.hooks.value.abort(0) != kErrAborted) return false;
    FlushEvents(uint16_t(1u << keyDown | 1u << keyUp | 1u << autoKey));
    return true;
}

bool Psys7RTeventproc(const EventRecord*) {
    return true;
}

int16_t doapplevent(const EventRecord*) {
    AEProcessAppleEvent();
    return 0;
}

OSErr Psys7RTwildwild(const AppleEvent* event, AppleEvent* reply) {
    // Kept for later: the sender waits until it is resumed.
    if (mainglobals.appshell.aedefer) {
        AESuspendTheCurrentEvent(event);
        return errAEEventNotHandled;
    }
    const Handling handling(event, reply);
    // No event is taken while a script compiles. While one runs, a call from the script to this program
    // itself would be let through only for the open, print, close and quit events; the one component
    // here (JavaScript) sends no events, so every event that comes is another program's and is taken.
    if (mainglobals.cocoabridge.osacompiling) return errAECoercionFail;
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
        if (id == kIdOdoc) result = aevtodoc();
        if (id == kIdPdoc) result = aevtpdoc();
        if (id == kIdClos) result = aevtclos();
        if (id == kIdRapp) reopen();
        if (id == kIdOapp && mainglobals.appshell.windcount == 0) {
            while (AEProcessAppleEvent() > 0) {
            }
            if (mainglobals.appshell.windcount == 0) {
                const int16_t err = openfile();
                if (err) startuperror(err);
            }
        }
    } else if (c == kClassMisc || c == kClassSyso) {
        if (c == kClassSyso && id == kIdExec) return kAENotHandled;
        if (id == kIdDosc) result = doscript();
        if (id == kIdEval) result = evaluate();
        if (id == kIdActv) {
            reopen();
            draweditall();
        }
    } else if (c == kClassAscr) {
        if (id == kIdPsbr) result = callbyname();
    } else if (c == kClassAnsr) {
        if (id == kIdMari) result = messagewithit();
    } else {
        return kAENotHandled;
    }
    if (result > 0 && own.sendit) {
        errorreply(result);
        return errAEReplyHasError;
    }
    return 0;
}

OSErr Psys7RTfsspectotext(const AEDesc* desc, DescType type, int32_t, AEDesc* result) {
    if (!desc || !result || type != typeChar || desc->descriptorType != typeAEList || desc->items.empty())
        return 1;
    std::string text;
    for (const AEDesc& item : desc->items) {
        const std::string posix = itempath(&item);
        if (posix.empty() || posix[0] != '/') continue;
        Handle h = nilhandle;
        if (ptrtonewh(posix.data(), int32_t(posix.size()), &h)) return kErrNoMemory;
        posix2hfs(h);
        text.append(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        DisposeHandle(h);
        text += '\r';
    }
    if (text.empty()) return 1;
    text.pop_back();
    *result = AETextDesc(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return 0;
}

OSErr Psys7RTtextotarg(const AEDesc* desc, DescType, int32_t, AEDesc* result) {
    std::string text;
    if (!desc || !result || desc->descriptorType != typeChar || AECoerceToText(desc, &text) != 0)
        return errAECoercionFail;
    text = text.substr(0, kTargetTextMax);
    std::string busname;
    if (stringIsValidApplicationURL(text)) {
        *result = AETextDesc(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        result->descriptorType = kTypeAppURL;
    } else if (!text.empty() && AEFindProgram(text, &busname)) {
        *result = AETextDesc(reinterpret_cast<const uint8_t*>(busname.data()), busname.size());
        result->descriptorType = kTypeProcess;
    } else {
        return errAECoercionFail;
    }
    return 0;
}

OSErr Psys7RTunqfakeoapp(const AppleEvent*, AppleEvent*) {
    return 0;
}

OSErr Psys7RTunqfakeodoc(const AppleEvent* event, AppleEvent*) {
    const AEDesc* d = event ? AEGetParamDesc(&event->params, keyDirectObject) : nullptr;
    if (!d) return 0;
    std::vector<std::string> hfspaths;
    for (const AEDesc* item : itemsof(d)) {
        const std::string posix = itempath(item);
        if (posix.empty()) continue;
        Handle h = nilhandle;
        if (ptrtonewh(posix.data(), int32_t(posix.size()), &h)) return 0;
        posix2hfs(h);
        hfspaths.emplace_back(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        DisposeHandle(h);
    }
    std::vector<std::string>& kept = osservicesown().relaunchdocs;
    for (std::string& m : parsedocs(hfspaths, std::string())) kept.push_back(std::move(m));
    return 0;
}

OSErr Psys7RTunqfakepdoc(const AppleEvent*, AppleEvent*) {
    return 0;
}
