// The card browser's dialogs: the card and background info dialogs, the replace background dialog and
// the find card dialog. Each works on the card browser's working copy (cardMP_list.h) and keeps its
// object held through the record cache while it is open.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "editor/shell/dialogMP_items.h"

#include <cstdint>
#include <vector>

namespace pellamy {

// The dialogs' resources, and the background sizes the size pop-up offers.
inline constexpr int16_t kCardInfoDialog = 700, kBackInfoDialog = 1500, kReplaceDialog = 450,
                         kFindDialog = 1900;
inline constexpr ResType kSizeListType = FourCC("STSZ");
inline constexpr int16_t kSizeList = 1012;
// Items of the card info dialog (OK and Cancel are every info dialog's, dialogMP_items.h).
inline constexpr int16_t kInfoScript = 3, kInfoLayout = 4, kInfoProps = 5, kInfoBackground = 6,
                         kCardCantDelete = 7, kCardName = 8, kCardCounts = 9;
// Items of the background info dialog.
inline constexpr int16_t kBackCantDelete = 6, kBackName = 7, kBackHeight = 8, kBackWidth = 9, kBackSizes = 10,
                         kBackCounts = 13, kBackAutoResize = 32, kBackAutoSize = 33;
// The flag bits the dialogs set: cantDelete, autoResize, autoBackgroundSize.
inline constexpr int32_t kFlagCantDelete = 1, kFlagAutoResize = 2, kFlagAutoBackgroundSize = 4;
// The sizes a background may take by typing.
inline constexpr int32_t kLeastBackSize = 10, kMostBackSize = 32767;
// The replace dialog's list, and the messages: the warning before backgrounds go, an unnamed
// background's row, the find dialog's text labels.
inline constexpr int16_t kReplaceList = 3;
inline constexpr int16_t kMsgBackgroundsGo = 18, kMsgUnnamedBackground = 23, kFindLabels = 19;
inline constexpr int16_t kFindText = 10, kFindLabel = 11;

// The spots of a list by kind (button, field, graphic), visible and hidden.
struct SpotCounts {
    int32_t visible[3] = {}, hidden[3] = {};
};
SpotCounts countspots(Handle spots);
// The background of the card at a position as the background dialog numbers it (a new number each
// time the background changes along the list, up to the position) and the cards of the window on it.
void backgroundplace(int32_t position, int32_t* number, int32_t* cards);
// A width and height of the size list.
struct BackSize {
    int16_t width, height;
};
// The size list with its second pair the window's size.
std::vector<BackSize> backsizes();
// The pop-up's entry of a size: 1 + the first pair's index that matches, 1 when none.
int16_t sizechoice(const std::vector<BackSize>& sizes, int16_t width, int16_t height);

// The card info dialog for the card at the position, the background info dialog for its background:
// 0 when the browser goes on with the next card, else 1.
int16_t locard(int32_t position);
int16_t loback(int32_t position);

// One row of the replace dialog's table: a background the window's cards use, in order of first use.
struct BackgroundRow {
    int32_t backrecord = 0, backid = 0;
    int32_t cards = 0, selected = 0;
};
std::vector<BackgroundRow> backgroundtable();
// Moves the selected cards onto the background of the record, deleting the backgrounds all of whose
// cards were selected but the chosen one. With `ask`, false when the user declined the warning
// (nothing changed).
bool replacebackground(int32_t backrecord, bool ask);
// The replace background dialog, then the replacement.
void replback();
// The find card dialog.
void cardfindobj();

}  // namespace pellamy
