// The address book library's own state: the open book (`addressbook`, opened by the first call of the
// contacts function and kept for the life of the program), reached through addressbookown() (the
// global record keeps the record, runtime/core/librarystate.h).
//
// The label table, the text scratch and the no-break space that other builds kept as first-use caches
// are constant tables and locals here: nothing else is kept between calls.
#pragma once
#include "platform/contacts/AddressBook.h"
#include "runtime/core/mainglobals.h"

struct AddressBookOwn {
    ABAddressBook book;
    bool open = false;  // the book above was read from its folder
};

inline AddressBookOwn& addressbookown() {
    return mainglobals.own.addressbook.made();
}
