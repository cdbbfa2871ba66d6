// A picture taken apart into graphic spots (`pictospot`): the picture is played into a private port
// whose drawing procedures gather every shape, line, text and bits operation as a spot of the matching
// graphic style with the port's pen, fill, colours and pattern, instead of drawing it. The picture
// comments drawing programs write are honoured: group begin and end (140, 141) make a group spot whose
// data is the spot list of its members, to any depth; bitmap begin and end (142, 143) join the bands of
// one bitmap; text begin and end (150, 151) join the runs of one text block into one text graphic;
// polygon begin and end (160, 161) make one polygon of the lines between them, with the fill the
// regions drawn there give it (163 and 164 switch that gathering back on and off).
//
// In colour the colours are kept as indexes of a colour table made from the picture's own colours
// (extractclut), which becomes the object clipboard's colour table, so that pasting maps them. Main
// thread only; the gathering state lives in mainglobals.picturesio for one pass.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// The text graphic flag the gathered text carries, and the justification words of its trailer.
inline constexpr int32_t kTextGraphicFlag = 0x00100000;
inline constexpr int16_t kJustLeft = -2, kJustRight = -1, kJustCentre = 1;
// A polygon this large or larger is not gathered.
inline constexpr int32_t kLargestPolygon = 32768;

// A new spot list of the graphic spots the picture draws (empty for a picture of 10 bytes or fewer,
// one that cannot be read, or when memory ran short); the caller owns it and everything its spots
// own. The clipboard colour table is refilled from the picture in colour; the current port is kept.
Handle pictospot(PicHandle picture);
// One gathering pass over the picture into the current port: the spot list it draws (see above).
Handle getlayer(PicHandle picture);
// The colour table of `count` colours as the 256-entry table pictures are pasted through: entry 0
// white, entry 255 black, the colours from entry 1 on (at most 254 of them), the rest black.
void clipclutfrom(CTabHandle colours, Handle clut);

// The gathering pass's drawing procedures, one for each drawing operation (the port's text, line,
// rectangle, rounded rectangle, oval, arc, polygon, region, bits and picture-comment procedures): each
// gathers its operation as a spot while a pass runs (getlayer), and does nothing outside one.
void PscrapRTgathertext(int16_t count, const void* text, Point numer, Point denom);
void PscrapRTgatherline(Point to);
void PscrapRTgatherect(GrafVerb verb, const Rect* r);
void PscrapRTgatheround(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void PscrapRTgatheroval(GrafVerb verb, const Rect* r);
void PscrapRTgatherarc(GrafVerb verb, const Rect* r, int16_t start, int16_t arc);
void PscrapRTgatherpoly(GrafVerb verb, PolyHandle poly);
void PscrapRTgathergn(GrafVerb verb, RgnHandle region);
void PscrapRTgatherbits(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                        RgnHandle mask);
// The bits procedure of a colour-table pass (for externals): draws nothing; the first 8-bit pixel map
// with a colour table that reaches it while the clipboard's colour table is empty gives that table its
// colours (2064 bytes).
void PscrapRTgrabits(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                     RgnHandle mask);
void PscrapRTgathercom(int16_t kind, int16_t dataSize, Handle data);
