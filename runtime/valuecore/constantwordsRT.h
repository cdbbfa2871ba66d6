// The constant words' texts, for the readers that take a constant's bytes in line (constanttext,
// utilRT_new.h, is the same answer out of line).
#pragma once
#include "runtime/types/atomids.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

struct ConstantRow {
    int16_t id;
    const char* text;
    int32_t length;  // bytes of the text (null is one zero byte)
};

// The constant words with their spellings, in atom order; true, false, up and down are made as flags.
// Defined with the value layer's constructors (utilRT_new.cpp).
extern const ConstantRow kConstants[atom_lastconstant - atom_firstconstant + 1];

// The text of a constant word (its atom id in atom_firstconstant..atom_lastconstant): true, false, up
// and down as the flags they are made read. False for any other id, the out-parameters then untouched.
[[gnu::always_inline]] inline bool constantwordtext(int32_t id, const uint8_t** bytes, int32_t* length) {
    if (!isatomconstant(id)) return false;
    const ConstantRow& row = kConstants[size_t(id - atom_firstconstant)];
    *bytes = reinterpret_cast<const uint8_t*>(row.text);
    *length = row.length;
    return true;
}
