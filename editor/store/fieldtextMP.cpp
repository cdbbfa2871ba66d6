// Field text packing in the editor: the player's field text code, and the instance's tags.
#include "editor/store/fieldtextMP.h"

#include "runtime/recordstore/transMP_text.h"
#include "runtime/textengine/weRT.h"
#include "runtime/seams/WindowSeam.h"

#include <cstring>
#include <vector>

namespace pellamy {

namespace {

// v starts at 0 and stays the answer when the instance is missing or the lookup fails, so a caller
// cannot tell a tag stored as 0 from one that was never set.
int32_t gettag(OSType tag, WEReference we) {
    uint32_t v = 0;
    if (!we || ::WEGetUserInfo(tag, &v, we) != noErr) return 0;
    return int32_t(v);
}

void settag(OSType tag, int32_t value, WEReference we) {
    if (we) ::WESetUserInfo(tag, uint32_t(value), we);
}

void removetag(OSType tag, WEReference we) {
    if (we) ::WERemoveUserInfo(tag, we);
}

// The editor loads a field that allows embedded objects from ten kinds of its alternate data, in this
// order: the player's six, then the text engine's 'WEft', the print record 'PREC', 'WEpg' and 'MARG'.
constexpr TextStream kEditorFieldStreams[] = {
    {altcharformats, FourCC("WEcf")}, {altstyles, FourCC("WEst")},      {altobjects, FourCC("SOUP")},
    {altparaformats, FourCC("WEpf")}, {altrulers, FourCC("WEru")},      {altfonttable, FourCC("FISH")},
    {alt106, FourCC("WEft")},         {altprintrecord, FourCC("PREC")}, {alt108, FourCC("WEpg")},
    {alt109, FourCC("MARG")}};

}  // namespace

WEReference createwerec(uint8_t* spot, const LongRect* dest, const LongRect* view) {
    return ::createwerecfrom(spot, dest, view, kEditorFieldStreams);
}

void weunpacktext(Handle packed, Handle* userprops, WEReference we) {
    if (!we) return;
    ::weunpacktext(packed, userprops, we, 1);
}

void wenewunpacktext(uint8_t* spot, WEReference we) {
    ::wenewunpacktextfrom(spot, we, kEditorFieldStreams);
}

int16_t wepacktext(Handle dest, Handle* userprops, WEReference we, int16_t fontnames) {
    if (!HandleValid(dest) || !we) return noErr;
    // The leading :: picks the player's function; without it the name would find this one and the
    // call would recurse.
    return ::wepacktext(dest, userprops, we, fontnames);
}

void wenewpacktext(uint8_t* spot, WEReference we) {
    if (!we) return;
    ::wenewpacktext(spot, we);
}

int16_t unpacktext(Handle packed, TEHandle te) {
    if (!te) return paramErr;
    int32_t start = 0, end = 0;
    // Checked before the record is touched, so a block refused here leaves the old text in place.
    // For two runs and 11 characters, start is 2 + 2 * 20 = 42 and end is 53, with the 14-byte
    // trailer after it.
    if (const int16_t err = packedtextrange(packed, &start, &end)) return err;
    TextTrailer t{};
    const Size size = HandleValid(packed) ? GetHandleSize(packed) : 0;
    // The trailer is the block's last bytes, copied out because text of odd length leaves it
    // unaligned. A block too short for one keeps the zeros of t.
    if (size >= Size(sizeof t)) std::memcpy(&t, HandlePtr(packed) + size - Size(sizeof t), sizeof t);
    const int16_t count = size >= 2 ? peek16(HandlePtr(packed), 0) : int16_t(0);
    TESetText(nullptr, 0, te);
    // Only the low byte of just counts, sign-extended: 0xFF gives -1, 0x01 gives 1.
    TESetAlignment(int16_t(int8_t(uint8_t(t.just))), te);
    TESetLineHeight(t.word2, te);
    // The characters are copied out first: the insertion allocates.
    std::vector<uint8_t> chars(HandlePtr(packed) + start, HandlePtr(packed) + end);
    Handle scrap{};
    if (count >= 1) {
        // The count word and its elements already have the layout of a style scrap, so the first
        // start bytes are copied whole: 42 for two runs.
        scrap = NewHandle(start);
        if (!scrap) return memFullErr;
        std::memcpy(HandlePtr(scrap), HandlePtr(packed), size_t(start));
    } else {
        // With no elements scrap stays nil, and the insertion takes the style set here on the
        // emptied record.
        TextStyle style;
        WindowSeam& w = windowseam();
        style.tsFont = t.font == systemFont ? w.GetSysFont() : t.font == applFont ? w.GetAppFont() : t.font;
        style.tsSize = t.size;
        style.tsFace = uint8_t(t.face);
        // Colour comes back with less precision: red 0xFFFF is packed as 0x3FF and unpacks as
        // 0xFFC0.
        unpackreserve(&t.color, &style.tsColor);
        TESetStyle(doAll, &style, te);
    }
    const OSErr err = TEStyleInsert(chars.data(), int32_t(chars.size()), scrap, te);
    // The scrap belongs to this function, so it is released whether or not the insertion
    // succeeded.
    if (scrap) DisposeHandle(scrap);
    return err;
}

void SetWERecColumnWidth(WEReference we, int32_t width) {
    settag(tagCWTH, width, we);
}
void RemoveWERecColumnWidth(WEReference we) {
    removetag(tagCWTH, we);
}
int32_t GetWERecColumnWidth(WEReference we) {
    return gettag(tagCWTH, we);
}

// The flags are stored as 16-bit values and read back as true or false.
void SetWEFixedColumnWidthFlag(WEReference we, bool fixed) {
    settag(tagFIXD, int16_t(fixed), we);
}
void RemoveWEFixedColumnWidthFlag(WEReference we) {
    removetag(tagFIXD, we);
}
bool GetWEFixedColumnWidthFlag(WEReference we) {
    return int16_t(gettag(tagFIXD, we)) != 0;
}
void SetWEIsTable(WEReference we, bool table) {
    // Passing false stores 0 and keeps the tag; GetWEIsTable reads that and an absent tag alike as
    // false.
    settag(tagTABL, int16_t(table), we);
}
bool GetWEIsTable(WEReference we) {
    return int16_t(gettag(tagTABL, we)) != 0;
}

bool GetWERecSpotMargin(WEReference we, int32_t* margin) {
    return ::GetWERecSpotMargin(we, margin);
}

}  // namespace pellamy
