// Handles for tests: a new handle holding exactly the given text or bytes, and a handle's contents read
// back. The new handle is the caller's to dispose of. Reading no handle (nil, disposed or empty)
// answers nothing.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvhandles {

Handle hand(std::string_view text);
Handle hand(const std::vector<uint8_t>& bytes);

std::string text(Handle h);
std::vector<uint8_t> handbytes(Handle h);

}  // namespace tvhandles
