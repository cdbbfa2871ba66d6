// Tables of built-in handlers by word: a row gives the word's atom id, its handler (and the command and
// function tables the handler's name). The dispatchers, the getters and the setters each look a word up
// in their own table.
#pragma once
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
