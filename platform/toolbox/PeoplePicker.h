// The people picker: a window of its own, not modal, that lists the address book's groups and the people
// of the chosen group (all people under "All"), narrowed by a search field to the people whose name holds
// the typed text (letter case not counting), and for the chosen person the values of the displayed
// property. What the user does in it becomes events for the program to take: the group or person
// selection changed, a value chosen, the displayed property changed, a group or person double-clicked.
// Each event carries the selection as it was when the event came.
//
// With a display it is a GTK window (PeoplePicker_gtk.cpp, part of the gtk module). Without one,
// showing it lists the groups and people on the dialogs' terminal (Dialogs.h), numbered, and reads
// lines until an empty one or the end of input, when it hides itself again:
//     3            select person 3 ("3,5": persons 3 and 5; "none": no person)
//     g 2          select group 2 (its people are listed; "g 0": All)
//     open 3       double-click person 3 ("open g 2": group 2)
//     property X   display property X of the chosen person (its values are listed)
//     value 2      choose the displayed property's value 2
// Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The kinds of the picker's events.
inline constexpr int16_t kABPickerGroupSelectionChanged = 1, kABPickerNameSelectionChanged = 2,
                         kABPickerValueSelectionChanged = 3, kABPickerDisplayedPropertyChanged = 4,
                         kABPickerGroupDoubleClicked = 5, kABPickerNameDoubleClicked = 6;

struct ABPickerRecord {
    std::string id, name;
};
// What the picker lists: the groups with their members (places in `people`), the people, the
// properties it may display (the first at the start), and the values of a person's property.
struct ABPickerContents {
    std::vector<ABPickerRecord> groups, people;
    std::vector<std::vector<int32_t>> members;  // per group
    std::vector<std::string> properties;
    std::vector<std::string> (*values)(void* context, const std::string& person,
                                       const std::string& property) = nullptr;
    void* context = nullptr;
};

// The picker's frame in global coordinates, its origin at the bottom left of the main screen, y up.
struct ABPickerFrame {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Makes the picker (one for the program): its reference, the same at every call.
uint32_t ABPickerCreate();
// What it lists from now on (a shown picker lists it again, keeping the selection that remains).
void ABPickerSetContents(uint32_t picker, const ABPickerContents& contents);
void ABPickerSetFrame(uint32_t picker, const ABPickerFrame& frame);
ABPickerFrame ABPickerGetFrame(uint32_t picker);
// Shows or hides it (without a display: showing runs the terminal's session above).
void ABPickerSetVisibility(uint32_t picker, bool visible);
bool ABPickerIsVisible(uint32_t picker);
// The ids of the selected groups and people, in the lists' order.
std::vector<std::string> ABPickerCopySelectedGroups(uint32_t picker);
std::vector<std::string> ABPickerCopySelectedRecords(uint32_t picker);
// One event: its kind and the selection of its time.
struct ABPickerEvent {
    int16_t kind = 0;
    std::vector<std::string> groups, records;
};
// The oldest event not taken: true with it.
bool ABPickerTakeEvent(uint32_t picker, ABPickerEvent* event);

// The gtk module's side: the picker's window reports the user's choices (places in the contents' lists;
// the group -1 for All), and the program asks it to show, hide and list again.
void ABPickerNoteGroup(int32_t group, bool doubleclick);
void ABPickerNotePeople(const std::vector<int32_t>& people, bool doubleclick);
void ABPickerNoteProperty(const std::string& property);
void ABPickerNoteValue(int32_t value);
void ABPickerNoteClosed();
// The gtk backend's picker window (PeoplePicker_gtk.cpp); the frame in global coordinates, top left.
void ShowPeoplePickerGtk(const ABPickerContents& contents, const Rect& frame, int32_t group,
                         const std::vector<int32_t>& people);
void HidePeoplePickerGtk();
