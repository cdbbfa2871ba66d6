// Tables of built-in handlers by word: a row gives the word's atom id, its handler and the handler's
// name. The command and the function dispatchers each look a word up in their own table.
#pragma once
#include <cstddef>
#include <cstdint>

template <class Proc> struct HandlerRow {
    int16_t id;
    Proc proc;
    const char* name;
};

// The table's row for the id, or nullptr.
template <class Proc, size_t N>
const HandlerRow<Proc>* findhandlerrow(const HandlerRow<Proc> (&rows)[N], int32_t id) {
    for (const HandlerRow<Proc>& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}
