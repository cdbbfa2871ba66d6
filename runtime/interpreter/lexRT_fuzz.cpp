// libFuzzer target for the lexer: any bytes, lexed from a handle that holds exactly them, give a
// well-formed atom list: ended by one end atom with an end-of-line atom before it (unless the list is
// the end alone), every atom inside the text, every link inside the list. Only an end-of-line atom may
// cover no byte (the one that ends a line the text stopped in).
#include "runtime/interpreter/lexRT.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    Handle text = NewHandle(Size(size));
    Handle list = NewHandle(Size((size % 7) * sizeof(Atom)));  // small and odd starting capacities too
    if (size) std::memcpy(HandlePtr(text), data, size);
    HierSlot slot{};
    slot.firstcommand = slot.firstfunction = -1;
    if (atomizetext(text, Size(size), list, &slot) != 0) std::abort();

    Size bytes = GetHandleSize(list);
    if (bytes <= 0 || bytes % Size(sizeof(Atom)) != 0) std::abort();
    int32_t count = int32_t(bytes / Size(sizeof(Atom)));
    const Atom* atoms = reinterpret_cast<const Atom*>(HandlePtr(list));
    int32_t previous = 0;
    for (int32_t i = 0; i < count; i++) {
        const Atom& a = atoms[i];
        if ((a.id == atom_endofhand) != (i == count - 1)) std::abort();
        if (a.offset < previous || a.length < (a.id == atom_endofline ? 0 : 1)) std::abort();
        if (a.id != atom_endofhand && int64_t(a.offset) + a.length > int64_t(size)) std::abort();
        if (a.id == atom_endofhand && a.offset > int32_t(size)) std::abort();
        if (a.link < -1 || a.link >= count) std::abort();
        previous = a.offset;
    }
    if (count > 1 && atoms[count - 2].id != atom_endofline) std::abort();
    if (slot.firstcommand < -1 || slot.firstcommand >= count) std::abort();
    if (slot.firstfunction < -1 || slot.firstfunction >= count) std::abort();
    DisposeHandle(text);
    DisposeHandle(list);
    return 0;
}
