// The contacts function (see contactsRT.h). The first word inside the parentheses chooses the form;
// each form reads its own words, commas and arguments, counting every atom it takes. Arguments are read
// into the two work cells of the call, which go on every way out.
#include "runtime/addressbook/contactsRT.h"

#include "platform/contacts/AddressBook.h"
#include "platform/launch/Applications.h"
#include "platform/toolbox/PeoplePicker.h"
#include "runtime/addressbook/abRT.h"
#include "runtime/addressbook/abpropsRT.h"
#include "runtime/addressbook/absearchRT.h"
#include "runtime/addressbook/addressbookown.h"
#include "runtime/addressbook/pickerRT.h"
#include "runtime/cocoabridge/bridgeservicesRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <strings.h>

#include <string>
#include <vector>

namespace {

// Separates the lines of a listing. A carriage return is also what joins the property names in
// properties().
constexpr char kCR = 13;

// One call: its atoms, what it has counted, its value and its two work cells (the record id, and a
// second argument).
struct Call {
    HierSlot* context;
    Atom* atom;
    const uint8_t* text;
    Handle vars;
    // The caller's counter, and also the reading position: atom[*count] is the next atom to read.
    // For contacts(kind, x) the atoms are contacts 0, "(" 1, kind 2, comma 3, x 4 and ")" 5, so
    // the count goes from 3 after the word to 6 after close().
    int32_t* count;
    fred* value;
    ABAddressBook* book;
    // Both start zeroed because the destructor disposes of them on every return, even when the
    // form filled neither.
    fred a{}, b{};
    ~Call() {
        disposfred(&a);
        disposfred(&b);
    }
    // The id of the atom k places after the next one to read; the end of the line stands for every
    // atom past it.
    int32_t next(int32_t k = 0) const {
        // Checks each atom before the wanted one, so looking ahead never indexes beyond the
        // end-of-line atom. With the end at the next position, next(1) returns atom_endofhand
        // without touching the atom after it.
        for (int32_t i = 0; i < k; i++)
            if (atom[*count + i].id == atom_endofhand) return atom_endofhand;
        return atom[*count + k].id;
    }
    // Counts the atom only when it is the expected one; on a mismatch the position stays put and
    // the caller's error is returned.
    int16_t take(int32_t id, int16_t err) {
        if (next() != id) return err;
        (*count)++;
        return 0;
    }
    int16_t comma() { return take(atom_comma, kErrNoComma); }
    int16_t close() { return take(atom_rightparn, kErrNoCloseParen); }
    // A record id into the cell, and its text.
    int16_t id(fred* cell, std::string* idtext, int16_t strict = 0) {
        // getuuid gets the count itself and moves it past what it reads, so nothing is added here.
        // A caller that wants to try another reading after a failure has to restore the count, as
        // vcard() does.
        if (const int16_t err = getuuid(context, atom + *count, text, vars, count, strict, cell)) return err;
        return abfredtotext(cell, idtext);
    }
    // Any expression into the cell, and its text.
    int16_t argument(fred* cell, std::string* out) {
        // expression() reports its atoms in a separate counter, which is added only on success.
        // After a failed evaluation the count still stands at the start of the argument.
        int32_t used = 0;
        if (const int16_t err = expression(context, atom + *count, text, vars, &used, cell)) return err;
        *count += used;
        return abfredtotext(cell, out);
    }
    int16_t answer(const std::string& t) { return abtexttonewfred(t, value); }
    // Writes the whole book. Forms that change a record end with this, so a change is stored
    // before the script goes on.
    int16_t save() { return ABSave(book) ? int16_t(0) : int16_t(kErrBookNotSaved); }
};

// Looks the property up with find, because operator[] would add an empty property to the record.
// The pointer leads into the record and lasts only as long as that property does; null means the
// record has none.
const ABProperty* multivalue(const ABRecord& r, const char* name) {
    const auto p = r.properties.find(name);
    return p == r.properties.end() ? nullptr : &p->second;
}

// ---- names, kinds and show-as ----

// The words that name a name form before "name" (first, middle, last, ...), and those phonetic takes.
bool isnameform(int32_t w) {
    return w == atom_first || w == atom_mid || w == atom_last || w == atom_long || w == atom_short ||
           w == atom_sort || w == atom_abbr || w == atom_organization;
}
// Leaves out sort and organization, for which nametext() has no phonetic variant; funaddressbook()
// answers phonetic with either of them with kErrBadParameter.
bool isphoneticform(int32_t w) {
    return w == atom_first || w == atom_mid || w == atom_last || w == atom_long || w == atom_short ||
           w == atom_abbr;
}

// First, middle and last joined by single spaces; for the abbreviated form the middle name is its first
// character and a point.
std::string joinednames(const ABRecord& p, bool phonetic, bool abbreviated) {
    std::string parts[3] = {
        abtext(p, phonetic ? kABFirstNamePhoneticProperty : kABFirstNameProperty),
        abtext(p, phonetic ? kABMiddleNamePhoneticProperty : kABMiddleNameProperty),
        abtext(p, phonetic ? kABLastNamePhoneticProperty : kABLastNameProperty),
    };
    if (abbreviated && !parts[1].empty()) {
        // Takes one whole UTF-8 character, not one byte: bytes of the form 10xxxxxx continue the
        // character before them. For "Élodie" (C3 89 ...) n goes from 1 to 2 and the part becomes
        // "É."; cutting at one byte would leave broken text.
        size_t n = 1;
        while (n < parts[1].size() && (static_cast<unsigned char>(parts[1][n]) & 0xC0) == 0x80) n++;
        parts[1] = parts[1].substr(0, n) + ".";
    }
    std::string out;
    // The space goes in front of a part only when something is already there, so a missing middle
    // name gives "Ann Lee" with one space, and a lone last name has none before it.
    for (const std::string& part : parts)
        if (!part.empty()) out += (out.empty() ? "" : " ") + part;
    return out;
}

// Form 0, the plain word "name", and atom_short both reach the default and give the short name.
// Sort and organization ignore the phonetic flag.
std::string nametext(const ABRecord& p, int32_t form, bool phonetic) {
    switch (form) {
    case atom_first:
        return abtext(p, phonetic ? kABFirstNamePhoneticProperty : kABFirstNameProperty);
    case atom_mid:
        return abtext(p, phonetic ? kABMiddleNamePhoneticProperty : kABMiddleNameProperty);
    case atom_last:
        return abtext(p, phonetic ? kABLastNamePhoneticProperty : kABLastNameProperty);
    case atom_long:
        return joinednames(p, phonetic, false);
    case atom_abbr:
        return joinednames(p, phonetic, true);
    case atom_sort:
        return abCopySortName(p);
    case atom_organization:
        return abtext(p, kABOrganizationProperty);
    default:
        return abCopyShortName(p, phonetic);
    }
}

// The words of the show-as values, two for each value.
constexpr const char* kShowAsWords[][2] = {
    {"person", "kABShowAsPerson"},
    {"company", "kABShowAsCompany"},
    {"resource", "kABShowAsResource"},
    {"room", "kABShowAsRoom"},
};

// At the word "name" (the form read before it): the name fields, or a name text of the person.
int16_t nameform(Call& c, int32_t form, bool phonetic) {
    (*c.count)++;
    // "Fields" goes only with the plain word "name"; after a form such as first or long it is a
    // bad parameter.
    if (c.next() == atom_fields) {
        if (form) return kErrBadParameter;
        (*c.count)++;
        if (c.next() == atom_rightparn) {
            (*c.count)++;
            return c.answer(abCopyNameFields(nullptr));
        }
        if (c.next() != atom_comma) return kErrNoComma;
        (*c.count)++;
        std::string id;
        if (const int16_t err = c.id(&c.a, &id)) return err;
        if (const int16_t err = c.close()) return err;
        // An id that belongs to no person passes null on, which gives the same answer as the form
        // without an id.
        return c.answer(abCopyNameFields(abCopyPersonWithUUID(c.book, id)));
    }
    std::string id;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.id(&c.a, &id)) return err;
    if (const int16_t err = c.close()) return err;
    const ABRecord* person = abCopyPersonWithUUID(c.book, id);
    // With no such person this returns success and leaves the empty value funaddressbook()
    // prepared. Many forms here treat an unknown person this way, so a script sees empty text and
    // not an error.
    return person ? c.answer(nametext(*person, form, phonetic)) : 0;
}

// Runs with the count still at "me", so next(1) is the atom after it. A closing parenthesis there
// makes this the getter, and its 4 atoms are contacts, "(", me and ")".
int16_t me(Call& c) {
    if (c.next(1) == atom_rightparn) {
        *c.count = 4;
        // A stored id whose record no longer exists counts as no "me" at all: both cases set the
        // result to kResultNoMe.
        const ABRecord* person = c.book->me.empty() ? nullptr : ABCopyRecordForUniqueId(c.book, c.book->me);
        return person ? c.answer(person->id) : abresult(kResultNoMe);
    }
    // The setter: the id follows "me" without a comma.
    *c.count = 3;
    std::string id;
    if (const int16_t err = c.id(&c.a, &id)) return err;
    if (const int16_t err = c.close()) return err;
    // Only a person can become "me". The id of a group or of nothing leaves the old setting alone
    // and reports no error.
    if (!abCopyPersonWithUUID(c.book, id)) return 0;
    c.book->me = id;
    return c.save();
}

int16_t kind(Call& c) {
    *c.count = 3;
    std::string id;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.id(&c.a, &id)) return err;
    if (const int16_t err = c.close()) return err;
    const ABRecord* r = ABCopyRecordForUniqueId(c.book, id);
    // A missing record is not an error here: the result is set for the script and the value is the
    // word "none".
    if (!r) {
        abresult(kResultNoRecord);
        return c.answer("none");
    }
    return c.answer(r->type == kABGroupRecordType ? "group" : "name");
}

int16_t display(Call& c) {
    *c.count = 3;
    if (c.next() == atom_as) (*c.count)++;
    std::string id;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.id(&c.a, &id)) return err;
    // Stays -1 when no second argument is given, which makes the call a getter. Otherwise it
    // becomes the row of kShowAsWords, and that row number is also the value stored in the flags.
    int32_t chosen = -1;
    if (c.next() == atom_comma) {
        (*c.count)++;
        std::string word;
        if (const int16_t err = c.argument(&c.b, &word)) return err;
        // Either spelling of a row matches, in any letter case: "ROOM" and "kabshowasroom" both
        // choose 3. An unknown word fails before the book is touched.
        for (int32_t v = 0; v < int32_t(std::size(kShowAsWords)); v++)
            for (const char* w : kShowAsWords[v])
                if (strcasecmp(word.c_str(), w) == 0) chosen = v;
        if (chosen < 0) return kErrBadParameter;
    }
    if (const int16_t err = c.close()) return err;
    ABRecord* person = abCopyPersonWithUUID(c.book, id);
    if (!person) return 0;
    if (chosen < 0) {
        const int32_t v = abshowas(*person);
        // A stored value beyond the table's four rows reads as "person".
        return c.answer(kShowAsWords[v < int32_t(std::size(kShowAsWords)) ? v : 0][0]);
    }
    ABValue& flags = person->properties[kABPersonFlags].value;
    // Show-as occupies the low three bits, and the other flags share the number, so only those
    // bits are replaced. With flags 9 and "room" chosen, 9 & ~7 is 8, and 8 | 3 stores 11.
    flags.number = double((int32_t(flags.number) & ~7) | chosen);
    // The flag was written straight into the record, so the book is told of the change before it
    // is saved.
    ABRecordChanged(c.book, person->id);
    return c.save();
}

// ---- phones, e-mail, addresses and related names ----

// The labels a listing names by their words (the label table's short names); any other label is
// named as the store reads it.
constexpr const char* kPhoneLabels[] = {kABHomeLabel,         kABWorkLabel,        kABOtherLabel,
                                        kABPhoneMainLabel,    kABPhoneMobileLabel, kABPhoneHomeFAXLabel,
                                        kABPhoneWorkFAXLabel, kABPhonePagerLabel};
constexpr const char* kEmailLabels[] = {kABHomeLabel, kABWorkLabel, kABOtherLabel};
constexpr const char* kRelatedLabels[] = {kABFatherLabel,  kABMotherLabel,    kABParentLabel, kABBrotherLabel,
                                          kABSisterLabel,  kABChildLabel,     kABFriendLabel, kABSpouseLabel,
                                          kABPartnerLabel, kABAssistantLabel, kABManagerLabel};

// Compares label texts, not pointers, so a label read from a file matches the constant. The
// array's size comes from the template, so a row added to a label table needs no change here.
template <size_t N> std::string labelword(const std::string& label, const char* const (&known)[N]) {
    for (const char* k : known)
        if (label == k) return abshortlabel(label);
    return ABCopyLocalizedPropertyOrLabel(label);
}

// Every value of the multi-value a line each ("label: value" when there are two or more), skipping
// empty values.
template <size_t N> std::string listing(const ABProperty* p, const char* const (&known)[N], bool phones) {
    std::string out;
    if (!p) return out;
    // The separator is written before a value and after the skip tests, so skipped entries leave
    // no blank lines. A phone number that cannot be formatted is skipped like an empty one.
    for (const ABMultiEntry& e : p->entries) {
        std::string v = e.value.text;
        if (phones && !abCopyFormattedPhone(v, &v)) continue;
        if (v.empty()) continue;
        if (!out.empty()) out += kCR;
        // Counts the stored entries, not the ones shown: of two phones with one empty, the
        // remaining line still carries its label.
        if (p->entries.size() >= 2 && !e.label.empty()) out += labelword(e.label, known) + ": ";
        out += v;
    }
    return out;
}

// The value chosen by the identifier, else by the label, else the primary one; false when none is.
bool onevalue(const ABProperty* p, const std::string& label, const std::string& identifier,
              std::string* out) {
    if (!p || p->entries.empty()) return false;
    // An identifier wins over a label, and the primary entry is used only when both are empty. A
    // label that matches nothing does not fall back to the primary entry, and *out is left alone
    // whenever the answer is false.
    std::string pick = identifier;
    if (pick.empty()) pick = label.empty() ? p->primary : ABMultiValueCopyNamedIdentifier(*p, label);
    const size_t at = ABMultiValueIndexForIdentifier(*p, pick);
    if (at == SIZE_MAX) return false;
    *out = p->entries[at].value.text;
    return true;
}

int16_t multivalues(Call& c, int32_t word) {
    *c.count = 3;
    // Only the singular "address" takes "fields". When a parenthesis follows at once, the answer
    // needs no person; otherwise the same flag later selects kAddressFields.
    const bool fields = word == atom_address && c.next() == atom_fields;
    if (fields) {
        (*c.count)++;
        if (c.next() == atom_rightparn) {
            (*c.count)++;
            return c.answer(abCopyAddressFields(nullptr));
        }
    }
    // Only the singular words accept a label or identifier. After phones, emails or addresses a
    // second comma is left unread and close() reports the missing parenthesis.
    const bool third = word == atom_phone || word == atom_email || word == atom_address;
    std::string id, label, identifier;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.id(&c.a, &id)) return err;
    if (third && c.next() == atom_comma) {
        (*c.count)++;
        std::string t;
        if (const int16_t err = c.argument(&c.b, &t)) return err;
        (abisidentifier(t) ? identifier : label) = t;
    }
    if (const int16_t err = c.close()) return err;
    const ABRecord* person = abCopyPersonWithUUID(c.book, id);
    if (!person) return 0;
    std::string v;
    switch (word) {
    case atom_phone:
        if (!onevalue(multivalue(*person, kABPhoneProperty), label, identifier, &v)) return 0;
        // A number that cannot be formatted leaves the value empty, with no error.
        return abCopyFormattedPhone(v, &v) ? c.answer(v) : 0;
    case atom_email:
        // Without a label or identifier the default address is asked for through
        // abCopyDefaultEmail, not through the primary entry as for phones. If it finds none, v
        // stays empty and that is the answer.
        if (label.empty() && identifier.empty()) {
            abCopyDefaultEmail(*person, &v);
        } else if (!onevalue(multivalue(*person, kABEmailProperty), label, identifier, &v)) {
            return 0;
        }
        return c.answer(v);
    case atom_phones:
        return c.answer(listing(multivalue(*person, kABPhoneProperty), kPhoneLabels, true));
    case atom_emails:
        return c.answer(listing(multivalue(*person, kABEmailProperty), kEmailLabels, false));
    case atom_addresses:
        return abCopyAddress(*person, kAddressAll, "", "", c.value);
    // Only atom_address gets here. Like the plural form above, it has abCopyAddress fill the
    // call's value directly.
    default:
        return abCopyAddress(*person, fields ? kAddressFields : kAddressFormatted, label, identifier,
                             c.value);
    }
}

// ---- lists of people and group members ----

std::vector<const ABRecord*> members(const ABAddressBook& book, const std::string& group) {
    std::vector<const ABRecord*> out;
    // at() throws for an id that has no record, so this relies on the member list naming only
    // records in the book. The pointers lead into the book and must be used before any record is
    // removed.
    for (const std::string& m : ABGroupCopyArrayOfAllMembers(book, group)) out.push_back(&book.records.at(m));
    return out;
}

int16_t names(Call& c) {
    *c.count = 3;
    if (c.next() == atom_rightparn) {
        (*c.count)++;
        std::vector<const ABRecord*> people;
        // The loop variable is a reference, so the pointers collected lead to the book's own
        // records and not to a copy that ends with each turn.
        for (const auto& [id, r] : c.book->records)
            if (r.type == kABPersonRecordType) people.push_back(&r);
        return abRecordsToNewFred(people, c.value);
    }
    if (c.next() != atom_comma) return kErrNoCloseParen;
    (*c.count)++;
    std::string id;
    if (const int16_t err = c.id(&c.a, &id)) return err;
    const ABRecord* r = ABCopyRecordForUniqueId(c.book, id);
    if (!r) {
        abresult(kResultNoRecord);
        return kErrNotSupported;  // 124: no record has that id
    }
    // A group id lists its members and accepts no further argument; a person's id goes on below to
    // the related names.
    if (r->type == kABGroupRecordType) {
        if (const int16_t err = c.close()) return err;
        return abRecordsToNewFred(members(*c.book, id), c.value);
    }
    std::string label;
    bool labelled = false;
    if (c.next() == atom_comma) {
        (*c.count)++;
        if (const int16_t err = c.argument(&c.b, &label)) return err;
        // Keeps an empty label apart from no label: without one all related names are listed, with
        // one a single name is looked up.
        labelled = true;
    }
    if (const int16_t err = c.close()) return err;
    const ABRecord* person = abCopyPersonWithUUID(c.book, id);
    if (!person) return 0;
    const ABProperty* related = multivalue(*person, kABRelatedNamesProperty);
    if (!labelled) return c.answer(listing(related, kRelatedLabels, false));
    if (!related) return 0;
    // Goes from label to identifier to position. SIZE_MAX means no entry has that label, and the
    // value stays empty.
    const size_t at =
        ABMultiValueIndexForIdentifier(*related, ABMultiValueCopyNamedIdentifier(*related, label));
    return at == SIZE_MAX ? int16_t(0) : c.answer(related->entries[at].value.text);
}

int16_t list(Call& c) {
    *c.count = 3;
    std::string id;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.id(&c.a, &id)) return err;
    const ABRecord* r = ABCopyRecordForUniqueId(c.book, id);
    if (!r) abresult(kResultNoRecord);
    // Tested before the closing parenthesis, so a wrong id is reported even when the parenthesis
    // is missing too. A missing record also sets the result; a person's id gives only the error.
    if (!r || r->type != kABGroupRecordType) return kErrNotAGroup;
    if (const int16_t err = c.close()) return err;
    return abRecordsToNewFred(members(*c.book, id), c.value);
}

// ---- search ----

int16_t find(Call& c) {
    *c.count = 3;
    const char* type = kABPersonRecordType;
    // One word may stand before the comma. "Group" switches the search to groups; any other word
    // is counted and skipped, and people are searched.
    if (c.next() == atom_group) {
        type = kABGroupRecordType;
        (*c.count)++;
    } else if (c.next() != atom_comma) {
        (*c.count)++;
    }
    if (const int16_t err = c.comma()) return err;
    // The keyword table has to exist before a condition is parsed. It is kept in the address
    // book's state between calls.
    if (const int16_t err = abhashkeywords()) return err;
    int32_t used = 0;
    ABSearchElementRef element = nullptr;
    // A parse error returns without a release, because the parser hands out no element with an
    // error. After a successful parse the element belongs to this call and is released on each
    // path.
    if (const int16_t err =
            abSearchCondition(c.context, c.atom + *c.count, c.text, c.vars, type, &used, &element))
        return err;
    *c.count += used;
    if (const int16_t err = c.close()) {
        ABSearchElementRelease(element);
        return err;
    }
    // Parsing can succeed without producing an element; the value then stays empty.
    if (!element) return 0;
    const std::vector<const ABRecord*> found = ABCopyArrayOfMatchingRecords(*c.book, element);
    // Can go before the list is turned into a value, since the matches point at records of the
    // book and not into the element.
    ABSearchElementRelease(element);
    return found.empty() ? int16_t(0) : abRecordsToNewFred(found, c.value);
}

// ---- the people picker and record viewing ----

int16_t show(Call& c) {
    *c.count = 3;
    // Stays all zeros when no rectangle is given, and abpickerframe() still derives the frame from
    // it.
    Rect rect{};
    if (c.next() == atom_with || c.next() == atom_within || c.next() == atom_using) {
        (*c.count)++;
        if (c.next() == atom_comma) (*c.count)++;
        int32_t used = 0;
        if (const int16_t err = getrect(c.context, c.atom + *c.count, c.text, c.vars, &used, &rect))
            return err;
        *c.count += used;
    }
    if (const int16_t err = c.close()) return err;
    AddressBookOwn& own = addressbookown();
    // Made once and kept in the library's state, with 0 standing for none. A failed attempt leaves
    // 0, so the next "show" tries again.
    if (!own.addresspicker) own.addresspicker = ABPickerCreate();
    if (!own.addresspicker) return kErrNotSupported;  // 124: no picker
    // The picker is filled and placed before it is made visible. Without a display its session
    // runs during the visibility call, so people added afterwards would come too late.
    abfillpicker(own.addresspicker, c.book);
    ABPickerSetFrame(own.addresspicker, abpickerframe(rect));
    ABPickerSetVisibility(own.addresspicker, true);
    // Without a display the picker's session on the terminal has ended by now: what the user did there
    // reaches the card before the script goes on, as it would have while the picker had control.
    checkaddresspicker();
    return 0;
}

int16_t hide(Call& c) {
    *c.count = 3;
    if (const int16_t err = c.close()) return err;
    // Hiding a picker that was never made does nothing, and none is created for it.
    if (const uint32_t picker = addressbookown().addresspicker) ABPickerSetVisibility(picker, false);
    return 0;
}

int16_t visible(Call& c) {
    *c.count = 3;
    if (const int16_t err = c.close()) return err;
    const uint32_t picker = addressbookown().addresspicker;
    // Answers false when no picker has been made yet.
    return booltonewfred(picker && ABPickerIsVisible(picker), c.value);
}

// View and edit: the record's card opened with the desktop's application for vCards, which edits it
// too; whether one opened it is not answered.
int16_t view(Call& c) {
    *c.count = 3;
    std::string id;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.id(&c.a, &id)) return err;
    if (const int16_t err = c.close()) return err;
    if (ABCopyRecordForUniqueId(c.book, id)) {
        // The other application reads the record's file, so pending changes have to be written
        // before it is opened.
        if (ABHasUnsavedChanges(*c.book)) c.save();
        LSOpenFileWithDefaultApplication(ABRecordCopyFilePath(*c.book, id));
    }
    return 0;
}

// ---- record changes, vCards and pictures ----

int16_t add(Call& c) {
    *c.count = 3;
    const int32_t what = c.next();
    if (what != atom_name && what != atom_group) return kErrBadParameter;
    (*c.count)++;
    const char* type = what == atom_name ? kABPersonRecordType : kABGroupRecordType;
    if (c.next() == atom_rightparn) {
        (*c.count)++;
        // The new record gets its id on creation, and that id is the answer once the book has been
        // saved.
        const ABRecord r = ABRecordCreate(type);
        if (!ABAddRecord(c.book, r)) return kErrRecordNotAdded;
        if (const int16_t err = c.save()) return err;
        return c.answer(r.id);
    }
    // The longer form reads "add name to group, member, group" or "add group to group, member,
    // group"; the first word says which type the member must have.
    if (c.next() != atom_to || c.next(1) != atom_group) return kErrBadParameter;
    *c.count += 2;
    std::string member, group;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.id(&c.a, &member)) return err;
    // The record to add must exist before the group is read.
    const ABRecord* r = ABCopyRecordForUniqueId(c.book, member);
    if (!r) return kErrNoSuchRecord;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.id(&c.b, &group)) return err;
    if (const int16_t err = c.close()) return err;
    // An unknown group ends the call without an error, unlike an unknown member, which gives
    // kErrNoSuchRecord.
    if (!abCopyGroupWithUUID(c.book, group)) return 0;
    // A member is a person, a subgroup a group.
    if (r->type != type || !ABGroupAddMember(c.book, group, member)) return kErrRecordNotAdded;
    return c.save();
}

int16_t remove(Call& c) {
    *c.count = 3;
    std::string id;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.id(&c.a, &id)) return err;
    if (const int16_t err = c.close()) return err;
    if (!ABCopyRecordForUniqueId(c.book, id)) return kErrNoSuchRecord;
    // The book is saved whatever the removal answered, and a failed save is reported ahead of a
    // failed removal.
    const bool removed = ABRemoveRecord(c.book, id);
    if (const int16_t err = c.save()) return err;
    return removed ? int16_t(0) : int16_t(kErrRecordNotRemoved);
}

// A new person from the card's text, added and saved: its id as the value. `notacard` is what a text
// that holds no card answers.
int16_t importcard(Call& c, const std::string& card, int16_t notacard) {
    ABRecord person;
    // The value is still empty here. The import form passes 0 and so answers a text without a card
    // silently, while the vcard form passes an error.
    if (!ABPersonCreateWithVCardRepresentation(card, &person)) return notacard;
    if (!ABAddRecord(c.book, person)) return kErrRecordNotAdded;
    if (const int16_t err = c.save()) return err;
    return c.answer(person.id);
}

int16_t importvcard(Call& c) {
    *c.count = 3;
    if (const int16_t err = c.take(atom_vcard, kErrBadParameter)) return err;
    if (const int16_t err = c.comma()) return err;
    std::string card;
    if (const int16_t err = c.argument(&c.b, &card)) return err;
    if (const int16_t err = c.close()) return err;
    return importcard(c, card, 0);
}

int16_t vcard(Call& c) {
    *c.count = 3;
    if (const int16_t err = c.comma()) return err;
    // Remembers where the argument starts, because a failed attempt to read it as a record id may
    // already have moved the count.
    const int32_t at = *c.count;
    std::string id;
    // Any failure here only means the argument is not an id. The same atoms are then evaluated
    // again as an ordinary expression, into the second cell.
    if (c.id(&c.a, &id)) {
        // No record id: the text is a card to import.
        *c.count = at;
        std::string card;
        if (const int16_t err = c.argument(&c.b, &card)) return err;
        if (const int16_t err = c.close()) return err;
        return importcard(c, card, kErrNoExpression);  // 3: the text is no vCard
    }
    if (const int16_t err = c.close()) return err;
    const ABRecord* r = ABCopyRecordForUniqueId(c.book, id);
    if (!r) abresult(kResultNoRecord);
    std::string bytes;
    // A group gives the cards of all its members, one directly after the other.
    if (r && r->type == kABGroupRecordType) {
        for (const ABRecord* m : members(*c.book, id)) bytes += ABPersonCopyVCardRepresentation(*m);
    } else {
        const ABRecord* person = abCopyPersonWithUUID(c.book, id);
        if (!person) return 0;
        bytes = ABPersonCopyVCardRepresentation(*person);
    }
    // The card's bytes as they are: UTF-8, not the script's encoding.
    return bytes.empty() ? int16_t(0) : charstonewfred(bytes.data(), int32_t(bytes.size()), c.value);
}

int16_t picture(Call& c) {
    *c.count = 3;
    const bool exists = c.next() == atom_exists;
    if (exists) (*c.count)++;
    std::string id;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.id(&c.a, &id)) return err;
    bool writing = false;
    Handle bytes{};
    // After "exists" a second argument is not read, so a comma there ends in the
    // missing-parenthesis error.
    if (!exists && c.next() == atom_comma) {
        (*c.count)++;
        int32_t used = 0;
        // Does not use argument(), which would turn the cell into text; the picture needs the raw
        // bytes.
        if (const int16_t err = expression(c.context, c.atom + *c.count, c.text, c.vars, &used, &c.b))
            return err;
        *c.count += used;
        // From here the new handle belongs to this function, and it has to be disposed of on the
        // parenthesis error as well as after the copy below.
        if (const int16_t err = fredtonewh(&c.b, &bytes)) return err;
        if (!bytes) return kErrNoMemory;
        writing = true;
    }
    if (const int16_t err = c.close()) {
        if (bytes) DisposeHandle(bytes);
        return err;
    }
    // The bytes move into a vector that frees itself, so the later returns have no handle to care
    // for.
    std::vector<uint8_t> image;
    if (bytes) {
        image.assign(HandlePtr(bytes), HandlePtr(bytes) + GetHandleSize(bytes));
        DisposeHandle(bytes);
    }
    ABRecord* person = abCopyPersonWithUUID(c.book, id);
    if (!person) return 0;
    // For an unknown person the value is empty and not false, since the return above comes first.
    if (exists) return booltonewfred(!person->image.empty(), c.value);
    // The flag is needed because the vector is also empty when the script passes empty data. That
    // call still goes on to set the picture and does not read it.
    if (!writing) {
        // The picture as TIFF data, whatever image the store keeps (PNG, JPEG, ...).
        if (person->image.empty()) return 0;
        CFDataRef data = CFDataCreate(nullptr, person->image.data(), CFIndex(person->image.size()));
        if (!data) return kErrNoMemory;
        Handle tiff = nilhandle;
        const bool made = TIFFFromImageData(data, &tiff);
        CFRelease(data);
        if (!made) return kErrExportFailed;  // 226: no picture could be made of the data
        // The error is kept until the handle is disposed of, so the TIFF data is released whether
        // or not the value could be made.
        const int16_t err = handtonewfred(tiff, c.value);
        DisposeHandle(tiff);
        return err;
    }
    if (!ABPersonSetImageData(c.book, person->id, std::move(image))) return kErrRecordNotChanged;
    return c.save();
}

int16_t save(Call& c) {
    *c.count = 3;
    if (const int16_t err = c.close()) return err;
    // With nothing to write the call succeeds without touching the disk.
    return ABHasUnsavedChanges(*c.book) ? c.save() : int16_t(0);
}

// ---- record properties ----

int16_t properties(Call& c, int32_t word) {
    *c.count = 3;
    if (word == atom_props) {
        const char* type = nullptr;
        // Two forms need no record: a parenthesis at once, or the word name or group after a
        // comma. The parenthesis is only looked at here; close() below counts it. Any other text
        // after the comma is read as a record id.
        if (c.next() == atom_rightparn) {
            type = kABPersonRecordType;
        } else if (c.next() == atom_comma && (c.next(1) == atom_name || c.next(1) == atom_group)) {
            type = c.next(1) == atom_name ? kABPersonRecordType : kABGroupRecordType;
            *c.count += 2;
        }
        if (type) {
            if (const int16_t err = c.close()) return err;
            std::string out;
            for (const std::string& name : abCopyPropsOfRecordType(type))
                out += (out.empty() ? "" : "\r") + name;
            return c.answer(out);
        }
    }
    std::string id;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.id(&c.a, &id)) return err;
    const ABRecord* r = ABCopyRecordForUniqueId(c.book, id);
    if (word == atom_props) {
        if (c.next() == atom_comma) {
            (*c.count)++;
            std::string lines;
            if (const int16_t err = c.argument(&c.b, &lines)) return err;
            if (const int16_t err = c.close()) return err;
            // Reported only after the remaining argument and the parenthesis have been read, so
            // their errors come first.
            if (!r) return kErrNoSuchRecord;
            return absetproperties(c.book, ABCopyRecordForUniqueId(c.book, id), lines);
        }
        if (c.next() != atom_rightparn) return kErrNoComma;
        (*c.count)++;
        // A null name asks for all properties; the single-property form at the end passes the name
        // it read.
        return r ? abGetProperties(*r, nullptr, c.value) : int16_t(kErrNoSuchRecord);
    }
    if (!r) abresult(kResultNoRecord);
    std::string name;
    if (const int16_t err = c.comma()) return err;
    if (const int16_t err = c.argument(&c.b, &name)) return err;
    if (const int16_t err = c.close()) return err;
    return r ? abGetProperties(*r, &name, c.value) : int16_t(kErrNoSuchRecord);
}

}  // namespace

// Chooses the form by the atom after the parenthesis and leaves everything behind that word to the
// form's function. Each function returns an error code, with 0 also covering answers left empty,
// and leaves in *count the atoms it took.
int16_t funaddressbook(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                       fred* value) {
    // Done before anything can fail, so each return below leaves a valid empty value.
    newfred(value, kFredOwner, kFredShortText, 0);
    AddressBookOwn& own = addressbookown();
    // The book is read once and then kept. If opening fails the flag stays false, so the next call
    // tries again.
    if (!own.open) {
        if (!ABOpen(ABDefaultFolder(), &own.book)) return kErrNotSupported;  // 124: no address book
        own.open = true;
    }
    *count = 1;
    if (atom[1].id != atom_leftparn) return kErrNoOpenParen;
    *count = 2;
    // The count is 2 here, so next() is the form's own word; most functions begin by setting it to
    // 3 to step past that word.
    Call c{context, atom, text, vars, count, value, &own.book};
    const int32_t word = atom[2].id;
    if (word == atom_me) return me(c);
    if (word == atom_phonetic) {
        *count = 3;
        int32_t form = 0;
        // Either "phonetic name" or "phonetic", a form and "name". In both cases nameform() starts
        // with the count at "name", which it steps over itself.
        if (c.next() != atom_name) {
            if (!isphoneticform(c.next()) || c.next(1) != atom_name) return kErrBadParameter;
            form = c.next();
            (*count)++;
        }
        return nameform(c, form, true);
    }
    // Only a form word directly followed by "name" counts. "Organization" with a comma after it
    // falls through to its own case below.
    if (isnameform(word) && c.next(1) == atom_name) {
        *count = 3;
        return nameform(c, word, false);
    }
    switch (word) {
    case atom_name:
        return nameform(c, 0, false);
    case atom_organization: {
        *count = 3;
        std::string id;
        if (const int16_t err = c.comma()) return err;
        if (const int16_t err = c.id(&c.a, &id)) return err;
        if (const int16_t err = c.close()) return err;
        const ABRecord* person = abCopyPersonWithUUID(c.book, id);
        return person ? c.answer(abtext(*person, kABOrganizationProperty)) : 0;
    }
    case atom_kind:
        return kind(c);
    case atom_pict:
        return picture(c);
    case atom_vcard:
        return vcard(c);
    case atom_import:
        return importvcard(c);
    case atom_add:
        return add(c);
    case atom_delete:
        return remove(c);
    case atom_phone:
    case atom_phones:
    case atom_email:
    case atom_emails:
    case atom_address:
    case atom_addresses:
        return multivalues(c, word);
    case atom_save:
        return save(c);
    case atom_names:
        return names(c);
    case atom_list:
        return list(c);
    case atom_display:
        return display(c);
    case atom_find:
        return find(c);
    case atom_property:
    case atom_props:
        return properties(c, word);
    case atom_show:
        return show(c);
    case atom_hide:
        return hide(c);
    case atom_vis:
        return visible(c);
    case atom_view:
    case atom_edit:
        return view(c);
    // An unknown word gives an empty value and no error; the count stays at 2, so the word and
    // what follows it are not counted.
    default:
        return 0;
    }
}
