// The shell and unixTask functions: a command line run by bash, or an executable run directly with an
// argument vector, its output the value and its error text the result (child plumbing in childRT).
//
// Only the shell function hands text to a shell, and that text is the user's own command. unixTask
// passes each argument as one argv entry, so blanks, quotes and "$" reach the program as they stand.
#include "runtime/core/mainglobals.h"
#include "runtime/functions/childRT.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/sysfunRT.h"
#include "platform/time/Timing.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cstring>
#include <vector>

namespace {

bool ismodeword(const Atom* a) {
    return a->id == atom_raw || a->id == atom_text;
}

void disposeif(Handle* h) {
    if (HandleIsLive(*h)) DebugDisposeHandle(*h);
    *h = nilhandle;
}

void replacebyte(Handle h, uint8_t from, uint8_t to) {
    uint8_t* p = HandlePtr(h);
    for (Size i = 0, n = GetHandleSize(h); i < n; i++)
        if (p[i] == from) p[i] = to;
}

// Evaluates the expression at *a into a new handle of its text, moving *a past it.
int16_t evaltext(HierSlot* context, Atom** a, const uint8_t* text, Handle vars, Handle* out) {
    int32_t used = 0;
    if (int16_t err = expressiontext(context, *a, text, vars, &used, out)) return err;
    *a += used;
    return HandleIsLive(*out) ? 0 : kErrNoMemory;
}

// Evaluates the expression at *a as a whole number, moving *a past it.
int16_t evallong(HierSlot* context, Atom** a, const uint8_t* text, Handle vars, int32_t* out) {
    int32_t used = 0;
    if (int16_t err = expressionlong(context, *a, text, vars, &used, out)) return err;
    *a += used;
    return 0;
}

// A text for the child: in text mode returns become line feeds and the system encoding becomes UTF-8.
int16_t tochild(Handle h, bool textmode) {
    if (!textmode) return 0;
    replacebyte(h, 13, 10);
    return makeutfhand(h);
}

bool nulterminate(Handle h) {
    const uint8_t nul = 0;
    return PtrAndHand(&nul, h, 1) == noErr;
}

// The work both functions share once the child is described: start it, wait for it, convert what it
// wrote, and give the output to the value and the error text to the result.
struct ChildCall {
    Handle command{};  // shell: the command (NUL-ended); unixTask: the path (NUL-ended)
    Handle input{};
    Handle output{};
    Handle error{};
    bool textmode = true;
    ~ChildCall() {
        disposeif(&command);
        disposeif(&input);
        disposeif(&output);
        disposeif(&error);
    }
};

// The child's input from the text at *a; an empty text gives the child none.
int16_t childinput(HierSlot* context, Atom** a, const uint8_t* text, Handle vars, ChildCall* call) {
    Handle input = nilhandle;
    if (int16_t err = evaltext(context, a, text, vars, &input)) return err;
    if (GetHandleSize(input) > 0) {
        call->input = input;
        return tochild(call->input, call->textmode);
    }
    DebugDisposeHandle(input);
    return 0;
}

int16_t runchild(ChildCall* call, char* const* argv, char* const* envp, int32_t timeout, fred* value) {
    call->output = DebugNewHandle(0);
    call->error = DebugNewHandle(0);
    if (!HandleIsLive(call->output) || !HandleIsLive(call->error)) return kErrNoMemory;
    const uint32_t starttick = TickCount();
    ChildProcess child;
    const char* command = reinterpret_cast<const char*>(HandlePtr(call->command));
    const int32_t pid = argv ? mypopenv(&child, command, argv, envp) : mypopen(&child, command, envp);
    if (pid < 0) return kErrCommandFailed;
    // The command text for the timeout note, without its NUL; copied because events may move handles.
    std::vector<uint8_t> note(HandlePtr(call->command),
                              HandlePtr(call->command) + GetHandleSize(call->command) - 1);
    collectchild(&child, timeout, starttick, note.data(), int32_t(note.size()), call->input, call->output,
                 call->error);
    if (call->textmode) {
        for (Handle h : {call->output, call->error}) {
            if (int16_t err = deutfhand(h)) return err;
            replacebyte(h, 10, 13);
        }
    }
    Handle& result = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(result)) result = DebugNewHandle(0);
    if (HandleIsLive(result)) {
        const Size n = GetHandleSize(call->error);
        SetHandleSize(result, n);
        if (GetHandleSize(result) == n && n > 0)
            std::memcpy(HandlePtr(result), HandlePtr(call->error), size_t(n));
    }
    Handle out = call->output;
    call->output = nilhandle;
    return handvalue(out, value);
}

// The child's environment while allowUnixCallbacks is set; none (an empty one) otherwise or when it
// cannot be built.
struct EnvironmentHold {
    ChildEnvironment env;
    EnvironmentHold() {
        if (mainglobals.appshell.allowUnixCallbacks) installShellAECallBacks(&env);
    }
    ~EnvironmentHold() { removeShellAECallBacks(&env); }
};

}  // namespace

int16_t funshell2(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                  fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    ChildCall call;
    if (int16_t err = evaltext(context, &a, text, vars, &call.command)) return err;
    if (int16_t err = makeutfhand(call.command)) return err;
    int32_t timeout = 0;
    if (a->id == atom_comma) {
        a++;
        bool timed = true;
        if (ismodeword(a)) {
            call.textmode = a->id == atom_text;
            a++;
            timed = a->id == atom_comma;
            if (timed) a++;
        }
        if (timed) {
            if (int16_t err = evallong(context, &a, text, vars, &timeout)) return err;
            if (a->id == atom_comma) {
                a++;
                if (!ismodeword(a)) return kErrBadParameter;
                call.textmode = a->id == atom_text;
                a++;
                if (a->id == atom_comma) {
                    a++;
                    if (int16_t err = childinput(context, &a, text, vars, &call)) return err;
                }
            }
        }
    }
    if (a->id != atom_rightparn) return kErrNoCloseParen;
    *count = int32_t(a + 1 - atom);
    if (timeout == 0) timeout = mainglobals.appshell.appleEventTimeout;
    if (!nulterminate(call.command)) return kErrNoMemory;
    EnvironmentHold env;
    return runchild(&call, nullptr, env.env.pointers, timeout, value);
}

int16_t fununixtask2(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    ChildCall call;
    if (ismodeword(a)) {
        call.textmode = a->id == atom_text;
        if ((++a)->id != atom_comma) return kErrNoComma;
        a++;
    }
    if (int16_t err = childinput(context, &a, text, vars, &call)) return err;
    if (a->id != atom_comma) return kErrNoComma;
    a++;
    if (int16_t err = evaltext(context, &a, text, vars, &call.command)) return err;
    if (GetHandleSize(call.command) == 0) return kErrBadParameter;
    if (int16_t err = tochild(call.command, call.textmode)) return err;

    // The argument strings: element 0 is the path's last component, then one per argument.
    std::vector<std::vector<char>> args;
    {
        const char* p = reinterpret_cast<const char*>(HandlePtr(call.command));
        const size_t n = size_t(GetHandleSize(call.command));
        size_t from = 0;
        for (size_t i = 0; i < n; i++)
            if (p[i] == '/') from = i + 1;
        args.emplace_back(p + from, p + n);
    }
    while (a->id == atom_comma) {
        a++;
        Handle arg = nilhandle;
        if (int16_t err = evaltext(context, &a, text, vars, &arg)) return err;
        int16_t err = tochild(arg, call.textmode);
        if (!err) args.emplace_back(HandlePtr(arg), HandlePtr(arg) + GetHandleSize(arg));
        DebugDisposeHandle(arg);
        if (err) return err;
        if (a->id != atom_comma && a->id != atom_rightparn && a->id != atom_endofline) return kErrNoComma;
    }
    if (a->id != atom_rightparn) return kErrNoCloseParen;
    *count = int32_t(a + 1 - atom);
    if (!nulterminate(call.command)) return kErrNoMemory;
    std::vector<char*> argv;
    for (std::vector<char>& s : args) {
        s.push_back(0);
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);

    TaskLaunchRecord task;
    if (mainglobals.appshell.allowUnixCallbacks) installUnixTaskAECallBacks(&task);
    const int16_t err =
        runchild(&call, argv.data(), task.envpointers, mainglobals.appshell.appleEventTimeout, value);
    removeUnixTaskAECallBacks(&task);
    return err;
}
