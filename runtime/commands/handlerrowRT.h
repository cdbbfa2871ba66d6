// Tables of built-in handlers by word: a row gives the word's atom id, its handler (and the command and
// function tables the handler's name). The dispatchers, the getters and the setters each look a word up
// in their own table, and keep the handlers of their range of ids in a table by id that the compiler
// builds from it.
#pragma once
#include "runtime/commands/pendingRT.h"
#include "runtime/types/errors.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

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

// Fills `byid` (indexed by the id less `first`) with `fallback`, then puts in the handler of each row
// whose id `inrange` takes. One pass over the rows, from the last: an id's first row is the one kept,
// as findrowbyid finds it.
template <class Proc, size_t N, size_t R>
void fillbyid(std::array<Proc, N>& byid, int32_t first, bool (*inrange)(int32_t), Proc fallback,
              const HandlerRow<Proc> (&rows)[R]) {
    byid.fill(fallback);
    for (size_t r = R; r-- > 0;)
        if (inrange(rows[r].id)) byid[size_t(rows[r].id - first)] = rows[r].proc;
}

// Puts each row's handler into `byid` (indexed by the id less `first`). A row whose id `inrange` does
// not take answers kErrBadParameter; the rows before it stay merged.
template <class Proc, size_t N>
int16_t mergebyid(std::array<Proc, N>& byid, int32_t first, bool (*inrange)(int32_t),
                  std::span<const HandlerRow<Proc>> rows) {
    for (const HandlerRow<Proc>& row : rows) {
        if (!inrange(row.id)) return kErrBadParameter;
        byid[size_t(row.id - first)] = row.proc;
    }
    return 0;
}

// The state of each row of a table whose rows name their handlers: a row of a linked table with the
// same id gives the handler's name, a name on `pending` is pending and one on `partly` is built for some
// of its forms only.
template <class Proc, size_t N, class Pending, class Partly>
std::vector<HandlerStatus> namedrowstates(const HandlerRow<Proc> (&rows)[N],
                                          std::span<const std::span<const HandlerRow<Proc>>> linked,
                                          const Pending& pending, const Partly& partly) {
    std::vector<HandlerStatus> states;
    for (const HandlerRow<Proc>& row : rows) {
        const char* name = row.name;
        for (const std::span<const HandlerRow<Proc>> table : linked)
            for (const HandlerRow<Proc>& other : table)
                if (other.id == row.id) name = other.name;
        bool ispending = false, ispartly = false;
        for (const char* p : pending) ispending = ispending || std::strcmp(p, name) == 0;
        for (const char* p : partly) ispartly = ispartly || std::strcmp(p, name) == 0;
        states.push_back(HandlerStatus{row.id, name, ispending, ispartly});
    }
    return states;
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

// The state of each row of a table whose rows carry an `id` and a `proc`: the handler's name is the one
// `names` gives it ("none" for a row with no handler, null for one `names` does not name), or that of a
// linked table's row with the same id, which is never pending; a handler on `pending` is pending.
template <class Row, size_t N, class Proc, size_t P, size_t M>
std::vector<HandlerStatus> procrowstates(const Row (&rows)[N], const Proc (&pending)[P],
                                         const ProcName<Proc> (&names)[M],
                                         std::span<const std::span<const HandlerRow<Proc>>> linked) {
    std::vector<HandlerStatus> states;
    for (const Row& row : rows) {
        bool ispending = false;
        for (const Proc proc : pending) ispending = ispending || proc == row.proc;
        const char* name = row.proc ? nameofproc(names, row.proc, nullptr) : "none";
        for (const std::span<const HandlerRow<Proc>> table : linked)
            for (const HandlerRow<Proc>& other : table)
                if (other.id == row.id) name = other.name, ispending = false;
        states.push_back(HandlerStatus{row.id, name, ispending});
    }
    return states;
}
