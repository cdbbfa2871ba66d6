// Card and picture images for the export command: the current card or an image spot's picture made
// into a picture or a 32-bit offscreen world, and written as a PICT file, through an image encoder (PNG,
// JPEG, TIFF, GIF, BMP, Targa, QuickTime image, Photoshop) to a file or a variable, as a one-page PDF,
// or onto the system clipboard.
//
// Rectangles are in card coordinates for cards and in the picture's frame for pictures. Main thread
// only: the card is drawn through the current card window's record.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quartz/Quartz.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/hooks_language.h"

#include <cstdint>
#include <string>

// Renders the current card inside the rectangle into a new 32-bit world (the caller disposes it); with
// `transparent` the window's theme background is not drawn behind the spots. 0 or kErrNoMemory.
int16_t cardtogworld(GWorldPtr* out, const Rect* rect, int16_t transparent);
// The current card inside the rectangle as a new picture (recompressed at the pictureCompression
// setting). 0 or kErrNoMemory.
int16_t cardtopict(PicHandle* out, const Rect* rect, int16_t transparent);
// The picture drawn in its own frame into a new 32-bit world over the rectangle, white behind it.
int16_t pictogworld(PicHandle pic, GWorldPtr* out, const Rect* rect);
// The world's pixels in the exporter format ('JPEG', 'PNGf', 'TIFF', 'TPIC', 'qtif', 'BMPf', '8BPS',
// 'GIFf'), the option value choosing the PNG interlace and the TIFF compression (non-zero: Adam7,
// PackBits) and the JPEG quality (0 to 1024). Into *data when it is not null, else to the file: 0,
// kErrExportFailed when no image was made, kErrFileNotMade when the file cannot be written.
int16_t gworldtoimagefile(const std::string& path, GWorldPtr world, OSType type, int16_t option,
                          Handle* data);
// Creates or replaces the file and writes the data, a PICT file led by its 512 zero bytes; the type
// ('PICT', 0 for none) goes into the file's Finder information. 0 or kErrFileNotMade.
int16_t newimagefile(const std::string& path, Handle data, OSType type);
// Puts the picture on the system clipboard as 'PICT' and, as the same pixels, 'TIFF'; recompressed first
// unless raw (the caller's picture may be replaced then: *pic is the one to dispose). Always 0.
int16_t pictoscrap(PicHandle* pic, int16_t raw);
// A one-page PDF of the world's pixels, the page the world's size in points: to the file with its title
// and creator, or into *data (no document information) when data is not null. 0, kErrFileNotMade or
// kErrNoMemory.
int16_t gworldtopdf(const std::string& path, const std::string& title, GWorldPtr world, Handle* data);
// The current card inside the rectangle as a one-page PDF, the page the rectangle's size in points: for
// a window drawn through Quartz the spots drawn into it as vectors where their drawing has a vector
// form and as images of the spot where not (drawcardpdf), for a window drawn through QuickDraw alone
// the card's image as the window shows it. To the file with its title and creator, or into *data (no
// document information) when data is not null. 0, kErrFileNotMade or kErrNoMemory.
// Draws the current card inside the rectangle into the open page of the PDF context, the rectangle's
// top-left at the page's: the spots as vectors where their drawing has a vector form and as images of
// the spot where not (pdfspotRT.h), over the window's theme background unless transparent. 0 or
// kErrNoMemory.
int16_t drawcardpdf(CGContextRef pdf, const Rect* rect, int16_t transparent);
int16_t cardtopdf(const std::string& path, const std::string& title, const Rect* rect, int16_t transparent,
                  Handle* data);
// A one-page PDF of the picture, the page its frame's size in points, into *data (no document
// information): 0, kErrBadImage for no picture or an empty frame, or kErrNoMemory.
int16_t picturetopdf(Handle pic, Handle* data);
// Puts the PDF bytes alone on the system clipboard (its flavour 'PDF '), emptying the program's own
// clipboards as any other writer of the system clipboard does. Always 0.
int16_t pdftoscrap(Handle pdf);
// The image spot's picture data: a copy of its stored picture, or the linked file's picture. 0 with
// none when it has no picture, or the error of reading the linked file.
int16_t getpdpict(const uint8_t* spot, PicHandle* out);

// The hooks of the export command (mainglobals.hooks.exporting.image and .picturerect).
int16_t exportimage(const ExportImageRequest* request, Handle* data);
void exportpicturerect(const uint8_t* spot, Rect* rect);
