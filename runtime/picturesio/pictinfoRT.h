// The picture information of an image spot: the 102-byte PictInfo record (alternate data of kind
// altpictinfo in the spot's picture list), the operations that remove a spot's picture blocks, and the
// accessors of its fields, and the spot's opacity block (kind alttransparency of its graphic-properties
// list).
//
// Every accessor takes the spot's picture list (an AltList) and meets three cases: no list (getters
// answer their "no list" value, setters do nothing); a list without a PictInfo (getters read the record
// of defaults in mainglobals.picturesio, refilled on each use, and setters change only it, so their
// change is lost); a PictInfo block whose storage is empty (getters answer their "empty" value, setters
// do nothing). In memory the record is in host order; the record store converts it on disk.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/layouts.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 2)
struct PictInfo {
    int32_t storageMode;  // 0: the picture block holds data; 1: a file path
    Rect imageRect;       // the picture's bounds moved to the origin
    Rect sourceRect;      // the part drawn, inside imageRect
    Rect destRect;        // where it is drawn, in the spot's coordinates
    uint32_t flags;
    uint32_t changeMask;  // 0 in every stored record
    int32_t aspect;       // low 16 bits: 0 clip, 1 fit, 2 fill, 3 reset, 4 center, 5 repeat
    int16_t rotation;
    RGBColor opColor;
    float zoom;
    int16_t clickThroughLevel;
    float magnify;
    int16_t transparency;  // 0 to 100; the opacity is 100 less it
    Point offset;
    int16_t pathEncoding;  // 1: the path is UTF-8
    int16_t reserved66;
    int16_t reserved68;
    Rect anchorRect;
    Rect requestedSourceRect;
    Point quad[4];
};
#pragma pack(pop)
static_assert(sizeof(PictInfo) == kPictInfoSize);
static_assert(offsetof(PictInfo, flags) == 28 && offsetof(PictInfo, aspect) == 36 &&
              offsetof(PictInfo, opColor) == 42 && offsetof(PictInfo, zoom) == 48 &&
              offsetof(PictInfo, magnify) == 54 && offsetof(PictInfo, transparency) == 58 &&
              offsetof(PictInfo, offset) == 60 && offsetof(PictInfo, pathEncoding) == 64 &&
              offsetof(PictInfo, anchorRect) == 70 && offsetof(PictInfo, requestedSourceRect) == 78 &&
              offsetof(PictInfo, quad) == 86);

// Bits of PictInfo.flags.
inline constexpr uint32_t kPictFlagOpColor = 0x00000002;
inline constexpr uint32_t kPictFlagZoom = 0x00000004;
inline constexpr uint32_t kPictFlagMagnify = 0x00000008;
inline constexpr uint32_t kPictFlagOffset = 0x00000010;
inline constexpr uint32_t kPictFlagClickThrough = 0x00004000;
inline constexpr uint32_t kPictFlagDontCache = 0x00010000;
inline constexpr uint32_t kPictFlagNew = 0x00020000;       // set in every new record
inline constexpr uint32_t kPictFlagAnchored = 0x00040000;  // read when the spot moves; never set here
inline constexpr uint32_t kPictFlagTranslucent = 0x00080000;

// Aspect modes.
inline constexpr int16_t kAspectClip = 0, kAspectFit = 1, kAspectFill = 2, kAspectReset = 3,
                         kAspectCenter = 4, kAspectRepeat = 5;
inline constexpr int16_t kOpacityFull = 100;
inline constexpr int16_t kClickThroughMax = 255;
inline constexpr size_t kPictMatrixSize = 36;

// The values of a new record (aspect fill, flags kPictFlagNew, white, zoom and magnify 1.0).
void PictInfoNew(PictInfo* info);
// An empty change request: all zero but white, zoom and magnify 1.0.
void SetPictInfo_NotValid(PictInfo* info);
// The list's PictInfo, or the record of defaults when it has none (nullptr for no list or an empty
// block); stored through out too when out is given.
PictInfo* getinfoptr(Handle list, PictInfo** out);
// Removes the picture blocks (kinds 1 to 4) of the spot's picture list; an emptied list is disposed and
// the spot's slot cleared.
void DeletePictInfo(uint8_t* spot);

int16_t getStorageMode(Handle list);
void SetStorageMode(Handle list, int16_t mode);
Handle GetPictDataHandle(Handle list);
Handle GetPictPathHandle(Handle list);
int16_t getPicturePathEncoding(Handle list);
void SetPicturePathEncoding(Handle list, int16_t encoding);
Rect GetImageRect(Handle list);
Rect GetSourceRect(Handle list);
Rect GetDestRect(Handle list);
int16_t GetAspectMode(Handle list);
void SetAspectMode(Handle list, int16_t mode);
void GetOpColor(Handle list, RGBColor* out);
void SetOpColor(Handle list, const RGBColor* c);
float GetZoom(Handle list);
void SetZoom(Handle list, float zoom);
float GetMag(Handle list);
void SetMag(Handle list, float mag);
Point GetOffset(Handle list);
void SetOffset(Handle list, int16_t h, int16_t v);
void GetQuad(Handle list, Point out[4]);
int16_t GetClickThrough(Handle list);
void SetClickThrough(Handle list, int16_t on);
int16_t GetClickThroughThreshold(Handle list);
void SetClickThroughThreshold(Handle list, int16_t level);
int16_t GetOpacity(Handle list);
void SetOpacity(Handle list, int16_t opacity);
int16_t GetDontCacheMode(Handle list);
// Drops the spot's decoded picture, then sets or clears the don't-cache flag of its picture information.
void SetDontCacheMode(uint8_t* spot, int16_t on);
// Copies the list's transform matrix (36 bytes) out: true when it has one.
bool GetPictMatrix(Handle list, uint8_t out[kPictMatrixSize]);
// The opacity from the spot's graphic-properties list (its 4-byte big-endian transparency block).
int16_t GetSpotOpacity(Handle graphicslist);
