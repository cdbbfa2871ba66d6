// The geometry of an image spot's picture: the destination rectangle that follows from the spot's
// rectangle, the picture's source rectangle and the aspect mode, and the setters of the source and
// destination rectangles of its PictInfo. Rectangles are in the coordinates of the spot's rectangle and
// computed in 16 bits, as the drawing layer computes them. The setters meet the three cases of a
// picture list that pictinfoRT.h describes.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

// The style of an image-well button, whose picture is inset from its frame.
inline constexpr int16_t kImageWellStyle = 211;
inline constexpr int16_t kImageWellInset = 4;

// The destination rectangle for the spot's aspect mode (not stored: the caller stores it where it
// wants it); resets the record's destRect first (ResetDestRect).
void calcdestrect(const uint8_t* spot, Rect* out);
// Stores in destRect a rectangle of the picture's size (imageRect's width and height) at the spot
// rectangle's top-left corner.
void ResetDestRect(Handle list, const uint8_t* spot);
// The source rectangle is stored only when it lies wholly inside imageRect.
void SetSourceRect(Handle list, int16_t left, int16_t top, int16_t right, int16_t bottom);
void SetSource1Rect(Handle list, const Rect* r);
// The destination rectangle is stored as given.
void SetDestRect(Handle list, int16_t left, int16_t top, int16_t right, int16_t bottom);
void SetDest1Rect(Handle list, const Rect* r);
// Scales (0, 0, h, w) by one factor so that it fits within the width and height of `within`,
// each side truncated toward zero.
void MyProportionallyScale(int16_t w, int16_t h, const Rect* within, Rect* out);
// True when all eight coordinates of the quad are 0 (no quad is set).
bool EmptyQuad(const Point quad[4]);

// New_PictInfoHandle: gives the spot a new picture record (PictInfoNew's values) and a new empty
// picture block, replacing those it had (its filters and matrix stay), the picture list made first
// when the spot has none; 1, or 0 with nothing stored when the record cannot be allocated.
int16_t makepictinfo(uint8_t* spot);
// SetPictInfoHandle: gives the spot the picture (data, recompressed at the pictureCompression setting,
// when `isdata`; else the text of a UTF-8 file path), loads it once to learn its size and sizes an
// unlocked spot to it, keeping its top-left corner. A picture that cannot be loaded leaves the spot
// without picture blocks. 0; an error (the handle still the caller's) only without a picture list.
int16_t installpicture(uint8_t* spot, Handle picture, int16_t isdata);
// installpicture without the recompression: the picture data as given (a program that compresses by
// its own rule first). The spot's entry of the decoded-picture cache goes (mainglobals.hooks.refs).
int16_t placepicture(uint8_t* spot, Handle picture, int16_t isdata);
// ChangeSpotRect on a spot record: the spot takes its picture's size at its top-left corner, the source
// becomes the whole picture when it lies inside the image, and the destination follows. Nothing when
// the picture cannot be loaded.
void fitspottopicture(uint8_t* spot);
