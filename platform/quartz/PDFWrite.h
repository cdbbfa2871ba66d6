// One-page PDF documents of an image, written through cairo's PDF surface: the page is the image's
// size in points (one pixel one point) and the image fills it. Documents written to a file carry their
// information (title, creator); those made in memory for the clipboard carry none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PDFInfo {
    std::string title;    // the document's title, UTF-8; empty for none
    std::string creator;  // the program that made it, UTF-8; empty for none
};

// Writes the page of the x8r8g8b8 pixels (rows rowBytes apart) into `bytes` (replacing what it held),
// with the information when `info` is not null. 0, or -1 for an empty image or a refusal of the library.
int32_t PDFWriteImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                      const PDFInfo* info, std::vector<uint8_t>* bytes);
