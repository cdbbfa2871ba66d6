// The picture information record of an image spot, shared by the pictures subsystem that keeps and
// draws it and the setters that build change requests of it: the 102-byte PictInfo (alternate data of
// kind altpictinfo of the spot's picture list, in host order in memory), the bits of its flags, the
// aspect modes and the bits of a change request's changeMask.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/layouts.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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
// The bits of a change request's changeMask.
inline constexpr uint32_t kChangeReset = 0x00000001;  // aspect reset: the caller fits the spot
inline constexpr uint32_t kChangeOpColor = 0x00000002;
inline constexpr uint32_t kChangeMagnify = 0x00000008;
inline constexpr uint32_t kChangeSourceRect = 0x00000040;
inline constexpr uint32_t kChangeAspect = 0x00000200;
inline constexpr uint32_t kChangeRotation = 0x00000800;
inline constexpr uint32_t kChangeQuad = 0x00001000;
inline constexpr uint32_t kChangeClickThrough = 0x00002000;
inline constexpr uint32_t kChangeClickThroughLevel = 0x00008000;
inline constexpr uint32_t kChangeDontCache = 0x00010000;
inline constexpr uint32_t kChangeOpacity = 0x00080000;  // the request's transparency holds the opacity

// An empty change request: all zero but the op colour white, zoom and magnify 1.0.
inline void SetPictInfo_NotValid(PictInfo* p) {
    std::memset(p, 0, sizeof *p);
    p->opColor = RGBColor{65535, 65535, 65535};
    p->zoom = 1.0f;
    p->magnify = 1.0f;
}
