// Image import and picture compression: image data made into pictures, and pictures recompressed as
// JPEG at the quality of the pictureCompression setting when that makes them smaller.
//
// The setting is mainglobals.appshell.pictCompression: -1 for no recompression, otherwise a codec
// quality from 0 (least) to 1024 (lossless).
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// The codec reported for a picture that holds no compressed image.
inline constexpr OSType kRawCodec = FourCC("raw ");
inline constexpr OSType kTIFFCodec = FourCC("tiff");
inline constexpr int16_t kNoRecompression = -1;
// The room a picture of n bytes needs beyond its own bytes before it is loaded.
inline constexpr Size kPictLoadSlack = 40000;

// Imports image data held in memory (PNG, JPEG, TIFF or GIF, told by its bytes; the subtype names the
// kind the caller expects and is not needed to tell them apart). The data handle is disposed when the
// import succeeds and stays the caller's otherwise. 0, kErrNoImageImporter for data of no known kind,
// kErrBadImage for damaged data, kErrNoMemory for an image too large.
int16_t importimagedata(Handle data, OSType subtype, PicHandle* out);
// The codec type and spatial quality of the compressed image the picture holds (kRawCodec and -1 for
// none): 1 when the picture is valid and the outs are filled, else 0.
int16_t GetPICTCompression(PicHandle pic, OSType* codec, int16_t* quality);
// Recompresses the picture as JPEG at the setting's quality (1024 asks for the best JPEG) unless the
// setting is -1 or the picture already holds JPEG or TIFF data at or below that quality; the new
// picture replaces the old (which is killed) only when it is smaller: 1 when replaced, else 0.
int16_t compressPICT(PicHandle* pic);
// The whole picture compressed as JPEG at the codec quality (0 to 1024), drawn at its own size: the
// new picture replaces the old (which is killed) only when it is smaller: 1 when replaced, else 0 (also
// when the picture cannot be drawn or compressed).
int16_t jpegpicture(PicHandle* pic, int16_t quality);
// The pixels of an offscreen world as a picture of its bounds: 0 or an error.
int16_t gworldtopict(GWorldPtr world, PicHandle* out);
// The worker of the image imports: the image file the text names (`path`, nil for data) or the image
// data `data` (consumed on success) made into a picture. A text holding ":" or starting with "/" is a
// path; any other is a file name looked for in the current card window's project folder, the folder of
// the application (a standalone) or the process's own, the folder of file requests, the user's
// Pictures folder and (not a standalone) the program's folder. A PICT file is read as it stands (its
// 512-byte header dropped); any other image goes through the importers and compressPICT. 0,
// kErrBadFileReference (no such file), kErrPictFileEmpty (a PICT file of 512 bytes or less),
// kErrNoImageImporter, kErrBadImage or kErrNoMemory.
int16_t lowimportimage(Handle path, PicHandle* out, Handle data, OSType subtype);
// The image file the name or path handle names as a picture (lowimportimage's answers).
int16_t importimage(Handle path, PicHandle* out);
// The same for a name or path given as a short string in the system's two-byte encoding.
int16_t importimageshort(ConstStr255Param name, PicHandle* out);
// The bytes of a file or a value made into a picture: a picture file (its 512-byte header dropped) or a
// bare picture when the type is 'PICT' or the bytes are one, else the image importers. 0 with the
// picture (the data disposed or become the picture), or an error with the data still the caller's.
int16_t importpicturebytes(Handle data, OSType type, Handle* out);
