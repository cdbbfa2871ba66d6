// QuickDraw pictures: the reader that draws a picture's opcodes into the current port, and the writer
// that makes pictures from pixels and shapes.
//
// A picture (a PicHandle, or a picture file less its 512-byte header) holds, big-endian, a 16-bit size
// (not trusted: the handle's size is the length), the picture frame, then its opcodes. Version 1 has
// one-byte opcodes; version 2 (opened by 0x0011 0x02FF and the 24-byte header opcode 0x0C00, standard
// or extended) has two-byte opcodes each starting on an even offset. The reader draws the clip, pen,
// text, colour and OpColor opcodes, the shapes (lines, rectangles, rounded rectangles, ovals, arcs,
// polygons, regions), BitsRect, BitsRgn, PackBitsRect, PackBitsRgn, DirectBitsRect and DirectBitsRgn,
// pixel patterns (as their one-bit pattern), comments, and the compressed-data opcode 0x8200 holding a
// JPEG image; other opcodes are skipped by their stated lengths.
//
// Every length, opcode, region and row is checked against the data before anything is drawn: the whole
// picture is first read without drawing, and a picture that fails anywhere draws nothing and answers
// kPictDamagedErr. An image whose pixels exceed kPictMaxPixels, or whose rows could not fit in the bytes
// that are left even at the best packing, is refused before its pixels are allocated.
//
// Main thread only, like the rest of QuickDraw.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstddef>
#include <cstdint>

// The picture comments that say what belongs together: group begin and end, bitmap begin and end,
// text begin and end (the text begin's data is six bytes, the justification first), polygon begin and
// end, and polygon smoothing off and on.
inline constexpr int16_t kPicGroupBegin = 140, kPicGroupEnd = 141, kPicBitsBegin = 142, kPicBitsEnd = 143,
                         kPicTextBegin = 150, kPicTextEnd = 151, kPicPolyBegin = 160, kPicPolyEnd = 161,
                         kPicPolyIgnore = 163, kPicPolySmooth = 164;
// The text begin comment's data, and its justifications.
inline constexpr int16_t kPicTextBeginSize = 6;
inline constexpr uint8_t kPicTextJustLeft = 1, kPicTextJustCentre = 2, kPicTextJustRight = 3;

// A picture that cannot be read: a length, opcode, region or row that does not fit its data.
inline constexpr OSErr kPictDamagedErr = -11000;
// The most pixels one image of a picture may have (64 MB at 32 bits a pixel).
inline constexpr int64_t kPictMaxPixels = int64_t(16) * 1024 * 1024;
// The resource type of pictures ('PICT').
inline constexpr OSType kPictResourceType = FourCC("PICT");
// The header a picture file carries in front of the picture.
inline constexpr size_t kPictFileHeader = 512;
// The largest picture or image file read whole; a larger one cannot be opened.
inline constexpr uint64_t kPictMaxFileBytes = uint64_t(256) << 20;

// What a picture's header says.
struct PictHeaderInfo {
    int16_t version;   // 1 or 2
    bool extended;     // a version 2 picture with the extended header (its own resolution)
    Rect frame;        // the picture frame
    Fixed hRes, vRes;  // 72 dpi unless the extended header says otherwise
};

// Reads the header of the picture in data[0, size): 0, or kPictDamagedErr when it is no picture.
OSErr PictReadHeader(const uint8_t* data, size_t size, PictHeaderInfo* info);
// Reads the whole picture without drawing: 0 when every opcode fits its data, else kPictDamagedErr (or
// memFullErr when an image is larger than kPictMaxPixels).
OSErr PictValidate(const uint8_t* data, size_t size);
// The codec type and spatial quality of the last compressed image of the picture (0 and -1 when it
// holds none), read without drawing; 0 or the picture's damage.
OSErr PictCompressionInfo(const uint8_t* data, size_t size, uint32_t* codec, int32_t* quality);
// Draws the picture into the current port, its frame mapped onto dst; nothing is drawn and the error
// answered when PictValidate fails. The port's pen, colours, text settings and clip are restored.
OSErr PictDraw(const uint8_t* data, size_t size, const Rect* dst);
// The offset of the picture in the bytes of a picture file: kPictFileHeader when the bytes start with
// the file header and a readable picture follows it, else 0.
size_t PictFileOffset(const uint8_t* data, size_t size);

// The handle forms. DrawPicture draws nothing for a damaged picture (DrawPictureChecked answers why).
void DrawPicture(PicHandle pic, const Rect* dst);
OSErr DrawPictureChecked(PicHandle pic, const Rect* dst);
// The frame of the picture; all zero when it is no picture.
void QDGetPictureBounds(PicHandle pic, Rect* bounds);
void KillPicture(PicHandle pic);

// ---- the writer ----
// A picture being written: opcodes appended to a handle, in version 2 with the extended header. A
// failed allocation is kept in err and makes PictClose answer none.
struct PictWriter {
    Handle data = nilhandle;
    OSErr err = noErr;
    Rect frame{};
};
// Starts a picture of the frame at 72 dpi with its clip set to the frame.
OSErr PictOpen(PictWriter* w, const Rect* frame);
// Ends the picture and answers its handle (the caller owns it), or none after an error.
PicHandle PictClose(PictWriter* w);
void PictClipRect(PictWriter* w, const Rect* r);
void PictRGBFore(PictWriter* w, const RGBColor* c);
void PictRGBBack(PictWriter* w, const RGBColor* c);
void PictOpColor(PictWriter* w, const RGBColor* c);
void PictPenSize(PictWriter* w, int16_t width, int16_t height);
void PictPenMode(PictWriter* w, int16_t mode);
void PictPenPat(PictWriter* w, const Pattern* p);
void PictFillPat(PictWriter* w, const Pattern* p);
void PictTextFont(PictWriter* w, int16_t font);
void PictTextFace(PictWriter* w, uint8_t face);
void PictTextSize(PictWriter* w, int16_t size);
void PictTextMode(PictWriter* w, int16_t mode);
// The clip as the region (in its stored form).
void PictClipRgn(PictWriter* w, RgnHandle rgn);
void PictLine(PictWriter* w, Point from, Point to);
// A shape with a verb (kQDGrafVerbFrame, Paint, Erase, Invert or Fill with the fill pattern).
void PictRect(PictWriter* w, GrafVerb verb, const Rect* r);
void PictOval(PictWriter* w, GrafVerb verb, const Rect* r);
void PictRoundRect(PictWriter* w, GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void PictArc(PictWriter* w, GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle);
void PictPoly(PictWriter* w, GrafVerb verb, const Point* points, int16_t count);
void PictRgn(PictWriter* w, GrafVerb verb, RgnHandle rgn);
void PictText(PictWriter* w, Point at, const char* text, uint8_t length);
void PictComment(PictWriter* w, int16_t kind, const void* data, int16_t length);
// The pixels of srcRect of a 16- or 32-bit map as DirectBitsRect (component-packed rows of 8-bit
// components) onto dstRect.
void PictDirectBits(PictWriter* w, const PixMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode);
// The pixels of srcRect of an 8-bit map as PackBitsRect with the map's colour table.
void PictPackBits8(PictWriter* w, const PixMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode);
// The pixels of srcRect of a 1-bit map as a PackBitsRect bitmap (set bits black).
void PictPackBits1(PictWriter* w, const PixMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode);
// A JPEG image (its bytes as they stand) of width × height pixels as the compressed-data opcode drawn
// into dstRect, its image description giving the codec quality (0 to 1024) it was made at.
inline constexpr uint32_t kPictJPEGCodec = 0x6A706567;  // 'jpeg'
inline constexpr int32_t kCodecQualityMax = 1024;
void PictJPEG(PictWriter* w, const uint8_t* jpeg, size_t size, int16_t width, int16_t height,
              const Rect* dstRect, int32_t quality = kCodecQualityMax);

// ---- recording ----
// While a picture is open, the port that was current when it was opened records into it what its
// standard drawing procedures draw there, and still draws it: the rectangle, rounded rectangle, oval,
// arc, polygon and region verbs, lines, text (in the port's font, face, size and mode) and CopyBits
// onto the port's pixels (a mask region as part of the clip). Before each operation the picture is
// given the settings it draws with that differ from those it has: the clip (met with the frame), the
// pen's size, mode and pattern, the fill pattern, the foreground, background and operation colours and
// the text settings. What does not draw is not recorded: the pen's verbs and lines while the pen is
// hidden or empty, and everything while a region or polygon is being recorded. The picture's
// coordinates are the port's local coordinates. One picture is open at a time.
//
// Opens a picture of the frame for the current port: 0, paramErr when a picture is already open or
// the frame is empty, memFullErr.
OSErr OpenPicture(const Rect* frame);
// Ends the open picture and answers it (the caller owns it, KillPicture frees it); none when none was
// open or memory ran short while it was recorded.
PicHandle ClosePicture();
// Whether the port is the one a picture is being recorded from.
bool IsPortPictureBeingDefined(CGrafPtr port);

// The whole of a world's pixels as a picture of its size (DirectBitsRect); none when memory is short.
PicHandle PictFromWorld(GWorldPtr world);

// ---- JPEG ----
// Decodes a JPEG into 32-bit x8r8g8b8 pixels (width × height, rows of width × 4 bytes), refusing one
// of more than kPictMaxPixels: 0, kPictDamagedErr or memFullErr. The caller frees *pixels with
// DisposePtr.
OSErr PictDecodeJPEG(const uint8_t* data, size_t size, Ptr* pixels, int32_t* width, int32_t* height);
// Encodes 32-bit x8r8g8b8 pixels as a JPEG at a quality from 0 to 100; the caller owns the handle.
OSErr PictEncodeJPEG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int16_t quality,
                     Handle* out);

// ---- a picture's pixels drawn through a matrix ----
// A projective matrix in column form: (x', y', w') = m * (x, y, 1), the point (x' / w', y' / w').
struct PictMatrix {
    double m[3][3];
};
// Draws the 32-bit source pixel map into the current port (32 bits deep) through the matrix, which maps
// the source's pixel coordinates (from its bounds' top-left) to the port's local coordinates, sampling
// bilinearly. `alpha`: the source's top byte is its alpha, composited over the port; otherwise its
// pixels are opaque and what lies outside the source is left alone. Drawing is clipped to the port's
// visible and clip regions and to the mask (local coordinates; nil for none). Nothing is drawn for a
// matrix that cannot be inverted or a source or port of another depth.
void DrawBitsThroughMatrix(const PixMap* src, const PictMatrix* matrix, bool alpha, RgnHandle mask);

// ---- building matrices ----
// Each call but the first follows the matrix with one more map: the point goes through the matrix as it
// was, then through the new map. Positive degrees turn clockwise on the screen, whose v axis points
// down.
void SetIdentityMatrix(PictMatrix* m);
bool IsIdentityMatrix(const PictMatrix* m);
void TranslateMatrix(PictMatrix* m, double dh, double dv);
void ScaleMatrix(PictMatrix* m, double sh, double sv, double abouth, double aboutv);
void RotateMatrix(PictMatrix* m, double degrees, double abouth, double aboutv);
// `b` becomes the map that takes a point through `a`, then through `b` as it was.
void ConcatMatrix(const PictMatrix* a, PictMatrix* b);
// The matrix becomes the map of the first rectangle onto the second.
void RectMatrix(PictMatrix* m, const Rect* from, const Rect* to);
// The map that takes the four corners of `source` onto those of `dest` (h, v pairs in 16.16 fixed
// point, corner by corner): projective when the quadrilaterals are no parallelograms. False, the matrix
// left as it was, when either has three corners on one line.
bool QuadToQuadMatrix(const Fixed source[8], const Fixed dest[8], PictMatrix* map);
// The point through the matrix; false when it goes to infinity there.
bool TransformPoint(const PictMatrix* m, double* h, double* v);
// The rectangle becomes the bounds of its corners through the matrix, rounded outward; false (the
// rectangle as it was) when a corner goes to infinity.
bool TransformRect(const PictMatrix* m, Rect* r);
