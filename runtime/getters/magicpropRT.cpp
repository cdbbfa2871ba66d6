// Magic user properties (see magicpropRT.h).
#include "runtime/getters/magicpropRT.h"

#include "runtime/getters/userpropRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>

namespace {

// Tells which user property names matter to a spot's style, asked by name, by list index or by
// style alone. Apart from the plain lookup in readhasuprop, a question starts at spotof, which
// turns the descriptor into a pointer to the spot's record or nullptr, and nullptr ends as a plain
// no. magicupropnames picks the name list of the style and ismagicname searches it.
// readhasmagicuprops tests a bit mask instead, so a change to the button styles has to be made in
// both the switch and the mask.
constexpr int16_t kFirstMagicStyle = buttonradio;
// Bit k: style 203 + k reads magic user properties (203, 205, 206, 210, 220, 221, 229 to 232).
constexpr uint32_t kMagicStyles = 0x3C06008D;

// The closing nullptr is what ends the search in ismagicname when no name matches, so each of
// these lists needs one.
constexpr const char* kRadio[] = {"radioData", nullptr};
constexpr const char* kPopup[] = {"popupData", nullptr};
constexpr const char* kTabs[] = {"tabData", nullptr};
constexpr const char* kGroup[] = {"popupData", "checkbox", nullptr};
constexpr const char* kColumns[] = {"columnData", nullptr};
constexpr const char* kSegments[] = {"segmentData", nullptr};
constexpr const char* kListColumns[] = {"columnWidth", "columnPad", nullptr};

// The spot record the descriptor names, or nil.
const uint8_t* spotof(const ObjectDescriptor* desc) {
    if (!desc || desc->kind != kObjectSpot || !validhandle(desc->spotlist) || desc->spotindex < 0)
        return nullptr;
    const Size count = GetHandleSize(desc->spotlist) / Size(sizeof(SpotRecord));
    if (desc->spotindex >= count) return nullptr;
    // The result points into the spot list's block, so it must not be kept across a change to that
    // list.
    return HandlePtr(desc->spotlist) + size_t(desc->spotindex) * sizeof(SpotRecord);
}

bool ismagicname(const uint8_t* spot, ConstStr255Param name) {
    const char* const* names = magicupropnames(spot);
    if (!names || !name) return false;
    for (; *names; names++) {
        Str255 key{};
        cstrtopstr(*names, key);
        if (myequalstring(key, name)) return true;
    }
    return false;
}

}  // namespace

const char* const* magicupropnames(const uint8_t* spot) {
    if (!spot) return nullptr;
    const int16_t style = peek16(spot, spottypeoff);
    switch (style) {
    case buttonradio:
        return kRadio;
    case buttonbevel:
    case buttonpopupmenu:
    case buttoncombobox:
    case buttonsearchfield:
        return kPopup;
    case buttontabs:
        return kTabs;
    case buttonprimarygroup:
    case buttonsecondarygroup:
        return kGroup;
    case buttondatabrowser:
        return kColumns;
    case buttonsegmented:
        return kSegments;
    case spotlistfield:
    case spotscrollinglist:
        return (peek32(spot, spotflagsoff) & spotflagmulticolumn) ? kListColumns : nullptr;
    default:
        return nullptr;
    }
}

bool readhasmagicuprops(const ObjectDescriptor* desc) {
    const uint8_t* spot = spotof(desc);
    if (!spot) return false;
    // The unsigned wrap folds two range checks into one: style 201 gives -2, which becomes 65534
    // and fails the limit of 30, as style 302 does with 99. Style 210 gives 7, and bit 7 of the
    // mask is set.
    const uint16_t offset = uint16_t(peek16(spot, spottypeoff) - kFirstMagicStyle);
    return offset < 30 && ((kMagicStyles >> offset) & 1);
}

bool ismagicuprop(const ObjectDescriptor* desc, ConstStr255Param name) {
    return ismagicname(spotof(desc), name);
}

bool ismagicupropidx(const ObjectDescriptor* desc, int16_t index) {
    const uint8_t* spot = spotof(desc);
    if (!spot || index < 0) return false;
    const Handle list = peekhandle(spot, spotuserpropsoff);
    if (!validhandle(list)) return false;
    const Size count = GetHandleSize(list) / Size(sizeof(UserPropEntry));
    if (index >= count) return false;
    const Handle namehandle =
        peekhandle(HandlePtr(list) + size_t(index) * sizeof(UserPropEntry), offsetof(UserPropEntry, name));
    if (!validhandle(namehandle)) return false;
    Str255 name{};
    // The length must fit the first byte of the Str255, so a longer name is compared by its first
    // 255 bytes.
    name[0] = uint8_t(std::min<Size>(GetHandleSize(namehandle), 255));
    std::memcpy(name + 1, HandlePtr(namehandle), name[0]);
    return ismagicname(spot, name);
}

int16_t readhasuprop(const ObjectDescriptor* desc, ConstStr255Param name, int16_t* index) {
    *index = 0;
    if (!desc) return 0;
    // An error code comes back in the same result that otherwise carries 0 or 1, so a caller must
    // not take every nonzero result for found.
    if (desc->kind == kObjectApplication) return kErrBadParameter;
    Handle list{};
    if (objectuserprops(desc, &list) != 0) return 0;
    return findprop(list, index, name) ? 1 : 0;
}
