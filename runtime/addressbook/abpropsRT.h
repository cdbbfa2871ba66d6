// The properties of address book records as scripts read them: the property names of a kind of record,
// and a record's properties listed a line each (the property's name, a TAB and its value; a multi-valued
// property a line for each entry, with the entry's label text between). Main thread only.
#pragma once
#include "platform/contacts/AddressBook.h"
#include "runtime/types/fred.h"

#include <cstdint>
#include <string>
#include <vector>

// The property names of the record type, sorted ignoring case.
std::vector<std::string> abCopyPropsOfRecordType(const char* recordtype);
// The listing of the record's properties (all of them, or only the one named), lines joined by CR, into
// the value; no line at all leaves the value alone.
int16_t abGetProperties(const ABRecord& record, const std::string* property, fred* value);

// Sets the record's properties from lines of the listing's form (name, TAB, value; a multi-valued
// property's lines with the entry's label text between), skipping lines of too few fields or of no
// property of the record's kind. 0, or the failure of a line: a value that cannot be read stops the
// work (nothing is then saved); a value that cannot be stored is answered once the other lines are
// done. The book is saved when the last value set was taken.
int16_t absetproperties(ABAddressBook* book, ABRecord* record, const std::string& text);
