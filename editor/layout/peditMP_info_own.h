// What the object info dialogs share (peditMP_info.cpp): the texts ^0 to ^3, the name shown and read
// back, the working copy of the user properties, the object's slots and the strings they show.
#pragma once
#include "editor/layout/peditMP_info.h"

#include <cstddef>
#include <span>
#include <string>

namespace pellamy::pedit {

// The string lists and their items the dialogs show.
inline constexpr int16_t kEditorMessages = 1000, kUntitledText = 6;
inline constexpr int16_t kLayoutMessages = 1004, kNoIconText = 6, kFirstModeText = 32, kLateModeText = 51,
                         kGraphicStyleText = 50, kOfCardText = 66, kOfBackgroundText = 67,
                         kNoMemoryForBitsText = 62;
inline constexpr int16_t kBrowserMessages = 1001, kNoMemoryForPicture = 34, kNoPictureInFile = 40,
                         kNoImporter = 39;
// The graphic import's messages: no memory for the picture.
inline constexpr int16_t kImportMessages = 1010, kNoMemoryForImport = 5;
inline constexpr uint32_t kVisibleFlag = 0x1;

// A check box of a dialog and its bit in a flags word.
struct FlagCheck {
    int16_t item;
    uint32_t bit;
};
// Each box checked when the word holds its bit, unchecked when it does not.
void showchecks(InfoDialog* d, std::span<const FlagCheck> checks, uint32_t word);
// The word with each box's bit set when the box is checked and cleared when it is not.
uint32_t takechecks(InfoDialog* d, std::span<const FlagCheck> checks, uint32_t word);

// A handle slot of the record (name, data, user properties, alternate data), and setting it.
Handle spotslot(const SpotRecord& s, size_t offset);
void setspotslot(SpotRecord& s, size_t offset, Handle h);
// The texts ^0 (the object's number among its kind), ^1 (its id), ^2 (the edited layer's name with
// what says whether it is the card or the background) and ^3.
void infoparams(InfoDialog* d, const SpotRecord& s, int32_t number, const std::string& style);
// The object's name into the text item, selected in full (the object gets an empty name handle when it
// has none); the name read back from the item, the script window's title made anew, an empty name
// leaving no handle; an empty name handle dropped.
void shownname(InfoDialog* d, int16_t item, SpotRecord* s);
void takename(InfoDialog* d, int16_t item, SpotRecord* s);
void dropemptyname(SpotRecord* s);
// The working copy of the object's user properties; the property editor on it; the copy into the
// object (a list made when it had none and the copy is not empty); the copy released.
Handle copyprops(const SpotRecord& s);
void editprops(SpotRecord* s, Handle copy);
void takeprops(SpotRecord* s, Handle copy);
void releaseprops(Handle copy);
// The field's packed text keeps its first style run alone.
void onestylerun(SpotRecord* s);

}  // namespace pellamy::pedit
