// Reading a global as its text, for the tests of the global getter and of the global setter.
#pragma once
#include "runtime/getters/globalgetRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cstdint>
#include <string>

namespace globalgetkit {

// The global's text, or "<N>" for an error N.
inline std::string get(int32_t id) {
    fred v{};
    const int16_t err = lowglobal(id, &v);
    if (err) return "<" + std::to_string(err) + ">";
    Str255 s;
    fredtostring(&v, s);
    disposfred(&v);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

}  // namespace globalgetkit
