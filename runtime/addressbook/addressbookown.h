// The address book library's own state: the open book (`addressbook`, opened by the first call of the
// contacts function and kept for the life of the program), reached through addressbookown() (the
// global record keeps the record, runtime/core/librarystate.h).
//
// The label table, the text scratch and the no-break space that other builds kept as first-use caches
// are constant tables and locals here: besides the book only the search keywords' hash table and the
// people picker are kept between calls.
#pragma once
#include "platform/contacts/AddressBook.h"
#include "runtime/core/mainglobals.h"

#include <cstdint>

struct AddressBookOwn {
    ABAddressBook book;
    bool open = false;  // the book above was read from its folder
    // The search keywords' hash table, built by the first search and kept: 97 buckets of 8 slots, each
    // 0 (empty) or the keyword's row of the keyword table plus 1, and the keywords' lowered spellings
    // (32-byte cells of length-prefixed text) the slots' rows are compared with.
    uint16_t abhashtable[840]{};
    uint8_t tokentext[3360]{};
    bool hashed = false;
    uint32_t addresspicker = 0;  // the people picker, made by the first "show"
};

inline AddressBookOwn& addressbookown() {
    return mainglobals.own.addressbook.made();
}
