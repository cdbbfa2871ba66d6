// The font menus' filters (see wescriptMP_fonts.h).
#include "editor/wescript/wescriptMP_fonts.h"

#include "platform/quickdraw/QDText.h"
#include "editor/shell/bridgeMP.h"
#include "runtime/types/chartables.h"
#include "runtime/valuecore/intlRT_search.h"

#include <array>
#include <cstring>

namespace pellamy {

namespace {

// Makes a length-prefixed string. The length must fit one byte, so only texts up to 255 characters
// come through whole.
std::array<uint8_t, 256> pstring(const char* s) {
    std::array<uint8_t, 256> p{};
    p[0] = uint8_t(std::strlen(s));
    std::memcpy(p.data() + 1, s, p[0]);
    return p;
}

bool beginswith(ConstStr255Param name, const char* prefix) {
    const size_t n = std::strlen(prefix);
    // The length check keeps the loop inside the name's valid bytes.
    if (name[0] < n) return false;
    for (size_t i = 0; i < n; i++)
        if (lowertable[name[1 + i]] != lowertable[uint8_t(prefix[i])]) return false;
    return true;
}

void strip(MenuRef menu, bool (*qualifies)(int16_t family)) {
    if (!menu) return;
    // Items are visited from the last to the first because a deletion renumbers those after it;
    // counting up would skip the item that moves into the gap.
    for (int16_t i = CountMenuItems(menu); i >= 1; i--) {
        Str255 name{};
        GetMenuItemText(menu, i, name);
        int16_t family = 0;
        GetFNum(name, &family);
        // Either verdict is enough to remove the item: the family test or the name test.
        if (!qualifies(family) || extraneousfontname(name)) DeleteMenuItem(menu, i);
    }
}

}  // namespace

bool extraneousfontname(ConstStr255Param name) {
    for (const char* word : {"??", "Teluga", "Trattatello"})
        if (strinstr(name, pstring(word).data())) return true;
    // The space closing "Source Han " is part of the match: "Source Han Sans" is dropped, "Source
    // Hanx" stays.
    for (const char* prefix : {"Luminari", "Source Han ", "STIXIntegralsUp", "Telugu", "YuKyokasho"})
        if (beginswith(name, prefix)) return true;
    return false;
}

// The editor's own bundle answers for its menus (the runtime's bundles are not the editor's).
void StripExtraneousFieldFonts(MenuRef menu) {
    strip(menu, CTQualifyFieldFont);
}

void StripExtraneousScriptFonts(MenuRef menu) {
    strip(menu, CTQualifyScriptFont);
}

}  // namespace pellamy
