// The string tests' short strings: a Pascal string read as text, and text written into one.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstring>
#include <string>

namespace pstringkit {

inline std::string pstr(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Writes the text, which the tests keep within 255 bytes, into s.
inline void setp(StringPtr s, const std::string& t) {
    s[0] = uint8_t(t.size());
    std::memcpy(s + 1, t.data(), t.size());
}

}  // namespace pstringkit
