// Tables of built-in handlers by word: a row gives the word's atom id, its handler (and the command and
// function tables the handler's name). The dispatchers, the getters and the setters each look a word up
// in their own table.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

template <class Proc> struct HandlerRow {
    int16_t id;
    Proc proc;
    const char* name;
};

// The row of any table whose rows carry an `id` for the id, or nullptr.
template <class Row, size_t N> const Row* findrowbyid(const Row (&rows)[N], int32_t id) {
    for (const Row& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}

// The table's row for the id, or nullptr.
template <class Proc, size_t N>
const HandlerRow<Proc>* findhandlerrow(const HandlerRow<Proc> (&rows)[N], int32_t id) {
    return findrowbyid(rows, id);
}

// The handler for an id: an id in the table's range is looked up once and kept in `chosen` (indexed by the
// id less `first`); any other id is looked up on every call.
template <class Proc, size_t N, class Lookup>
Proc chosenproc(std::array<Proc, N>& chosen, int32_t first, bool inrange, int32_t id, Lookup lookup) {
    if (!inrange) return lookup(id);
    Proc& slot = chosen[size_t(id - first)];
    if (!slot) slot = lookup(id);
    return slot;
}

// A handler with its name, for tables that name the handlers they hand out.
template <class Proc> struct ProcName {
    Proc proc;
    const char* name;
};

// The name the table gives the handler, or `fallback`.
template <class Proc, size_t N>
const char* nameofproc(const ProcName<Proc> (&names)[N], Proc proc, const char* fallback) {
    for (const ProcName<Proc>& n : names)
        if (n.proc == proc) return n.name;
    return fallback;
}
