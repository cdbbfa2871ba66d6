// The text form of 128-bit identifiers: 36 characters, hexadecimal digits in groups of 8-4-4-4-12
// joined by dashes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The 16 bytes in turn, their digits upper case.
std::string UUIDText(const uint8_t bytes[16]);
// Whether the text is of that form, its digits of either case.
bool IsUUIDText(std::string_view text);
