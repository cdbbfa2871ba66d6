// The classic call: a message the scripts declined is looked up among the externals of the current and
// the shared project; a classic external gets its arguments as texts in the parameter block, runs, and
// what it leaves in the block becomes the command's result text or the function's value.
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/externalhost/xcallbackRT.h"
#include "runtime/externalhost/xcmdRT.h"
#include "runtime/externalhost/xrtnRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstring>

namespace {

bool hasexternals(const ProjectContext* p) {
    return p && (p->xcount > 0 || p->debugxcount > 0);
}

// The debug table's first record of that name and call type that is linked.
bool finddebug(ProjectContext* p, ConstStr255Param name, uint32_t key, uint8_t calltype, ExternalEntry* out) {
    if (!p || p->debugxcount <= 0 || !HandleIsLive(p->debugxtable)) return false;
    const int32_t n = int32_t(GetHandleSize(p->debugxtable) / Size(sizeof(DebugExternalEntry)));
    for (int32_t i = 0; i < n && i < p->debugxcount; i++) {
        DebugExternalEntry d;
        std::memcpy(&d, HandlePtr(p->debugxtable) + size_t(i) * sizeof d, sizeof d);
        if (uint32_t(d.entry.namekey) == key && d.entry.calltype == calltype && d.entry.code &&
            d.entry.debugmark && myequalstring(d.name, name)) {
            *out = d.entry;
            return true;
        }
    }
    return false;
}

bool findexternal(ConstStr255Param name, uint32_t key, uint8_t calltype, ExternalEntry* out) {
    ProjectContext* current = mainglobals.appshell.currwind.path;
    ProjectContext* shared = mainglobals.recordstore.sharedproject;
    return lowfind(name, key, current, calltype, out) || finddebug(current, name, key, calltype, out) ||
           lowfind(name, key, shared, calltype, out) || finddebug(shared, name, key, calltype, out);
}

bool atomstartswithat(const Atom* a, const uint8_t* text) {
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    atomtext(a, text, &bytes, &length);
    return length > 0 && bytes[0] == '@';
}

bool endofargs(const Atom* a, bool function) {
    if (function) return a->id == atom_rightparn || a->id == atom_endofline || a->id == atom_endofhand;
    return a->id == atom_endofline || a->id == atom_endofhand;
}

// The parameters of the block from the atoms of the arguments: 0, or the error that stops the call
// (the parameters made so far disposed).
int16_t makeargs(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, bool function) {
    XCallState& call = externalhostown().call;
    int16_t i = 0;
    for (; i < 16; i++) {
        call.varlist[i] = 0;
        if (endofargs(a, function)) break;
        if (i > 0) {
            if (a->id == atom_comma) {
                a++;
            } else if (function) {
                dumpargs(i, call.varlist);
                return kErrBadParameter;
            }
        }
        if (endofargs(a, function)) break;
        Handle param{};
        if (atomstartswithat(a, text)) {
            VarRecord rec{};
            if (findvars(a + 1, text, vars, &rec) != 0) {
                dumpargs(i, call.varlist);
                return kErrBadParameter;
            }
            formatfred(handfred(rec.cell), kFredHandText);
            param = handfred(rec.cell)->texthand;
            call.varlist[i] = 1;
            a += 2;
        } else {
            fred value{};
            int32_t count = 0;
            int16_t err;
            {
                SavedCall saved;
                err = expression(context, a, text, vars, &count, &value);
            }
            if (!err) err = fredtonewh(&value, &param);
            disposfred(&value);
            if (err) {
                dumpargs(i, call.varlist);
                return err;
            }
            a += count;
        }
        if (nullterminate(param) != noErr) {
            if (!call.varlist[i]) DisposeHandle(param);
            dumpargs(i, call.varlist);
            return kErrNoMemory;
        }
        call.xcmd.params[i] = tvhandle(param);
    }
    call.xcmd.paramCount = i;
    return 0;
}

// What the external left in returnValue, as the function's value or the result text.
void takereturn(fred* result) {
    XCallState& call = externalhostown().call;
    const Handle returned = hosthandle(call.xcmd.returnValue);
    Handle copy{};
    if (returned && HandleValid(returned)) makezerohand(returned, &copy);
    Handle& resulttext = mainglobals.valuecore.resulttext;
    if (result) {
        if (copy) {
            givehandtonewfred(copy, result);
            copy = nilhandle;
        } else {
            disposfred(result);
            newfred(result, kFredOwner, kFredShortText, 0);
        }
    } else if (HandleIsLive(resulttext)) {
        SetHandleSize(resulttext, 0);
        if (copy) HandAndHand(copy, resulttext);
    } else if (copy) {
        resulttext = copy;
        copy = nilhandle;
    }
    if (copy) DisposeHandle(copy);
    if (returned && HandleValid(returned)) {
        // The handle is the runtime's now; a parameter handed back is disposed once.
        for (int16_t i = 0; i < call.xcmd.paramCount; i++)
            if (call.xcmd.params[i] == call.xcmd.returnValue && !call.varlist[i]) call.xcmd.params[i] = 0;
        bool byref = false;
        for (int16_t i = 0; i < call.xcmd.paramCount; i++)
            if (call.xcmd.params[i] == call.xcmd.returnValue) byref = true;
        if (!byref) DisposeHandle(returned);
    }
    call.xcmd.returnValue = 0;
}

}  // namespace

void dumpargs(int16_t count, const int16_t* varlist) {
    XCallState& call = externalhostown().call;
    for (int16_t i = 0; i < count && i < 16; i++) {
        const Handle h = hosthandle(call.xcmd.params[i]);
        if (!h || !HandleValid(h) || GetHandleSize(h) == 0) continue;
        if (!varlist[i]) {
            DisposeHandle(h);
            call.xcmd.params[i] = 0;
        } else if (HandlePtr(h)[GetHandleSize(h) - 1] == 0) {
            SetHandleSize(h, GetHandleSize(h) - 1);
        }
    }
}

void makezerohand(Handle h, Handle* out) {
    const Size size = GetHandleSize(h);
    const uint8_t* p = HandlePtr(h);
    const void* nul = size > 0 ? std::memchr(p, 0, size_t(size)) : nullptr;
    const Size n = nul ? Size(static_cast<const uint8_t*>(nul) - p) : size;
    *out = nilhandle;
    if (PtrToHand(HandlePtr(h), out, n) != noErr) {
        *out = NewHandle(0);
        externalhostown().call.xcmd.result = xresFail;
    }
}

int16_t xlookup(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int16_t* handled,
                fred* result) {
    *handled = 0;
    ExternalHostOwn& own = externalhostown();
    own.errorcode = 0;
    if (!hasexternals(mainglobals.appshell.currwind.path) &&
        !hasexternals(mainglobals.recordstore.sharedproject))
        return 0;
    const uint8_t calltype = result ? kCallFunction : kCallCommand;
    Str255 name{};
    atomtostring(atom, text, name);
    uint32_t key = 0;
    getkey(name, &key);
    ExternalEntry e{};
    own.refusedlink = false;
    if (!findexternal(name, key, calltype, &e)) {
        // An external the user did not allow answers for the message: it never reaches the built-ins.
        if (!own.refusedlink) return 0;
        *handled = 1;
        return kErrExternalRefused;
    }

    if (e.kind == kExternalNative) {
        *handled = 1;
        return callxtn(&e, context, atom, text, vars, result);
    }
    const bool function = result != nullptr;
    if (function && atom[1].id != atom_leftparn) return kErrNoOpenParen;
    own.call.xcmd = XCmdBlock{};
    Atom* args = atom + 1;
    if (function) args++;  // past the "("
    if (const int16_t err = makeargs(context, args, text, vars, function)) return err;
    // An entry that is neither a command nor a function has no entry point: the message is not its.
    if (e.kind != kExternalCommand && e.kind != kExternalFunction) {
        dumpargs(own.call.xcmd.paramCount, own.call.varlist);
        return kErrUnknownCommand;
    }

    XCallState& call = own.call;
    call.xcmd.entryPoint = PxcmdRTcallback;
    call.xcmdhier = context;
    call.xcmd.returnValue = 0;
    call.xcmd.passFlag = 0;
    call.xcmdvars = vars;
    call.xcmdtype = calltype;
    call.xcodehand = nilhandle;
    *handled = 1;
    // The external draws into the current card window: its port is current around the call, and is
    // made current again afterwards whatever the external left current.
    if (CGrafPtr port = windowport()) SetPort(port);
    own.externaldepth++;
    if (e.code) e.entry(&call.xcmd);
    const int16_t answer = int16_t(own.errorcode & 0xFFFF);
    own.externaldepth--;
    if (CGrafPtr port = windowport()) SetPort(port);

    takereturn(result);
    dumpargs(call.xcmd.paramCount, call.varlist);
    return call.xcmd.passFlag ? kErrNotHandled : answer;
}
