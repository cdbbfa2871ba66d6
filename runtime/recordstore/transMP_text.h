// Packed field text: the stored form of a field's, text graphic's or list field's text (`PackedText`),
// and moving it between that form and a styled-text engine instance.
//
// A packed text (host order in memory) is a 16-bit style count n, n 20-byte style elements, the
// characters, and a 14-byte `TextTrailer` (justification, a writer's word, the default font, size and
// face, the packed text colour). A count below 1 means no elements; every reader takes the characters
// from 2 + 20 x max(n, 0). The old form keeps every style run; the new form, written for text fields
// (styles 300 and 301), keeps only the first character's style (every run when the engine gives no
// streams) and stores the complete formatting as four engine streams in the spot's second alternate
// data (kinds 102 to 105).
//
// Font ids are kept by name as well, in the owning spot's user properties: "__textFont" names the
// trailer's font (neither the system font 0 nor the application font 1), "__fontTable" holds the
// engine's font table of a text with several styles. Loaders map the names back to this machine's ids.
//
// Each instance carries two tagged values: 'DIRT' (its text changed since it was last packed) and
// 'RECT' (the field's text margin: vertical in the low 16 bits, horizontal in the high 16 bits).
//
// Text instances, fonts and the port are reached through the seams. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/TextEdit.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <span>

inline constexpr OSType tagDIRT = FourCC("DIRT");
inline constexpr OSType tagRECT = FourCC("RECT");

// ---- the stored form ----
// The sizes of a style element and of the trailer.
inline constexpr int32_t kPackedTextElement = 20;
inline constexpr int32_t kPackedTextTrailer = 14;
// The characters' offset in a packed text: 2 + 20 x the style count, none below 1.
int32_t packedtextstart(Handle packed);
// The characters of a packed text that a reader takes as a value or a container: *start = 2 + 20 x the
// style count (none below 1), *end = the handle's size - 14 (before the trailer). The count comes from
// stored data, so it is checked against the handle: 0, or kErrDamagedRecord (start and end untouched)
// when the handle cannot hold the count word, the elements the count claims and the trailer. A nil or
// empty handle is an empty text (0 to 0). In line, as every read of a field's stored text starts with it.
inline int16_t packedtextrange(Handle packed, int32_t* start, int32_t* end) {
    const Size size = HandleValid(packed) ? GetHandleSize(packed) : 0;
    const uint8_t* b = HandlePtr(packed);
    if (!b || size <= 0) {
        *start = *end = 0;  // no stored text yet: an empty one
        return 0;
    }
    if (size < 2 + kPackedTextTrailer) return kErrDamagedRecord;
    const int16_t count = peek16(b, 0);
    const int64_t first = 2 + int64_t(count > 0 ? count : 0) * kPackedTextElement;
    if (first + kPackedTextTrailer > size) return kErrDamagedRecord;
    *start = int32_t(first);
    *end = size - kPackedTextTrailer;
    return 0;
}
// The packed colour word: red >> 6 in bits 0 to 9, green >> 6 in bits 10 to 19, blue >> 6 in bits 20
// to 29; and back, each component shifted up by 6 and cut to 16 bits.
uint32_t packreserve(const RGBColor* colour);
void unpackreserve(const uint32_t* word, RGBColor* colour);

// Packs a styled text-edit record's text into `dest` in the old form: with one style run no elements,
// the characters and a trailer of the record's justification, line height, font (0 and 1 for the
// system and application fonts), size, face and colour; with more the record's style scrap, the
// characters and a trailer of justification, line height and the default style (setdefaultail), colour
// 0. Answers 0, the memory error of a failed growth, or paramErr for a missing destination or record.
int16_t packtext(Handle dest, TEHandle te);

// ---- instance tags ----
// Stores the flag, a 16-bit value widened to 32 bits, under 'DIRT'; nothing for a nil instance.
void SetWERecDirtyFlag(WEReference we, int16_t flag);
// 1 when 'DIRT' holds a non-zero value; 0 otherwise, for a nil instance and for a missing tag. In line,
// as every read of a field's text asks it.
inline int16_t GetWERecDirtyFlag(WEReference we) {
    int32_t v = 0;
    if (!we || textengine().WEGetUserInfo(tagDIRT, &v, we) != 0) return 0;
    return v != 0;
}
void SetWERecSpotMargin(WEReference we, int32_t margin);
// Writes the margin under 'RECT' (0 when missing or for a nil instance); false only when the tag
// could not be read from an instance.
bool GetWERecSpotMargin(WEReference we, int32_t* margin);
// Installs the picture, TIFF, link ('TLnk', 'ILnk', 'ALnk') and embedded-object ('Iota') handlers.
void WEInstallObjectHandlers(WEReference we);

// ---- old form ----
// Packs the instance's whole text into `dest` in the old form, clearing 'DIRT'. With `fontnames` it
// also keeps "__textFont" and "__fontTable" in the user-property list (created when needed). 0.
int16_t wepacktext(Handle dest, Handle* userprops, WEReference we, int16_t fontnames);
// Replaces the instance's content by an old-form text. A text without style elements is only finished
// (recalculated, read-only restored, drawing released) when `finish` is set; one with elements always.
void weunpacktext(Handle packed, Handle* userprops, WEReference we, int16_t finish);

// ---- new form ----
// Packs into the spot's contents slot (made when empty) and, unless the spot is a list field, stores
// the four streams in its second alternate data (made when missing).
void wenewpacktext(uint8_t* spot, WEReference we);
// Gives a field's text instance the field's own tab size (its `tabsize` byte, 0 for the global default)
// when the tab hooks did not: the RTF written from the instance carries the field's size.
void givefieldtabsize(const uint8_t* spot, WEReference we);
// A kind of a field's second alternate data and the flavour its block goes into the text engine under.
struct TextStream {
    int32_t kind;
    OSType flavour;
};
// The streams a text field that allows embedded objects is loaded from, in this order, in the player
// (a field that does not allows objects is loaded from 'WEcf', 'WEst' and 'FISH').
inline constexpr TextStream kObjectFieldStreams[] = {
    {altcharformats, FourCC("WEcf")}, {altstyles, FourCC("WEst")}, {altobjects, FourCC("SOUP")},
    {altparaformats, FourCC("WEpf")}, {altrulers, FourCC("WEru")}, {altfonttable, FourCC("FISH")}};
// Loads the spot's text in the new form; nothing unless the spot has a text and the instance exists.
// A field that allows objects is loaded from the player's streams.
void wenewunpacktext(uint8_t* spot, WEReference we);
// The same from the given streams, in their order ('FISH' left out once 'WEcf' and 'WEst' are found):
// the editor reads more kinds than the player.
void wenewunpacktextfrom(uint8_t* spot, WEReference we, std::span<const TextStream> streams);
// Creates, configures and loads the text instance of a field (a 98-byte spot record); 0 when the engine
// cannot make one.
WEReference createwerec(uint8_t* spot, const LongRect* dest, const LongRect* view);
// The same, a text field loaded from the given streams.
WEReference createwerecfrom(uint8_t* spot, const LongRect* dest, const LongRect* view,
                            std::span<const TextStream> streams);

// ---- background fields of a card ----
// The BackTextList of the list's field spots (id, length, packed text, each) into `dest`: 0, or the
// memory error of a failed append.
int16_t getbacktext(Handle spots, Handle dest);
// Gives the background's text fields the card's second alternate data (kind 200 of the card's list)
// and its per-card buttons their hilites and control values (kind 201). 0.
int16_t putbacktextextras(Handle spots, Handle* cardalt);
// The first entry of an extras block (id, length, bytes, each) with the spot id, as the offset of its
// bytes and their length; entries are walked by their lengths and one that runs past the block ends
// the walk. False for none, and for no block.
bool findextra(Handle block, int32_t id, int32_t* at, int32_t* length);
