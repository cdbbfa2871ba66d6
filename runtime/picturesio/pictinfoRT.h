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
#include "runtime/types/pictinfo.h"

#include <cstddef>
#include <cstdint>

inline constexpr int16_t kOpacityFull = 100;
inline constexpr int16_t kClickThroughMax = 255;
inline constexpr size_t kPictMatrixSize = 36;

// The values of a new record (aspect fill, flags kPictFlagNew, white, zoom and magnify 1.0).
void PictInfoNew(PictInfo* info);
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
// Kept for the paint and resource editors, which call it.
void SetDontCacheMode(uint8_t* spot, int16_t on);
// Copies the list's transform matrix (36 bytes) out: true when it has one.
bool GetPictMatrix(Handle list, uint8_t out[kPictMatrixSize]);
// The opacity from the spot's graphic-properties list (its 4-byte big-endian transparency block).
int16_t GetSpotOpacity(Handle graphicslist);
