// Percent escapes for the texts of URLs.
#pragma once
#include <string>

// The text with every byte but the ASCII letters and digits and the bytes of `plain` written as "%XX"
// in upper-case hexadecimal (the letters of no locale count); a NUL byte is always written so.
std::string PercentEscaped(const std::string& text, const char* plain);
