// The people picker of the contacts function: what it lists (the book's groups with their members and
// its people by display name, each list sorted by name, and the phones, e-mail addresses and addresses it may
// display), where it is shown, and the messages its events send to the current card.
//
// The picker (`addresspicker`, in the library's state) is made by the first "show" and kept. Its events
// are taken between script steps (checkaddresspicker, which each program's main loop calls, and "show"
// once the terminal's session has ended): each
// sends the card "contactsGroupSelectionChanged", "contactsNameSelectionChanged",
// "contactsValueSelectionChanged", "contactsDisplayedPropertyChanged", "contactsGroupDoubleClicked" or
// "contactsNameDoubleClicked", followed by a space and the first selected group's or person's id in
// quotes when there is one. While lockMessages is set nothing is sent. Main thread only.
#pragma once
#include "platform/contacts/AddressBook.h"
#include "platform/memory/MacTypes.h"
#include "platform/toolbox/PeoplePicker.h"
#include "runtime/appshell/mainRT_loop.h"

#include <cstdint>

inline constexpr int32_t kPickerWidth = 340, kPickerHeight = 280;

// Lists the book in the picker.
void abfillpicker(uint32_t picker, ABAddressBook* book);
// The picker's frame for the rectangle (global coordinates; an empty one gives the default frame at the
// main screen's right and bottom edges), origin at the bottom left of the main screen.
ABPickerFrame abpickerframe(const Rect& rect);

// Sends the message of one event of the picker: kEventNotHandled when there is no picker, else 0.
int16_t PappRTAddressBookPickerProc(const ABPickerEvent& event);
// Handles every event of the picker that waits.
void checkaddresspicker();
