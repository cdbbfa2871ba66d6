/*
 * Exercises the address book against real files in a temporary folder and, where khard is
 * installed, against that program too. The usual path is to open a book on the folder, change
 * records in memory, save, then open a second book on the same folder, so that what is checked has
 * come from the files and not from memory. Expectations compare fields, whole file bytes or parsed
 * card lines, depending on how exactly the text has to survive. The fixture clears the folder
 * before and after a test, and the khard steps skip themselves when the program is absent.
 */
#include "platform/contacts/AddressBook.h"

#include "platform/contacts/VCard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The process id in the folder's name keeps two runs at once from clearing each other's files.
// SetUp removes the folder without making it again, so a test either lets ABOpen make it or
// creates it before writing its own files there.
struct Book : ::testing::Test {
    fs::path folder = fs::path(::testing::TempDir()) / ("contacts" + std::to_string(getpid()));
    void SetUp() override { fs::remove_all(folder); }
    void TearDown() override { fs::remove_all(folder); }
    // The file's bytes as they are: binary mode keeps the \r\n of a card. A file that is missing
    // or empty gives an empty string, so a failed write shows up as a mismatch and not as an error
    // here.
    std::string file(const std::string& name) {
        std::ifstream f(folder / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // khard's configuration in a home of the test's own, its address book this folder, with `more`
    // after the general settings; answers the environment to run khard in.
    std::string khardhome(const std::string& more) {
        // The home lies inside the book's folder, so TearDown removes it with the rest.
        const fs::path home = folder / "home";
        fs::create_directories(home / ".config/khard");
        // The stream is a temporary, closed at the end of this statement, so the configuration is
        // on disk before khard starts. `more` goes last because it may open a section of its own.
        std::ofstream(home / ".config/khard/khard.conf")
            << "[addressbooks]\n[[tolvane]]\npath = " << folder.string()
            << "\n[general]\ndefault_action = list\n"
            << more;
        // Shell assignments meant to stand directly before the command, hence the space at the
        // end. Both variables are set so that the configuration of whoever runs the test is not
        // picked up.
        return "HOME='" + home.string() + "' XDG_CONFIG_HOME='" + (home / ".config").string() + "' ";
    }
};

// A person whose values are awkward to store: a comma, a semicolon and a line feed, which a vCard
// has to escape, a label of the user's own, and a picture with a zero byte and a byte above 0x7f.
// Identifiers are new at each call, so tests compare with the returned record and not with
// constants.
ABRecord person() {
    ABRecord p = ABRecordCreate(kABPersonRecordType);
    p.properties[kABFirstNameProperty].value.text = "Ada";
    p.properties[kABLastNameProperty].value.text = "Lovelace, Countess";
    p.properties[kABNoteProperty].value.text = "line one\nline; two";
    p.properties[kABOrganizationProperty].value.text = "Analytical Engines";
    ABProperty& mail = p.properties[kABEmailProperty];
    // The inner braces fill the first field of ABValue, its text; the number, bytes and dictionary
    // stay at their defaults.
    mail.entries = {{{"ada@example.org"}, kABHomeLabel, ABNewIdentifier()},
                    {{"countess@example.org"}, "Salon", ABNewIdentifier()}};
    // The second entry is the first choice, so a reader that simply took the first entry as
    // primary would be caught.
    mail.primary = mail.entries[1].identifier;
    ABProperty& phone = p.properties[kABPhoneProperty];
    phone.entries = {{{"555-1234"}, kABPhoneMobileLabel, ABNewIdentifier()},
                     {{"555-9999"}, kABPhoneWorkFAXLabel, ABNewIdentifier()}};
    phone.primary = phone.entries[0].identifier;
    ABMultiEntry home;
    // The dictionary is a vector of pairs, so equality after reading depends on this order, street
    // before city.
    home.value.dictionary = {{kABAddressStreetKey, "12 St James's Square"}, {kABAddressCityKey, "London"}};
    home.label = kABHomeLabel;
    home.identifier = ABNewIdentifier();
    p.properties[kABAddressProperty].entries = {home};
    p.properties[kABAddressProperty].primary = home.identifier;
    p.image = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    return p;
}

TEST_F(Book, RecordsGoToTheirFilesAndComeBackTheSame) {
    ABAddressBook book;
    ASSERT_TRUE(ABOpen(folder.string(), &book));
    const ABRecord p = person();
    ASSERT_TRUE(ABAddRecord(&book, p));
    ABRecord g = ABRecordCreate(kABGroupRecordType);
    g.properties[kABGroupNameProperty].value.text = "Friends";
    ASSERT_TRUE(ABAddRecord(&book, g));
    ASSERT_TRUE(ABGroupAddMember(&book, g.id, p.id));
    EXPECT_TRUE(ABHasUnsavedChanges(book));
    ASSERT_TRUE(ABSave(&book));
    EXPECT_FALSE(ABHasUnsavedChanges(book));
    // The first 36 characters are the hexadecimal part, 32 digits and 4 hyphens; the ":ABPerson"
    // after them is not in the file's name.
    const std::string name = p.id.substr(0, 36) + ".vcf";
    const std::string written = file(name);

    ABAddressBook again;
    ASSERT_TRUE(ABOpen(folder.string(), &again));
    ASSERT_EQ(again.records.size(), 2u);
    const ABRecord* back = ABCopyRecordForUniqueId(&again, p.id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->properties.at(kABLastNameProperty).value.text, "Lovelace, Countess");
    EXPECT_EQ(back->properties.at(kABNoteProperty).value.text, "line one\nline; two");
    const ABProperty& mail = back->properties.at(kABEmailProperty);
    ASSERT_EQ(mail.entries.size(), 2u);
    EXPECT_EQ(mail.entries[0].label, kABHomeLabel);
    EXPECT_EQ(mail.entries[1].label, "Salon");
    EXPECT_EQ(mail.primary, mail.entries[1].identifier);
    EXPECT_EQ(mail.entries[0].identifier.size(), 36u);
    EXPECT_EQ(back->properties.at(kABPhoneProperty).entries[1].label, kABPhoneWorkFAXLabel);
    EXPECT_EQ(back->properties.at(kABAddressProperty).entries[0].value.dictionary,
              (std::vector<std::pair<std::string, std::string>>{{kABAddressStreetKey, "12 St James's Square"},
                                                                {kABAddressCityKey, "London"}}));
    EXPECT_EQ(back->image, p.image);
    // The member was added by its full id but is read back as the 36 characters without
    // ":ABPerson". Code that compares members with record ids has to allow for both forms.
    EXPECT_EQ(ABCopyRecordForUniqueId(&again, g.id)->members, (std::vector<std::string>{p.id.substr(0, 36)}));

    // Identifiers stay while the entries do; the bytes stay after the first write.
    ABAddressBook third;
    ASSERT_TRUE(ABOpen(folder.string(), &third));
    EXPECT_EQ(ABCopyRecordForUniqueId(&third, p.id)->properties.at(kABEmailProperty).entries[1].identifier,
              mail.entries[1].identifier);
    // Nothing was edited; the mark alone makes ABSave write the card again. The bytes must match
    // the first writing, so a save may not add anything that varies, such as a time or new
    // identifiers.
    ABRecordChanged(&third, p.id);
    ASSERT_TRUE(ABSave(&third));
    EXPECT_EQ(file(name), written);

    // Removed: its file goes, and so does its place in the group.
    ASSERT_TRUE(ABRemoveRecord(&third, p.id));
    ASSERT_TRUE(ABSave(&third));
    EXPECT_FALSE(fs::exists(folder / name));
    // This group was read from its file, so its member was the short form while the removal named
    // the full id; the two have to be matched for the list to end up empty.
    EXPECT_TRUE(ABCopyRecordForUniqueId(&third, g.id)->members.empty());
}

TEST_F(Book, FlagsMembersLabelsAndAddressesAsPeopleReadThem) {
    ABAddressBook book;
    ASSERT_TRUE(ABOpen(folder.string(), &book));
    ABRecord room = ABRecordCreate(kABPersonRecordType), company = ABRecordCreate(kABPersonRecordType);
    // 0x23 is 32 + 2 + 1. The number must come back whole, not cut down to its low bits.
    room.properties[kABPersonFlags].value.number = 0x23;  // a room, with a higher bit
    company.properties[kABPersonFlags].value.number = 1;
    ABRecord g = ABRecordCreate(kABGroupRecordType), sub = ABRecordCreate(kABGroupRecordType);
    for (const ABRecord* r : {&room, &company, &g, &sub}) ASSERT_TRUE(ABAddRecord(&book, *r));
    ASSERT_TRUE(ABGroupAddMember(&book, g.id, company.id));
    // The subgroup goes in between the two people, so the result below shows that it is left out
    // without disturbing the order around it.
    ASSERT_TRUE(ABGroupAddMember(&book, g.id, sub.id));
    ASSERT_TRUE(ABGroupAddMember(&book, g.id, room.id));
    ASSERT_TRUE(ABSave(&book));
    ABAddressBook again;
    ASSERT_TRUE(ABOpen(folder.string(), &again));
    EXPECT_EQ(again.records.at(room.id).properties.at(kABPersonFlags).value.number, 0x23);
    EXPECT_EQ(again.records.at(company.id).properties.at(kABPersonFlags).value.number, 1);
    // The people among the members, in order; the subgroup is no person.
    EXPECT_EQ(ABGroupCopyArrayOfAllMembers(again, g.id), (std::vector<std::string>{company.id, room.id}));
    // The id of a person, which exists in the book but is no group, gives an empty list.
    EXPECT_TRUE(ABGroupCopyArrayOfAllMembers(again, room.id).empty());

    // A word starts where a capital follows a small letter, so "HomeFAX" gives "home fax" and the
    // run of capitals stays one word.
    EXPECT_EQ(ABCopyLocalizedPropertyOrLabel(kABPhoneHomeFAXLabel), "home fax");
    EXPECT_EQ(ABCopyLocalizedPropertyOrLabel(kABFatherLabel), "father");
    EXPECT_EQ(ABCopyLocalizedPropertyOrLabel("Salon"), "Salon");
    // The keys come in a mixed order on purpose: the lines follow the address layout, not the
    // dictionary. The ZIP is text, so its leading zero stays.
    EXPECT_EQ(ABCreateFormattedAddressFromDictionary({{kABAddressZIPKey, "02139"},
                                                      {kABAddressStreetKey, "1 Main St"},
                                                      {kABAddressCityKey, "Cambridge"},
                                                      {kABAddressStateKey, "MA"},
                                                      {kABAddressCountryKey, "USA"}}),
              "1 Main St\nCambridge, MA 02139\nUSA");
    // A city alone brings no comma, space or empty line with it.
    EXPECT_EQ(ABCreateFormattedAddressFromDictionary({{kABAddressCityKey, "Oslo"}}), "Oslo");
    EXPECT_EQ(ABCreateFormattedAddressFromDictionary({{"Label", "x"}}), "");
}

TEST_F(Book, DamagedFilesAreSkippedAndLeftAlone) {
    fs::create_directories(folder);
    // Four ways to be unreadable: a card that never ends, text that is no card, a complete card
    // without a UID, and a second BEGIN inside a card with one END for both.
    const std::string damaged[] = {"BEGIN:VCARD\r\nFN:no end\r\n", "not a card at all",
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No id\r\nEND:VCARD\r\n",
                                   "BEGIN:VCARD\r\nBEGIN:VCARD\r\nEND:VCARD\r\n"};
    for (size_t i = 0; i < std::size(damaged); i++)
        std::ofstream(folder / ("bad" + std::to_string(i) + ".vcf")) << damaged[i];
    ABAddressBook book;
    ASSERT_TRUE(ABOpen(folder.string(), &book));
    EXPECT_TRUE(book.records.empty());
    EXPECT_EQ(book.skipped.size(), std::size(damaged));
    // Skipped files do not make the save fail, and with nothing changed it has nothing to write
    // over them.
    ASSERT_TRUE(ABSave(&book));
    EXPECT_EQ(file("bad0.vcf"), damaged[0]);
}

// Each line of the card's text as one string: group, name, parameters and value.
std::vector<std::string> cardlines(const std::string& text) {
    std::vector<VCard> cards;
    // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(VCardRead(text, &cards));
    std::vector<std::string> out;
    for (const VCard& c : cards)
        for (const VCardLine& l : c.lines) {
            std::string s = l.group + "." + l.name;
            for (const auto& [name, values] : l.params)
                for (const std::string& v : values) s += ";" + name + "=" + v;
            out.push_back(s + ":" + l.value);
        }
    return out;
}

TEST_F(Book, AChangeKeepsTheLinesOtherProgramsWrote) {
    // A card as khard writes it, with the lines of other programs (GEO, IMPP, an X- line) added.
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:zixblmake7pjjp7kt2fcacfta9uc6o25qwk4\r\n"
                             "CATEGORIES:navy,cobol\r\nEMAIL;TYPE=work:grace@example.org\r\n"
                             "itememail1.EMAIL;TYPE=X-Lab:lab@example.org\r\nFN:Grace Hopper\r\n"
                             "N:Hopper;Grace;;;\r\nNICKNAME:Amazing\r\nORG:Navy\r\nREV:20270101T150944Z\r\n"
                             "ROLE:Rear admiral\r\nTEL;TYPE=cell:555-0000\r\nTITLE:Computer scientist\r\n"
                             "itememail1.X-ABLABEL:Lab\r\nX-JABBER:grace@jabber.example\r\n"
                             "GEO:37.386013;-122.082932\r\nIMPP;TYPE=personal:xmpp:grace@jabber.example\r\n"
                             "X-EVOLUTION-FILE-AS:Hopper\\, Grace\r\nitem2.X-ABDATE:1952-05-03\r\n"
                             "item2.X-ABLABEL:_$!<Anniversary>!$_\r\nEND:VCARD\r\n";
    fs::create_directories(folder);
    // The file's name has nothing to do with the UID, so the saves below must go back to the name
    // the card was read from.
    std::ofstream(folder / "grace.vcf", std::ios::binary) << card;
    ABAddressBook book;
    ASSERT_TRUE(ABOpen(folder.string(), &book));
    ASSERT_EQ(book.records.size(), 1u);
    // A reference into the map, used for the edits through the rest of the test. It holds as long
    // as the record is not erased from the book.
    ABRecord& r = book.records.begin()->second;
    const std::string id = r.id;

    // Marked changed with nothing changed: every line as it was.
    ABRecordChanged(&book, id);
    ASSERT_TRUE(ABSave(&book));
    // REV is among the compared lines, so a save that stamped a new time would fail here.
    EXPECT_EQ(cardlines(file("grace.vcf")), cardlines(card));

    // A new nickname changes that line alone, in its place.
    r.properties[kABNicknameProperty].value.text = "Amazing Grace";
    ABRecordChanged(&book, id);
    ASSERT_TRUE(ABSave(&book));
    std::vector<std::string> want = cardlines(card);
    for (std::string& l : want)
        if (l == ".NICKNAME:Amazing") l = ".NICKNAME:Amazing Grace";
    EXPECT_EQ(cardlines(file("grace.vcf")), want);

    // A new phone rewrites the phones; a labelled one takes a group no kept line has.
    ABProperty& phone = r.properties[kABPhoneProperty];
    // A label of the user's own needs a group that ties the phone to its X-ABLABEL line. Taking
    // item2 again, for example, would mix this label with the anniversary's.
    phone.entries.push_back({{"555-1111"}, "Lab", ABNewIdentifier()});
    ABRecordChanged(&book, id);
    ASSERT_TRUE(ABSave(&book));
    const std::string after = file("grace.vcf");
    // The phones are left out because they were rewritten. For the other lines the value after the
    // first colon is looked for anywhere in the file, so for ".ROLE:Rear admiral" it is "Rear
    // admiral"; group and position are not compared.
    for (const std::string& l : want)
        if (l.find(".TEL") != 0) {
            EXPECT_NE(after.find(l.substr(l.find(':') + 1)), std::string::npos) << l;
        }
    ABAddressBook again;
    ASSERT_TRUE(ABOpen(folder.string(), &again));
    const ABRecord& back = again.records.at(id);
    EXPECT_EQ(back.properties.at(kABNicknameProperty).value.text, "Amazing Grace");
    ASSERT_EQ(back.properties.at(kABPhoneProperty).entries.size(), 2u);
    EXPECT_EQ(back.properties.at(kABPhoneProperty).entries[1].label, "Lab");
    EXPECT_EQ(back.properties.at(kABEmailProperty).entries[1].label, "Lab");
    EXPECT_EQ(back.properties.at(kABEmailProperty).entries[1].value.text, "lab@example.org");
    // The other dates, each with its label; a changed day is written back under it.
    ASSERT_EQ(back.properties.at(kABOtherDatesProperty).entries.size(), 1u);
    EXPECT_EQ(back.properties.at(kABOtherDatesProperty).entries[0].label, kABAnniversaryLabel);
    EXPECT_EQ(back.properties.at(kABOtherDatesProperty).entries[0].value.text, "1952-05-03");
    // The edit goes through `book`, whose record r belongs to; `again` is a separate copy in
    // memory and is not told of it.
    r.properties[kABOtherDatesProperty].entries[0].value.text = "1953-06-04";
    ABRecordChanged(&book, id);
    ASSERT_TRUE(ABSave(&book));
    ABAddressBook third;
    ASSERT_TRUE(ABOpen(folder.string(), &third));
    EXPECT_EQ(third.records.at(id).properties.at(kABOtherDatesProperty).entries.at(0).value.text,
              "1953-06-04");
    EXPECT_EQ(third.records.at(id).properties.at(kABOtherDatesProperty).entries.at(0).label,
              kABAnniversaryLabel);

    // A person made from the card keeps its lines too.
    ABRecord made;
    // No book or folder takes part here: the lines have to travel inside the record itself.
    ASSERT_TRUE(ABPersonCreateWithVCardRepresentation(card, &made));
    EXPECT_NE(ABPersonCopyVCardRepresentation(made).find("GEO:37.386013;-122.082932"), std::string::npos);

    // khard reads the changed card: the new nickname and the lines it wrote.
    if (std::system("command -v khard >/dev/null 2>&1") != 0) GTEST_SKIP() << "khard is not installed";
    // khard shows private X- lines whose names are configured, so Jabber is listed here for the
    // X-JABBER line to appear.
    const std::string env = khardhome("[vcard]\nprivate_objects = Jabber, Twitter\n");
    const std::string out = (folder / "khard.out").string();
    // Error output goes to the same file, which is then printed if the command fails.
    ASSERT_EQ(std::system((env + "khard show --format yaml Grace > '" + out + "' 2>&1").c_str()), 0)
        << file("khard.out");
    const std::string shown = file("khard.out");
    for (const char* want :
         {"Nickname: Amazing Grace", "Role: Rear admiral", "- cobol", "Jabber: grace@jabber", "555-1111"})
        EXPECT_NE(shown.find(want), std::string::npos) << want << "\n" << shown;
}

TEST_F(Book, KhardReadsWhatIsWrittenAndWeReadWhatItAdds) {
    if (std::system("command -v khard >/dev/null 2>&1") != 0) GTEST_SKIP() << "khard is not installed";
    ABAddressBook book;
    ASSERT_TRUE(ABOpen(folder.string(), &book));
    ASSERT_TRUE(ABAddRecord(&book, person()));
    ASSERT_TRUE(ABSave(&book));
    const std::string env = khardhome("");
    const std::string out = (folder / "khard.out").string();
    ASSERT_EQ(std::system((env + "khard list --parsable > '" + out + "' 2>&1").c_str()), 0)
        << file("khard.out");
    EXPECT_NE(file("khard.out").find("Ada"), std::string::npos) << file("khard.out");

    // A contact khard makes, with a UID of its own form.
    ASSERT_EQ(std::system(
                  ("printf 'First name : Grace\\nLast name : Hopper\\nPhone :\\n    cell : 555-0000\\n' | " +
                   env + "khard new -a tolvane > '" + out + "' 2>&1")
                      .c_str()),
              0)
        << file("khard.out");
    ABAddressBook again;
    ASSERT_TRUE(ABOpen(folder.string(), &again));
    bool found = false;
    // The test for a last name comes first because at() throws on a missing property. The id must
    // be 45 characters, 36 and a colon and the 8 of "ABPerson", and a filled uid shows that the
    // card's own UID was kept beside it.
    for (const auto& [id, r] : again.records)
        if (r.properties.count(kABLastNameProperty) &&
            r.properties.at(kABLastNameProperty).value.text == "Hopper")
            found = r.properties.at(kABPhoneProperty).entries.at(0).label == kABPhoneMobileLabel &&
                    r.id.size() == 36 + 1 + 8 && !r.uid.empty();
    EXPECT_TRUE(found);
    // Its id is the same at the next reading.
    ABAddressBook third;
    ASSERT_TRUE(ABOpen(folder.string(), &third));
    for (const auto& [id, r] : again.records) EXPECT_TRUE(third.records.count(id));
}

}  // namespace
