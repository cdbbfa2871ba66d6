// Tables of built-in handlers by word: a row gives the word's atom id, its handler (and the command and
// function tables the handler's name). The dispatchers, the getters and the setters each look a word up
// in their own table, and keep the handlers of their range of ids in a table by id that the compiler
// builds from it.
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
template <class Row, size_t N> constexpr const Row* findrowbyid(const Row (&rows)[N], int32_t id) {
    for (const Row& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}

// The table's row for the id, or nullptr.
template <class Proc, size_t N>
constexpr const HandlerRow<Proc>* findhandlerrow(const HandlerRow<Proc> (&rows)[N], int32_t id) {
    return findrowbyid(rows, id);
}

// The handlers of the ids first .. first + N - 1 by id less `first`, each as lookup(id) gives it; built
// at compile time into a constant table.
template <class Proc, size_t N, class Lookup>
constexpr std::array<Proc, N> procsbyid(int32_t first, Lookup lookup) {
    std::array<Proc, N> procs{};
    for (size_t i = 0; i < N; i++) procs[i] = lookup(first + int32_t(i));
    return procs;
}

// The handler for an id: an id in the table's range is read from `byid` (indexed by the id less
// `first`); any other id is looked up on every call.
template <class Proc, size_t N, class Lookup>
Proc procforid(const std::array<Proc, N>& byid, int32_t first, bool inrange, int32_t id, Lookup lookup) {
    return inrange ? byid[size_t(id - first)] : lookup(id);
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
