// appleScript, javaScript, osaScript and osaLanguages: scripts of the installed scripting components,
// their handlers called with typed arguments, and their answers as text.
#include "platform/osa/OSA.h"
#include "platform/time/Timing.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/funtextRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

int16_t evalcell(HierSlot* context, Atom** a, const uint8_t* text, Handle vars, fred* cell) {
    int32_t used = 0;
    if (int16_t err = expression(context, *a, text, vars, &used, cell)) return err;
    *a += used;
    return 0;
}

// A handler argument by the first rule that takes it: a whole number, a number, true or false, text.
// A number is whole only when it has no fraction: the integer reader rounds, which would turn 1.5
// into 2, so the number is read once and tested.
int16_t toargument(fred* cell, OSAArgument* arg) {
    double x = 0;
    int16_t flag = 0;
    const bool number = fredtodouble(cell, &x) == 0;
    if (number && x == std::trunc(x) && x >= -2147483648.0 && x <= 2147483647.0) {
        arg->kind = osaInteger;
        arg->integer = int32_t(x);
    } else if (number) {
        arg->kind = osaDouble;
        arg->real = x;
    } else if (fredtobool(cell, &flag) == 0) {
        arg->kind = osaBoolean;
        arg->boolean = flag != 0;
    } else {
        arg->kind = osaString;
        return cellutf8(cell, &arg->text) ? kErrBadParameter : int16_t(0);
    }
    disposfred(cell);
    return 0;
}

// The error of a run that left no error text.
int16_t bridgeerror(int16_t answer) {
    switch (answer) {
    case 0:
        return 0;
    case kOSANoLanguage:
        return kErrNoScriptLanguage;
    case kOSAStopped:
        return kErrAborted;
    default:
        return kErrScriptFailed;
    }
}

// A script of another language is stopped as a Vedudaz loop is, by the abort check.
int16_t stopcheck() {
    return mainglobals.hooks.interp.isabort(TickCount()) != 0 ? int16_t(1) : int16_t(0);
}

// The written form after "(" (or after the language and its comma): [mode ,] [file ,] script
// [, handler [, argument]...] ")". `atom` is the call's first atom, for the count.
int16_t lowosascript(const std::string& language, HierSlot* context, Atom* atom, Atom* a, const uint8_t* text,
                     Handle vars, int32_t* count, fred* value) {
    bool textmode = true;
    if (a->id == atom_text || a->id == atom_raw) {
        textmode = a->id == atom_text;
        if ((++a)->id != atom_comma) return kErrNoComma;
        a++;
    }
    bool file = false;
    if (a->id == atom_file) {
        file = true;
        if ((++a)->id != atom_comma) return kErrNoComma;
        a++;
    }
    fred cell{};
    if (int16_t err = evalcell(context, &a, text, vars, &cell)) return err;
    if (file) {
        if (int16_t err = hfs2posixfred(&cell)) {
            disposfred(&cell);
            return err;
        }
    }
    std::string script;
    if (int16_t err = cellutf8(&cell, &script)) return err;
    if (a->id != atom_comma && a->id != atom_rightparn) return kErrNoCloseParen;

    std::string handler;
    bool hashandler = false;
    std::vector<OSAArgument> arguments;
    while (a->id == atom_comma) {
        a++;
        fred c{};
        if (int16_t err = evalcell(context, &a, text, vars, &c)) return err;
        if (!hashandler) {
            hashandler = true;
            if (cellutf8(&c, &handler) != 0) return kErrNoMemory;
        } else {
            arguments.emplace_back();
            if (int16_t err = toargument(&c, &arguments.back())) return err;
        }
        if (a->id == atom_endofline) return kErrNoCloseParen;
        if (a->id != atom_comma && a->id != atom_rightparn) return kErrNoComma;
    }
    if (a->id != atom_rightparn) return kErrNoCloseParen;
    *count = int32_t(a + 1 - atom);

    std::string answer, message;
    bool answered = false;
    const std::string* name = hashandler ? &handler : nullptr;
    // The run is a nested call: the busy counter is raised around it, and while script text (not a
    // file's) runs the executing flag tells the Apple event handler that a component is running.
    mainglobals.cocoabridge.bridgebusy++;
    if (!file) mainglobals.cocoabridge.osaexecuting = 1;
    const int16_t ran =
        file ? OSADoScriptFile(language, script, name, arguments, &answer, &answered, &message, stopcheck)
             : OSADoScript(language, script, name, arguments, &answer, &answered, &message, stopcheck);
    mainglobals.cocoabridge.osaexecuting = 0;
    if (mainglobals.cocoabridge.bridgebusy > 0) mainglobals.cocoabridge.bridgebusy--;
    // A failure's error text is the value; its number counts only when no text came back.
    if (ran && message.empty()) return bridgeerror(ran);
    if (ran) answer = message;
    Handle h = nilhandle;
    if (PtrToHand(answer.data(), &h, Size(answer.size())) != noErr) return kErrNoMemory;
    if (textmode) {
        if (int16_t err = deutfhand(h)) {
            DebugDisposeHandle(h);
            return err;
        }
    }
    return handvalue(h, value);
}

}  // namespace

int16_t funapplescript(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                       fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    return lowosascript("AppleScript", context, atom, a, text, vars, count, value);
}

int16_t funjavascript(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                      fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    return lowosascript("JavaScript", context, atom, a, text, vars, count, value);
}

int16_t funosascript(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    std::string language;
    if (a->id == atom_applescript || a->id == atom_javascript) {
        language = a->id == atom_applescript ? "AppleScript" : "JavaScript";
        a++;
    } else {
        fred cell{};
        if (int16_t err = evalcell(context, &a, text, vars, &cell)) return err;
        if (int16_t err = cellutf8(&cell, &language)) return err;
    }
    if (a->id != atom_comma) return kErrNoComma;
    return lowosascript(language, context, atom, a + 1, text, vars, count, value);
}

int16_t funosalanguages(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                        fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    if (a->id != atom_rightparn) return kErrNoCloseParen;
    *count = int32_t(a + 1 - atom);
    std::string lines;
    for (const std::string& name : OSAAvailableLanguages()) lines += name + "\r";
    if (!lines.empty()) lines.pop_back();
    return charstonewfred(lines.data(), int32_t(lines.size()), value);
}
