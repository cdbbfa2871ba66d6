// Web archives: a page and its type kept in one binary property list (the main resource's data, MIME
// type, text encoding name, URL and frame name), the form desktop browsers save a page in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The web archive of one HTML page in UTF-8. False when the property list cannot be written.
bool DocumentWebArchive(const std::string& html, std::vector<uint8_t>* out);
// The HTML page a web archive keeps: the data of its main resource. False for bytes that are no web
// archive (a binary property list whose WebMainResource dictionary holds WebResourceData).
bool DocumentWebArchivePage(const uint8_t* bytes, size_t length, std::string* html);
