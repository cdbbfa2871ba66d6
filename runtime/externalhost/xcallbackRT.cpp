// The callback routine of classic externals: the request written into the block is answered, with the
// whole call state saved around every request that may run scripts; the handshake's procedure table;
// and the handle calls the player exports to its externals.
#include "runtime/externalhost/xcallbackRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/osservices/carbonprocsRT.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/xfieldRT.h"
#include "runtime/externalhost/xresRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/intlRT_search.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The slots of carbonprocs and the runtime's callback-table entries they take, as ranges.
struct ProcRange {
    int16_t slot, last, entry;
};
// Each row maps a run of slots to a run of entries by the same offset: {1, 8, 71} puts entry 71 in
// slot 1 and entry 78 in slot 8. Slots between the rows, such as 9 or 98 to 102, get no entry and
// keep the error routine that fillcarbonprocs puts there first.
constexpr ProcRange kProcRanges[] = {
    {0, 0, 123},     {1, 8, 71},      {10, 52, 80},    {53, 97, 124},   {103, 137, 174}, {139, 152, 209},
    {154, 191, 224}, {192, 193, 263}, {195, 209, 277}, {210, 211, 353}, {212, 220, 338}, {221, 221, 349},
    {222, 223, 347}, {225, 227, 350}, {228, 259, 395}, {263, 264, 430}, {265, 274, 441}, {275, 275, 453},
    {276, 276, 455}, {277, 281, 457}, {282, 283, 470}, {284, 291, 479}, {292, 306, 496},
};

// The block of the classic call now running. A nested call reuses the same storage, so answers are
// written through this after a SavedCall scope has closed, not inside it.
XCmdBlock& block() {
    return externalhostown().call.xcmd;
}

// The argument taken as an address. Most requests pass a Pascal string, with its length in byte 0;
// a few pass a C string, and dispatch knows which.
const uint8_t* arg(int i) {
    return reinterpret_cast<const uint8_t*>(block().inArgs[i]);
}
uint8_t* argbuffer(int i) {
    return reinterpret_cast<uint8_t*>(block().inArgs[i]);
}

// A new handle of the bytes and a NUL; nil when it cannot be made.
Handle nulhandle(const void* bytes, Size length) {
    // The handle ends up length + 1 bytes long. When the NUL can't be added the half-made handle
    // is disposed, so the caller has nothing to clean up on nil.
    Handle h{};
    if (PtrToHand(bytes, &h, length) != noErr) return nilhandle;
    if (nullterminate(h) != noErr) {
        DisposeHandle(h);
        return nilhandle;
    }
    return h;
}

// Writes a Pascal string, cutting the text at 255 characters because the length has one byte. The
// external's buffer must have room for the length byte and the text, up to 256 bytes.
void putpstring(uint8_t* buffer, const void* bytes, size_t length) {
    if (length > 255) length = 255;
    buffer[0] = uint8_t(length);
    std::memcpy(buffer + 1, bytes, length);
}
void putpstring(uint8_t* buffer, const char* text) {
    putpstring(buffer, text, std::strlen(text));
}

// A copy of a handle's text without one trailing NUL; nil when it cannot be made.
Handle textcopy(Handle h) {
    if (!validhandle(h)) return nilhandle;
    // HandToHand replaces the handle in the variable with the new one, so the external's own
    // handle keeps its NUL and its bytes.
    Handle copy = h;
    if (HandToHand(&copy) != noErr) return nilhandle;
    stripnullterminator(copy);
    return copy;
}

// Evaluates the text in the calling handler's context; the request's answer in outArgs 0.
void evaluate(Handle expressiontext) {
    // Also the way a failed copy in nulhandle or textcopy is reported, as those return nil.
    if (!validhandle(expressiontext)) {
        block().result = xresFail;
        block().outArgs[0] = 0;
        return;
    }
    XCallState& call = externalhostown().call;
    Handle atoms{};
    int16_t err = 0;
    fred value{};
    Handle answer{};
    {
        // The expression may call functions that run other externals, and xlookup clears the block
        // for each. The scope ends before the answer is stored so that it lands in the caller's
        // restored block.
        SavedCall saved;
        HierSlot* context = call.xcmdhier;
        Handle vars = call.xcmdvars;
        err = tokenize(expressiontext, &atoms);
        if (!err) {
            const int16_t bare = mainglobals.interpreter.barewords;
            int32_t count = 0;
            err = expression(context, reinterpret_cast<Atom*>(HandlePtr(atoms)), HandlePtr(expressiontext),
                             vars, &count, &value);
            // An evaluation that returned 0 but changed barewords is still refused, as
            // kErrBadParameter.
            if (!err && mainglobals.interpreter.barewords != bare) err = kErrBadParameter;
            if (!err) err = fredtonewcstrh(&value, &answer);
        }
        // Run on the failing ways too; value starts out empty, so there is something valid to
        // dispose even when tokenize failed.
        disposfred(&value);
        if (validhandle(atoms)) DisposeHandle(atoms);
    }
    DisposeHandle(expressiontext);
    if (err) {
        block().result = xresFail;
        block().outArgs[0] = 0;
    } else {
        block().outArgs[0] = intptr_t(tvhandle(answer));
    }
}

// Offers the text to the externals and then the built-in commands, as a message to the program.
void sendtoprogram(Handle message) {
    if (!validhandle(message)) {
        block().result = xresFail;
        return;
    }
    XCallState& call = externalhostown().call;
    Handle atoms{};
    int16_t r = 0;
    {
        SavedCall saved;
        HierSlot* context = call.xcmdhier;
        Handle vars = call.xcmdvars;
        r = tokenize(message, &atoms);
        if (!r) {
            Atom* first = reinterpret_cast<Atom*>(HandlePtr(atoms));
            int16_t handled = 0;
            r = xlookup(context, first, HandlePtr(message), vars, &handled, nullptr);
            // The built-ins are asked only when the lookup left handled at 0. An external that the
            // user refused sets it to 1 with an error, so its name can't reach a built-in command.
            if (!handled)
                r = mainglobals.hooks.interp.syscom(context, reinterpret_cast<Atom*>(HandlePtr(atoms)),
                                                    HandlePtr(message), vars);
        }
        if (validhandle(atoms)) DisposeHandle(atoms);
    }
    DisposeHandle(message);
    // kErrNotHandled is no failure here: an external that ran and set passFlag ends this way, and
    // the request still counts as done.
    if (r != 0 && r != kErrNotHandled) block().result = xresFail;
}

// Sends the message to the scripts with the calling handler's variables. It takes over the handle,
// and a message that no handler took leaves the request successful.
void sendcardmessage(Handle message) {
    if (!validhandle(message)) {
        block().result = xresFail;
        return;
    }
    int16_t r;
    {
        SavedCall saved;
        r = xcomsendlong(message, externalhostown().call.xcmdvars, kLevelExternal);
    }
    DisposeHandle(message);
    if (r != 0 && r != kErrNotHandled) block().result = xresFail;
}

// Looks in the globals only, not in the calling handler's variables. An unknown name gives a
// handle with just the NUL, so the external gets an empty text rather than 0.
void getglobal(ConstStr255Param name) {
    Handle h = NewHandle(0);
    VarRecord rec{};
    if (findnamedvar(name, mainglobals.valuecore.globalvars, &rec) && validhandle(rec.cell)) {
        // The value is turned into text in a cell of its own, so the global keeps the form it had.
        fred text{};
        newfred(&text, kFredOwner, kFredShortText, 0);
        fredtofred(handfred(rec.cell), &text);
        fredandhand(&text, h);
        disposfred(&text);
    }
    nullterminate(h);
    block().outArgs[0] = intptr_t(tvhandle(h));
}

// The global set to the text before the handle's first NUL, made when there is none: 0 or 1.
int16_t setglob(ConstStr255Param name, Handle text) {
    if (!HandleValid(text)) return int16_t(xresFail);
    Handle value{};
    // The copy stops at the first NUL, so "ab", a NUL and "cd" store "ab". The external's handle
    // is left as it was and stays the external's.
    makezerohand(text, &value);
    return storeglobal(name, value) ? int16_t(xresFail) : int16_t(0);
}

}  // namespace

// Sets a global, making it when it doesn't exist. The caller gives up the value handle: it passes
// into the variable's cell, or is disposed when the global is read-only or the cell can't be made.
int16_t storeglobal(ConstStr255Param name, Handle value) {
    VarRecord rec{};
    if (findnamedvar(name, mainglobals.valuecore.globalvars, &rec)) {
        if (rec.readonly) {
            DisposeHandle(value);
            return kErrReadOnly;
        }
        // An existing global keeps its cell and gets a new content, so its record in the table
        // needs no change.
        givehandtofred(value, handfred(rec.cell));
        return 0;
    }
    if (const int16_t err = lowcreate(name, &rec, 0)) {
        DisposeHandle(value);
        return err;
    }
    givehandtofred(value, handfred(rec.cell));
    // The flag and the value are set before addvars so that the record entered in the table
    // already carries both.
    rec.flag = kVarFlagGlobal;
    // The table is made on first use, when no global has been stored yet.
    if (!validhandle(mainglobals.valuecore.globalvars)) mainglobals.valuecore.globalvars = newvartable(0);
    return addvars(mainglobals.valuecore.globalvars, &rec);
}

namespace {

// Request 9: the text as an unsigned 32-bit number, 13 when it is none.
void stringtounsigned(ConstStr255Param s) {
    // An empty text counts as 0 and not as an error.
    if (s[0] == 0) {
        block().outArgs[0] = 0;
        return;
    }
    if (!stringisnumber(s)) {
        block().result = kErrNotInteger;
        return;
    }
    uint64_t value = 0;
    // Checks again digit by digit, since a text that passes as a number may hold a sign or a
    // point, and both are refused here. Spaces are skipped.
    for (int i = 1; i <= s[0]; i++) {
        const uint8_t c = s[i];
        if (c == ' ') continue;
        if (c == '-' || c < '0' || c > '9') {
            block().result = kErrNotInteger;
            return;
        }
        value = value * 10 + (c & 0x0F);
        // Tested after each digit, so value never exceeds 32 bits before the next multiplication
        // and the 64-bit sum can't overflow. 4294967295 passes and 4294967296 is refused.
        if (value > 0xFFFFFFFFull) {
            block().result = kErrNotInteger;
            return;
        }
    }
    block().outArgs[0] = intptr_t(uint32_t(value));
}

void handshake() {
    XCmdBlock& b = block();
    ExternalHostOwn& own = externalhostown();
    switch (b.inArgs[0]) {
    case xhandshakeQuery:
        b.outArgs[0] = xhandshakeVersion;
        break;
    case xhandshakeTables:
        // The tables are filled on demand, so this has to come before their addresses are given
        // out.
        fillcarbonprocs();
        b.outArgs[0] = reinterpret_cast<intptr_t>(&mainglobals);
        // xlookup sets the entry point to PxcmdRTcallback for the externals it runs, so those get
        // the working table. Another entry point gets the table whose slots all answer an error.
        b.outArgs[1] = b.entryPoint == PxcmdRTcallback ? reinterpret_cast<intptr_t>(own.carbonprocs)
                                                       : reinterpret_cast<intptr_t>(own.cfmprocs);
        b.outArgs[2] = 0;
        b.outArgs[3] = 0;
        break;
    default:
        forcetrace();
        break;
    }
}

// The result is already xresSucc on entry, so a case writes it only to report something else.
// Nested calls restore the block before returning, so b still holds this request afterwards.
void dispatch(XCmdBlock& b) {
    char digits[32];
    switch (b.request) {
    case xreqSendCardMessage:
        sendcardmessage(nulhandle(arg(0) + 1, arg(0)[0]));
        break;
    case xreqEvalExpr:
        evaluate(nulhandle(arg(0) + 1, arg(0)[0]));
        break;
    case xreqStringLength:
        b.outArgs[0] = intptr_t(std::strlen(reinterpret_cast<const char*>(arg(0))));
        break;
    // Argument 0 is the Pascal string sought and argument 1 the C string searched. stringoff
    // counts from 1, so a match at position 3 answers text + 2; no match answers 0.
    case xreqStringMatch: {
        const uint8_t* text = arg(1);
        const int32_t length = int32_t(std::strlen(reinterpret_cast<const char*>(text)));
        const int32_t at = stringoff(text, length, arg(0) + 1, arg(0)[0]);
        b.outArgs[0] = at > 0 ? reinterpret_cast<intptr_t>(text + at - 1) : 0;
        break;
    }
    case xreqSendHCMessage:
        sendtoprogram(nulhandle(arg(0) + 1, arg(0)[0]));
        break;
    case xreqZeroBytes:
        if (b.inArgs[1] > 0) std::memset(argbuffer(0), 0, size_t(b.inArgs[1]));
        break;
    case xreqPasToZero:
        b.outArgs[0] = intptr_t(tvhandle(nulhandle(arg(0) + 1, arg(0)[0])));
        break;
    case xreqZeroToPas:
        putpstring(argbuffer(1), reinterpret_cast<const char*>(arg(0)));
        break;
    case xreqStrToLong:
        stringtounsigned(arg(0));
        break;
    case xreqStrToNum: {
        int32_t n = 0;
        b.outArgs[0] = 0;
        if (stringtolong(arg(0), &n) != 0)
            b.result = xresFail;
        else
            b.outArgs[0] = n;
        break;
    }
    // True is -1 and false 0, the same pair that the string comparison answers.
    case xreqStrToBool: {
        int16_t flag = 0;
        if (stringtobool(arg(0), &flag) != 0)
            b.result = xresFail;
        else
            b.outArgs[0] = flag ? -1 : 0;
        break;
    }
    case xreqStrToExt:
    case xreqExtToStr:
        break;
    // The unsigned and signed forms differ for the same 32 bits: those of -1 come out as
    // 4294967295 here and as -1 in xreqNumToStr.
    case xreqLongToStr:
        std::snprintf(digits, sizeof digits, "%u", unsigned(uint32_t(b.inArgs[0])));
        putpstring(argbuffer(1), digits);
        break;
    case xreqNumToStr:
        std::snprintf(digits, sizeof digits, "%ld", long(int32_t(b.inArgs[0])));
        putpstring(argbuffer(1), digits);
        break;
    // Eight digits are always made and the last count of them kept: 0x1234ABCD with a count of 4
    // starts at digits + 4 and gives ABCD. Counts outside 0 to 8 are brought to the nearer end,
    // which keeps the pointer inside the digits.
    case xreqNumToHex: {
        std::snprintf(digits, sizeof digits, "%08lX", static_cast<unsigned long>(uint32_t(b.inArgs[0])));
        int16_t count = int16_t(b.inArgs[1]);
        if (count < 0) count = 0;
        if (count > 8) count = 8;
        putpstring(argbuffer(2), digits + 8 - count, size_t(count));
        break;
    }
    case xreqBoolToStr:
        putpstring(argbuffer(1), int16_t(b.inArgs[0]) ? "true" : "false");
        break;
    case xreqGetGlobal:
        getglobal(arg(0));
        break;
    case xreqSetGlobal:
        b.result = setglob(arg(0), hosthandle(TVHandle(b.inArgs[1])));
        break;
    // The subtraction gives 0, 1 or 2 for name, number or ID, so the three codes have to stay
    // consecutive and in this order; the set requests below rely on the same.
    case xreqGetFieldByName:
    case xreqGetFieldByNum:
    case xreqGetFieldByID:
        getfield(int16_t(b.request - xreqGetFieldByName));
        break;
    case xreqSetFieldByName:
    case xreqSetFieldByNum:
    case xreqSetFieldByID:
        setfield(int16_t(b.request - xreqSetFieldByName));
        break;
    case xreqStringEqual:
        b.outArgs[0] = myequalstring(arg(0), arg(1)) ? -1 : 0;
        break;
    // Copies up to a return, a NUL or 255 characters, whichever comes first, and doesn't include
    // the stopping character. The external's pointer isn't moved; the scan requests do that.
    case xreqReturnToPas: {
        const uint8_t* p = arg(0);
        size_t n = 0;
        while (p[n] != 13 && p[n] != 0 && n < 255) n++;
        putpstring(argbuffer(1), p, n);
        break;
    }
    case xreqScanToReturn:
    // Argument 0 is the address of the external's pointer, which is moved onto the stopping
    // character and not past it. Scanning for a return also stops at the NUL, so a last line
    // without a return doesn't run off the text.
    case xreqScanToZero: {
        const uint8_t** at = reinterpret_cast<const uint8_t**>(b.inArgs[0]);
        const uint8_t* p = *at;
        while (*p != 0 && !(b.request == xreqScanToReturn && *p == 13)) p++;
        *at = p;
        break;
    }
    case xreqReadObject:
        getread();
        break;
    case xreqReleaseObject:
        putread();
        break;
    case xreqHandshake:
        handshake();
        break;
    // The external gets the live array that makeargs filled, with 1 for a parameter passed with @
    // and 0 for a value. dumpargs reads the same array after the call to decide which handles to
    // dispose.
    case xreqByReferenceFlags:
        b.outArgs[0] = reinterpret_cast<intptr_t>(externalhostown().call.varlist);
        break;
    // Kept outside the block. When the external returns, xlookup takes the low 16 bits as the
    // error of the whole command.
    case xreqSetErrorNumber:
        externalhostown().errorcode = int32_t(b.inArgs[0]);
        break;
    // The long forms take a handle instead of a Pascal string and so aren't held to 255
    // characters. The handle is copied because the routine called disposes what it gets.
    case xreqSendCardMessageLong:
        sendcardmessage(textcopy(hosthandle(TVHandle(b.inArgs[0]))));
        break;
    case xreqSendHCMessageLong:
        sendtoprogram(textcopy(hosthandle(TVHandle(b.inArgs[0]))));
        break;
    case xreqEvalExprLong:
        evaluate(textcopy(hosthandle(TVHandle(b.inArgs[0]))));
        break;
    default:
        // The user property requests lie in two separate runs of codes. Whatever is left is
        // offered to resourcerequest, and a code it declines too is answered as not implemented.
        if ((b.request >= xreqDefineUserProp && b.request <= xreqUserPropIndexToName) ||
            (b.request >= xreqDefineUserPropLong && b.request <= xreqUserPropIndexToNameLong))
            userproprequest(b.request);
        else if (!resourcerequest(b.request))
            b.result = xresNotImp;
        break;
    }
}

}  // namespace

// The entry point that xlookup puts in the block. It takes no arguments: the external writes its
// request into the block, calls this, and reads the result and outArgs from the same block.
extern "C" void PxcmdRTcallback() {
    // A request may draw or run scripts that change the port: the external finds its own again.
    GrafPtr saved = 0;
    GetPort(&saved);
    XCmdBlock& b = block();
    // Set before the dispatch so that a failure left by an earlier request isn't read as this
    // one's.
    b.result = xresSucc;
    dispatch(b);
    SetPort(saved);
}

void fillcarbonprocs() {
    ExternalHostOwn& own = externalhostown();
    // The tables are built once, at the first handshake that asks for them, so carbonproctable has
    // to be in place by then.
    if (own.procsfilled) return;
    own.procsfilled = true;
    // A slot that no range covers, and every slot of the table handed to externals of another entry
    // point, answers an error when called: an external never calls through null.
    const auto missing = reinterpret_cast<void (*)()>(&noroutine);
    std::fill(std::begin(own.carbonprocs), std::end(own.carbonprocs), missing);
    std::fill(std::begin(own.cfmprocs), std::end(own.cfmprocs), missing);
    void (*const* table)() = mainglobals.appshell.carbonproctable;
    if (!table) return;
    // An entry that is null in the runtime's table is passed over, which leaves the error routine
    // in that slot.
    for (const ProcRange& r : kProcRanges)
        for (int16_t k = r.slot; k <= r.last; k++)
            if (table[r.entry + (k - r.slot)]) own.carbonprocs[k] = table[r.entry + (k - r.slot)];
}

// ---- the handle calls exported to externals ----

extern "C" {

// A negative size answers 0 without asking the memory manager.
__attribute__((visibility("default"))) TVHandle TVNewHandle(int32_t size) {
    return size < 0 ? 0 : tvhandle(NewHandle(Size(size)));
}
__attribute__((visibility("default"))) void TVDisposeHandle(TVHandle h) {
    if (HandleValid(hosthandle(h))) DisposeHandle(hosthandle(h));
}
// An empty handle and one that isn't valid both answer 0, so the size can't be used to tell them
// apart.
__attribute__((visibility("default"))) int32_t TVGetHandleSize(TVHandle h) {
    return HandleValid(hosthandle(h)) ? int32_t(GetHandleSize(hosthandle(h))) : 0;
}
// A negative size and an invalid handle are reported as memFullErr too. MemError is read straight
// after the resize, before another memory call can replace it.
__attribute__((visibility("default"))) int16_t TVSetHandleSize(TVHandle h, int32_t size) {
    if (size < 0 || !HandleValid(hosthandle(h))) return memFullErr;
    SetHandleSize(hosthandle(h), Size(size));
    return MemError();
}
// The pointer is good until the handle is resized or disposed, as its bytes may move then; an
// external should fetch it again after TVSetHandleSize.
__attribute__((visibility("default"))) uint8_t* TVHandlePtr(TVHandle h) {
    return HandleValid(hosthandle(h)) ? HandlePtr(hosthandle(h)) : nullptr;
}

}  // extern "C"
