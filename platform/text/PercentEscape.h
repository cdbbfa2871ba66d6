// Percent escapes for the texts of URLs.
#pragma once
#include <string>

// The text with every byte but the letters and digits (std::isalnum) and the bytes of `plain` written
// as "%XX" in upper-case hexadecimal; a NUL byte is always written so.
std::string PercentEscaped(const std::string& text, const char* plain);
