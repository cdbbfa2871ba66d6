// backgroundTask, taskStandardOut and taskStandardErr: executables the first bridge bundle runs on
// after the call, and what they have written so far.
#include "platform/foundation/LoomworkTypes.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/funtextRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The text of the expression at *a, moving *a past it.
int16_t evalbytes(HierSlot* context, Atom** a, const uint8_t* text, Handle vars, std::string* out) {
    // expressiontext reports in `used` how many atoms it consumed. *a moves only after it
    // succeeds, so on an error the caller's position is still the start of the expression.
    int32_t used = 0;
    Handle h = nilhandle;
    if (int16_t err = expressiontext(context, *a, text, vars, &used, &h)) return err;
    *a += used;
    // A zero error code with no live handle counts as out of memory, so the copy below can rely on
    // a block being there.
    if (!HandleIsLive(h)) return kErrNoMemory;
    out->assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    // The bytes are in the string by now, so the handle is given up here and the caller owns
    // nothing but the string.
    DebugDisposeHandle(h);
    return 0;
}

// Works in place, byte for byte, so the length stays the same; a return followed by a line feed
// becomes two line feeds.
void returnstolinefeeds(std::string* s) {
    for (char& c : *s)
        if (c == '\r') c = '\n';
}

// The caller owns the reference and must release it. The result is null when the bytes cannot be
// read in the script encoding, so callers test it before keeping it.
CFStringRef systemstring(const std::string& s) {
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const uint8_t*>(s.data()), CFIndex(s.size()),
                                   CFStringEncoding(mainglobals.valuecore.scriptencoding), false);
}

// Owns the path and argument strings of one call. The destructor releases them on whichever return
// funbkgndtask takes, including a syntax error halfway through the arguments.
struct Strings {
    std::vector<CFStringRef> refs;
    ~Strings() {
        for (CFStringRef s : refs)
            if (s) CFRelease(s);
    }
};

}  // namespace

// Takes an optional mode word, the input, the path, then any number of arguments. Parsing is
// complete before the bridge is called, so a syntax error starts no task.
int16_t funbkgndtask(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    bool textmode = true;
    if (a->id == atom_raw || a->id == atom_text) {
        textmode = a->id == atom_text;
        if ((++a)->id != atom_comma) return kErrNoComma;
        a++;
    }
    std::string input;
    if (int16_t err = evalbytes(context, &a, text, vars, &input)) return err;
    if (a->id != atom_comma) return kErrNoComma;
    a++;
    std::string path;
    if (int16_t err = evalbytes(context, &a, text, vars, &path)) return err;
    Strings strings;
    CFStringRef pathref = systemstring(path);
    if (!pathref) return kErrNoMemory;
    strings.refs.push_back(pathref);
    std::vector<CFStringRef> args;
    for (;;) {
        // The end of the line is tested before the comma, so an unclosed call reports the missing
        // parenthesis, while a stray atom, as in ("", "/bin/true" 3), reports the missing comma.
        if (a->id == atom_rightparn) break;
        if (a->id == atom_endofline) return kErrNoCloseParen;
        if (a->id != atom_comma) return kErrNoComma;
        a++;
        std::string arg;
        if (int16_t err = evalbytes(context, &a, text, vars, &arg)) return err;
        // Arguments and input are converted in text mode; the path is passed on as it was written.
        if (textmode) returnstolinefeeds(&arg);
        CFStringRef s = systemstring(arg);
        if (!s) return kErrBadParameter;
        strings.refs.push_back(s);
        // `args` only borrows the reference; `strings` releases it after the bridge call.
        args.push_back(s);
    }
    *count = int32_t(a + 1 - atom);
    if (textmode) returnstolinefeeds(&input);

    int32_t pid = 0;
    char* error = nullptr;
    if (nsd() && nsd()->bkgndTask) {
        mainglobals.cocoabridge.bridgebusy++;
        nsd()->bkgndTask(pathref, args.empty() ? nullptr : args.data(), int32_t(args.size()),
                         input.empty() ? nullptr : reinterpret_cast<const uint8_t*>(input.data()),
                         int32_t(input.size()), &pid, &error);
        if (mainglobals.cocoabridge.bridgebusy > 0) mainglobals.cocoabridge.bridgebusy--;
    } else {
        // One zeroed byte is an empty C string from the heap, so the free below serves this branch
        // as well as the bridge's own message.
        error = static_cast<char*>(std::calloc(1, 1));  // no bridge: nothing runs, the result says nothing
    }
    int16_t err = 0;
    // A pid of 0 means that nothing was started: the value is then empty text, and the reason goes
    // into the result.
    err = pid != 0 ? longtonewfred(pid, value) : charstonewfred("", 0, value);
    std::string message = error ? error : "";
    std::free(error);
    if (textmode)
        for (char& c : message)
            if (c == '\n') c = '\r';
    // Runs after a successful start too, so a message left in the result by an earlier call is
    // replaced.
    setresulttext(message);
    return err;
}

int16_t funtaskpipes(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    // With a leading "the", the function's word is the second atom. It selects the output or error
    // stream further down.
    const int16_t word = atom->id == atom_the ? atom[1].id : atom->id;
    int32_t used = 0, pid = 0;
    if (int16_t err = expressionlong(context, a, text, vars, &used, &pid)) return err;
    a += used;
    bool textmode = true;
    // Here the mode word comes last, after the pid, and must be raw or text: (1, 2) is a bad
    // parameter, while (1 2) lacks its closing parenthesis.
    if (a->id == atom_comma) {
        a++;
        if (a->id != atom_raw && a->id != atom_text) return kErrBadParameter;
        textmode = a->id == atom_text;
        a++;
    }
    if (a->id != atom_rightparn) return kErrNoCloseParen;
    *count = int32_t(a + 1 - atom);
    uint8_t (*ask)(int32_t, uint8_t**, int32_t*) = nullptr;
    if (word == atom_taskstandardout)
        ask = nsd() ? nsd()->task_standard_out : nullptr;
    else if (word == atom_taskstandarderr)
        ask = nsd() ? nsd()->task_standard_err : nullptr;
    else
        return kErrNoSuchFunction;
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    // Without a bridge the answer is 0, and the script gets empty text rather than an error.
    const uint8_t answer = ask ? ask(pid, &bytes, &length) : 0;
    // A task that still runs gives what it has written so far.
    if (!answer || !bytes) return charstonewfred("", 0, value);
    std::string written(reinterpret_cast<const char*>(bytes), size_t(length));
    std::free(bytes);
    if (textmode) {
        // Line feeds become returns, and a final line end is removed; any other last byte stays.
        for (char& c : written)
            if (c == '\n') c = '\r';
        // "e\ndone\n" has become "e\rdone\r" and leaves as "e\rdone". Just one line end goes, so
        // "a\n\n" keeps one return.
        if (!written.empty() && written.back() == '\r') written.pop_back();
    }
    return charstonewfred(written.data(), int32_t(written.size()), value);
}
