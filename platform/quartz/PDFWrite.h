// One-page PDF documents of an image, written through cairo's PDF surface: the page is the image's
// size in points (one pixel one point) and the image fills it. Documents written to a file carry their
// information (title, creator); those made in memory for the clipboard carry none.
#pragma once
#include "platform/quartz/Quartz.h"

#include <cstdint>
#include <string>
#include <vector>

struct PDFInfo {
    std::string title;    // the document's title, UTF-8; empty for none
    std::string creator;  // the program that made it, UTF-8; empty for none
    std::string author;   // the person who made it, UTF-8; empty for none
};

// Writes the page of the x8r8g8b8 pixels (rows rowBytes apart) into `bytes` (replacing what it held),
// with the information when `info` is not null. 0, or -1 for an empty image or a refusal of the library.
int32_t PDFWriteImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                      const PDFInfo* info, std::vector<uint8_t>* bytes);

// A PDF context that writes its document into `bytes` as it draws, keeping every drawing as it is
// made (paths as paths, text as text, images as images): the media box (0, 0, width, height) in
// points, user space y upwards, the information when `info` is not null. Pages are drawn between
// CGPDFContextBeginPage and CGPDFContextEndPage; CGPDFContextClose finishes the document. Null for an
// empty or too large box. `bytes` must outlive the context.
CGContextRef CGPDFContextCreateWithBytes(const CGRect* mediaBox, const PDFInfo* info,
                                         std::vector<uint8_t>* bytes);
// Ends an open page and finishes the document: 0, or -1 when the library refused a drawing or the
// document (the bytes are then emptied). The context draws nothing after it; the caller releases it.
int32_t CGPDFContextClose(CGContextRef c);
