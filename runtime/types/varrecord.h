// The variable record (`VarRecord`): one entry of a variable table (locals, parameters, globals, "it").
//
// A variable table is a handle of consecutive 18-byte records with no header; runtime/objectrefs/varsRT.h
// keeps the tables.
//
// A handler's table holds a record for each of its variables from the call's start, at the place its
// compiled form gave the name (runtime/interpreter/compiledRT.h). A record whose cell is nil is such a
// variable not made yet (or released): it holds its name, flag -1, and names no variable to any reader.
#pragma once
#include "platform/memory/Memory.h"

#include <cstddef>
#include <cstdint>

// The flags of records that are not parameters.
inline constexpr int16_t kVarFlagVariable = -1;
inline constexpr int16_t kVarFlagGlobal = -2;

#pragma pack(push, 2)
struct VarRecord {
    int16_t flag;  // -1 a variable, -2 a global, a parameter's position
    int16_t unused;
    uint32_t key;      // name key
    Handle name;       // the name's characters, no length byte
    Handle cell;       // the variable's value cell
    uint8_t byref;     // 1: the cell belongs to another variable
    uint8_t readonly;  // 1: a constant
};
#pragma pack(pop)
static_assert(sizeof(VarRecord) == 18, "a variable record is 18 bytes");
static_assert(offsetof(VarRecord, key) == 4 && offsetof(VarRecord, name) == 8 &&
                  offsetof(VarRecord, cell) == 12 && offsetof(VarRecord, byref) == 16 &&
                  offsetof(VarRecord, readonly) == 17,
              "variable record field offsets");

struct fred;

// The cells of a running handler's slots (runtime/interpreter/compiledRT.h): for each of its table's
// first `count` records, the record's cell handle and the cell, nil and null for a variable not made.
// While the handler runs, the writers of a record's cell (runtime/objectrefs/varsRT.h: placevar,
// unmakevar) write its place as well, so that the handler's words reach their cells from here without
// the table. Each running handler's places name those of the handler it was called from (`outer`).
struct SlotCell {
    fred* cell = nullptr;
    Handle handle{};
};
struct SlotCells {
    uint32_t table = 0;  // the table's handle id; 0, which no handle has, for none
    int32_t count = 0;
    SlotCell* cells = nullptr;
    SlotCells* outer = nullptr;
};
