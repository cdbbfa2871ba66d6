// Memory and handle probes (see probesRT.h).
#include "runtime/functions/probesRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/hierRT.h"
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

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The level stack's call stack: the name (position 0 of the variables) of each running handler.
Handle levelbacktrace(int16_t) {
    std::string out;
    Handle levels = mainglobals.interpreter.levels;
    if (levels && HandleIsLive(levels)) {
        const Size n = GetHandleSize(levels) / Size(sizeof(LevelRecord));
        for (int32_t i = mainglobals.interpreter.leveldepth; i >= 0; i--) {
            if (i >= n) continue;
            LevelRecord rec;
            std::memcpy(&rec, HandlePtr(levels) + Size(i) * Size(sizeof(LevelRecord)), sizeof rec);
            if (rec.kind != kLevelStatement || !rec.variables || !HandleIsLive(rec.variables)) continue;
            if (GetHandleSize(rec.variables) < Size(sizeof(VarRecord))) continue;
            VarRecord name;
            std::memcpy(&name, HandlePtr(rec.variables), sizeof name);
            fred* cell = name.flag == 0 ? handfred(name.cell) : nullptr;
            if (!cell) continue;
            Str255 s;
            fredtotext(cell, s);
            out.append(reinterpret_cast<const char*>(s + 1), s[0]);
            out += '\r';
        }
    }
    Handle h{};
    if (PtrToHand(out.data(), &h, Size(out.size())) != noErr) return nilhandle;
    return h;
}

}  // namespace

int16_t installsigcatchers(int16_t on) {
    if (!mainglobals.appshell.validateUserProps) return 0;
    const int16_t was = mainglobals.valuecore.probeon;
    mainglobals.valuecore.probeon = on;
    return was;
}

bool safeishandlevalid(Handle h) {
    return HandleValid(h);
}

bool ishandlevalid(Handle h) {
    return !mainglobals.valuecore.probeon || safeishandlevalid(h);
}

bool ispointervalid(const void* address) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    if (a <= 32766 || a == UINTPTR_MAX || a == 0xFFFFFFFFu) return false;
    if (!mainglobals.valuecore.probeon) return true;
    return IsPointerValid(address);
}

Handle backtrace(int16_t full) {
    return levelbacktrace(full);
}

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
    if (int16_t err = oneargument(context, atom, text, vars, count, value)) return err;
    double bytes = 0;
    const bool number = fredtodouble(value, &bytes) == 0;
    disposfred(value);
    if (!number || !(bytes >= 0) || bytes > 2147483647.0) bytes = 2147483647.0;
    return booltonewfred(nomemory(int32_t(bytes)) == 0, value);
}

int16_t funcallstack(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value) {
    int16_t full = 0;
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
            disposfred(&cell);
            if (err) return err;
            if (atom[2 + used].id != atom_rightparn) return kErrNoCloseParen;
            *count = 3 + used;
        }
    }
    Handle h = backtrace(full);
    if (!h) return kErrNoMemory;
    return givehandtonewfred(h, value);
}
