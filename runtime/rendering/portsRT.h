// Drawing ports and geometry helpers that the card-window and rendering code share: scratch ports over
// a caller's pixel buffer and the byte arithmetic of such buffers, the current device's depth and the
// current port, the standard colours and drawing procedures, the tools' text font, the pen's standard
// patterns, 8-byte patterns, two proximity tests, the exchange of two handles' contents, the default text
// attributes of stored field text, and the RTF reader's size scale factor.
//
// Every caller that draws into its own buffer follows one order: openport; fixpixmap with the colour
// flag; calcsizewidth for the buffer's rectangle at depth 8 (colour) or 1 to size the buffer; fill a
// bitmap record; setportbits with the record and the same flag; draw; make the previous port current
// again; closeport. The port owns the pixel-map description setportbits gives it, so closing the port
// frees everything. Main thread only; no state beyond `mainglobals`.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>

void openport(CGrafPtr* port);
void closeport(CGrafPtr port);
CGrafPtr currport();
int16_t getdepth();
// Kept for the editor's canvas and windows, which call it.
void setstdprocs(CQDProcs* procs);
void setstandarderaseprocs(CGrafPtr port);
// Black on white: the standard foreground and background colours.
void restcolor();
// The standard colours and a white back pattern, so that bits copy as they are.
void restcolorpat();
// Sets the pen's pattern to the standard pattern its getter gives (GetQDGlobalsBlack, GetQDGlobalsGray
// ...).
void penstandard(void (*get)(Pattern*));
// Sets the current port's text to the tools' text font, size and style (those new text takes) and
// answers the font's metrics.
FontInfo usetoolfont();
// Frames the rectangle one pixel outside it with the gray pen pattern: the outline that shows where an
// object without a frame of its own lies.
void grayoutline(const Rect& r);
// Row bytes by depth (8: W rounded up to 4; 16: 2W; 32: 4W; any other: whole 16-pixel words of 1 bit)
// and the buffer's byte count, row bytes × height.
void calcsizewidth(const Rect* r, int32_t* bytes, int16_t* rowbytes, int16_t depth);
void fixpixmap(int16_t colorflag);
void setportbits(const BitMap* bits, int16_t colorflag);
void getportbits(BitMap* bits);
// b within the square of side 2n around a (left and top edges in, right and bottom out).
int16_t localpt(Point a, Point b, int16_t n);
// p within n pixels of the segment from a to b.
int16_t ptinline(Point a, Point b, Point p, int16_t n);
void copypat(const Pattern* source, Pattern* destination);
Pattern* initpat(uint32_t first, uint32_t second, Pattern* destination);
int16_t compat(const Pattern* a, const Pattern* b);
// Exchanges the contents; each handle keeps its id. Memory errors leave both as they were.
void swaphandle(Handle a, Handle b);
void setdefaultail(TextTrailer* trailer);
void setRTFSizeScaleFactor(float factor);
float rtfSizeScaleFactor();
int16_t fldusestabs(const SpotRecord* spot);
