// Events to other programs, and the request and reply commands (see sendaeRT.h).
#include "runtime/osservices/sendaeRT.h"

#include "platform/files/Files.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/Processes.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/functions/funtextRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/osservices/osservicesown.h"
#include "runtime/osservices/sys7RT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Plain "send" goes out as class misc, event dosc unless the script names other codes; "request
// ... from program" goes out as misc/eval. kTypeAlias labels the path when a file is sent.
constexpr OSType kClassMisc = FourCC("misc"), kIdEval = FourCC("eval"), kIdDosc = FourCC("dosc"),
                 kTypeAlias = FourCC("alis");
// The keywords the data form of request reads as attributes of the event, not as parameters.
constexpr OSType kAttrTransaction = FourCC("tran"), kAttrReturnID = FourCC("rtid"),
                 kAttrClass = FourCC("evcl"), kAttrID = FourCC("evid"), kAttrAddress = FourCC("addr"),
                 kAttrOptional = FourCC("optk"), kAttrTimeout = FourCC("timo"),
                 kAttrInteract = FourCC("inte"), kAttrSource = FourCC("esrc"), kAttrMissed = FourCC("miss");
// Some of these keywords have no case in attributetext. They are still listed here, so asking for
// one ends as "not found" instead of being looked up among the event's parameters.
constexpr OSType kAttributes[] = {kAttrTransaction, kAttrReturnID, kAttrClass,    kAttrID,     kAttrAddress,
                                  kAttrOptional,    kAttrTimeout,  kAttrInteract, kAttrSource, kAttrMissed};
// Where an event came from (the 'esrc' attribute): this process, or another of this machine.
constexpr int16_t kSourceSameProcess = 2, kSourceLocalProcess = 3;
// The reply modes of send: none, queued (sent like none: the bus has no queue of answers), waited for.
constexpr int16_t kNoReply = 1, kQueueReply = 2, kWaitReply = 3;
// In bytes: the cap on a target's name or URL, on a file's path and on the sender name handed to a
// script.
constexpr size_t kShortTextMax = 255;
constexpr char kEppc[] = "eppc://";

// Inverse of codeof: the most significant byte becomes the first character, so 0x6D697363 gives
// "misc". The result has four characters even when some bytes are zero.
std::string codetext(OSType c) {
    return {char(c >> 24), char(c >> 16), char(c >> 8), char(c)};
}

// The value's text (numbers and booleans under the number format); the cell is released.
int16_t fredtext(fred* value, std::string* out) {
    Handle h = nilhandle;
    const int16_t err = fredtonewh(value, &h);
    // Released before the error is looked at, so a value that will not convert is freed too.
    disposfred(value);
    if (err) return err;
    *out = handletext(h);
    // The text has been copied into *out by now, so the handle can go.
    DisposeHandle(h);
    return 0;
}

// The expression at `atom` as text; *used covers its atoms.
int16_t evaltextat(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                   std::string* out) {
    // When the expression fails its error goes straight back and *out is left as it was. Callers
    // move their atom pointer on by *used only after a 0.
    fred value{};
    if (int16_t err = expression(context, atom, text, vars, used, &value)) return err;
    return fredtext(&value, out);
}

bool ends(const Atom* a) {
    return a->id == atom_endofline;
}

// Empties the result text but keeps its handle; when no valid handle exists there is nothing to
// clear.
void clearresult() {
    if (validhandle(mainglobals.valuecore.resulttext)) SetHandleSize(mainglobals.valuecore.resulttext, 0);
}

// Stores the bytes in "it" by way of a temporary handle. That handle still belongs to this
// function after handtoit and is disposed whether or not the store worked.
int16_t stringtoitvar(const std::string& s, Handle vars) {
    Handle h = nilhandle;
    if (ptrtonewh(s.data(), int32_t(s.size()), &h)) return kErrNoMemory;
    const int16_t err = handtoit(h, vars);
    DisposeHandle(h);
    return err;
}

// The keyword a text names: exactly four characters, the first most significant.
OSType codeof(const std::string& s) {
    // The uint8_t casts matter where char is signed: a MacRoman character above 0x7F would
    // otherwise extend its sign over the higher bytes of the code. The caller guarantees at least
    // four characters.
    return OSType(uint8_t(s[0])) << 24 | OSType(uint8_t(s[1])) << 16 | OSType(uint8_t(s[2])) << 8 |
           uint8_t(s[3]);
}
// Answers false and leaves *key alone when the text is not exactly four bytes long, so a default
// already in *key survives.
bool keywordof(const std::string& s, OSType* key) {
    if (s.size() != 4) return false;
    *key = codeof(s);
    return true;
}

bool startsnocase(const std::string& s, const char* prefix) {
    return s.size() >= std::strlen(prefix) && strncasecmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The characters a URL may hold as they are.
bool urllegal(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

// URL-mode escaping of a text: one with a scheme of its own ("eppc:", "http:") gets every character a
// URL may not hold escaped as "%" and the hex of its UTF-8 bytes; a bare name stays as it is.
std::string urlencodeurlmode(const std::string& roman) {
    size_t colon = 0;
    while (colon < roman.size() && (std::isalnum(uint8_t(roman[colon])) || std::strchr("+-.", roman[colon])))
        colon++;
    if (colon == 0 || colon >= roman.size() || roman[colon] != ':' || !std::isalpha(uint8_t(roman[0])))
        return roman;
    // Converted first, because the escapes stand for UTF-8 bytes: the single MacRoman byte 8E (é)
    // becomes C3 A9 and comes out as "%C3%A9".
    const std::string utf8 = TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                                         reinterpret_cast<const uint8_t*>(roman.data()), roman.size());
    std::string out;
    for (uint8_t c : utf8) {
        if (urllegal(c)) {
            out += char(c);
        } else {
            // Exactly enough for the percent sign, two hex digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The value 0 to 15 of a hex digit in either case, or -1 for any other character, which
// percentdecode uses as its validity test.
int hexdigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes decoded; an escape that is no two hex digits stays as it is.
std::string percentdecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        // Both digits must lie inside the text: in "a%2" the sign is at 1 and 1 + 2 is not below
        // 3, so it is copied as it stands. "%41" gives 4 * 16 + 1 = 65, "A".
        if (s[i] == '%' && i + 2 < s.size() + 0 && hexdigit(s[i + 1]) >= 0 && hexdigit(s[i + 2]) >= 0) {
            out += char(hexdigit(s[i + 1]) * 16 + hexdigit(s[i + 2]));
            // Together with the loop's own step this passes the whole escape, so decoded
            // characters are not decoded again: "%2541" becomes "%41".
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The host and the path of an eppc URL; false when the text is none (no host).
bool spliturl(const std::string& text, std::string* host, std::string* path) {
    if (!startsnocase(text, kEppc)) return false;
    const std::string rest = text.substr(std::strlen(kEppc));
    const size_t slash = rest.find('/');
    // With no slash the position is npos and the authority is the whole rest, leaving the path
    // empty.
    std::string authority = rest.substr(0, slash);
    // The user part goes before the port is looked for, so a colon inside it is not mistaken for
    // the port's. "me:x@box:3031" becomes "box:3031" and then "box".
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (const size_t port = authority.rfind(':'); port != std::string::npos) authority.erase(port);
    if (authority.empty()) return false;
    *host = authority;
    *path = slash == std::string::npos ? "" : rest.substr(slash);
    return true;
}

// Script texts are MacRoman, whereas the program lookup takes UTF-8; toroman is the way back for
// decoded URLs and file paths.
std::string fromroman(const std::string& s) {
    return TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8, reinterpret_cast<const uint8_t*>(s.data()),
                       s.size());
}
std::string toroman(const std::string& s) {
    return TextConvert(kTextEncodingUTF8, kTextEncodingMacRoman, reinterpret_cast<const uint8_t*>(s.data()),
                       s.size());
}

// The timeout for AESend from the runtime's setting: the no-timeout constant and positive values
// pass unchanged, while zero and any other negative value become the default.
int32_t eventtimeout() {
    const int32_t t = mainglobals.appshell.appleEventTimeout;
    return t == kAENoTimeout ? kAENoTimeout : t > 0 ? t : kAEDefaultTimeout;
}

// The wait's idle procedure: the user's cancel ends it.
bool idlewait() {
    return Psys7RTidleproc();
}

// Sends the event to the target and waits for the answer when `reply` is given.
OSErr sendto(const EventTarget& target, const AppleEvent& event, AppleEvent* reply) {
    // Another machine's programs are not on this session bus.
    if (target.busname.empty()) return procNotFound;
    // A null reply means the caller does not want an answer; idlewait lets the user break off the
    // wait.
    return AESend(target.busname.c_str(), &event, reply, eventtimeout(), idlewait);
}

}  // namespace

// Checks form only: the eppc scheme and a host that is not empty once user and port are removed.
// Whether the host exists is not asked.
bool stringIsValidApplicationURL(const std::string& text) {
    std::string host, path;
    return spliturl(text, &host, &path);
}

// True when the URL's host is an IPv4 address of one of this machine's interfaces; *text is then
// replaced by the program's bare name in MacRoman. On false *text is unchanged, which
// resolvetarget relies on when it goes on to test the same text as a remote URL.
bool URLisOnLocalHost(std::string* text) {
    if (text->size() < std::strlen(kEppc) || !startsnocase(*text, kEppc)) return false;
    std::string host, path;
    if (!spliturl(*text, &host, &path)) return false;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool local = false;
    for (ifaddrs* a = list; a && !local; a = a->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        char dotted[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, dotted, sizeof dotted);
        local = strcasecmp(dotted, host.c_str()) == 0;
    }
    freeifaddrs(list);
    if (!local) return false;
    while (!path.empty() && path.back() == '/') path.pop_back();
    // The last path component names the program: "/Apps/Text%20Edit/" loses its trailing slash and
    // yields "Text Edit". Without any slash rfind gives npos, and npos + 1 wraps to 0, so the
    // whole path is taken. Decoding comes before toroman because the escapes hold UTF-8 bytes.
    std::string last = percentdecode(path.substr(path.rfind('/') + 1));
    *text = toroman(last).substr(0, kShortTextMax);
    return true;
}

// Turns what the script wrote into a target in one of two forms: a bus name for a program on this
// machine, or just the URL for one elsewhere. True for a URL says only that it is well formed;
// sendto refuses it later with procNotFound.
bool resolvetarget(const std::string& given, EventTarget* target) {
    std::string text = given;
    if (startsnocase(text, kEppc)) {
        if (startsnocase(text, "eppc:///")) text.erase(0, std::strlen("eppc:///"));
        // A text that already has a percent sign is taken as escaped; escaping is applied only
        // when there is none.
        if (text.find('%') == std::string::npos) text = urlencodeurlmode(text);
    }
    text = text.substr(0, kShortTextMax);
    *target = EventTarget{};
    // On success this call has replaced text by the program's name, so the lookup uses the name
    // and not the URL.
    if (URLisOnLocalHost(&text)) return AEFindProgram(fromroman(text), &target->busname);
    if (stringIsValidApplicationURL(text)) {
        target->url = text;
        return true;
    }
    return AEFindProgram(fromroman(text), &target->busname);
}

// Reports a failed send or a missing event to the script through the result, not as a runtime
// error; callers here then return 0 and the script runs on. Four codes have fixed wordings, the
// others are put as a number into a format text.
void setresult(OSErr code) {
    switch (code) {
    case errAEEventNotHandled:
        setresultitem(kResultEventNotHandled);
        return;
    case errAETimeout:
        setresultitem(kResultEventTimedOut);
        return;
    case noOutstandingHLE:
        setresultitem(kResultNoEvent);
        return;
    case userCanceledErr:
        setresultitem(kResultCancel);
        return;
    default: {
        const StringPtr format = resultstr(kResultSendError);
        // The format is a length-prefixed string: byte 0 is its length and the characters start at
        // byte 1. The copy gives snprintf the zero-terminated form it needs.
        const std::string f(reinterpret_cast<const char*>(format + 1), format[0]);
        char text[300];
        std::snprintf(text, sizeof text, f.c_str(), int16_t(code));
        setresulttext(text);
    }
    }
}

// Spreads an answer over "it" and the result. The direct object goes to "it" when vars is a live
// handle, otherwise to the result. An error number then replaces the result, and an error string
// is appended to it, so the number must be handled before the string: number -1728 with "No such
// item" reads "Got error number -1728 from AppleEvent -> No such item".
void extractdata(const AppleEvent* reply, Handle vars) {
    std::string text;
    if (const AEDesc* d = AEGetParamDesc(&reply->params, keyDirectObject);
        d && AECoerceToText(d, &text) == 0) {
        if (HandleIsLive(vars))
            stringtoitvar(text, vars);
        else
            setresulttext(text);
    }
    std::string number;
    if (const AEDesc* n = AEGetParamDesc(&reply->params, keyErrorNumber);
        n && AECoerceToText(n, &number) == 0) {
        char line[80];
        std::snprintf(line, sizeof line, "Got error number %hd from AppleEvent -> ",
                      int16_t(std::strtol(number.c_str(), nullptr, 10)));
        setresulttext(line);
    }
    std::string s;
    if (const AEDesc* d = AEGetParamDesc(&reply->params, keyErrorString); d && AECoerceToText(d, &s) == 0)
        setresulttext(handletext(mainglobals.valuecore.resulttext) + s);
}

// Parses the rest of a send command, from the atom before the target expression, and sends the
// event. The message was evaluated by the caller; first is its first atom and file says that it
// names a file. Syntax errors are returned as error codes, but an unknown program, a missing file
// or a failed send goes into the result with 0 returned.
int16_t sendae(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
               const std::string& messagetext, const Atom* first, bool file) {
    int16_t err = 0;
    Atom* a = atom + 1;
    int32_t used = 0;
    std::string targettext;
    if ((err = evaltextat(context, a, text, vars, &used, &targettext))) return err;
    a += used;
    int16_t mode = kWaitReply;
    // Takes "without reply" or "queue reply" if it stands at a, moving a past it. It is called
    // both before and after the "with" clause, so the words may stand on either side; if given
    // twice, the later one counts.
    auto replywords = [&] {
        if (a->id == atom_without && a[1].id == atom_reply) {
            mode = kNoReply;
            a += 2;
        } else if (a->id == atom_queue && a[1].id == atom_reply) {
            mode = kQueueReply;
            a += 2;
        }
    };
    replywords();
    OSType eventclass = kClassMisc, eventid = kIdDosc;
    if (a->id == atom_with) {
        std::string codes;
        if ((err = evaltextat(context, a + 1, text, vars, &used, &codes))) return err;
        a += 1 + used;
        // The codes are read as two groups of four: "aevtodoc" sets class aevt and event odoc.
        // Four to seven characters change only the class, and fewer than four leave both defaults.
        if (codes.size() >= 4) eventclass = codeof(codes.substr(0, 4));
        if (codes.size() >= 8) eventid = codeof(codes.substr(4, 4));
        replywords();
    }
    // The whole line is checked before the target is looked up, so a malformed command sends
    // nothing.
    if (!ends(a)) return errorword(kErrExpectedEndOfLine, a, text);
    EventTarget target;
    if (!resolvetarget(targettext, &target)) {
        setresultitem(kResultNoProgram);
        return 0;
    }
    AppleEvent event;
    event.eventclass = eventclass, event.eventid = eventid;
    // An empty message expression sends the event without a direct object, which differs from
    // sending one with empty text.
    if (first->id != atom_empty) {
        if (file) {
            // The file's path, which must name an item that exists, as the one alias of a list.
            Handle h = nilhandle;
            const std::string path = messagetext.substr(0, kShortTextMax);
            if (ptrtonewh(path.data(), int32_t(path.size()), &h)) return kErrNoMemory;
            std::string posix;
            const OSErr pathErr = userfilepath(h, &posix);
            DisposeHandle(h);
            struct stat st {};
            // Existence is tested before anything is sent; a path that converts but names no item
            // is reported as fnfErr.
            if (pathErr || stat(posix.c_str(), &st) != 0) {
                setresult(pathErr ? pathErr : OSErr(fnfErr));
                return 0;
            }
            AEDesc list;
            list.descriptorType = typeAEList;
            // stat needed the UTF-8 path, but the event carries it in MacRoman.
            const std::string roman = toroman(posix);
            AEDesc alias = AETextDesc(reinterpret_cast<const uint8_t*>(roman.data()), roman.size());
            // Only the type label changes: the data stays the path's text.
            alias.descriptorType = kTypeAlias;
            list.items.push_back(std::move(alias));
            AEPutParamDesc(&event.params, keyDirectObject, std::move(list));
        } else {
            AEPutParamDesc(
                &event.params, keyDirectObject,
                AETextDesc(reinterpret_cast<const uint8_t*>(messagetext.data()), messagetext.size()));
        }
    }
    AppleEvent reply;
    // Only the waiting mode passes a reply, so a queued reply is treated like none and its answer
    // does not come back to the script.
    const OSErr sent = sendto(target, event, mode == kWaitReply ? &reply : nullptr);
    if (sent)
        setresult(sent);
    else if (mode == kWaitReply)
        extractdata(&reply, nilhandle);
    return 0;
}

namespace {

// request … from program …: an 'eval' of the first text to the program, its answer into "it".
int16_t requestfromprogram(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    // The request text is evaluated before "from" is looked for, since only the evaluation tells
    // how many atoms it covers.
    Atom* a = atom + 1;
    int32_t used = 0;
    std::string request, targettext;
    if (int16_t err = evaltextat(context, a, text, vars, &used, &request)) return err;
    a += used;
    if (a->id != atom_from) return errorword(kErrExpectedFrom, a, text);
    if (a[1].id != atom_program) return errorword(kErrExpectedProgram, a + 1, text);
    a += 2;
    if (int16_t err = evaltextat(context, a, text, vars, &used, &targettext)) return err;
    a += used;
    EventTarget target;
    // The lookup comes before the end-of-line check: with an unknown program the result says so
    // even if extra words follow, and "it" keeps its old value.
    if (!resolvetarget(targettext, &target)) {
        setresultitem(kResultNoProgram);
        return 0;
    }
    if (!ends(a)) return errorword(kErrExpectedEndOfLine, a, text);
    // Emptied before sending, so a failed send or an answer without a direct object does not leave
    // an older value that looks like the reply.
    if (int16_t err = stringtoitvar("", vars)) return err;
    AppleEvent event, reply;
    event.eventclass = kClassMisc, event.eventid = kIdEval;
    AEPutParamDesc(&event.params, keyDirectObject,
                   AETextDesc(reinterpret_cast<const uint8_t*>(request.data()), request.size()));
    if (const OSErr sent = sendto(target, event, &reply))
        setresult(sent);
    else
        extractdata(&reply, vars);
    return 0;
}

// The text of an attribute of the event being handled; false when it has none.
bool attributetext(const AppleEvent* e, OSType key, std::string* out) {
    switch (key) {
    case kAttrReturnID:
        *out = std::to_string(e->returnid);
        return true;
    case kAttrClass:
        *out = codetext(e->eventclass);
        return true;
    case kAttrID:
        *out = codetext(e->eventid);
        return true;
    case kAttrAddress:
        *out = AEBusName();
        return true;
    case kAttrTransaction:
        *out = "0";
        return true;
    // The sender's process id decides between the two source numbers: 2 when it is this process, 3
    // for any other.
    case kAttrSource:
        *out = std::to_string(e->senderpid == int32_t(getpid()) ? kSourceSameProcess : kSourceLocalProcess);
        return true;
    default:
        return false;
    }
}

}  // namespace

// Without the word "ae" the command asks another program. With it, the command reads the event
// being handled: its class, id or sender, its return id, or a parameter by keyword. The value goes
// to "it".
int16_t comrequest(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    if (atom[1].id != atom_ae) return requestfromprogram(context, atom, text, vars);
    const OsServicesOwn& own = osservicesown();
    // Outside an event handler there is no event to read. The script learns this from the result,
    // and "it" is not changed.
    if (!own.gotit) {
        setresult(noOutstandingHLE);
        return 0;
    }
    const AppleEvent* e = own.gotit;
    Atom* a = atom + 2;
    switch (a->id) {
    case atom_class:
    case atom_id:
    case atom_sender: {
        if (!ends(a + 1)) return errorword(kErrExpectedEndOfLine, a + 1, text);
        const std::string value = a->id == atom_class ? codetext(own.currentclass)
                                  : a->id == atom_id  ? codetext(own.currentid)
                                                      : e->sendername.substr(0, kShortTextMax);
        return stringtoitvar(value, vars);
    }
    case atom_cr:
    case atom_data: {
        // Plain "data" reads the direct object; a "with keyword" or "in keyword" clause replaces
        // this key.
        OSType key = keyDirectObject;
        if (a->id == atom_cr) {
            if (a[1].id != atom_id) return errorword(kErrBadParameter, a + 1, text);
            // The "cr id" form is a shorthand for the return id attribute and goes through the
            // same lookup below.
            key = kAttrReturnID;
            a += 2;
        } else if (a[1].id == atom_with || a[1].id == atom_in) {
            if (a[2].id != atom_keyword) return errorword(kErrExpectedKeyword, a + 2, text);
            int32_t used = 0;
            std::string keytext;
            if (int16_t err = evaltextat(context, a + 3, text, vars, &used, &keytext)) return err;
            if (!keywordof(keytext, &key)) return errorword(kErrKeywordNotFour, a + 3, text);
            a += 3 + used;
        } else {
            a++;
        }
        if (!ends(a)) return errorword(kErrExpectedEndOfLine, a, text);
        std::string value;
        bool found = false;
        // Attribute keywords win over parameters: a sender's own parameter under "evcl", for
        // instance, cannot be read this way, because the event's class is answered instead.
        if (std::find(std::begin(kAttributes), std::end(kAttributes), key) != std::end(kAttributes)) {
            found = attributetext(e, key, &value);
        } else if (const AEDesc* d = AEGetParamDesc(&e->params, key)) {
            found = AECoerceToText(d, &value) == 0;
        }
        if (!found) {
            // Anything a failed conversion may have written is dropped, so "it" becomes empty and
            // only the result says that nothing was found.
            value.clear();
            setresultitem(kResultNotFound);
        }
        return stringtoitvar(value, vars);
    }
    default:
        return errorword(kErrBadParameter, a, text);
    }
}

// Adds one text to the reply of the event being handled, under the direct object, the error string
// or a keyword of the script's choice. It sends nothing itself, so a handler can reply several
// times under different keywords.
int16_t comreply(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    OsServicesOwn& own = osservicesown();
    if (!own.gotit) {
        setresult(noOutstandingHLE);
        return 0;
    }
    clearresult();
    Atom* a = atom + 1;
    OSType key = keyDirectObject;
    if (a->id == atom_error) {
        // This is only the default for "reply error": a following "with keyword" clause overwrites
        // it.
        key = keyErrorString;
        a++;
    }
    int32_t used = 0;
    std::string value;
    if (int16_t err = evaltextat(context, a, text, vars, &used, &value)) return err;
    a += used;
    if (a->id == atom_with && a[1].id == atom_keyword) {
        std::string keytext;
        if (int16_t err = evaltextat(context, a + 2, text, vars, &used, &keytext)) return err;
        if (!keywordof(keytext, &key)) return errorword(kErrKeywordNotFour, a + 2, text);
        a += 2 + used;
    }
    if (!ends(a)) return errorword(kErrExpectedEndOfLine, a, text);
    // With no reply event to fill, the text is dropped without an error. The line has still been
    // evaluated and checked in full by then.
    if (own.sendit)
        AEPutParamDesc(&own.sendit->params, key,
                       AETextDesc(reinterpret_cast<const uint8_t*>(value.data()), value.size()));
    return 0;
}
