// The card browser's commands (see cardMP_commands.h).
#include "editor/browsers/cardMP_commands.h"

#include "editor/browsers/cardMP_clip.h"
#include "editor/browsers/cardMP_info.h"
#include "editor/browsers/cardMP_list.h"
#include "editor/browsers/cardMP_window.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/screenMP.h"
#include "platform/toolbox/Feedback.h"

#include <algorithm>
#include <cstring>

namespace pellamy {
namespace {

// Turns clicks, keys and Edit items into changes of the card browser's selection and insertion
// row, or into calls on the cards selected. The selection is one flag byte a row, read here
// directly but changed through the list's own functions. Cut, copy, paste and clear are passed on
// to the card clipboard, after a question where cards of the shared project, or a plain Clear, are
// concerned. Menu state is worked out afresh from the same flags and the clipboard's count.
CardBrowserData& card() {
    return editorglobals.browsers.card;
}
uint8_t* flags() {
    return HandlePtr(card().selflags);
}

// Selects only p with the insertion row after it, brought into view.
void selectonly(int32_t p) {
    cardrangelist(p, p);
    card().insertrow = p + 1;
    revealrow(card().insertrow);
    carddrawinterior();
}

// The scan is limited to the smaller of the card count and the flag handle's size, so flags that
// are missing or not yet resized are not read past their end.
bool anyselected() {
    const int32_t n = cardentries();
    return ishandlevalid(card().selflags) &&
           std::any_of(flags(), flags() + std::min<int32_t>(n, int32_t(GetHandleSize(card().selflags))),
                       [](uint8_t f) { return f != 0; });
}

// An Edit item that acts on every selected card, in list order, until a call answers non-zero. The
// items that open windows lock the screen unless the windows zoom open.
void eachselected(int16_t item) {
    const bool opens = item != kEditCardInfo && item != kEditBackInfo;
    if (opens && !editorglobals.shell.prefs.usezoomrects) lockscreen();
    // The card count is asked again on each pass, as the calls in the loop may open windows or
    // change the list.
    for (int32_t p = 0; p < cardentries(); p++) {
        if (!flags()[p]) continue;
        int16_t result = 0;
        switch (item) {
        case kEditOpenCards:
            // The second argument picks the side: 0 opens the card, 1 its background.
            result = opencard(p, 0);
            break;
        case kEditCardScripts:
            result = codecard(p);
            break;
        case kEditCardInfo:
            result = locard(p);
            break;
        case kEditOpenBacks:
            result = opencard(p, 1);
            break;
        case kEditBackScripts:
            result = codeback(p);
            break;
        default:
            result = loback(p);
            break;
        }
        if (result) break;
    }
}

bool inshared() {
    // The first test matters when no project is browsed: a null project would otherwise equal a
    // null shared project.
    return card().project && card().project == editorglobals.shell.sharedproject;
}

// Clear asks always, in the shared project with its own message.
void clearasked() {
    if (browserwarning(inshared() ? kMsgClearShared : kMsgClearCards)) cardclear();
}

}  // namespace

// Answers the clicked row for a plain click and the anchor row for a shift-click. It answers -1
// when the click hit no card, only moved the insertion row, or toggled a row with the command key.
int32_t cardclick(Point where, uint16_t modifiers) {
    CardBrowserData& c = card();
    const int32_t count = cardentries();
    if (where.v < kListTop) return -1;
    if (where.h < kMarginWidth) {
        carddrawinsert();
        // Rows are 16 units high. With a top row of 0, v from 50 to 65 gives row 0 and 66 gives
        // row 1. The count itself is allowed, as cards can be inserted after the last one. The
        // insertion mark is drawn before and after the change, so the change has to stay between
        // the two calls.
        c.insertrow = std::clamp(c.toprow + ((where.v - 50) >> 4), 0, count);
        carddrawinsert();
        return -1;
    }
    const int32_t p = c.toprow + ((where.v - kListTop) >> 4);
    if (p < 0 || p >= count) {
        // The empty range 0 to -1 deselects everything.
        cardrangelist(0, -1);
        return -1;
    }
    if (modifiers & kCommandKey) {
        toggleselection(p);
        return -1;
    }
    if (modifiers & kShiftKey) {
        // The anchor is the topmost selected row above the click, else the bottommost selected row
        // below it, else the click itself. With rows 2 and 7 selected, a click on 5 selects 2 to
        // 5; with 7 and 9 selected, it selects 5 to 9.
        int32_t anchor = -1;
        for (int32_t k = 0; k < p && anchor < 0; k++)
            if (flags()[k]) anchor = k;
        for (int32_t k = count - 1; k > p && anchor < 0; k--)
            if (flags()[k]) anchor = k;
        if (anchor < 0) anchor = p;
        cardrangelist(std::min(anchor, p), std::max(anchor, p));
        return anchor;
    }
    cardrangelist(p, p);
    return p;
}

void cardkey(uint8_t key) {
    const int32_t count = cardentries();
    if (key == kKeyDelete) {
        clearasked();
        return;
    }
    // With no cards there is no row to select, and count - 1 below would be -1.
    if ((key != kKeyUp && key != kKeyDown) || count == 0) return;
    int32_t top = -1, bottom = -1;
    for (int32_t p = 0; p < count; p++)
        if (flags()[p]) {
            if (top < 0) top = p;
            bottom = p;
        }
    if (key == kKeyUp) {
        // Moves from the edge of the selection and stops at the ends of the list. With rows 2 and
        // 5 selected, Up selects 1 and Down selects 6; with none selected, Up starts at the last
        // row and Down at the first.
        selectonly(top < 0 ? count - 1 : std::max(top - 1, 0));
    } else {
        selectonly(bottom < 0 ? 0 : std::min(bottom + 1, count - 1));
    }
}

void doedit(int16_t item) {
    mySetThemeCursor(kThemeWatchCursor);
    switch (item) {
    case kEditCut:
        // A cut in the shared project asks first; a copy stopped at its checks deletes nothing.
        if (inshared() && !browserwarning(kMsgClearShared)) break;
        // The copy must come first and succeed, since the clipboard's copies are made from the
        // records that cardclear deletes.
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
        cardrangelist(0, cardentries() - 1);
        break;
    case kEditNewCard:
        newcard();
        break;
    case kEditNewBackground:
        newback();
        break;
    case kEditOpenCards:
    case kEditCardScripts:
    case kEditCardInfo:
    case kEditOpenBacks:
    case kEditBackScripts:
    case kEditBackInfo:
        eachselected(item);
        break;
    default:
        break;
    }
}

// Answers the first row that matches, or -1. Several cards can share a background, so with
// background set this is the topmost of them.
int32_t findrecord(int32_t record, bool background) {
    CardListEntry e{};
    for (int32_t p = 0; getword(p, &e) == 0; p++)
        if ((background ? e.backrecord : e.cardrecord) == record) return p;
    return -1;
}

// Next and previous wrap round: of 5 cards, next from row 4 is 0 and previous from 0 is 4. An
// unlisted direction gives the first row. The answer is a real row only when count is above 0; for
// an empty list, last gives -1.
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
    // A record that is not in the browsed window leaves the selection and the insertion row as
    // they are.
    const int32_t p = findrecord(cardrecord, false);
    if (p >= 0) selectonly(p);
}

CardMenuState cardmenustate() {
    // Bit n stands for item n of the Edit menu, so the item constants must stay below 32.
    constexpr auto bit = [](int n) { return uint32_t(1) << n; };
    uint32_t edit = bit(0) | bit(kEditSelectAll) | bit(kEditNewCard) | bit(kEditNewBackground);
    const bool selection = anyselected();
    if (selection)
        for (int item : {kEditCut, kEditCopy, kEditClear, kEditOpenCards, kEditCardScripts, kEditCardInfo,
                         kEditOpenBacks, kEditBackScripts, kEditBackInfo})
            edit |= bit(item);
    // Paste depends on the clipboard alone and is offered without a selection.
    if (editorglobals.browsers.cardclip.count > 0) edit |= bit(kEditPaste);
    // 9 is bits 0 and 3; a selection adds bit 1, which makes 11.
    return {edit, selection ? uint32_t(11) : uint32_t(9)};
}

}  // namespace pellamy
