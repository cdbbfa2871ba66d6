// The text forms of the address book: the labels of entries and their short names, the names of a
// person, phone numbers and postal addresses as scripts read them, record lists, and the record-id
// arguments of the contacts function. Texts here are UTF-8, the store's; they become the script's
// encoding only as values (abtexttonewfred). Main thread only.
#pragma once
#include "platform/contacts/AddressBook.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HierSlot;

// The labels a script may name by a short name, in two parallel columns, both ascending (the short
// names by bytes, the labels ignoring case), so that either is found by a binary search.
inline constexpr size_t kABLabelCount = 21;
struct ABLabelRow {
    char key[16];       // the short name, NUL-ended
    const char* value;  // the store's label
};
extern const ABLabelRow kABLabels[kABLabelCount];

// The short name of a label of the table, else nullptr; the label of a short name (case counts), else
// nullptr.
const char* abshortlabel(const std::string& label);
const char* ablabelofshortname(const std::string& shortname);

// The text as a value in the script's encoding (0, or 237 when it cannot be converted: the value is
// then empty), and a value's text in UTF-8 (0, or 37).
int16_t abtexttonewfred(const std::string& text, fred* value);
int16_t abfredtotext(fred* value, std::string* text);

// Sets the result text to an item of the result texts (124 no record, 125 not a person, 126 not a
// group, 127 no "me").
inline constexpr int16_t kResultNoRecord = 124, kResultNotPerson = 125, kResultNotGroup = 126,
                         kResultNoMe = 127;
int16_t abresult(int16_t item);

// Whether the text is a record id as a value identifier of exactly 36 characters.
bool abisidentifier(const std::string& text);

// Evaluates the expression at the atom into the cell and tests it as a record id (strict: as a value
// identifier of exactly 36 characters). 0 with the atoms used added to *count; 238 (the cell released)
// or the evaluator's error.
int16_t getuuid(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                int16_t strict, fred* value);

// The record the id names when it is a person (a group for the second), else nullptr with the result
// text saying why (no record, or a record of the other kind).
ABRecord* abCopyPersonWithUUID(ABAddressBook* book, const std::string& id);
ABRecord* abCopyGroupWithUUID(ABAddressBook* book, const std::string& id);

// A text property of the record ("" when it has none).
std::string abtext(const ABRecord& record, const char* property);

// The ten name properties, each with its value on a line (property, TAB, value) when it has one;
// without a person, their names. Lines joined by CR.
std::string abCopyNameFields(const ABRecord* person);
// "Last, First" (either alone when only one is there), else the default e-mail address, else "".
std::string abCopySortName(const ABRecord& person);
// A company's organization, else "First Last" (the phonetic names when asked).
std::string abCopyShortName(const ABRecord& person, bool phonetic);
// The primary entry of the e-mail addresses; false when there is none.
bool abCopyDefaultEmail(const ABRecord& person, std::string* email);
// The show-as value of the person's flags (the low three bits).
int32_t abshowas(const ABRecord& person);

// The entry's label and identifier as "[label:identifier]" and a TAB (short names for the table's
// labels, "???" for a missing part).
std::string abCopyMultiLabel(const ABProperty& property, size_t index);
// The identifier of the first entry whose label is the one the text names (a short name of the table)
// or whose label reads as exactly the text; "" when none.
std::string ABMultiValueCopyNamedIdentifier(const ABProperty& property, const std::string& label);
// Reads "[label:identifier]" back: 0 with either part ("" when absent); 2 for a text not in brackets,
// 238 for an identifier that is no value identifier.
int16_t abDecodeMultiLabel(const std::string& text, std::string* label, std::string* identifier);
// The entry with that identifier, or SIZE_MAX.
size_t ABMultiValueIndexForIdentifier(const ABProperty& property, const std::string& identifier);

// The phone as "555-1234" or "555-123-4567" when it is 7 or 10 digits with only spaces, no-break
// spaces, parentheses and hyphens between them; else as stored. False (no phone) for 256 characters or
// more.
bool abCopyFormattedPhone(const std::string& phone, std::string* out);

using ABDictionary = std::vector<std::pair<std::string, std::string>>;
// The text with every TAB made a space and every CR a line feed, so that it keeps to its line and column
// of a listing.
std::string abCleaned(const std::string& text);
// The dictionary's entries as "key:value" (the value cleaned), in its order, joined by TAB.
std::string abCopyDictionaryFields(const ABDictionary* dictionary);
// An address's fields, a line each (key, TAB, value), sorted ignoring case; without an address, the
// names of the six address keys.
std::string abCopyAddressFields(const ABDictionary* address);
// The address as the store formats it, with CR line ends, without left-to-right marks, trimmed.
std::string abCopyFormattedAddress(const ABDictionary& address);
// The forms of abCopyAddress: one address formatted, all of them a line each, one as its fields.
inline constexpr int16_t kAddressFormatted = 1, kAddressAll = 2, kAddressFields = 3;
// Puts an address text of the person into the value (by the identifier, else the label, else the
// primary entry; every address for kAddressAll). Nothing chosen leaves the value alone. 2 for form 0.
int16_t abCopyAddress(const ABRecord& person, int16_t form, const std::string& label,
                      const std::string& identifier, fred* value);

// The records as lines of the display name, a TAB and the id, joined by CR (a record without a display
// name gives no line); into the value.
int16_t abRecordsToNewFred(const std::vector<const ABRecord*>& records, fred* value);
