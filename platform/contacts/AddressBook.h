// The address book: people and groups kept as vCard files in a vdir folder (one file a record, named
// by the record's id), the layout other contact programs of the desktop share. The default folder is
// $XDG_DATA_HOME/tolvane/contacts (~/.local/share when the variable is unset).
//
// A record has a unique id ("8-4-4-4-12" hexadecimal digits, then ":ABPerson" or ":ABGroup"; a card
// whose UID has another form gets an id made from it, and keeps its UID and file name) and
// properties by name. A property holds one value or, for the multi-valued ones (e-mail, phones,
// addresses, URLs, related names, instant messaging), entries that each have a value, a label (one of
// the labels below or a label of the user's own) and an identifier of their own (36 characters) that
// stays the same while the entry does. A group has members: people and groups, by id.
//
// Records are read when the book is opened. Changes are kept in memory until ABSave, which writes each
// changed record to a temporary file and renames it over the old one, so a crash never leaves half a
// card; a file the book cannot read is skipped, never rewritten. A record read from a file is written
// back with every line of its card that no changed property owns, as it stood. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The record types.
inline constexpr const char kABPersonRecordType[] = "ABPerson", kABGroupRecordType[] = "ABGroup";

// The properties.
inline constexpr const char kABFirstNameProperty[] = "First", kABLastNameProperty[] = "Last",
                            kABMiddleNameProperty[] = "Middle", kABTitleProperty[] = "Title",
                            kABSuffixProperty[] = "Suffix", kABNicknameProperty[] = "Nickname",
                            kABMaidenNameProperty[] = "MaidenName",
                            kABFirstNamePhoneticProperty[] = "FirstPhonetic",
                            kABMiddleNamePhoneticProperty[] = "MiddlePhonetic",
                            kABLastNamePhoneticProperty[] = "LastPhonetic",
                            kABOrganizationProperty[] = "Organization",
                            kABDepartmentProperty[] = "ABDepartment", kABJobTitleProperty[] = "JobTitle",
                            kABBirthdayProperty[] = "Birthday", kABNoteProperty[] = "Note",
                            kABEmailProperty[] = "Email", kABPhoneProperty[] = "Phone",
                            kABAddressProperty[] = "Address", kABURLsProperty[] = "URLs",
                            kABRelatedNamesProperty[] = "ABRelatedNames",
                            kABOtherDatesProperty[] = "ABOtherDates", kABPersonFlags[] = "ABPersonFlags",
                            kABUIDProperty[] = "UID", kABModificationDateProperty[] = "Modification",
                            kABCreationDateProperty[] = "Creation", kABGroupNameProperty[] = "GroupName";

// The property types; a multi-valued property has kABMultiValueMask on its base type.
inline constexpr int16_t kABErrorInProperty = 0, kABStringProperty = 1, kABIntegerProperty = 2,
                         kABRealProperty = 3, kABDateProperty = 4, kABArrayProperty = 5,
                         kABDictionaryProperty = 6, kABDataProperty = 7, kABMultiValueMask = 0x100;

// The labels of entries.
inline constexpr const char kABHomeLabel[] = "_$!<Home>!$_", kABWorkLabel[] = "_$!<Work>!$_",
                            kABOtherLabel[] = "_$!<Other>!$_", kABPhoneMobileLabel[] = "_$!<Mobile>!$_",
                            kABPhoneMainLabel[] = "_$!<Main>!$_", kABPhoneHomeFAXLabel[] = "_$!<HomeFAX>!$_",
                            kABPhoneWorkFAXLabel[] = "_$!<WorkFAX>!$_",
                            kABPhonePagerLabel[] = "_$!<Pager>!$_", kABHomePageLabel[] = "_$!<HomePage>!$_",
                            kABAnniversaryLabel[] = "_$!<Anniversary>!$_";
// The labels of related names.
inline constexpr const char kABFatherLabel[] = "_$!<Father>!$_", kABMotherLabel[] = "_$!<Mother>!$_",
                            kABParentLabel[] = "_$!<Parent>!$_", kABBrotherLabel[] = "_$!<Brother>!$_",
                            kABSisterLabel[] = "_$!<Sister>!$_", kABChildLabel[] = "_$!<Child>!$_",
                            kABFriendLabel[] = "_$!<Friend>!$_", kABSpouseLabel[] = "_$!<Spouse>!$_",
                            kABPartnerLabel[] = "_$!<Partner>!$_", kABAssistantLabel[] = "_$!<Assistant>!$_",
                            kABManagerLabel[] = "_$!<Manager>!$_";

// The keys of an address.
inline constexpr const char kABAddressStreetKey[] = "Street", kABAddressCityKey[] = "City",
                            kABAddressStateKey[] = "State", kABAddressZIPKey[] = "ZIP",
                            kABAddressCountryKey[] = "Country", kABAddressCountryCodeKey[] = "CountryCode";

// One value: a text (strings and dates as ISO text "yyyy-mm-dd"), a number, bytes, or a dictionary.
struct ABValue {
    std::string text;
    double number = 0;
    std::vector<uint8_t> data;
    std::vector<std::pair<std::string, std::string>> dictionary;
    bool operator==(const ABValue&) const = default;
};

struct ABMultiEntry {
    ABValue value;
    std::string label, identifier;
    bool operator==(const ABMultiEntry&) const = default;
};

struct ABProperty {
    ABValue value;                      // a single value
    std::vector<ABMultiEntry> entries;  // a multi-valued one's
    std::string primary;                // the identifier of the first choice among the entries
    bool operator==(const ABProperty&) const = default;
};

struct ABRecord {
    std::string id, type;  // type: kABPersonRecordType or kABGroupRecordType
    // The card's own UID and its file's name when they are not the id's (a card another program made:
    // its id is then made from its UID, the same each time it is read).
    std::string uid, file;
    std::map<std::string, ABProperty> properties;
    std::vector<std::string> members;  // a group's, by id
    std::vector<uint8_t> image;        // a person's picture, as stored
    // The card as it was read or last written (empty for a record made here). Writing the record
    // again keeps its lines, the ones this book has no property for included (ROLE, CATEGORIES, GEO,
    // IMPP, X- lines of other programs), and puts new lines only where a property changed.
    std::string card;
};

struct ABAddressBook {
    std::string folder;
    std::map<std::string, ABRecord> records;  // by id
    std::vector<std::string> changed, removed, removedfiles;
    std::string me;                    // the id of the person who is "me", or empty
    std::vector<std::string> skipped;  // the files that could not be read
};

// The type of a property of the record type; kABErrorInProperty for one it does not have.
int16_t ABTypeOfProperty(const char* recordtype, const std::string& property);
// Every property of the record type.
std::vector<std::string> ABCopyArrayOfPropertiesForRecordType(const char* recordtype);

// The folder of the book: the setting's, else the default above.
std::string ABDefaultFolder();
// Reads every record of the folder (made when it is missing); false when the folder cannot be made.
bool ABOpen(const std::string& folder, ABAddressBook* book);
// Writes what changed since the last save and removes the files of removed records: false when a file
// could not be written (the others are written still).
bool ABSave(ABAddressBook* book);
bool ABHasUnsavedChanges(const ABAddressBook& book);

// The path of the record's card file (where it is or would be written).
std::string ABRecordCopyFilePath(const ABAddressBook& book, const std::string& id);

// A new record of the type with a new id (not yet in a book).
ABRecord ABRecordCreate(const char* recordtype);
bool ABAddRecord(ABAddressBook* book, const ABRecord& record);
bool ABRemoveRecord(ABAddressBook* book, const std::string& id);
ABRecord* ABCopyRecordForUniqueId(ABAddressBook* book, const std::string& id);
// Marks the record changed (after its properties were set through the pointer above).
void ABRecordChanged(ABAddressBook* book, const std::string& id);
bool ABGroupAddMember(ABAddressBook* book, const std::string& group, const std::string& member);
// The ids of the people among the group's members, in the group's order (none for an id of no group).
std::vector<std::string> ABGroupCopyArrayOfAllMembers(const ABAddressBook& book, const std::string& group);

// The label as a person reads it: a label of the book's own ("_$!<HomeFAX>!$_") as its words in lower
// case ("home fax"), any other label as it stands.
std::string ABCopyLocalizedPropertyOrLabel(const std::string& label);
// The address as lines (street; city, state and ZIP; country, each line only when it has text), joined
// by line feeds; empty for an address with none of those keys.
std::string
ABCreateFormattedAddressFromDictionary(const std::vector<std::pair<std::string, std::string>>& address);

// Sets the person's picture (none: removes it) and marks it changed. False for a record that is no
// person, and for a picture too large for its card to be read back (more than kABMostImageBytes).
inline constexpr size_t kABMostImageBytes = 8u << 20;
bool ABPersonSetImageData(ABAddressBook* book, const std::string& id, std::vector<uint8_t> image);

// A person's vCard (3.0), and a person made from a vCard's text (false when it holds no card).
std::string ABPersonCopyVCardRepresentation(const ABRecord& person);
bool ABPersonCreateWithVCardRepresentation(const std::string& text, ABRecord* person);

// A new identifier of 36 characters for an entry.
std::string ABNewIdentifier();
