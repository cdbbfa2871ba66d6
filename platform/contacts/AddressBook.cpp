// The address book over a vdir folder of vCards (see AddressBook.h).
#include "platform/contacts/AddressBook.h"

#include "platform/contacts/VCard.h"
#include "platform/text/UUIDText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

namespace {

// Keeps an address book as records in memory, keyed by id, over a folder that holds one vCard per
// file. Opening parses the files into records and keeps the text of each card beside its record.
// Changes queue record ids, and saving writes the queued records and deletes the files of removed
// ones. On writing, the record's fresh lines are merged into the card it came from, so lines this
// code does not understand survive an edit. Tables of properties, line names and labels drive both
// reading and writing, so the two directions stay in step.
struct PropertyRow {
    const char* name;
    int16_t type;
    bool group;  // a group's (else a person's)
};

// The type of one entry with the multi-value bit added, so a single number tells both what an
// entry holds and that there can be several.
constexpr int16_t kMultiString = kABStringProperty | kABMultiValueMask;
constexpr int16_t kMultiDictionary = kABDictionaryProperty | kABMultiValueMask;

// The lookup goes by name and record kind together, which is why the UID and the two dates have a
// row for people and another for groups. The order of the rows is the order in which the
// properties are listed to callers.
constexpr PropertyRow kProperties[] = {
    {kABFirstNameProperty, kABStringProperty, false},
    {kABLastNameProperty, kABStringProperty, false},
    {kABMiddleNameProperty, kABStringProperty, false},
    {kABTitleProperty, kABStringProperty, false},
    {kABSuffixProperty, kABStringProperty, false},
    {kABNicknameProperty, kABStringProperty, false},
    {kABMaidenNameProperty, kABStringProperty, false},
    {kABFirstNamePhoneticProperty, kABStringProperty, false},
    {kABMiddleNamePhoneticProperty, kABStringProperty, false},
    {kABLastNamePhoneticProperty, kABStringProperty, false},
    {kABOrganizationProperty, kABStringProperty, false},
    {kABDepartmentProperty, kABStringProperty, false},
    {kABJobTitleProperty, kABStringProperty, false},
    {kABBirthdayProperty, kABDateProperty, false},
    {kABNoteProperty, kABStringProperty, false},
    {kABEmailProperty, kMultiString, false},
    {kABPhoneProperty, kMultiString, false},
    {kABAddressProperty, kMultiDictionary, false},
    {kABURLsProperty, kMultiString, false},
    {kABRelatedNamesProperty, kMultiString, false},
    {kABOtherDatesProperty, kABDateProperty | kABMultiValueMask, false},
    {kABPersonFlags, kABIntegerProperty, false},
    {kABUIDProperty, kABStringProperty, false},
    {kABModificationDateProperty, kABDateProperty, false},
    {kABCreationDateProperty, kABDateProperty, false},
    {kABGroupNameProperty, kABStringProperty, true},
    {kABUIDProperty, kABStringProperty, true},
    {kABModificationDateProperty, kABDateProperty, true},
    {kABCreationDateProperty, kABDateProperty, true},
};

// The simple text properties and the vCard lines that hold them.
constexpr struct {
    // Writing, reading, naming a line's family and comparing families all walk this table, so one
    // row here covers a simple text in every direction. Its type still needs a row in kProperties.
    const char* property;
    const char* line;
} kTextLines[] = {
    {kABNicknameProperty, "NICKNAME"},
    {kABMaidenNameProperty, "X-MAIDENNAME"},
    {kABFirstNamePhoneticProperty, "X-PHONETIC-FIRST-NAME"},
    {kABMiddleNamePhoneticProperty, "X-PHONETIC-MIDDLE-NAME"},
    {kABLastNamePhoneticProperty, "X-PHONETIC-LAST-NAME"},
    {kABJobTitleProperty, "TITLE"},
    {kABNoteProperty, "NOTE"},
    {kABBirthdayProperty, "BDAY"},
};

// The multi-valued properties and their lines.
constexpr struct {
    // The order of the rows is the order of the lines in a freshly made card. Addresses share the
    // table but are handled apart wherever a value is built or taken to pieces.
    const char* property;
    const char* line;
} kMultiLines[] = {
    {kABEmailProperty, "EMAIL"},
    {kABPhoneProperty, "TEL"},
    {kABAddressProperty, "ADR"},
    {kABURLsProperty, "URL"},
    {kABRelatedNamesProperty, "X-ABRELATEDNAMES"},
    {kABOtherDatesProperty, "X-ABDATE"},  // anniversaries and other days, each with its label
};

// The labels that have TYPE words of their own.
constexpr struct {
    const char* label;
    // Words separated by commas. Their order does not matter when reading, since both sides are
    // sorted before they are compared.
    const char* types;
} kLabelTypes[] = {
    {kABPhoneHomeFAXLabel, "HOME,FAX"},
    {kABPhoneWorkFAXLabel, "WORK,FAX"},
    {kABPhoneMobileLabel, "CELL"},
    {kABPhonePagerLabel, "PAGER"},
    {kABPhoneMainLabel, "MAIN"},
    {kABHomePageLabel, "HOMEPAGE"},
    {kABHomeLabel, "HOME"},
    {kABWorkLabel, "WORK"},
    {kABOtherLabel, "OTHER"},
};

// The line that keeps a person's flags when X-ABSHOWAS cannot say them.
constexpr char kFlagsLine[] = "X-TOLVANE-PERSONFLAGS";

// The order is that of the last five of the seven ADR components; the two components before them
// are skipped on reading. Reordering this array would swap the parts of addresses.
constexpr const char* kAddressKeys[] = {kABAddressStreetKey, kABAddressCityKey, kABAddressStateKey,
                                        kABAddressZIPKey, kABAddressCountryKey};

// The cast matters: toupper is undefined for negative values, and bytes of UTF-8 text can be
// negative as char.
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An identifier that the same record, property and place always give (for entries read from files,
// which do not store one).
std::string derivedidentifier(const std::string& id, const std::string& property, size_t index) {
    // The slashes keep the parts apart, and the place tells entries of the same property from each
    // other. Records whose UID is not a UUID get their id from here too, so any change to this
    // calculation changes ids that other data may refer to.
    const std::string key = id + "/" + property + "/" + std::to_string(index);
    uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
    for (unsigned char c : key) {
        a = (a ^ c) * 0x100000001b3ull;
        b = (b ^ c) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
    }
    // The bytes are taken by shifting, lowest first, so the result does not depend on the byte
    // order of the machine.
    uint8_t bytes[16];
    for (int i = 0; i < 8; i++) bytes[i] = uint8_t(a >> (8 * i)), bytes[8 + i] = uint8_t(b >> (8 * i));
    // Sets the version digit of the UUID to 5 and, in the next line, the two variant bits, so the
    // text has the form of a name-based UUID.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x50);
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    return UUIDText(bytes);
}

// Cuts a record id, "<uuid>:<record type>", down to its UUID, which takes 36 characters. Text that
// is already bare, or shorter, comes back as it is, so calling this twice does no harm.
std::string bare(const std::string& id) {
    return id.substr(0, std::min<size_t>(id.size(), 36));
}

// An empty result means that the label has no TYPE words; tocard then writes a label of its own
// line, unless the label is empty.
std::string labeltypes(const std::string& label) {
    for (const auto& l : kLabelTypes)
        if (label == l.label) return l.types;
    return std::string();
}

// The reverse of labeltypes, but lenient, as other programs write more words and in any order or
// case.
std::string typeslabel(const std::vector<std::string>& types) {
    std::vector<std::string> t;
    // These three words say nothing about the label: the preference is read separately by ispref,
    // and the other two are common fillers. With them left in, "INTERNET,HOME" would not equal the
    // "HOME" row.
    for (const std::string& s : types)
        if (upper(s) != "PREF" && upper(s) != "INTERNET" && upper(s) != "VOICE") t.push_back(upper(s));
    std::sort(t.begin(), t.end());
    // The whole set of words has to agree here, so "FAX,HOME" finds the home fax and is not taken
    // for plain home.
    for (const auto& l : kLabelTypes) {
        std::vector<std::string> want;
        std::stringstream ss(l.types);
        for (std::string w; std::getline(ss, w, ',');) want.push_back(w);
        std::sort(want.begin(), want.end());
        if (want == t) return l.label;
    }
    // No row fitted exactly, so the most telling word decides, fax first. "CELL,HOME" has no row
    // and no fax and becomes home; "FAX" alone becomes the work fax; no words at all give the
    // other label.
    if (std::find(t.begin(), t.end(), "FAX") != t.end()) return kABPhoneWorkFAXLabel;
    if (std::find(t.begin(), t.end(), "HOME") != t.end()) return kABHomeLabel;
    if (std::find(t.begin(), t.end(), "WORK") != t.end()) return kABWorkLabel;
    return kABOtherLabel;
}

// Older cards mark the preferred entry with a TYPE word, newer ones with a PREF parameter, whose
// mere presence counts here whatever its number.
bool ispref(const VCardLine& line) {
    for (const std::string& t : VCardParam(line, "TYPE"))
        if (upper(t) == "PREF") return true;
    return !VCardParam(line, "PREF").empty();
}

// Three bytes become four digits, and missing bytes at the end count as zero with "=" in place of
// their digits. The single byte 0x4D gives the digits 19 and 16, hence "TQ==".
std::string base64(const std::vector<uint8_t>& data) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        const uint32_t n = uint32_t(data[i]) << 16 | (i + 1 < data.size() ? uint32_t(data[i + 1]) << 8 : 0) |
                           (i + 2 < data.size() ? data[i + 2] : 0);
        out += kDigits[n >> 18 & 63];
        out += kDigits[n >> 12 & 63];
        out += i + 1 < data.size() ? kDigits[n >> 6 & 63] : '=';
        out += i + 2 < data.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// Characters outside the alphabet are passed over, which covers line breaks and the "=" padding.
// Bits that do not fill a byte at the end are dropped: "TQ==" carries 12 bits, gives one byte and
// leaves 4.
std::vector<uint8_t> unbase64(const std::string& text) {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        if (v < 0) continue;
        // Old bits run out at the top of the accumulator. That is harmless, since at most 13 low
        // bits are still wanted at any time and the cast below cuts off those already delivered.
        acc = acc << 6 | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
        }
    }
    return out;
}

// A missing property and an empty text look the same to the caller.
std::string text(const ABRecord& r, const char* property) {
    const auto p = r.properties.find(property);
    return p == r.properties.end() ? std::string() : p->second.value.text;
}

// An empty value leaves the record untouched, so a card with blank fields gives no empty
// properties. It follows that this cannot be used to clear a property.
void settext(ABRecord* r, const char* property, const std::string& value) {
    if (!value.empty()) r->properties[property].value.text = value;
}

// "Ann" and "Lee" give "Ann Lee", one of them alone stands without a space, and a person with
// neither goes by the organization. The FN line depends on this, so a change of organization can
// change FN too.
std::string displayname(const ABRecord& r) {
    if (r.type == kABGroupRecordType) return text(r, kABGroupNameProperty);
    std::string name = text(r, kABFirstNameProperty);
    const std::string last = text(r, kABLastNameProperty);
    if (!name.empty() && !last.empty()) name += " ";
    name += last;
    return name.empty() ? text(r, kABOrganizationProperty) : name;
}

// Builds the card from the record's fields alone and does not look at the text it was read from;
// cardtext does the merging.
VCard tocard(const ABRecord& r) {
    VCard card;
    // The value goes in exactly as given. Texts must therefore be escaped or joined by the caller,
    // while numbers and base64 can pass as they are.
    auto add = [&](const std::string& name, const std::string& value, std::string group = std::string(),
                   std::vector<std::pair<std::string, std::vector<std::string>>> params = {}) {
        card.lines.push_back(VCardLine{std::move(group), name, std::move(params), value});
    };
    add("VERSION", "3.0");
    add("PRODID", "-//Tolvane//Address Book//EN");
    const bool group = r.type == kABGroupRecordType;
    if (!group)
        add("N", VCardJoin({text(r, kABLastNameProperty), text(r, kABFirstNameProperty),
                            text(r, kABMiddleNameProperty), text(r, kABTitleProperty),
                            text(r, kABSuffixProperty)}));
    add("FN", VCardEscape(displayname(r)));
    if (group) add("X-ADDRESSBOOKSERVER-KIND", "group");
    for (const auto& t : kTextLines) {
        const std::string v = text(r, t.property);
        if (!v.empty()) add(t.line, VCardEscape(v));
    }
    // A department without an organization is written with an empty first component, so that it
    // comes back as the department and not as the organization.
    const std::string org = text(r, kABOrganizationProperty), dept = text(r, kABDepartmentProperty);
    if (!org.empty() || !dept.empty())
        add("ORG",
            VCardJoin(dept.empty() ? std::vector<std::string>{org} : std::vector<std::string>{org, dept}));
    // Numbers the groups within this card only; cardtext renames them where they would clash with
    // groups of the old card.
    int items = 0;
    for (const auto& m : kMultiLines) {
        const auto p = r.properties.find(m.property);
        if (p == r.properties.end()) continue;
        for (const ABMultiEntry& e : p->second.entries) {
            std::string value;
            if (std::string(m.property) == kABAddressProperty) {
                // The first two components of ADR have no key in the dictionary and are written
                // empty to keep the other five in their places.
                std::vector<std::string> parts{"", ""};
                for (const char* key : kAddressKeys) {
                    std::string v;
                    for (const auto& [k, val] : e.value.dictionary)
                        if (k == key) v = val;
                    parts.push_back(v);
                }
                value = VCardJoin(parts);
            } else {
                value = VCardEscape(e.value.text);
            }
            std::vector<std::string> types;
            const std::string known = labeltypes(e.label);
            std::stringstream ss(known);
            for (std::string w; std::getline(ss, w, ',');) types.push_back(w);
            // A lone entry needs no mark, since fromcard makes the first entry primary when no
            // line claims it.
            if (e.identifier == p->second.primary && p->second.entries.size() > 1) types.push_back("pref");
            std::vector<std::pair<std::string, std::vector<std::string>>> params;
            if (!types.empty()) params.push_back({"TYPE", types});
            // A label with TYPE words of its own needs nothing more. Any other, say "Boat", gets a
            // group: "item1.TEL" for the value and "item1.X-ABLABEL" for the label, tied together
            // by the shared prefix.
            if (!known.empty() || e.label.empty()) {
                add(m.line, value, std::string(), params);
            } else {
                const std::string item = "item" + std::to_string(++items);
                add(m.line, value, item, params);
                add("X-ABLABEL", VCardEscape(e.label), item);
            }
        }
    }
    // The low three bits hold the show-as value, and 1 has the word COMPANY. Flags of 1 give that
    // line alone, 9 gives it and the number line as well, 2 gives just the number line, and 0
    // gives neither.
    const auto flags = r.properties.find(kABPersonFlags);
    const int32_t flagbits = flags == r.properties.end() ? 0 : int32_t(flags->second.value.number);
    if ((flagbits & 7) == 1) add("X-ABSHOWAS", "COMPANY");
    // Show-as values other readers have no word for, and the higher bits, keep the whole number.
    if (flagbits != 0 && flagbits != 1) add(kFlagsLine, std::to_string(flagbits));
    // Members are stored without their record type, so the ids are stripped here in case one still
    // carries it.
    for (const std::string& m : r.members) add("X-ADDRESSBOOKSERVER-MEMBER", "urn:uuid:" + bare(m));
    if (!r.image.empty()) add("PHOTO", base64(r.image), std::string(), {{"ENCODING", {"b"}}});
    // A UID that was not a UUID goes back out as it was read, not as the id derived from it, so
    // that other programs still recognize the card.
    add("UID", VCardEscape(r.uid.empty() ? bare(r.id) : r.uid));
    return card;
}

// Expects an empty record, because entries and members are appended to what is there. False means
// that the card has no usable UID; the type may already be set by then.
bool fromcard(const VCard& card, ABRecord* r) {
    const VCardLine* kind = VCardFind(card, "X-ADDRESSBOOKSERVER-KIND");
    if (!kind) kind = VCardFind(card, "KIND");
    const bool group = kind && upper(VCardUnescape(kind->value)) == "GROUP";
    r->type = group ? kABGroupRecordType : kABPersonRecordType;
    const VCardLine* uid = VCardFind(card, "UID");
    std::string id = uid ? VCardUnescape(uid->value) : std::string();
    if (id.rfind("urn:uuid:", 0) == 0) id = id.substr(9);
    if (id.empty()) return false;
    // A foreign UID is kept for writing, and the record id is calculated from it. Opening the same
    // file again therefore gives the same id.
    if (!IsUUIDText(id)) {
        r->uid = id;
        id = derivedidentifier(id, "UID", 0);
    }
    // This has to be settled before the multi-valued lines are read, as the identifiers of their
    // entries are derived from it.
    r->id = id + ":" + r->type;
    if (group) {
        const VCardLine* fn = VCardFind(card, "FN");
        settext(r, kABGroupNameProperty, fn ? VCardUnescape(fn->value) : std::string());
    } else if (const VCardLine* n = VCardFind(card, "N")) {
        std::vector<std::string> c = VCardComponents(n->value);
        // Pads a short N with empty parts, so the fixed indexes below are valid; "Lee;Ann" has two
        // components and gets three more.
        c.resize(5);
        settext(r, kABLastNameProperty, c[0]);
        settext(r, kABFirstNameProperty, c[1]);
        settext(r, kABMiddleNameProperty, c[2]);
        settext(r, kABTitleProperty, c[3]);
        settext(r, kABSuffixProperty, c[4]);
    }
    for (const auto& t : kTextLines)
        if (const VCardLine* l = VCardFind(card, t.line)) settext(r, t.property, VCardUnescape(l->value));
    if (const VCardLine* org = VCardFind(card, "ORG")) {
        std::vector<std::string> c = VCardComponents(org->value);
        c.resize(2);
        settext(r, kABOrganizationProperty, c[0]);
        settext(r, kABDepartmentProperty, c[1]);
    }
    if (const VCardLine* s = VCardFind(card, "X-ABSHOWAS"))
        if (upper(VCardUnescape(s->value)) == "COMPANY") r->properties[kABPersonFlags].value.number = 1;
    // Read after X-ABSHOWAS because it carries the whole number and must win: a card with COMPANY
    // and 9 ends up with 9.
    if (const VCardLine* f = VCardFind(card, kFlagsLine))
        r->properties[kABPersonFlags].value.number = double(std::strtol(f->value.c_str(), nullptr, 10));
    for (const auto& m : kMultiLines) {
        ABProperty* p = nullptr;
        for (const VCardLine& l : card.lines) {
            if (l.name != m.line) continue;
            // The property is created at its first line, so a card without such lines leaves the
            // record without the property, not with an empty one.
            if (!p) p = &r->properties[m.property];
            ABMultiEntry e;
            if (std::string(m.property) == kABAddressProperty) {
                std::vector<std::string> c = VCardComponents(l.value);
                c.resize(7);
                for (size_t k = 0; k < 5; k++)
                    if (!c[k + 2].empty()) e.value.dictionary.push_back({kAddressKeys[k], c[k + 2]});
            } else {
                e.value.text = VCardUnescape(l.value);
            }
            e.label = typeslabel(VCardParam(l, "TYPE"));
            // A label in the line's group overrides the one worked out from the TYPE words. It may
            // stand anywhere in the card, hence the search over all the lines.
            if (!l.group.empty())
                for (const VCardLine& g : card.lines)
                    if (g.group == l.group && g.name == "X-ABLABEL") e.label = VCardUnescape(g.value);
            // The number of entries read so far is the place of this one, so the identifiers stay
            // the same from one reading to the next while the order of the lines does.
            e.identifier = derivedidentifier(r->id, m.property, p->entries.size());
            // The first entry is primary until a preferred line takes over. With home first and
            // work marked as preferred, home is set and then replaced by work; among several
            // preferred lines the last one wins.
            if (ispref(l) || p->entries.empty()) {
                if (ispref(l) || p->primary.empty()) p->primary = e.identifier;
            }
            p->entries.push_back(std::move(e));
        }
    }
    for (const VCardLine& l : card.lines) {
        if (l.name != "X-ADDRESSBOOKSERVER-MEMBER" && l.name != "MEMBER") continue;
        std::string m = VCardUnescape(l.value);
        // Removes the nine characters of the prefix, leaving the bare form that the group
        // functions compare with.
        if (m.rfind("urn:uuid:", 0) == 0) m = m.substr(9);
        if (!m.empty()) r->members.push_back(m);
    }
    if (const VCardLine* photo = VCardFind(card, "PHOTO")) {
        std::string v = photo->value;
        // A picture can be a data URI, where the base64 follows a header:
        // "data:image/png;base64,TQ==" is cut to "TQ==". Without the cut, the letters of the
        // header would be decoded as picture data.
        const size_t comma = v.rfind("base64,");
        if (v.rfind("data:", 0) == 0 && comma != std::string::npos) v = v.substr(comma + 7);
        r->image = unbase64(v);
    }
    return true;
}

// The family of a card line: the name of the piece of the record it holds, the same for every line of
// that piece ("FLAGS" for X-ABSHOWAS and the flags line, "MEMBERS" for the members, a multi-valued
// property's line name for its lines and the labels grouped with them). Empty for a line that holds
// nothing of the record: VERSION, PRODID, the kind, and every line of other programs.
std::string familyof(const VCardLine& l) {
    static constexpr const char* kOwn[] = {"N", "FN", "ORG", "PHOTO", "UID"};
    for (const char* own : kOwn)
        if (l.name == own) return l.name;
    for (const auto& t : kTextLines)
        if (l.name == t.line) return l.name;
    for (const auto& m : kMultiLines)
        if (l.name == m.line) return l.name;
    // Two lines share one family so that they are replaced together; a stale number line left
    // beside a new X-ABSHOWAS would win at the next reading.
    if (l.name == "X-ABSHOWAS" || l.name == kFlagsLine) return "FLAGS";
    if (l.name == "X-ADDRESSBOOKSERVER-MEMBER" || l.name == "MEMBER") return "MEMBERS";
    return std::string();
}

// The family of each line of the card; an X-ABLABEL takes the family of the line of its group.
std::vector<std::string> families(const VCard& card) {
    std::vector<std::string> f(card.lines.size());
    for (size_t i = 0; i < card.lines.size(); i++) f[i] = familyof(card.lines[i]);
    // A second pass, because a label can stand before the line it belongs to. A label grouped with
    // a line of another program keeps an empty family and so is preserved with it.
    for (size_t i = 0; i < card.lines.size(); i++) {
        const VCardLine& l = card.lines[i];
        if (l.name != "X-ABLABEL" || l.group.empty()) continue;
        for (size_t j = 0; j < card.lines.size(); j++)
            if (j != i && card.lines[j].group == l.group && !f[j].empty() &&
                card.lines[j].name != "X-ABLABEL")
                f[i] = f[j];
    }
    return f;
}

// A missing property compares as a default one, so samefamily needs no case of its own for
// properties absent on one side or both.
ABProperty propertyof(const ABRecord& r, const char* name) {
    const auto p = r.properties.find(name);
    return p == r.properties.end() ? ABProperty() : p->second;
}

// Whether the piece of the record that the family's lines hold is the same in both records.
bool samefamily(const std::string& family, const ABRecord& a, const ABRecord& b) {
    auto same = [&](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (!(propertyof(a, name) == propertyof(b, name))) return false;
        return true;
    };
    if (family == "N")
        return same({kABLastNameProperty, kABFirstNameProperty, kABMiddleNameProperty, kABTitleProperty,
                     kABSuffixProperty});
    // Compares the name as shown and not its fields, so a new middle name rewrites N but leaves FN
    // as it stood.
    if (family == "FN") return displayname(a) == displayname(b);
    if (family == "ORG") return same({kABOrganizationProperty, kABDepartmentProperty});
    if (family == "FLAGS") return same({kABPersonFlags});
    if (family == "MEMBERS") return a.members == b.members;
    if (family == "PHOTO") return a.image == b.image;
    if (family == "UID") return a.id == b.id && a.uid == b.uid;
    for (const auto& t : kTextLines)
        if (family == t.line) return same({t.property});
    for (const auto& m : kMultiLines)
        if (family == m.line) return same({m.property});
    // An unknown family counts as unchanged, which makes cardtext keep its lines.
    return true;
}

// The record's card text. A record read from a card is written as that card: each line stays as it
// stood unless the piece of the record it holds changed, and then the new lines of that piece take the
// place of its first old one (or go at the end when the card had none). The groups of new lines are
// numbered past those of the old card, so that no kept line joins a new group.
std::string cardtext(const ABRecord& r) {
    const VCard fresh = tocard(r);
    std::vector<VCard> cards;
    // The old card read afresh, to tell what has changed since. When there is no single readable
    // old card, or it belongs to a different id, there is nothing to merge with and the fresh card
    // is written whole.
    ABRecord was;
    if (r.card.empty() || !VCardRead(r.card, &cards) || cards.size() != 1 || !fromcard(cards[0], &was) ||
        was.id != r.id)
        return VCardWrite(fresh);
    const VCard& old = cards[0];
    const std::vector<std::string> oldfamily = families(old), freshfamily = families(fresh);
    std::set<std::string> groups;
    // Group names are collected in capitals because vCard group names do not depend on case:
    // "Item1" and "item1" are one group.
    for (const VCardLine& l : old.lines)
        if (!l.group.empty()) groups.insert(upper(l.group));
    // Maps a group of the fresh card to its final name, so a value and its label, placed one after
    // the other, end up in the same group.
    std::map<std::string, std::string> renamed;
    int next = 0;
    VCard out;
    std::set<std::string> placed;
    auto place = [&](const std::string& family) {
        // A family is placed once. With three old EMAIL lines and a changed list, all the new ones
        // go in at the first, and the other two vanish. When the property is gone from the record,
        // nothing is placed and the old lines simply disappear.
        if (!placed.insert(family).second) return;
        for (size_t i = 0; i < fresh.lines.size(); i++) {
            if (freshfamily[i] != family) continue;
            VCardLine l = fresh.lines[i];
            if (!l.group.empty()) {
                // If the old card uses item1, the fresh item1 tries "item1", finds it taken and
                // becomes item2. The counter only rises, so two fresh groups cannot get the same
                // name.
                std::string& to = renamed[l.group];
                while (to.empty() || groups.count(upper(to))) to = "item" + std::to_string(++next);
                l.group = to;
            }
            out.lines.push_back(std::move(l));
        }
    };
    for (size_t i = 0; i < old.lines.size(); i++) {
        if (oldfamily[i].empty() || samefamily(oldfamily[i], was, r))
            out.lines.push_back(old.lines[i]);
        else
            place(oldfamily[i]);
    }
    // Adds pieces the old card had no line for; those already placed above return at once.
    // VERSION, PRODID and the kind have no family and are not added a second time.
    for (const std::string& family : freshfamily)
        if (!family.empty() && !samefamily(family, was, r)) place(family);
    return VCardWrite(out);
}

bool readfile(const std::string& path, std::string* out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    f.seekg(0, std::ios::end);
    const std::streamoff size = f.tellg();
    // The limit is checked before the buffer is sized, so an oversized file costs no memory. A
    // failed tellg gives -1, which is caught here too.
    if (size < 0 || size_t(size) > kVCardMostBytes) return false;
    f.seekg(0);
    out->resize(size_t(size));
    return bool(f.read(out->data(), size));
}

// Writes a temporary file next to the target and renames it over the target once the bytes are on
// disk, so a failure midway leaves the old file whole. The temporary name does not end in ".vcf",
// so ABOpen passes over one left behind.
bool writefile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && fsync(fd) == 0;
    // The close comes first in the expression so that it runs even after a failed write; its own
    // failure counts as well.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

// Makes each level in turn: "/a/b" tries "/a/" and then "/a/b/". The empty part before the first
// slash is skipped, and a level that exists already is no error.
bool makefolders(const std::string& path) {
    std::string at;
    std::stringstream ss(path);
    for (std::string part; std::getline(ss, part, '/');) {
        at += part + "/";
        if (part.empty()) continue;
        if (mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// A record read from a file under another name keeps that file; otherwise the name comes from the
// id. Ids not in the book get a path as well.
std::string filefor(const ABAddressBook& book, const std::string& id) {
    const auto r = book.records.find(id);
    if (r != book.records.end() && !r->second.file.empty()) return book.folder + "/" + r->second.file;
    return book.folder + "/" + bare(id) + ".vcf";
}

// Keeps the queue free of duplicates, so a record edited many times is written once.
void mark(ABAddressBook* book, const std::string& id) {
    if (std::find(book->changed.begin(), book->changed.end(), id) == book->changed.end())
        book->changed.push_back(id);
}

}  // namespace

// Any record type other than the group's is looked up among the properties of people.
int16_t ABTypeOfProperty(const char* recordtype, const std::string& property) {
    const bool group = std::strcmp(recordtype, kABGroupRecordType) == 0;
    for (const PropertyRow& p : kProperties)
        if (p.group == group && property == p.name) return p.type;
    return kABErrorInProperty;
}

std::vector<std::string> ABCopyArrayOfPropertiesForRecordType(const char* recordtype) {
    const bool group = std::strcmp(recordtype, kABGroupRecordType) == 0;
    std::vector<std::string> out;
    for (const PropertyRow& p : kProperties)
        if (p.group == group) out.push_back(p.name);
    return out;
}

// An empty XDG_DATA_HOME counts as unset, and the usual place under the home folder is taken
// instead.
std::string ABDefaultFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base =
        data && *data ? data : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.local/share";
    return base + "/tolvane/contacts";
}

// Replaces whatever the book held, unsaved changes included. A file that cannot be used is listed
// as skipped and does not make opening fail; false means that the folder could not be made or
// read.
bool ABOpen(const std::string& folder, ABAddressBook* book) {
    *book = ABAddressBook{};
    book->folder = folder;
    if (!makefolders(folder)) return false;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".vcf") == 0) names.push_back(name);
    }
    closedir(dir);
    // The system lists files in no fixed order. Sorting decides which of two files with the same
    // id is taken, the first by name, and the later one is skipped.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string bytes;
        std::vector<VCard> cards;
        ABRecord r;
        if (!readfile(folder + "/" + name, &bytes) || !VCardRead(bytes, &cards) || cards.size() != 1 ||
            !fromcard(cards[0], &r) || book->records.count(r.id)) {
            book->skipped.push_back(name);
            continue;
        }
        // The name is remembered only when it differs from the one filefor would make up, so a
        // later save goes back to the same file.
        if (name != bare(r.id) + ".vcf") r.file = name;
        r.card = std::move(bytes);
        book->records[r.id] = std::move(r);
    }
    std::string me;
    // Only the first line counts. A missing file leaves the book without a "me" and is no error.
    if (readfile(folder + "/.me", &me)) book->me = me.substr(0, me.find('\n'));
    return true;
}

bool ABSave(ABAddressBook* book) {
    bool ok = true;
    // Deleting comes before writing: a record removed and then added again under the same id has
    // the same path, and the other order would delete its new file.
    for (const std::string& path : book->removedfiles) std::remove(path.c_str());
    for (const std::string& id : book->changed) {
        const auto r = book->records.find(id);
        if (r == book->records.end()) continue;
        std::string text = cardtext(r->second);
        // The kept text follows what is now on disk, so the next save compares the record with
        // this version.
        if (writefile(filefor(*book, id), text))
            r->second.card = std::move(text);
        else
            ok = false;
    }
    // The write stands first so that it is tried even when a card failed.
    ok = writefile(book->folder + "/.me", book->me + "\n") && ok;
    book->changed.clear();
    book->removed.clear();
    book->removedfiles.clear();
    return ok;
}

bool ABHasUnsavedChanges(const ABAddressBook& book) {
    return !book.changed.empty() || !book.removed.empty();
}

std::string ABNewIdentifier() {
    uint8_t b[16] = {};
    if (FILE* f = std::fopen("/dev/urandom", "rb")) {
        if (std::fread(b, 1, sizeof b, f) != sizeof b) std::memset(b, 0, sizeof b);
        std::fclose(f);
    }
    // Marks the UUID as version 4, a random one, where derivedidentifier marks its own as version
    // 5; the next line sets the variant bits.
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);
    return UUIDText(b);
}

// The record belongs to no book until ABAddRecord takes it.
ABRecord ABRecordCreate(const char* recordtype) {
    ABRecord r;
    r.type = recordtype;
    r.id = ABNewIdentifier() + ":" + r.type;
    return r;
}

// The book takes a copy, so later edits to the caller's record do not reach it. An empty id or one
// already in the book is refused.
bool ABAddRecord(ABAddressBook* book, const ABRecord& record) {
    if (record.id.empty() || book->records.count(record.id)) return false;
    book->records[record.id] = record;
    mark(book, record.id);
    return true;
}

bool ABRemoveRecord(ABAddressBook* book, const std::string& id) {
    const auto r = book->records.find(id);
    if (r == book->records.end()) return false;
    // Has to come before the erase, since filefor looks in the record for an unusual file name.
    book->removedfiles.push_back(filefor(*book, id));
    book->records.erase(r);
    book->changed.erase(std::remove(book->changed.begin(), book->changed.end(), id), book->changed.end());
    book->removed.push_back(id);
    // Groups list their members by bare UUID, so that form is removed. Just the groups that really
    // lost a member are queued for writing.
    for (auto& [gid, g] : book->records) {
        const auto before = g.members.size();
        g.members.erase(std::remove(g.members.begin(), g.members.end(), bare(id)), g.members.end());
        if (g.members.size() != before) mark(book, gid);
    }
    if (book->me == id) book->me.clear();
    return true;
}

// Gives a pointer to the book's own record, or nullptr. Edits through it go unnoticed by the book
// until ABRecordChanged is called with the id.
ABRecord* ABCopyRecordForUniqueId(ABAddressBook* book, const std::string& id) {
    const auto r = book->records.find(id);
    return r == book->records.end() ? nullptr : &r->second;
}

void ABRecordChanged(ABAddressBook* book, const std::string& id) {
    if (book->records.count(id)) mark(book, id);
}

// Both records must be in the book, and a group cannot contain itself. Adding a member a second
// time succeeds without a second entry.
bool ABGroupAddMember(ABAddressBook* book, const std::string& group, const std::string& member) {
    ABRecord* g = ABCopyRecordForUniqueId(book, group);
    if (!g || g->type != kABGroupRecordType || !book->records.count(member) || bare(member) == bare(group))
        return false;
    if (std::find(g->members.begin(), g->members.end(), bare(member)) == g->members.end())
        g->members.push_back(bare(member));
    mark(book, group);
    return true;
}

// Gives full ids by adding the person type to each stored UUID. Members that are not people in
// this book, such as nested groups or people kept elsewhere, are left out.
std::vector<std::string> ABGroupCopyArrayOfAllMembers(const ABAddressBook& book, const std::string& group) {
    std::vector<std::string> out;
    const auto g = book.records.find(group);
    if (g == book.records.end() || g->second.type != kABGroupRecordType) return out;
    for (const std::string& m : g->second.members) {
        const std::string id = bare(m) + ":" + kABPersonRecordType;
        if (book.records.count(id)) out.push_back(id);
    }
    return out;
}

std::string ABCopyLocalizedPropertyOrLabel(const std::string& label) {
    constexpr std::string_view open = "_$!<", close = ">!$_";
    // A label of eight characters or fewer has no room for text between the marks, so "_$!<>!$_"
    // comes back unchanged. The length test also keeps the subtraction below from wrapping.
    if (label.size() <= open.size() + close.size() || label.compare(0, open.size(), open) != 0 ||
        label.compare(label.size() - close.size(), close.size(), close) != 0)
        return label;
    const std::string inner = label.substr(open.size(), label.size() - open.size() - close.size());
    // Words start at a capital that follows a small letter: "HomeFAX" is "home fax".
    std::string out;
    for (size_t i = 0; i < inner.size(); i++) {
        const unsigned char c = static_cast<unsigned char>(inner[i]);
        // In "HomeFAX" the F follows a small e and gets a space; the A and X follow capitals and
        // do not.
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(inner[i - 1]))) out += ' ';
        out += char(std::tolower(c));
    }
    return out;
}

std::string
ABCreateFormattedAddressFromDictionary(const std::vector<std::pair<std::string, std::string>>& address) {
    auto value = [&](const char* key) {
        for (const auto& [k, v] : address)
            if (k == key) return v;
        return std::string();
    };
    std::vector<std::string> lines;
    if (const std::string street = value(kABAddressStreetKey); !street.empty()) lines.push_back(street);
    std::string town = value(kABAddressCityKey);
    const std::string state = value(kABAddressStateKey), zip = value(kABAddressZIPKey);
    // Each separator is added only after something: city, state and zip give "Springfield, IL
    // 62701", while state and zip alone give "IL 62701".
    if (!state.empty()) town += (town.empty() ? "" : ", ") + state;
    if (!zip.empty()) town += (town.empty() ? "" : " ") + zip;
    if (!town.empty()) lines.push_back(town);
    if (const std::string country = value(kABAddressCountryKey); !country.empty()) lines.push_back(country);
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

bool ABPersonSetImageData(ABAddressBook* book, const std::string& id, std::vector<uint8_t> image) {
    // The picture goes into the card as base64, four bytes for three, folded in lines of 75: it must leave
    // the card (with room for the rest of it) within what the reader takes.
    static_assert(kABMostImageBytes / 3 * 4 / 75 * 78 + (1u << 20) < kVCardMostBytes);
    ABRecord* r = ABCopyRecordForUniqueId(book, id);
    // Groups carry no picture here. An empty image is accepted and removes the picture, since
    // tocard then writes no PHOTO line.
    if (!r || r->type != kABPersonRecordType || image.size() > kABMostImageBytes) return false;
    r->image = std::move(image);
    mark(book, id);
    return true;
}

// The same text that saving would write, including lines kept from other programs; nothing is
// stored or marked as saved.
std::string ABPersonCopyVCardRepresentation(const ABRecord& person) {
    return cardtext(person);
}

// Takes the first card of the text and ignores the rest. The person is not added to a book; that
// is left to the caller. After false, the record may be partly filled.
bool ABPersonCreateWithVCardRepresentation(const std::string& text, ABRecord* person) {
    std::vector<VCard> cards;
    if (!VCardRead(text, &cards) || cards.empty()) return false;
    VCard card = cards[0];
    // A new person: the id of the card is not kept, so importing a card twice makes two people.
    card.lines.erase(std::remove_if(card.lines.begin(), card.lines.end(),
                                    [](const VCardLine& l) { return l.name == "UID"; }),
                     card.lines.end());
    // fromcard refuses a card without a UID, so the new one has to be in place before it is
    // called.
    card.lines.push_back(VCardLine{"", "UID", {}, ABNewIdentifier()});
    if (!fromcard(card, person) || person->type != kABPersonRecordType) return false;
    // The card's other lines (a role, categories, lines of other programs) go with the person.
    person->card = VCardWrite(card);
    return true;
}

// The path is where the record is or would be saved; the file need not exist yet.
std::string ABRecordCopyFilePath(const ABAddressBook& book, const std::string& id) {
    return filefor(book, id);
}
