// Memory and handle probes (see probesRT.h).
#include "runtime/functions/probesRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/secureRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The byte figures in the listing are sums: lengths measured from handles plus the fixed charges
// below. A local with a one-byte name and a five-byte value counts as 5 + 1 + 152 = 158 bytes.
constexpr size_t kLineMost = 250;        // the most bytes of a level's statement listed
constexpr Size kHandlerFrameBytes = 72;  // a handler level's frame beyond its script and atoms
constexpr Size kOtherFrameBytes = 122;   // the frame of any other level
constexpr Size kVariableBytes = 152;     // a variable's record beyond its name and value

// The bytes a variable's value takes: its text's length, a number or flag made text in place first.
Size valuebytes(Handle cellhandle) {
    fred* cell = handfred(cellhandle);
    if (!cell) return 0;
    if (cell->type <= kFredUpDown) formatfred(cell, kFredShortText);
    // The first byte of short text is its length, so no scan is needed.
    if (cell->type == kFredShortText) return cell->text[0];
    if (cell->type == kFredHandText && validhandle(cell->texthand)) return GetHandleSize(cell->texthand);
    return 0;
}

// The globals, locals and parameters of a variable table: each kind's count and the bytes they take.
struct VariableSizes {
    int16_t globals = 0, locals = 0, params = 0;
    int32_t globalbytes = 0, localbytes = 0, parambytes = 0;
};

VariableSizes variablesizes(Handle table) {
    VariableSizes v;
    if (!validhandle(table)) return v;
    // The division drops a partial record at the end of the table.
    const Size n = GetHandleSize(table) / Size(sizeof(VarRecord));
    for (Size i = 0; i < n; i++) {
        VarRecord r;
        // The record is copied out, so nothing here depends on how the handle's bytes are aligned
        // for a VarRecord.
        std::memcpy(&r, HandlePtr(table) + i * Size(sizeof r), sizeof r);
        const Size name = validhandle(r.name) ? GetHandleSize(r.name) : 0;
        if (r.flag == kVarFlagGlobal) {
            v.globals++;
            // A global's value is left out here because levelbacktrace measures it once in the
            // list of all globals; adding it at each level that names it would inflate the total.
            v.globalbytes += int32_t(name + kVariableBytes);
        } else if (r.flag == kVarFlagVariable) {
            v.locals++;
            v.localbytes += int32_t(valuebytes(r.cell) + name + kVariableBytes);
        } else if (r.flag > 0) {
            // Any other positive flag counts as a parameter, while a record whose flag is zero or
            // negative and matches neither test above is skipped.
            v.params++;
            v.parambytes += int32_t(valuebytes(r.cell) + name + kVariableBytes);
        }
    }
    return v;
}

// The statement a level is executing: from its current atom to the first atom after it that ends a
// statement (the end of a line; for a level that is no handler's, the end of the text too).
std::string statementtext(const LevelRecord& rec) {
    const Atom* at = rec.atoms;
    if (!at) return "";
    const bool handler = rec.kind == kLevelStatement;
    // The end-of-text atom does not stop the scan for a handler level, so its atoms must reach an
    // end-of-line atom after the current one, or the loop below runs on past them.
    auto ends = [&](int32_t id) { return id == atom_endofline || (!handler && id == atom_endofhand); };
    if (ends(at->id)) return "";
    const Atom* end = at + 1;
    while (!ends(end->id)) end++;
    // Atom offsets index the text they were made from: the context's text for a handler level, the
    // level's own text otherwise.
    const uint8_t* text = handler && rec.context ? rec.context->text : rec.text;
    if (!text || end->offset <= at->offset) return "";
    // With offsets 40 and 400 the statement spans 360 bytes and is cut to 250. The subtraction
    // cannot go negative, because the line above has already returned for that case.
    const size_t n = std::min(size_t(end->offset - at->offset), kLineMost);
    std::string line(reinterpret_cast<const char*>(text + at->offset), n);
    return line;
}

// The level stack's call stack, innermost level first: each level's statement, and in the detailed
// form the sizes of its frame and variables, then the size of the global variables.
Handle levelbacktrace(int16_t full) {
    std::string out;
    int32_t total = 0;
    char buffer[256];
    Handle levels = mainglobals.interpreter.levels;
    if (levels && HandleIsLive(levels)) {
        const Size n = GetHandleSize(levels) / Size(sizeof(LevelRecord));
        bool first = true;
        // leveldepth is itself an index, so the walk includes it and level 0. An index beyond the
        // records the handle holds is skipped, not read.
        for (int32_t i = mainglobals.interpreter.leveldepth; i >= 0; i--) {
            if (i >= n) continue;
            LevelRecord rec;
            std::memcpy(&rec, HandlePtr(levels) + Size(i) * Size(sizeof(LevelRecord)), sizeof rec);
            const bool handler = rec.kind == kLevelStatement;
            // Function levels get no row, nor do handler levels without a context or with a use
            // count of 0. This test also lets the frame calculation below use rec.context of a
            // handler level without checking it again.
            if (rec.kind == kLevelFunction || (handler && (!rec.context || rec.context->usecount == 0)))
                continue;
            // The separator goes before every row but the first, so skipped levels leave no blank
            // rows.
            if (!first) out += '\r';
            first = false;
            // A level whose script is not plain shows a marker in place of its statement and a
            // frame of 0, but its variables are still counted.
            const bool secured = rec.context && securescript(rec.context->script) != kScriptPlain;
            if (secured) {
                out += "<ENCRYPTED>";
            } else {
                const std::string line = statementtext(rec);
                // When nomemory refuses the statement's size, the text is dropped but the row
                // remains, so the levels still line up.
                if (!line.empty() && nomemory(int32_t(line.size())) == 0) out += line;
            }
            if (!full) continue;
            Size frame = 0;
            if (secured)
                frame = 0;
            else if (handler)
                frame = (validhandle(rec.context->script) ? GetHandleSize(rec.context->script) : 0) +
                        (validhandle(rec.context->atoms) ? GetHandleSize(rec.context->atoms) : 0) +
                        kHandlerFrameBytes;
            else
                frame = kOtherFrameBytes;
            const VariableSizes v = variablesizes(rec.variables);
            std::snprintf(
                buffer, sizeof buffer,
                "\tFrame: %ld bytes\tGlobals: %hd @ %ld bytes\tLocals: %hd @ %ld bytes\tParams: %hd @ "
                "%ld bytes",
                long(frame), v.globals, long(v.globalbytes), v.locals, long(v.localbytes), v.params,
                long(v.parambytes));
            out += buffer;
            // Added up across levels for the last line. A level with a 122-byte frame and one
            // 158-byte local adds 280.
            total += int32_t(frame) + v.globalbytes + v.localbytes + v.parambytes;
        }
    }
    if (full) {
        // Every global variable, whatever its flag.
        Handle globals = mainglobals.valuecore.globalvars;
        int32_t count = 0, bytes = 0;
        if (validhandle(globals)) {
            const Size n = GetHandleSize(globals) / Size(sizeof(VarRecord));
            for (Size i = 0; i < n; i++) {
                VarRecord r;
                std::memcpy(&r, HandlePtr(globals) + i * Size(sizeof r), sizeof r);
                count++;
                bytes += int32_t(valuebytes(r.cell) + (validhandle(r.name) ? GetHandleSize(r.name) : 0) +
                                 kVariableBytes);
            }
        }
        // The total joins the global list to the sum over levels: 159 bytes of globals and 280 of
        // levels give 439.
        std::snprintf(buffer, sizeof buffer, "\r\rGlobals: %ld @ %ld bytes\rTotal: %ld bytes", long(count),
                      long(bytes), long(bytes + total));
        out += buffer;
    }
    Handle h{};
    // The caller receives a new handle and must dispose of it or hand it on; nil means the copy
    // failed.
    if (PtrToHand(out.data(), &h, Size(out.size())) != noErr) return nilhandle;
    return h;
}

}  // namespace

// Sets the flag that ishandlevalid and ispointervalid consult, and returns its earlier value so
// that a caller can put it back. While validateUserProps is off the flag is left alone and the
// answer is 0, the same answer as when the probes were already off.
int16_t installsigcatchers(int16_t on) {
    if (!mainglobals.appshell.validateUserProps) return 0;
    const int16_t was = mainglobals.valuecore.probeon;
    mainglobals.valuecore.probeon = on;
    return was;
}

// Checks the handle whatever the probe flag says.
bool safeishandlevalid(Handle h) {
    return HandleValid(h);
}

// With the probes off every handle passes, nil included, so a true answer then proves nothing
// about the handle.
bool ishandlevalid(Handle h) {
    return !mainglobals.valuecore.probeon || safeishandlevalid(h);
}

bool ispointervalid(const void* address) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    // These addresses are refused even with the probes off: 0 to 32766, and all bits set in either
    // 32 or 64 bits. 32767 is the first to get past this test.
    if (a <= 32766 || a == UINTPTR_MAX || a == 0xFFFFFFFFu) return false;
    if (!mainglobals.valuecore.probeon) return true;
    return IsPointerValid(address);
}

Handle backtrace(int16_t full) {
    return levelbacktrace(full);
}

// The argument is tried first as an object reference and, if that fails for any reason but lack of
// memory, as a number of bytes. An object that scans gives true and one that runs out of memory
// gives false.
int16_t funhasmemory(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value) {
    Atom* arg = nullptr;
    bool paren = false;
    if (int16_t err = oneargumentat(atom, &arg, &paren)) return err;
    // What can be rebuilt goes first.
    cleanhiers();
    cleanobjects();

    ObjectDescriptor desc{};
    int32_t used = 0;
    const int16_t err = mainglobals.hooks.eval.scanobj(context, arg, text, vars, &used, &desc);
    if (err == 0) {
        fieldseam().writeobj(&desc);
        // For a name, "(", three argument atoms and ")", end stops at index 5, moves past the
        // parenthesis to 6, and the count is 6.
        Atom* end = arg + used;
        if (paren) {
            if (end->id != atom_rightparn) return kErrNoCloseParen;
            end++;
        }
        *count = int32_t(end - atom);
        return booltonewfred(1, value);
    }
    if (err == kErrNoMemory) {
        *count = int32_t(arg + used - atom) + (paren ? 1 : 0);
        return booltonewfred(0, value);
    }
    // Evaluation starts over from the call's first atom, and value serves as scratch space until
    // the answer replaces it.
    if (int16_t err = oneargument(context, atom, text, vars, count, value)) return err;
    double bytes = 0;
    const bool number = fredtodouble(value, &bytes) == 0;
    disposfred(value);
    // Text that is no number, a negative number, NaN and anything too large all become the largest
    // 32-bit request. The negated comparison is what catches NaN, and the limit keeps the cast
    // below in range.
    if (!number || !(bytes >= 0) || bytes > 2147483647.0) bytes = 2147483647.0;
    return booltonewfred(nomemory(int32_t(bytes)) == 0, value);
}

int16_t funcallstack(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value) {
    int16_t full = 0;
    // The form with "the" takes no argument, so it covers two atoms and gives the plain listing.
    if (atom->id == atom_the) {
        *count = 2;
    } else {
        if (atom[1].id != atom_leftparn) return kErrNoOpenParen;
        if (atom[2].id == atom_rightparn) {
            *count = 3;
        } else {
            fred cell{};
            int32_t used = 0;
            if (int16_t err = expression(context, atom + 2, text, vars, &used, &cell)) return err;
            const int16_t err = fredtobool(&cell, &full);
            // Disposed of before the error test, so the cell is released whether or not it
            // converted.
            disposfred(&cell);
            if (err) return err;
            // The argument starts at index 2, so a one-atom argument puts ")" at index 3 and makes
            // the count 4.
            if (atom[2 + used].id != atom_rightparn) return kErrNoCloseParen;
            *count = 3 + used;
        }
    }
    Handle h = backtrace(full);
    if (!h) return kErrNoMemory;
    return givehandtonewfred(h, value);
}
