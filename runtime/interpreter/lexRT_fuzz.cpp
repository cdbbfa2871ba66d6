// libFuzzer target for the lexer: any bytes, lexed from a handle that holds exactly them, give a
// well-formed atom list: ended by one end atom, every atom inside the text, every link inside the list.
// Only an end-of-line atom may cover no byte (the one the end of the text gives). The stop handle of the
// same bytes (CR and NUL after them) gives the same atoms: the same ids and links, and the same places
// for every atom the text holds. Lexed as a message (tokenize), the bytes give a list whose last line
// ends with its end-of-line atom before the end atom, whatever NUL or continuation the text holds.
#include "runtime/interpreter/lexRT.h"

#include <cstdlib>
#include <cstring>

namespace {

// The list lexed from `size` bytes of `data`, then CR and NUL when `stop`.
Handle lexed(const uint8_t* data, size_t size, bool stop, HierSlot* slot) {
    Handle text = NewHandle(Size(size + (stop ? 2 : 0)));
    if (size) std::memcpy(HandlePtr(text), data, size);
    if (stop) HandlePtr(text)[size] = 13, HandlePtr(text)[size + 1] = 0;
    Handle list = NewHandle(Size((size % 7) * sizeof(Atom)));  // small and odd starting capacities too
    slot->firstcommand = slot->firstfunction = -1;
    const int16_t err = stop ? atomize(text, list, slot) : atomizetext(text, Size(size), list, slot);
    if (err != 0) std::abort();
    DisposeHandle(text);
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    HierSlot slot{}, stopslot{};
    Handle list = lexed(data, size, false, &slot);
    Handle stoplist = lexed(data, size, true, &stopslot);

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
    if (slot.firstcommand < -1 || slot.firstcommand >= count) std::abort();
    if (slot.firstfunction < -1 || slot.firstfunction >= count) std::abort();

    // A message's last line has its end.
    Handle message = NewHandle(Size(size));
    if (size) std::memcpy(HandlePtr(message), data, size);
    Handle messagelist = nilhandle;
    if (tokenize(message, &messagelist) != 0) std::abort();
    const Size messagebytes = GetHandleSize(messagelist);
    const Atom* messageatoms = reinterpret_cast<const Atom*>(HandlePtr(messagelist));
    const size_t messagecount = size_t(messagebytes) / sizeof(Atom);
    if (messagecount < 2 || messageatoms[messagecount - 1].id != atom_endofhand ||
        messageatoms[messagecount - 2].id != atom_endofline)
        std::abort();
    DisposeHandle(message);
    DisposeHandle(messagelist);

    // One lexer, one answer.
    if (GetHandleSize(stoplist) != bytes) std::abort();
    const Atom* stopatoms = reinterpret_cast<const Atom*>(HandlePtr(stoplist));
    for (int32_t i = 0; i < count; i++) {
        const Atom &a = atoms[i], &s = stopatoms[i];
        if (a.id != s.id || a.link != s.link) std::abort();
        if (a.offset < int32_t(size) && (a.offset != s.offset || a.length != s.length)) std::abort();
    }
    if (slot.firstcommand != stopslot.firstcommand || slot.firstfunction != stopslot.firstfunction)
        std::abort();
    DisposeHandle(list);
    DisposeHandle(stoplist);
    return 0;
}
