// The fields of a spot record as the drawing code reads and writes them: one accessor per named field
// (the offsets are the stored layout's, in runtime/types/layouts.h), and bounds-checked copies of one
// entry of a spot list in and out.
//
// A spot list is a handle of consecutive 98-byte records in host order, index 0 first. Drawing works on
// a copy of an entry (`getspotat`), so that a call that moves or resizes the list's block never leaves a
// routine holding a stale address; a routine that changes the copy writes it back with `putspotat`.
// Every field is read and written with memcpy: the record's 32-bit fields sit at even, not four-aligned,
// offsets. Main thread only; no state.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <cstring>

// ---- the generic accessors: a field of type T at a fixed offset, checked against the record size ----

template <typename T, size_t Off> inline T spotget(const SpotRecord* spot) {
    static_assert(Off + sizeof(T) <= sizeof(SpotRecord), "the field lies outside the spot record");
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(spot) + Off, sizeof v);
    return v;
}
template <typename T, size_t Off> inline void spotput(SpotRecord* spot, T v) {
    static_assert(Off + sizeof(T) <= sizeof(SpotRecord), "the field lies outside the spot record");
    std::memcpy(reinterpret_cast<uint8_t*>(spot) + Off, &v, sizeof v);
}

// The record's bytes, for the predicates and helpers that take a byte pointer.
inline const uint8_t* spotbytes(const SpotRecord* spot) {
    return reinterpret_cast<const uint8_t*>(spot);
}
inline uint8_t* spotbytes(SpotRecord* spot) {
    return reinterpret_cast<uint8_t*>(spot);
}

// ---- named fields: `spotNAME` reads, `setspotNAME` writes ----
// X(name, type, offset)
#define TV_SPOT_FIELDS(X)                                                                                    \
    X(type, int16_t, spottypeoff)                                                                            \
    X(kind, int16_t, spotkindoff)                                                                            \
    X(select, int16_t, spotselectoff)                                                                        \
    X(id, int32_t, spotidoff)                                                                                \
    X(flags, int32_t, spotflagsoff)                                                                          \
    X(bounds, Rect, spotboundsoff)                                                                           \
    X(themefill, int8_t, spotthemefilloff)                                                                   \
    X(showfill, uint8_t, spotshowfilloff)                                                                    \
    X(themepen, int8_t, spotthemepenoff)                                                                     \
    X(showpen, uint8_t, spotshowpenoff)                                                                      \
    X(flags2, uint8_t, spotflags2off)                                                                        \
    X(fillfore, uint8_t, spotfillforeoff)                                                                    \
    X(tabsize, uint8_t, spottabsizeoff)                                                                      \
    X(penfore, uint8_t, spotpenforeoff)                                                                      \
    X(rulerunits, uint8_t, spotrulerunitsoff)                                                                \
    X(fillback, uint8_t, spotfillbackoff)                                                                    \
    X(penback, uint8_t, spotpenbackoff)                                                                      \
    X(fillpat, Pattern, spotfillpatoff)                                                                      \
    X(penpat, Pattern, spotpenpatoff)                                                                        \
    X(penwidth, int16_t, spotpenwidthoff)                                                                    \
    X(penheight, int16_t, spotpenheightoff)                                                                  \
    X(mode, int16_t, spotmodeoff)                                                                            \
    X(shadow, int16_t, spotshadowoff)                                                                        \
    X(name, Handle, spotnameoff)                                                                             \
    X(data, Handle, spotdataoff)                                                                             \
    X(script, Handle, spotscriptoff)                                                                         \
    X(cornerwidth, int16_t, spotcornerwidthoff)                                                              \
    X(cornerheight, int16_t, spotcornerheightoff)                                                            \
    X(startangle, int16_t, spotstartangleoff)                                                                \
    X(arcangle, int16_t, spotarcangleoff)                                                                    \
    X(arcoval, Rect, spotarcovaloff)                                                                         \
    X(linestart, Point, spotlinestartoff)                                                                    \
    X(lineend, Point, spotlineendoff)                                                                        \
    X(colorbits, int16_t, spotcolorbitsoff)                                                                  \
    X(textfont, int16_t, spottextfontoff)                                                                    \
    X(textsize, int16_t, spottextsizeoff)                                                                    \
    X(textface, int16_t, spottextfaceoff)                                                                    \
    X(textalign, int16_t, spottextalignoff)                                                                  \
    X(iconid, int32_t, spoticonidoff)                                                                        \
    X(fieldscroll, int32_t, spotfieldscrolloff)                                                              \
    X(textinstance, uint32_t, spottextinstanceoff)                                                           \
    X(userprops, Handle, spotuserpropsoff)                                                                   \
    X(altdata, Handle, spotaltdataoff)                                                                       \
    X(pictalt, Handle, spotpictaltoff)

#define TV_SPOT_ACCESSORS(name, T, off)                                                                      \
    inline T spot##name(const SpotRecord* spot) {                                                            \
        return spotget<T, off>(spot);                                                                        \
    }                                                                                                        \
    inline void setspot##name(SpotRecord* spot, T v) {                                                       \
        spotput<T, off>(spot, v);                                                                            \
    }
TV_SPOT_FIELDS(TV_SPOT_ACCESSORS)
#undef TV_SPOT_ACCESSORS

// A flag of the flags word is set (one of the spotflag... bits of layouts.h).
inline bool spothasflag(const SpotRecord* spot, int32_t bit) {
    return (spotflags(spot) & bit) != 0;
}

// A graphic style drawn as a shape with a pen and a fill: the rectangle, round rectangle, oval, line,
// polygon and arc (not a bitmap, a text graphic or a group).
inline bool isshapestyle(int16_t style) {
    switch (style) {
    case spotrectangle:
    case spotroundrect:
    case spotoval:
    case spotline:
    case spotpolygon:
    case spotarc:
        return true;
    default:
        return false;
    }
}

// A new spot: zeroed, the values of a new spot (defaultspot), and the style, kind and select word
// given; its id and bounds are left to the caller.
void startspot(SpotRecord* spot, int16_t style, int16_t kind, int16_t select);

// ---- entries of a spot list ----

// The number of whole records in the list; 0 for a nil or invalid handle.
int16_t spotcount(Handle list);
// Copies entry `index` out of (into) the list. False, the output zeroed (the list untouched), when the
// list is nil or invalid or the index is outside it.
bool getspotat(Handle list, int16_t index, SpotRecord* out);
bool putspotat(Handle list, int16_t index, const SpotRecord* in);
