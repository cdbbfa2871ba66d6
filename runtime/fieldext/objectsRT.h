// Embedded pictures and TIFF images in field text: the handler sets of the types 'PICT' and 'TIFF',
// the measuring of a picture's descent below the text baseline from its comments, and the helpers that
// size and draw images held as the bytes of an image file (PNG, JPEG, GIF, TIFF).
//
// A picture or TIFF image does not stay what it was inserted as: its creation handler makes it an
// `Iota` of kind 'PICT' (iotaRT.h), with an id, a name and a script. The 'PICT' handlers other than
// new serve a picture object that was made without data; the 'TIFF' ones TIFF bytes that could not be
// read, which stay an invisible object. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/textengine/weRT.h"

#include <cstdint>
#include <initializer_list>

inline constexpr OSType kObjectTypeTIFF = FourCC("TIFF");

// Register the handlers of their type with the instance (new, free, draw, then clik for pictures),
// stopping at and answering the first error.
int16_t InstallPictureObject(WEReference we);
int16_t InstallTIFFObject(WEReference we);
// Registers one kind's handlers for each of its types: new, free and draw, then clik when given, each
// selector for every type before the next; stops at and answers the first error.
OSErr installobjecthandlers(WEReference we, std::initializer_list<OSType> types, WENewObjectProcPtr made,
                            WEDisposeObjectProcPtr freed, WEDrawObjectProcPtr drawn,
                            WEClickObjectProcPtr clicked = nullptr);

OSErr HandleNewPicture(Point* size, WEObjectReference object);
OSErr HandleDisposePicture(WEObjectReference object);
OSErr HandleDrawPicture(const Rect* dest, WEObjectReference object);
bool HandleClickPicture(Point hit, uint16_t modifiers, uint32_t when, WEObjectReference object);
// The stream handler of pictures, which no instance registers: it writes nothing and answers 0.
OSErr HandleStreamPicture(int16_t destKind, OSType* flavour, Handle data, WEObjectReference object);
OSErr HandleNewTIFF(Point* size, WEObjectReference object);
OSErr HandleDisposeTIFF(WEObjectReference object);
OSErr HandleDrawTIFF(const Rect* dest, WEObjectReference object);

// The comment procedure while a picture is measured: the descent comments set the picture descent
// (fieldextown().picturedescent, fieldextown.h), every other comment changes nothing.
void _WEProcessPictureComment(int16_t kind, int16_t dataSize, Handle dataHandle);
// The picture comments that carry a descent: kind 100 of more than 11 bytes beginning with its 4-byte
// mark and a zero word (the descent at byte 8), and kind 498 of exactly 24 bytes with its 8-byte mark at
// byte 16 (the descent at byte 4); the descents are little-endian.
inline constexpr int16_t kDescentCommentKind = 100, kDescentCommentLongKind = 498;

// The natural bounds of an image file's bytes (left and top 0): 0, or the decoder's error (the
// rectangle as it was). Without data 0 and the rectangle as it was.
OSErr getimagebounds(Handle data, OSType type, Rect* bounds);
// Draws an image file's bytes scaled into the rectangle, within the clip region when one is given: 0
// or the decoder's error.
OSErr drawimagedata(Handle data, OSType type, const Rect* dest, RgnHandle clip);
