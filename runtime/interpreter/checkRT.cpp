// Checking a script without running it: lexed into a list of its own, each handler compiled there.
#include "runtime/interpreter/checkRT.h"

#include "runtime/interpreter/compiledRT.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The name atoms of the handlers of both chains, in the order of the text.
std::vector<int32_t> handlernames(const HierSlot& slot, int32_t count) {
    std::vector<int32_t> names;
    for (int32_t head : {slot.firstcommand, slot.firstfunction})
        for (int32_t i = head; i >= 0 && i < count && names.size() < size_t(count); i = slot.atomptr[i].link)
            names.push_back(i);
    std::sort(names.begin(), names.end());
    return names;
}

// The first error of the handler whose name atom is at `nameindex`: 0, or its number with its atom.
int16_t checkhandler(HierSlot* slot, int32_t nameindex, const Atom** at) {
    Atom* name = slot->atomptr + nameindex;
    Atom* body = nullptr;
    Atom* blockend = nullptr;
    *at = name;
    if (int16_t err = handlerblock(slot, nameindex, &body, &blockend)) return err;
    if (body >= blockend) return 0;
    CompiledHandler form;
    form.nameindex = nameindex;
    form.end = int32_t(blockend - name);
    form.name = name;
    compilehandler(slot, &form);
    if (form.error) *at = name + form.errorat;
    return form.error;
}

}  // namespace

int16_t checkscript(Handle text, int32_t length, ScriptCheck* check) {
    *check = ScriptCheck{};
    if (!validhandle(text)) return 0;
    length = int32_t(std::min<Size>(std::max(length, 0), GetHandleSize(text)));
    Handle list = DebugNewHandle(32 * Size(sizeof(Atom)));
    if (!validhandle(list)) return kErrNoMemory;
    // The lexer marks the built-ins a script handles; the script checked is no script of the program.
    InterpreterOwn& own = interpreterown();
    uint8_t comflags[sizeof own.comhandlerflags], funflags[sizeof own.funhandlerflags];
    std::memcpy(comflags, own.comhandlerflags, sizeof comflags);
    std::memcpy(funflags, own.funhandlerflags, sizeof funflags);
    HierSlot slot{};
    slot.script = text;
    slot.atoms = list;
    slot.firstcommand = -1;
    slot.firstfunction = -1;
    const int16_t lexed = atomizetext(text, length, list, &slot);
    std::memcpy(own.comhandlerflags, comflags, sizeof comflags);
    std::memcpy(own.funhandlerflags, funflags, sizeof funflags);
    if (lexed) {
        DebugDisposeHandle(list);
        return lexed;
    }
    slot.text = HandlePtr(text);
    slot.atomptr = reinterpret_cast<Atom*>(HandlePtr(list));
    const int32_t count = int32_t(GetHandleSize(list) / Size(sizeof(Atom)));
    for (int32_t nameindex : handlernames(slot, count)) {
        const Atom* at = nullptr;
        const int16_t err = checkhandler(&slot, nameindex, &at);
        if (!err) continue;
        check->error = err;
        check->offset = at->offset;
        check->line = 1;
        for (int32_t k = 0; k < at->offset && k < length; k++)
            if (slot.text[k] == '\r') check->line++;
        break;
    }
    dropcompiled(list);
    DebugDisposeHandle(list);
    return 0;
}
