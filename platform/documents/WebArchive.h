// Web archives: a page and its type kept in one binary property list (the main resource's data, MIME
// type, text encoding name, URL and frame name), the form desktop browsers save a page in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The web archive of one HTML page in UTF-8. False when the property list cannot be written.
bool DocumentWebArchive(const std::string& html, std::vector<uint8_t>* out);
