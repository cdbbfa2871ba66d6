// The card browser's commands (see cardMP_commands.h).
#include "editor/browsers/cardMP_commands.h"

#include "editor/browsers/cardMP_clip.h"
#include "editor/browsers/cardMP_list.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"

#include <algorithm>
#include <cstring>

namespace pellamy {
namespace {

CardBrowserData& card() {
    return mainglobals.browsers.card;
}
uint8_t* flags() {
    return HandlePtr(card().selflags);
}

// Selects exactly positions first to last (none when first > last).
void selectrange(int32_t first, int32_t last) {
    const int32_t n = cardentries();
    mySetHandleSize(card().selflags, Size(n));
    checkerr(MemError(), "cardMP", "rangelist", __LINE__);
    for (int32_t p = 0; p < n; p++) flags()[p] = (p >= first && p <= last) ? 1 : 0;
}

void showinsertion() {
    CardBrowserData& c = card();
    if (c.insertrow < c.toprow)
        c.toprow = c.insertrow;
    else if (c.visrows > 0 && c.insertrow > c.toprow + c.visrows)
        c.toprow = c.insertrow - c.visrows;
}

// Selects only p with the insertion row after it.
void selectonly(int32_t p) {
    selectrange(p, p);
    card().insertrow = p + 1;
    showinsertion();
}

bool anyselected() {
    const int32_t n = cardentries();
    return ishandlevalid(card().selflags) &&
           std::any_of(flags(), flags() + std::min<int32_t>(n, int32_t(GetHandleSize(card().selflags))),
                       [](uint8_t f) { return f != 0; });
}

void clearasked() {
    if (browserwarning(kMsgClearCards)) cardclear();
}

}  // namespace

void cardclick(Point where, uint16_t modifiers) {
    CardBrowserData& c = card();
    const int32_t count = cardentries();
    if (where.v < kListTop) return;
    if (where.h < kMarginWidth) {
        c.insertrow = std::clamp(c.toprow + ((where.v - 50) >> 4), 0, count);
        return;
    }
    const int32_t p = c.toprow + ((where.v - kListTop) >> 4);
    if (p < 0 || p >= count) {
        selectrange(0, -1);
        return;
    }
    if (modifiers & kCommandKey) {
        flags()[p] = flags()[p] ? 0 : 1;
        return;
    }
    if (modifiers & kShiftKey) {
        int32_t anchor = -1;
        for (int32_t k = 0; k < p && anchor < 0; k++)
            if (flags()[k]) anchor = k;
        for (int32_t k = count - 1; k > p && anchor < 0; k--)
            if (flags()[k]) anchor = k;
        if (anchor < 0) anchor = p;
        selectrange(std::min(anchor, p), std::max(anchor, p));
        return;
    }
    selectrange(p, p);
}

void cardkey(uint8_t key) {
    const int32_t count = cardentries();
    if (key == kKeyDelete) {
        clearasked();
        return;
    }
    if ((key != kKeyUp && key != kKeyDown) || count == 0) return;
    int32_t top = -1, bottom = -1;
    for (int32_t p = 0; p < count; p++)
        if (flags()[p]) {
            if (top < 0) top = p;
            bottom = p;
        }
    if (key == kKeyUp) {
        selectonly(top < 0 ? count - 1 : std::max(top - 1, 0));
    } else {
        selectonly(bottom < 0 ? 0 : std::min(bottom + 1, count - 1));
    }
}

void doedit(int16_t item) {
    switch (item) {
    case kEditCut:
        if (cardcopy()) cardclear();
        break;
    case kEditCopy:
        cardcopy();
        break;
    case kEditPaste:
        cardpaste();
        break;
    case kEditClear:
        clearasked();
        break;
    case kEditSelectAll:
        selectrange(0, cardentries() - 1);
        break;
    case kEditNewCard:
        newcard();
        break;
    case kEditNewBackground:
        newback();
        break;
    default:
        break;
    }
}

int32_t findrecord(int32_t record, bool background) {
    CardListEntry e{};
    for (int32_t p = 0; getword(p, &e) == 0; p++)
        if ((background ? e.backrecord : e.cardrecord) == record) return p;
    return -1;
}

int32_t cycletarget(int16_t direction, int32_t p, int32_t count) {
    switch (direction) {
    case kCycleNext:
        return p + 1 < count ? p + 1 : 0;
    case kCyclePrevious:
        return p > 0 ? p - 1 : count - 1;
    case kCycleLast:
        return count - 1;
    default:
        return 0;
    }
}

void revealcard(int32_t cardrecord) {
    const int32_t p = findrecord(cardrecord, false);
    if (p >= 0) selectonly(p);
}

CardMenuState cardmenustate() {
    constexpr auto bit = [](int n) { return uint32_t(1) << n; };
    uint32_t edit = bit(0) | bit(kEditSelectAll) | bit(kEditNewCard) | bit(kEditNewBackground);
    const bool selection = anyselected();
    if (selection)
        for (int item : {kEditCut, kEditCopy, kEditClear, int16_t(12), int16_t(13), int16_t(14), int16_t(17),
                         int16_t(18), int16_t(19)})
            edit |= bit(item);
    if (mainglobals.browsers.cardclip.count > 0) edit |= bit(kEditPaste);
    return {edit, selection ? uint32_t(11) : uint32_t(9)};
}

}  // namespace pellamy
