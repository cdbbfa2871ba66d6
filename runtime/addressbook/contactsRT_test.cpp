// The contacts function and its text forms, over an address book in a folder of the test's own.
#include "runtime/addressbook/abRT.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/ImageEncode.h"
#include "runtime/addressbook/book_testkit.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The helpers write straight into the open book's records, so a test can check what the function
// reads without relying on what it writes. entry() does not call ABRecordChanged, so its additions
// are in memory only until something else marks the record as changed.
class Contacts : public BookTest {
  protected:
    Contacts() : BookTest("tvcontacts") {}
    // A person of the open book made from fields, by id.
    std::string person(std::initializer_list<std::pair<const char*, const char*>> fields) {
        eval("contacts(save)");
        ABRecord p = ABRecordCreate(kABPersonRecordType);
        // Only the text of a property is set here. Flags, entries and dictionaries are put in by
        // the tests themselves, and a field given twice keeps the last value.
        for (const auto& [k, v] : fields) p.properties[k].value.text = v;
        // EXPECT and not ASSERT, since an ASSERT returns without a value and cannot stand in a
        // function that returns a string. The id is returned even when the add fails.
        EXPECT_TRUE(ABAddRecord(&book(), p));
        return p.id;
    }
    // Adds an entry to the person's multi-valued property; its identifier.
    std::string entry(const std::string& id, const char* property, const std::string& value,
                      const char* label, bool primary = false) {
        // at() throws for an id the book does not hold, while the property itself is made by its
        // first entry.
        ABProperty& p = book().records.at(id).properties[property];
        ABMultiEntry e;
        e.value.text = value;
        e.label = label;
        e.identifier = ABNewIdentifier();
        // The first entry becomes the primary one, and a later entry replaces it only when asked
        // to. With home added first and work added with primary true, work is the primary entry.
        if (primary || p.primary.empty()) p.primary = e.identifier;
        p.entries.push_back(e);
        return e.identifier;
    }
    std::string result() { return kit.result(); }
};

// A well-formed id of 36 characters that no record has, given without the type suffix that made
// records carry. Tests use it to tell an unknown record from a malformed id.
constexpr char kNoSuchId[] = "01234567-89AB-CDEF-0123-456789ABCDEF";

TEST_F(Contacts, TheFrameParsesAndTestsRecordIds) {
    // A first word no form takes answers empty, leaving the rest to the caller.
    EXPECT_EQ(eval("contacts(frobnicate)"), "");
    // An unknown record is an answer here and not an error; the explanation goes to the result.
    EXPECT_EQ(eval("contacts(kind, \"" + std::string(kNoSuchId) + "\")"), "none");
    EXPECT_EQ(result(), "No record of the address book has that id.");
    // The bare id, the id with its type suffix and the lower-case id are all well formed, so each
    // answers none. One character too many (37) or too few (35) gives error 238. The last row has
    // the right length of 36 but no hyphens, so length alone does not make an id.
    const struct {
        std::string id;
        std::string answer;
    } ids[] = {
        {kNoSuchId, "none"},
        {std::string(kNoSuchId) + ":ABPerson", "none"},
        {"01234567-89ab-cdef-0123-456789abcdef", "none"},
        {std::string(kNoSuchId) + "x", "error 238"},
        {std::string(kNoSuchId).substr(1), "error 238"},
        {"0123456789ABCDEF0123456789ABCDEF0123", "error 238"},
    };
    for (const auto& c : ids) EXPECT_EQ(eval("contacts(kind, \"" + c.id + "\")"), c.answer) << c.id;
    // The comma is missing and "x" is no id either; error 39 shows that the comma is looked for
    // before the id is judged.
    EXPECT_EQ(eval("contacts(kind \"x\")"), "error 39");
    // Words left inside the parentheses (the evaluator finds the call's end first).
    EXPECT_EQ(eval("contacts(kind, \"" + std::string(kNoSuchId) + "\" x)"), "error 88");
    EXPECT_EQ(eval("contacts(first, \"" + std::string(kNoSuchId) + "\")"), "");
    EXPECT_EQ(eval("contacts(find, \"x\")"), "error 3");
}

TEST_F(Contacts, NamesInTheirForms) {
    eval("contacts(save)");
    // The four people differ in one thing each: plain first and last name, a middle name with
    // phonetic fields, a middle name alone, and a company that also has a first name.
    const std::string ann = person({{kABFirstNameProperty, "Ann"}, {kABLastNameProperty, "Lee"}}),
                      marie = person({{kABFirstNameProperty, "Ann"},
                                      {kABMiddleNameProperty, "Marie"},
                                      {kABLastNameProperty, "Lee"},
                                      {kABFirstNamePhoneticProperty, "An"},
                                      {kABLastNamePhoneticProperty, "Li"}}),
                      mid = person({{kABMiddleNameProperty, "Marie"}}),
                      company = person({{kABOrganizationProperty, "Acme"}, {kABFirstNameProperty, "Bo"}});
    // 1 in the low bits of the flags marks a company, so the name form answers Acme and not Bo.
    book().records.at(company).properties[kABPersonFlags].value.number = 1;
    // The long form keeps the middle name, the abbreviated form cuts it to its initial (Marie
    // gives M., even when it stands alone), and the plain form leaves it out. The sort form puts
    // the last name first, after it a comma. The phonetic long name has no middle part because
    // marie has no phonetic middle name.
    const struct {
        const char* form;
        std::string id, answer;
    } cases[] = {
        {"long name", ann, "Ann Lee"},
        {"abbreviated name", ann, "Ann Lee"},
        {"abbr name", marie, "Ann M. Lee"},
        {"long name", mid, "Marie"},
        {"abbrev name", mid, "M."},
        {"middle name", marie, "Marie"},
        {"name", marie, "Ann Lee"},
        {"sort name", marie, "Lee, Ann"},
        {"phonetic name", marie, "An Li"},
        {"phonetic long name", marie, "An Li"},
        {"name", company, "Acme"},
        {"organization", company, "Acme"},
        {"organization name", company, "Acme"},
        {"first name", kNoSuchId, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval("contacts(" + std::string(c.form) + ", \"" + c.id + "\")"), c.answer) << c.form;
    // Words that are good in other forms are refused in these combinations with error 2.
    EXPECT_EQ(eval("contacts(first name fields)"), "error 2");
    EXPECT_EQ(eval("contacts(phonetic sort name, \"" + ann + "\")"), "error 2");
    EXPECT_EQ(eval("contacts(phonetic organization, \"" + ann + "\")"), "error 2");
    // Without an id the form lists the names of the fields, one to a line, and the word phonetic
    // changes nothing about it.
    EXPECT_EQ(eval("contacts(name fields)"), "Title\rFirst\rMiddle\rLast\rSuffix\rNickname\rMaidenName\rFirst"
                                             "Phonetic\rMiddlePhonetic\rLastPhonetic");
    EXPECT_EQ(eval("contacts(phonetic name fields)"), eval("contacts(name fields)"));
    // With an id only the filled fields come, each as name, tab and value, in the same order as in
    // the bare list.
    EXPECT_EQ(eval("contacts(name fields, \"" + marie + "\")"),
              "First\tAnn\rMiddle\tMarie\rLast\tLee\rFirstPhonetic\tAn\rLastPhonetic\tLi");
    // An unknown record falls back to the bare list of field names and gives no error.
    EXPECT_EQ(eval("contacts(name fields, \"" + std::string(kNoSuchId) + "\")"),
              eval("contacts(name fields)"));
    EXPECT_EQ(eval("contacts(name fields x)"), "error 39");
}

TEST_F(Contacts, MeKindAndShowAs) {
    EXPECT_EQ(eval("contacts(me)"), "");
    EXPECT_EQ(result(), "No person of the address book is marked as me.");
    const std::string id = eval("contacts(add name)");
    const std::string group = eval("contacts(add group)");
    EXPECT_EQ(eval("contacts(kind, \"" + id + "\")"), "name");
    EXPECT_EQ(eval("contacts(kind, \"" + group + "\")"), "group");
    // Refusing a group answers empty, just as setting a person does below. Only the result, or
    // asking for me again, tells the two apart.
    EXPECT_EQ(eval("contacts(me \"" + group + "\")"), "");
    EXPECT_EQ(result(), "The record is not a person.");
    EXPECT_EQ(eval("contacts(me)"), "");
    EXPECT_EQ(eval("contacts(me \"" + id + "\")"), "");
    EXPECT_EQ(eval("contacts(me)"), id);

    EXPECT_EQ(eval("contacts(display as, \"" + id + "\")"), "person");
    // Written past the function so that the next set has bits to preserve. Room is 3 in the low
    // bits, so 0x30 must become 0x33; a set that wrote the whole number would leave 3 and lose the
    // name order.
    book().records.at(id).properties[kABPersonFlags].value.number = 0x30;  // name-order bits
    // The kind is matched without regard to letter case and always read back in lower case: "Room"
    // goes in, "room" comes out.
    EXPECT_EQ(eval("contacts(display, \"" + id + "\", \"Room\")"), "");
    EXPECT_EQ(eval("contacts(display, \"" + id + "\")"), "room");
    EXPECT_EQ(book().records.at(id).properties.at(kABPersonFlags).value.number, 0x33);
    // The name of the constant is taken as well as the short word.
    EXPECT_EQ(eval("contacts(display as, \"" + id + "\", \"kABShowAsCompany\")"), "");
    EXPECT_EQ(eval("contacts(display, \"" + id + "\", \"castle\")"), "error 2");
    EXPECT_EQ(eval("contacts(display, \"" + id + "\", \"room\" x)"), "error 88");

    // What was changed was saved: a fresh book reads it all back.
    mainglobals.own.addressbook.reset();
    EXPECT_EQ(eval("contacts(me)"), id);
    // Company is what the last accepted call set. The refused ones after it, "castle" and "room"
    // with a stray word behind it, changed nothing.
    EXPECT_EQ(eval("contacts(display, \"" + id + "\")"), "company");
    EXPECT_EQ(eval("contacts(kind, \"" + group + "\")"), "group");
}

TEST_F(Contacts, PhonesEmailsAndRelatedNames) {
    const std::string id = person({{kABFirstNameProperty, "Ann"}});
    const std::string p = "\"" + id + "\"";
    // The first phone is the primary one, so the form without a label answers it: (555) 123-4567
    // is shown as 555-123-4567.
    entry(id, kABPhoneProperty, "(555) 123-4567", kABHomeLabel);
    const std::string mobile = entry(id, kABPhoneProperty, "123 4567", kABPhoneMobileLabel);
    entry(id, kABPhoneProperty, "+44 20 7946 0000", "Boat");
    entry(id, kABEmailProperty, "ann@home.example", kABHomeLabel);
    // An entry with no text, put between two others; the list of emails must leave it out.
    entry(id, kABEmailProperty, "", kABOtherLabel);
    // Added last but made primary, so the plain email form must answer it and not the first entry.
    entry(id, kABEmailProperty, "ann@work.example", kABWorkLabel, true);
    entry(id, kABRelatedNamesProperty, "Bo", kABSpouseLabel);
    EXPECT_EQ(eval("contacts(phone, " + p + ")"), "555-123-4567");
    EXPECT_EQ(eval("contacts(phone, " + p + ", \"mobile\")"), "123-4567");
    // The third argument may be a label or the identifier of an entry.
    EXPECT_EQ(eval("contacts(phone, " + p + ", \"" + mobile + "\")"), "123-4567");
    EXPECT_EQ(eval("contacts(phone, " + p + ", \"Boat\")"), "+44 20 7946 0000");
    // Letter case counts in labels, so "Mobile" finds nothing although "mobile" does. A label of
    // the user's own, such as Boat, is matched by its text.
    EXPECT_EQ(eval("contacts(phone, " + p + ", \"Mobile\")"), "");
    EXPECT_EQ(eval("contacts(phone, " + p + ", \"" + std::string(kNoSuchId) + "\")"), "");
    EXPECT_EQ(eval("contacts(phones, " + p + ")"),
              "home: 555-123-4567\rmobile: 123-4567\rBoat: +44 20 7946 0000");
    EXPECT_EQ(eval("contacts(email, " + p + ")"), "ann@work.example");
    EXPECT_EQ(eval("contacts(email, " + p + ", \"home\")"), "ann@home.example");
    EXPECT_EQ(eval("contacts(emails, " + p + ")"), "home: ann@home.example\rwork: ann@work.example");
    // For a person, names answers the related names; for a group the same word lists the members.
    EXPECT_EQ(eval("contacts(names, " + p + ")"), "Bo");
    EXPECT_EQ(eval("contacts(names, " + p + ", \"spouse\")"), "Bo");
    EXPECT_EQ(eval("contacts(names, " + p + ", \"father\")"), "");
    // The plural forms list every filled entry and take no label, so the extra argument is left
    // over and answers 88.
    EXPECT_EQ(eval("contacts(phones, " + p + ", \"home\")"), "error 88");
    EXPECT_EQ(eval("contacts(phone " + p + ")"), "error 39");

    const std::string one = person({{kABFirstNameProperty, "Bo"}});
    entry(one, kABPhoneProperty, "555 0000", kABWorkLabel);
    // A single entry is listed without its label, since there is nothing to tell it apart from.
    EXPECT_EQ(eval("contacts(phones, \"" + one + "\")"), "555-0000");
}

TEST_F(Contacts, Addresses) {
    const std::string id = person({{kABFirstNameProperty, "Ann"}});
    const std::string p = "\"" + id + "\"";
    EXPECT_EQ(eval("contacts(address fields)"), "City\rCountry\rCountryCode\rState\rStreet\rZIP");
    // A person without an address gives an empty answer here, not the bare list that an unknown
    // record gets from name fields.
    EXPECT_EQ(eval("contacts(address fields, " + p + ")"), "");
    EXPECT_EQ(eval("contacts(addresses, " + p + ")"), "");
    // The reference is used again after further calls of the function, so the book must not be
    // reset before the last use, or it would dangle.
    ABProperty& a = book().records.at(id).properties[kABAddressProperty];
    ABMultiEntry home{{}, kABHomeLabel, ABNewIdentifier()}, work{{}, kABWorkLabel, ABNewIdentifier()};
    home.value.dictionary = {{kABAddressStreetKey, "1 Main St"}, {kABAddressCityKey, "Oslo"}};
    work.value.dictionary = {{kABAddressCityKey, "Bergen"}, {kABAddressZIPKey, "5003"}};
    a.entries = {home};
    a.primary = home.identifier;
    EXPECT_EQ(eval("contacts(address, " + p + ")"), "1 Main St\rOslo");
    // In the list a return separates the addresses, so the returns inside one address become the
    // byte 0xCA, the non-breaking space of Mac Roman. Each address then stays on one line.
    EXPECT_EQ(eval("contacts(addresses, " + p + ")"), "1 Main St\xCA"
                                                      "Oslo");
    a.entries.push_back(work);
    // With a second address the labels appear. The one without a street begins directly with its
    // city line and leaves no blank line.
    EXPECT_EQ(eval("contacts(addresses, " + p + ")"), "home: 1 Main St\xCA"
                                                      "Oslo\rwork: Bergen 5003");
    EXPECT_EQ(eval("contacts(address, " + p + ", \"work\")"), "Bergen 5003");
    // An entry's identifier picks the address, and only its filled fields are listed.
    EXPECT_EQ(eval("contacts(address fields, " + p + ", \"" + work.identifier + "\")"),
              "City\tBergen\rZIP\t5003");
    EXPECT_EQ(eval("contacts(address, " + p + ", \"other\")"), "");
}

TEST_F(Contacts, RecordsAreMadeGroupedExportedAndDeleted) {
    const std::string ann = eval("contacts(add name)"), bo = eval("contacts(add name)");
    const std::string group = eval("contacts(add group)");
    // An id is a UUID of 36 characters and the suffix ":ABPerson" of 9, so 45 in all.
    ASSERT_EQ(ann.size(), 36u + 9u);
    book().records.at(ann).properties[kABFirstNameProperty].value.text = "Ann";
    book().records.at(bo).properties[kABFirstNameProperty].value.text = "Bo";
    // The names were written past the function, so the book has to be told of the change. The last
    // check of this test still finds Bo by name in a book read afresh.
    ABRecordChanged(&book(), ann);
    ABRecordChanged(&book(), bo);
    const std::string g = "\"" + group + "\"";
    // A group without members gives an empty vCard and no error.
    EXPECT_EQ(eval("contacts(vcard, " + g + ")"), "");
    EXPECT_EQ(eval("contacts(add name to group, \"" + ann + "\", " + g + ")"), "");
    EXPECT_EQ(eval("contacts(add name to group, \"" + bo + "\", " + g + ")"), "");
    // The record must be of the kind the words name: a person given to add group answers 265.
    EXPECT_EQ(eval("contacts(add group to group, \"" + ann + "\", " + g + ")"), "error 265");
    EXPECT_EQ(eval("contacts(add name to, \"" + ann + "\", " + g + ")"), "error 2");
    EXPECT_EQ(eval("contacts(add thing)"), "error 2");
    EXPECT_EQ(eval("contacts(add name to group, \"" + std::string(kNoSuchId) + "\", " + g + ")"),
              "error 261");
    EXPECT_EQ(eval("contacts(add name to group, \"" + std::string(kNoSuchId) + "\")"), "error 261")
        << "the record is looked up before the group is read";
    // Here the record exists, so parsing goes on to the missing comma and answers 39.
    EXPECT_EQ(eval("contacts(add name to group, \"" + ann + "\")"), "error 39");
    // Each member is a line of name, tab and id, which lets a script take the id from the list.
    EXPECT_EQ(eval("contacts(list, " + g + ")"), "Ann\t" + ann + "\rBo\t" + bo);
    EXPECT_EQ(eval("contacts(names, " + g + ")"), "Ann\t" + ann + "\rBo\t" + bo);
    // Asking list for a person (263) and names for an unknown record (124) are told apart by their
    // numbers.
    EXPECT_EQ(eval("contacts(list, \"" + ann + "\")"), "error 263");
    EXPECT_EQ(eval("contacts(names, \"" + std::string(kNoSuchId) + "\")"), "error 124");

    // A group's vCard is its members', one after the other.
    const std::string one = eval("contacts(vcard, \"" + ann + "\")"),
                      two = eval("contacts(vcard, \"" + bo + "\")");
    EXPECT_NE(one.find("FN:Ann\r\n"), std::string::npos) << one;
    EXPECT_EQ(eval("contacts(vcard, " + g + ")"), one + two);

    // Import: the card gets an id of its own.
    kit.setvar("card", "BEGIN:VCARD\rVERSION:3.0\rN:Hopper;Grace;;;\rTEL;TYPE=CELL:555 1234\rEND:VCARD\r");
    const std::string grace = eval("contacts(import vcard, card)");
    ASSERT_EQ(grace.size(), 45u) << grace;
    EXPECT_EQ(eval("contacts(name, \"" + grace + "\")"), "Grace Hopper");
    // The card's CELL type becomes the label mobile, and its number 555 1234 is read back as
    // 555-1234.
    EXPECT_EQ(eval("contacts(phone, \"" + grace + "\", \"mobile\")"), "555-1234");
    // Without the word import, vcard still imports when its argument is a card. Importing the same
    // text twice makes two people, as no duplicates are looked for.
    const std::string again = eval("contacts(vcard, card)");
    EXPECT_EQ(again.size(), 45u);
    EXPECT_NE(again, grace);
    // Text that is no card answers empty when import is said; without that word the same text
    // gives error 3.
    EXPECT_EQ(eval("contacts(import vcard, \"no card\")"), "");
    EXPECT_EQ(eval("contacts(vcard, \"no card\")"), "error 3");
    EXPECT_EQ(eval("contacts(import card, x)"), "error 2");

    EXPECT_EQ(eval("contacts(delete, \"" + ann + "\")"), "");
    // The id is still well formed, but its record is gone, so the second delete answers 261.
    EXPECT_EQ(eval("contacts(delete, \"" + ann + "\")"), "error 261");
    // Deleting a person also takes it out of the group's list.
    EXPECT_EQ(eval("contacts(list, " + g + ")"), "Bo\t" + bo);
    mainglobals.own.addressbook.reset();
    EXPECT_EQ(eval("contacts(kind, \"" + ann + "\")"), "none");
    EXPECT_EQ(eval("contacts(list, " + g + ")"), "Bo\t" + bo);
}

TEST_F(Contacts, PicturesAndSaving) {
    const std::string id = eval("contacts(add name)");
    const std::string p = "\"" + id + "\"";
    EXPECT_EQ(eval("contacts(picture exists, " + p + ")"), "false");
    EXPECT_EQ(eval("contacts(picture, " + p + ")"), "");
    // A picture is read as TIFF data, whatever image was set; data that is no image answers 226.
    ASSERT_EQ(bindbridgefortests(), 0);
    // Four different pixels make an image of 2 by 2, a size that can be checked after the change
    // of format.
    const uint32_t pixels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    Handle png = nilhandle;
    ASSERT_EQ(ImageEncodePNG(reinterpret_cast<const uint8_t*>(pixels), 2, 2, 8, false, &png), noErr);
    // PNG data contains zero bytes, so the view carries its length; as a C string it would end
    // early. It must be made before the handle is disposed of.
    kit.setvar("png",
               std::string_view(reinterpret_cast<const char*>(HandlePtr(png)), size_t(GetHandleSize(png))));
    DisposeHandle(png);
    EXPECT_EQ(eval("contacts(picture, " + p + ", png)"), "");
    EXPECT_EQ(eval("contacts(picture exists, " + p + ")"), "true");
    // Accepts only bytes that are TIFF and decode to 2 by 2; the colours are not compared. The
    // pixel buffer is disposed of even when the size turns out wrong.
    auto istiff = [](const std::string& t) {
        Ptr back = nullptr;
        int32_t w = 0, h = 0;
        const auto* b = reinterpret_cast<const uint8_t*>(t.data());
        const bool ok = ImageFormatOf(b, t.size()) == ImageFormat::tiff &&
                        ImageDecode(b, t.size(), &back, &w, &h) == noErr && w == 2 && h == 2;
        if (back) DisposePtr(back);
        return ok;
    };
    EXPECT_TRUE(istiff(eval("contacts(picture, " + p + ")")));
    EXPECT_EQ(eval("contacts(picture exists, " + p + ", \"x\")"), "error 88");
    // Dropping the book in memory makes the next form read the saved picture.
    mainglobals.own.addressbook.reset();
    EXPECT_TRUE(istiff(eval("contacts(picture, " + p + ")")));
    // Setting does not check the data: the text is accepted and counts as an existing picture, and
    // only reading it fails.
    EXPECT_EQ(eval("contacts(picture, " + p + ", \"PNGDATA\")"), "");
    EXPECT_EQ(eval("contacts(picture exists, " + p + ")"), "true");
    EXPECT_EQ(eval("contacts(picture, " + p + ")"), "error 226");

    // Nothing pending: no save. A change whose save fails answers 269.
    EXPECT_EQ(eval("contacts(save)"), "");
    EXPECT_EQ(eval("contacts(save now)"), "error 88");
    // With the folder gone any real save must fail. The save right after it still answers empty,
    // which shows that with nothing pending no write is tried.
    fs::remove_all(home);
    EXPECT_EQ(eval("contacts(save)"), "");
    EXPECT_EQ(eval("contacts(add name)"), "error 269");
    EXPECT_EQ(eval("contacts(save)"), "");  // the failed save left nothing pending
}

TEST_F(Contacts, RecordProperties) {
    // Without an argument the form lists the properties of a person, the same as with the word
    // name; group has a list of its own.
    const std::string names = eval("contacts(properties)");
    EXPECT_EQ(names, eval("contacts(properties, name)"));
    EXPECT_EQ(names.substr(0, names.find('\r')), "ABDepartment");
    EXPECT_EQ(eval("contacts(properties, group)"), "Creation\rGroupName\rModification\rUID");
    // The note holds a tab and a return, the two characters that separate fields and lines in the
    // listing. They must come out as a space and a line feed.
    const std::string id = person({{kABFirstNameProperty, "Ann"}, {kABNoteProperty, "a\tb\rc"}});
    // 0x21 is 0x20, first name first, plus 1, company. The listing shows it as
    // kABShowAsCompany+kABFirstNameFirst.
    book().records.at(id).properties[kABPersonFlags].value.number = 0x21;
    entry(id, kABPhoneProperty, "(555) 123-4567", kABHomeLabel);
    const std::string mobile = entry(id, kABPhoneProperty, "+1 555", kABPhoneMobileLabel);
    const std::string wed = entry(id, kABOtherDatesProperty, "2004-06-05", kABAnniversaryLabel);
    // Cabin is no built-in label and is listed as it stands. The tab in the street becomes a
    // space, since tabs separate the parts of an address line.
    ABMultiEntry home{{}, "Cabin", ABNewIdentifier()};
    home.value.dictionary = {{kABAddressCityKey, "Oslo"}, {kABAddressStreetKey, "1\tMain"}};
    book().records.at(id).properties[kABAddressProperty].entries = {home};
    const std::string p = "\"" + id + "\"";
    const std::string phone = book().records.at(id).properties.at(kABPhoneProperty).entries[0].identifier;
    // The lines are in order of property name. A property with several entries gets a line for
    // each, with label and identifier in brackets, so that a line can be set back to the very
    // entry it came from.
    EXPECT_EQ(eval("contacts(properties, " + p + ")"),
              "ABOtherDates\t[anniversary:" + wed +
                  "]\t2004-06-05 00:00:00 +0000\r"
                  "ABPersonFlags\tkABShowAsCompany+kABFirstNameFirst\r"
                  "Address\t[Cabin:" +
                  home.identifier +
                  "]\tCity:Oslo\tStreet:1 Main\r"
                  "First\tAnn\r"
                  "Note\ta b\nc\r"
                  "Phone\t[home:" +
                  phone +
                  "]\t555-123-4567\r"
                  "Phone\t[mobile:" +
                  mobile +
                  "]\t+1 555\r"
                  "UID\t" +
                  id);
    EXPECT_EQ(eval("contacts(property, " + p + ", \"First\")"), "First\tAnn");
    EXPECT_EQ(eval("contacts(property, " + p + ", \"Last\")"), "");
    // 4 has no name among the ways to show a record, so the part before the plus sign is empty.
    book().records.at(id).properties[kABPersonFlags].value.number = 4;
    EXPECT_EQ(eval("contacts(property, " + p + ", \"ABPersonFlags\")"),
              "ABPersonFlags\t+kABDefaultNameOrdering");
    const std::string group = eval("contacts(add group)");
    EXPECT_EQ(eval("contacts(property, \"" + group + "\", \"UID\")"), "UID\t" + group);
    // Unlike kind, which answers none, the property forms treat an unknown record as an error.
    EXPECT_EQ(eval("contacts(properties, \"" + std::string(kNoSuchId) + "\")"), "error 261");
    EXPECT_EQ(eval("contacts(property, \"" + std::string(kNoSuchId) + "\", \"First\")"), "error 261");

    // Setting: each line by its property's type; the listing sets back what it shows.
    const std::string listed = eval("contacts(properties, " + p + ")");
    kit.setvar("lines", listed);
    // The flags still hold 4, so the lines include a flags value with nothing before its plus
    // sign; that has to be accepted as well.
    EXPECT_EQ(eval("contacts(properties, " + p + ", lines)"), "");
    EXPECT_EQ(eval("contacts(properties, " + p + ")"), listed);
    // The rows run in order, each on what the earlier ones left. An unknown property is passed
    // over. The flags may be a number: 17 is 0x11, company with last name first. A single name
    // without a plus sign ends as person with default order, and an unknown name changes nothing.
    // A birthday keeps only its day in UTC: 23:00 on May 1 at -0200 is 01:00 on May 2, listed as
    // midnight of that day.
    const struct {
        std::string lines;
        std::string answer;
        const char* property;
        std::string listing;
    } sets[] = {
        {"First\tBo\rLast\tLee\rNoSuch\tx\rNote", "", "Last", "Last\tLee"},
        {"ABPersonFlags\tkABShowAsCompany+kABLastNameFirst", "", "ABPersonFlags",
         "ABPersonFlags\tkABShowAsCompany+kABLastNameFirst"},
        {"ABPersonFlags\t17", "", "ABPersonFlags", "ABPersonFlags\tkABShowAsCompany+kABLastNameFirst"},
        {"ABPersonFlags\tkABShowAsCompany", "", "ABPersonFlags",
         "ABPersonFlags\tkABShowAsPerson+kABDefaultNameOrdering"},
        {"ABPersonFlags\tkABShowAsRoom+castle", "error 2", "ABPersonFlags",
         "ABPersonFlags\tkABShowAsPerson+kABDefaultNameOrdering"},
        {"Birthday\t2009-05-01 23:00:00 -0200", "", "Birthday", "Birthday\t2009-05-02 00:00:00 +0000"},
        {"Birthday\tMay 1st", "error 2", "Birthday", "Birthday\t2009-05-02 00:00:00 +0000"},
        // A day among the other dates: a day that cannot be read is answered once the other lines are
        // done; a line of too few fields stops the work.
        {"ABOtherDates\t[anniversary:" + wed + "]\t2010-01-02 23:00:00 -0200\rFirst\tCy", "", "ABOtherDates",
         "ABOtherDates\t[anniversary:" + wed + "]\t2010-01-03 00:00:00 +0000"},
        {"ABOtherDates\t[anniversary:" + wed + "]\tsoon\rFirst\tBo", "error 2", "First", "First\tBo"},
        {"ABOtherDates\t[other:]\r", "error 2", "ABOtherDates",
         "ABOtherDates\t[anniversary:" + wed + "]\t2010-01-03 00:00:00 +0000"},
        {"Phone\t[work:]\t(555) 123-4567", "", "Phone", ""},
        {"Phone\t[work]", "error 2", "Phone", ""},
        {"Phone\t[work:" + std::string(kNoSuchId) + "]\t1", "error 261", "Phone", ""},
        {"Email\t[home:]\tann@example.org", "error 267", "Email", ""},
        {"Address\t[home:" + home.identifier + "]\tCity:Bergen\tZIP:5003", "", "Address",
         "Address\t[home:" + home.identifier + "]\tCity:Bergen\tZIP:5003"},
        {"Address\t[home:" + home.identifier + "]\thome:x", "error 1", "Address",
         "Address\t[home:" + home.identifier + "]\tCity:Bergen\tZIP:5003"},
    };
    // An empty identifier adds an entry, as the work phone does, while one that no entry has
    // answers 261. Setting an address by its identifier replaces the label and the whole
    // dictionary: Cabin becomes home and the street is gone. An unknown address field leaves the
    // old address standing.
    for (const auto& c : sets) {
        kit.setvar("lines", c.lines);
        EXPECT_EQ(eval("contacts(properties, " + p + ", lines)"), c.answer) << c.lines;
        // The listing is compared after errors too, since what a refused line leaves behind
        // matters as much as its answer. Rows with an empty listing check the answer only.
        if (!c.listing.empty()) {
            EXPECT_EQ(eval("contacts(property, " + p + ", \"" + c.property + "\")"), c.listing) << c.lines;
        }
    }
    // The phone is stored without its parentheses and hyphens.
    EXPECT_EQ(book().records.at(id).properties.at(kABPhoneProperty).entries.at(2).value.text, "555 1234567");
    EXPECT_EQ(book().records.at(id).properties.at(kABPhoneProperty).entries.at(2).label, kABWorkLabel);
    // Setting the listing back took the hyphens out of the home number too, and reading puts them
    // in again. The 20 characters are the 18 of the home line, the return and the m of mobile.
    EXPECT_EQ(eval("contacts(phones, " + p + ")").substr(0, 20), "home: 555-123-4567\rm");
    kit.setvar("lines", "GroupName\tFriends");
    EXPECT_EQ(eval("contacts(properties, \"" + group + "\", lines)"), "");
    EXPECT_EQ(eval("contacts(list, \"" + group + "\")"), "");
    mainglobals.own.addressbook.reset();
    EXPECT_EQ(eval("contacts(property, \"" + group + "\", \"GroupName\")"), "GroupName\tFriends");
    // Last was set by the first row and not touched after it, so a fresh book must still have it.
    EXPECT_EQ(eval("contacts(property, " + p + ", \"Last\")"), "Last\tLee");
}

// khard, a contact program of its own, lists what scripts made, and its contacts are the function's.
TEST_F(Contacts, KhardListsWhatScriptsMake) {
    if (std::system("command -v khard >/dev/null 2>&1") != 0) GTEST_SKIP() << "khard is not installed";
    kit.setvar("card",
               "BEGIN:VCARD\rVERSION:3.0\rN:Lee;Ann;;;\rEMAIL;TYPE=WORK:ann@work.example\rEND:VCARD\r");
    const std::string ann = eval("contacts(import vcard, card)");
    const std::string group = eval("contacts(add group)");
    EXPECT_EQ(eval("contacts(add name to group, \"" + ann + "\", \"" + group + "\")"), "");
    // The same card is imported again and deleted, so that khard can be checked for no longer
    // seeing a deleted person.
    const std::string gone = eval("contacts(import vcard, card)");
    EXPECT_EQ(eval("contacts(delete, \"" + gone + "\")"), "");

    const fs::path folder = home / "tolvane/contacts", config = home / "config";
    fs::create_directories(config / "khard");
    // The stream is a temporary, closed at the end of the statement, so the configuration is on
    // disk before khard starts.
    std::ofstream(config / "khard/khard.conf") << "[addressbooks]\n[[tolvane]]\npath = " << folder.string()
                                               << "\n[general]\ndefault_action = list\n";
    // Both variables point into the test's folder, which keeps khard away from the configuration
    // and contacts of the user running the test.
    const std::string env = "HOME='" + home.string() + "' XDG_CONFIG_HOME='" + config.string() + "' ";
    // Runs one khard command and returns what it printed, errors included, with "failed: " in
    // front when the exit code is not 0. The input passes through a quoted printf format, which
    // turns \n into line ends, so it must hold no single quote or percent sign.
    auto khard = [&](const std::string& args, const std::string& input = "") {
        const fs::path out = home / "khard.out";
        const std::string feed = input.empty() ? "" : "printf '" + input + "' | ";
        const int rc = std::system((feed + env + "khard " + args + " > '" + out.string() + "' 2>&1").c_str());
        std::ifstream f(out);
        std::stringstream text;
        text << f.rdbuf();
        return rc == 0 ? text.str() : "failed: " + text.str();
    };
    const std::string listed = khard("list --parsable");
    // khard knows the person by the UUID alone, so the type suffix is cut from the id.
    EXPECT_NE(listed.find(ann.substr(0, 36)), std::string::npos) << listed;
    EXPECT_NE(listed.find("Ann Lee"), std::string::npos) << listed;
    EXPECT_EQ(listed.find(gone.substr(0, 36)), std::string::npos) << listed;
    EXPECT_NE(khard("show --format yaml " + ann.substr(0, 36)).find("ann@work.example"), std::string::npos);

    const std::string added = khard("new -a tolvane", "First name : Grace\\nLast name : Hopper\\n");
    EXPECT_EQ(added.find("failed"), std::string::npos) << added;
    // khard wrote behind the back of the open book; only a fresh one is sure to read the new file.
    mainglobals.own.addressbook.reset();
    const std::string names = eval("contacts(names)");
    EXPECT_NE(names.find("Hopper, Grace\t"), std::string::npos) << names;
}

TEST(ContactTexts, LabelsAndPhones) {
    // Neighbours are compared, so the strict order also rules out a key that appears twice.
    for (size_t i = 0; i + 1 < kABLabelCount; i++) {
        // Wrapped in strings because EXPECT_LT on two char pointers would compare addresses.
        EXPECT_LT(std::string(kABLabels[i].key), std::string(kABLabels[i + 1].key));
        EXPECT_EQ(abshortlabel(kABLabels[i].value), std::string(kABLabels[i].key));
    }
    EXPECT_EQ(ablabelofshortname("home fax"), std::string(kABPhoneHomeFAXLabel));
    EXPECT_EQ(ablabelofshortname("Home"), nullptr);
    EXPECT_EQ(abshortlabel("_$!<home>!$_"), nullptr);

    ABProperty p;
    p.entries = {{{"a"}, kABHomeLabel, "11111111-2222-3333-4444-555555555555"}, {{"b"}, "", ""}};
    EXPECT_EQ(abCopyMultiLabel(p, 0), "[home:11111111-2222-3333-4444-555555555555]\t");
    EXPECT_EQ(abCopyMultiLabel(p, 1), "[???:???]\t");
    const std::string u = "11111111-2222-3333-4444-555555555555";
    // Blanks around the brackets and the parts are dropped. The label ends at the first colon and
    // the identifier begins after the last, so b is lost from "[a:b:...]". An identifier of 37
    // characters is no UUID, and 300 characters between the brackets are too many.
    const struct {
        std::string text;
        int16_t err;
        const char *label, *identifier;
    } decodes[] = {
        {" [ home : " + u + " ] ", 0, "home", u.c_str()},
        {"[work]", 0, "work", ""},
        {"[:" + u + "]", 0, "", u.c_str()},
        {"[a:b:" + u + "]", 0, "a", u.c_str()},
        {"[]", 0, "", ""},
        {"home:" + u, kErrBadParameter, "", ""},
        {"[home:" + u + "0]", kErrNotAUUID, "", ""},
        {"[" + std::string(300, 'x') + "]", kErrBadParameter, "", ""},
    };
    for (const auto& d : decodes) {
        // The strings start as "?" so that the comparison notices when a failed decode does not
        // empty them.
        std::string label = "?", identifier = "?";
        EXPECT_EQ(abDecodeMultiLabel(d.text, &label, &identifier), d.err) << d.text;
        EXPECT_EQ(label, d.label) << d.text;
        EXPECT_EQ(identifier, d.identifier) << d.text;
    }

    // Ten digits are grouped 3-3-4 and seven 3-4. A leading plus, eight digits or letters leave
    // the text alone, and 256 characters are refused with an empty result. The non-breaking space
    // counts as a blank; its literal is split because the digits after \xA0 would otherwise be
    // read as part of the escape.
    const struct {
        std::string in;
        bool some;
        std::string out;
    } phones[] = {
        {"(555) 123-4567", true, "555-123-4567"},
        {"123 4567", true, "123-4567"},
        {"+1 555 123 4567", true, "+1 555 123 4567"},
        {"1234 5678", true, "1234 5678"},
        {"555\xC2\xA0"
         "1234",
         true, "555-1234"},
        {std::string(256, '1'), false, ""},
        {"555 12ab", true, "555 12ab"},
    };
    for (const auto& c : phones) {
        std::string out;
        EXPECT_EQ(abCopyFormattedPhone(c.in, &out), c.some) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(ContactTexts, RecordLists) {
    ABRecord a = ABRecordCreate(kABPersonRecordType), mail = ABRecordCreate(kABPersonRecordType),
             nameless = ABRecordCreate(kABGroupRecordType), company = ABRecordCreate(kABPersonRecordType);
    a.properties[kABFirstNameProperty].value.text = "Ann";
    // This person has no name at all, so the list shows the email in its place.
    mail.properties[kABEmailProperty].entries = {{{"x@y.example"}, kABHomeLabel, ABNewIdentifier()}};
    mail.properties[kABEmailProperty].primary = mail.properties[kABEmailProperty].entries[0].identifier;
    company.properties[kABPersonFlags].value.number = 1;  // a company without its organization
    fred v{};
    // The nameless group gets no line, but as the last record it leaves the return written after
    // the line before it.
    ASSERT_EQ(abRecordsToNewFred({&a, &mail, &nameless}, &v), 0);
    std::string text;
    ASSERT_EQ(abfredtotext(&v, &text), 0);
    EXPECT_EQ(text, "Ann\t" + a.id + "\rx@y.example\t" + mail.id + "\r");
    // Here the record without a name comes first and leaves nothing, not even a return.
    ASSERT_EQ(abRecordsToNewFred({&company, &a}, &v), 0);
    ASSERT_EQ(abfredtotext(&v, &text), 0);
    EXPECT_EQ(text, "Ann\t" + a.id);
    disposfred(&v);
}

}  // namespace
