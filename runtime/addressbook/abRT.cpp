// The text forms of the address book (see abRT.h).
#include "runtime/addressbook/abRT.h"

#include "platform/foundation/CFCore.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

// Both columns must keep their order when a row is added, since abshortlabel searches the values
// and ablabelofshortname the keys by halving; a row out of place would make lookups miss. A key
// has room for 15 bytes and its NUL, and kABLabelCount must grow with the table.
const ABLabelRow kABLabels[kABLabelCount] = {
    {"anniversary", kABAnniversaryLabel},
    {"assistant", kABAssistantLabel},
    {"brother", kABBrotherLabel},
    {"child", kABChildLabel},
    {"father", kABFatherLabel},
    {"friend", kABFriendLabel},
    {"home", kABHomeLabel},
    {"home fax", kABPhoneHomeFAXLabel},
    {"homepage", kABHomePageLabel},
    {"main", kABPhoneMainLabel},
    {"manager", kABManagerLabel},
    {"mobile", kABPhoneMobileLabel},
    {"mother", kABMotherLabel},
    {"other", kABOtherLabel},
    {"pager", kABPhonePagerLabel},
    {"parent", kABParentLabel},
    {"partner", kABPartnerLabel},
    {"sister", kABSisterLabel},
    {"spouse", kABSpouseLabel},
    {"work", kABWorkLabel},
    {"work fax", kABPhoneWorkFAXLabel},
};

namespace {

constexpr char kCR = 13, kLF = 10, kTab = 9;
constexpr char kMissing[] = "???";
// The first count refused, not the largest accepted: 255 characters pass, 256 do not.
constexpr size_t kMostPhoneCharacters = 256;
// Counted in bytes and inclusive: a part of 255 bytes is still accepted.
constexpr size_t kMostLabelPart = 255;
constexpr int kPhoneShortDigits = 7, kPhoneLongDigits = 10;
// UTF-8 of the no-break space and of the left-to-right mark.
constexpr char kNoBreakSpace[] = "\xC2\xA0";
constexpr char kLeftToRightMark[] = "\xE2\x80\x8E";

// The name properties of a person's name fields, in their order.
constexpr const char* kNameFields[] = {
    kABTitleProperty,
    kABFirstNameProperty,
    kABMiddleNameProperty,
    kABLastNameProperty,
    kABSuffixProperty,
    kABNicknameProperty,
    kABMaidenNameProperty,
    kABFirstNamePhoneticProperty,
    kABMiddleNamePhoneticProperty,
    kABLastNamePhoneticProperty,
};

// The keys of an address, as the field names list them.
constexpr const char* kAddressKeys[] = {kABAddressStreetKey, kABAddressCityKey,    kABAddressStateKey,
                                        kABAddressZIPKey,    kABAddressCountryKey, kABAddressCountryCodeKey};

bool lessnocase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, because an empty text is found at any position and the
// loop would not end.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A text made up wholly of `white` gives "". Otherwise a last kept character must exist, so the
// second search needs no test: " a b " gives first 1, last 3 and the three characters "a b".
std::string trimmed(const std::string& s, const char* white) {
    const size_t first = s.find_first_not_of(white);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(white) - first + 1);
}

// The answer points into the record and is not a copy, so it must not outlive the record or a
// change to its properties.
const ABProperty* property(const ABRecord& r, const char* name) {
    const auto p = r.properties.find(name);
    return p == r.properties.end() ? nullptr : &p->second;
}

}  // namespace

// The check works on values, so the text goes through a temporary cell, which is released
// whichever way the check ends. A text that cannot be made a value counts as no identifier.
bool abisidentifier(const std::string& text) {
    fred cell{};
    if (charstonewfred(text.data(), int32_t(text.size()), &cell)) return false;
    const bool ok = validateuuidfred(&cell, 1) == 0;
    disposfred(&cell);
    return ok;
}

// The search ignores case because the value column is ordered that way.
const char* abshortlabel(const std::string& label) {
    const ABLabelRow* end = kABLabels + kABLabelCount;
    const ABLabelRow* row =
        std::lower_bound(kABLabels, end, label, [](const ABLabelRow& r, const std::string& l) {
            return strcasecmp(r.value, l.c_str()) < 0;
        });
    // lower_bound gives the first row not below the label, which may be another label, the same
    // one in other case, or the end; the exact comparison turns all three into nullptr.
    return row != end && label == row->value ? row->key : nullptr;
}

const char* ablabelofshortname(const std::string& shortname) {
    const ABLabelRow* end = kABLabels + kABLabelCount;
    const ABLabelRow* row =
        std::lower_bound(kABLabels, end, shortname, [](const ABLabelRow& r, const std::string& s) {
            return std::strcmp(r.key, s.c_str()) < 0;
        });
    // "Home" sorts before "anniversary" by bytes, so the search stops at the first row and the
    // comparison refuses it; "home" finds its own row.
    return row != end && shortname == row->key ? row->value : nullptr;
}

int16_t abtexttonewfred(const std::string& text, fred* value) {
    if (text.empty()) return stringtonewfred(reinterpret_cast<const uint8_t*>("\0"), value);
    const CFStringRef s = CFStringCreateWithBytes(nullptr, reinterpret_cast<const uint8_t*>(text.data()),
                                                  CFIndex(text.size()), kCFStringEncodingUTF8, false);
    // Bytes that are not valid UTF-8 give no string. The cell is still set to an empty value, so
    // that a caller finds it in a defined state beside the error.
    if (!s) {
        stringtonewfred(reinterpret_cast<const uint8_t*>("\0"), value);
        return kErrNotConvertible;
    }
    const int16_t err = cfstrtonewfred(s, value);
    CFRelease(s);
    return err;
}

// The text is cleared first, so it is empty on any error.
int16_t abfredtotext(fred* value, std::string* text) {
    text->clear();
    CFStringRef s = nullptr;
    if (const int16_t err = fredtonewcfstring(value, &s)) return err;
    if (!s) return kErrNoMemory;
    const CFIndex length = CFStringGetLength(s);
    CFIndex used = 0;
    // Called twice: without a buffer it reports how many bytes the UTF-8 form takes, then it fills
    // a text of that size. The UTF-16 length would not do, as one unit can take up to three bytes.
    // A character that cannot be converted becomes '?'.
    CFStringGetBytes(s, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, nullptr, 0, &used);
    text->resize(size_t(used));
    CFStringGetBytes(s, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false,
                     reinterpret_cast<uint8_t*>(text->data()), used, &used);
    text->resize(size_t(used));
    CFRelease(s);
    return 0;
}

// The result handle is made on first use and then reused. Any failure to fill it is reported as
// lack of memory.
int16_t abresult(int16_t item) {
    Handle& result = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(result)) result = DebugNewHandle(0);
    if (!HandleIsLive(result)) return kErrNoMemory;
    return stringtohand(resultstr(item), result) ? int16_t(kErrNoMemory) : int16_t(0);
}

int16_t getuuid(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                int16_t strict, fred* value) {
    // The evaluator counts into a local, so a value that fails the check leaves *count as it was
    // on entry.
    int32_t used = 0;
    if (const int16_t err = expression(context, atom, script, vars, &used, value)) return err;
    if (const int16_t err = validateuuidfred(value, strict)) {
        disposfred(value);
        return err;
    }
    *count += used;
    return 0;
}

namespace {

// Shared by the two lookups below. The result text is written just on failure; after a success it
// still holds what it held before.
ABRecord* recordoftype(ABAddressBook* book, const std::string& id, const char* type, int16_t otheritem) {
    ABRecord* r = ABCopyRecordForUniqueId(book, id);
    if (!r) {
        abresult(kResultNoRecord);
        return nullptr;
    }
    if (r->type != type) {
        abresult(otheritem);
        return nullptr;
    }
    return r;
}

}  // namespace

ABRecord* abCopyPersonWithUUID(ABAddressBook* book, const std::string& id) {
    return recordoftype(book, id, kABPersonRecordType, kResultNotPerson);
}

ABRecord* abCopyGroupWithUUID(ABAddressBook* book, const std::string& id) {
    return recordoftype(book, id, kABGroupRecordType, kResultNotGroup);
}

// A missing property and an empty one look the same to callers; abCopyNameFields relies on this to
// skip both.
std::string abtext(const ABRecord& record, const char* name) {
    const ABProperty* p = property(record, name);
    return p ? p->value.text : std::string();
}

std::string abCopyNameFields(const ABRecord* person) {
    std::string out;
    // With a first name Ann and a last name Lee alone, this gives two lines in the order of
    // kNameFields, the first name's before the last name's.
    for (const char* name : kNameFields) {
        const std::string v = person ? abtext(*person, name) : std::string();
        if (person && v.empty()) continue;
        if (!out.empty()) out += kCR;
        out += name;
        if (person) out += kTab + v;
    }
    return out;
}

// Cleared before any test, so the address is "" whenever the answer is false; abCopySortName
// depends on that and ignores the answer.
bool abCopyDefaultEmail(const ABRecord& person, std::string* email) {
    email->clear();
    const ABProperty* mail = property(person, kABEmailProperty);
    if (!mail || mail->primary.empty()) return false;
    // The primary is stored as an identifier, which may name no entry at all; that counts as
    // having no default address.
    const size_t at = ABMultiValueIndexForIdentifier(*mail, mail->primary);
    if (at == SIZE_MAX) return false;
    *email = mail->entries[at].value.text;
    return true;
}

std::string abCopySortName(const ABRecord& person) {
    const std::string first = abtext(person, kABFirstNameProperty),
                      last = abtext(person, kABLastNameProperty);
    if (!first.empty() && !last.empty()) return last + ", " + first;
    // At least one of the two is empty here, so joining them gives the other alone, without a
    // comma.
    if (!first.empty() || !last.empty()) return first + last;
    std::string email;
    abCopyDefaultEmail(person, &email);
    return email;
}

int32_t abshowas(const ABRecord& person) {
    const ABProperty* flags = property(person, kABPersonFlags);
    // Higher bits of the flags carry other things and are masked off: flags of 9 give 9 & 7 = 1,
    // the value the callers here treat as a company.
    return flags ? int32_t(flags->value.number) & 7 : 0;
}

std::string abCopyShortName(const ABRecord& person, bool phonetic) {
    const std::string org = abtext(person, kABOrganizationProperty);
    // A company without an organization falls through to the personal names. abRecordsToNewFred
    // differs: it leaves such a record out.
    if (abshowas(person) == 1 && !org.empty()) return org;
    std::string name = abtext(person, phonetic ? kABFirstNamePhoneticProperty : kABFirstNameProperty);
    const std::string last = abtext(person, phonetic ? kABLastNamePhoneticProperty : kABLastNameProperty);
    if (!name.empty() && !last.empty()) name += ' ';
    return name + last;
}

size_t ABMultiValueIndexForIdentifier(const ABProperty& property, const std::string& identifier) {
    for (size_t i = 0; i < property.entries.size(); i++)
        if (property.entries[i].identifier == identifier) return i;
    // SIZE_MAX can be no index, so callers must test for it before they use the answer on
    // `entries`.
    return SIZE_MAX;
}

std::string abCopyMultiLabel(const ABProperty& property, size_t index) {
    if (index >= property.entries.size()) return std::string();
    const ABMultiEntry& e = property.entries[index];
    const char* shortname = abshortlabel(e.label);
    std::string out = "[";
    out += shortname ? std::string(shortname) : e.label.empty() ? std::string(kMissing) : e.label;
    out += ':';
    out += e.identifier.empty() ? std::string(kMissing) : e.identifier;
    out += "]";
    out += kTab;
    return out;
}

std::string ABMultiValueCopyNamedIdentifier(const ABProperty& property, const std::string& label) {
    // nullptr when the text is no short name; the entries are then matched by their localized
    // label alone. The first entry that matches either way wins, so entry order decides between
    // duplicates.
    const char* named = ablabelofshortname(label);
    for (const ABMultiEntry& e : property.entries)
        if ((named && e.label == named) || ABCopyLocalizedPropertyOrLabel(e.label) == label)
            return e.identifier;
    return std::string();
}

int16_t abDecodeMultiLabel(const std::string& text, std::string* label, std::string* identifier) {
    label->clear();
    identifier->clear();
    std::string t = trimmed(text, " ");
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return kErrBadParameter;
    t = trimmed(t.substr(1, t.size() - 2), " ");
    // The label ends at the first colon and the identifier starts after the last, so "[work:x:ID]"
    // gives "work" and "ID" and drops the middle. Without a colon the whole text is the label.
    const size_t first = t.find(':'), last = t.rfind(':');
    const std::string labelpart = first == std::string::npos ? t : t.substr(0, first);
    const std::string identpart = first == std::string::npos ? std::string() : t.substr(last + 1);
    // A part longer than the store's label texts is refused rather than cut.
    if (labelpart.size() > kMostLabelPart || identpart.size() > kMostLabelPart) return kErrBadParameter;
    // The outputs are written after the last check, so on an error both stay empty. An empty
    // identifier is allowed and means that none was given.
    const std::string ident = trimmed(identpart, " ");
    if (!ident.empty() && !abisidentifier(ident)) return kErrNotAUUID;
    *label = trimmed(labelpart, " ");
    *identifier = ident;
    return 0;
}

bool abCopyFormattedPhone(const std::string& stored, std::string* out) {
    // The copy must come before the clear, which would otherwise empty the input when both are the
    // same string.
    const std::string phone = stored;  // out may be the phone itself
    out->clear();
    size_t characters = 0;
    // UTF-8 continuation bytes (binary 10xxxxxx) are left out, so a two-byte letter counts as one
    // character.
    for (const unsigned char c : phone) characters += (c & 0xC0) != 0x80;
    if (characters >= kMostPhoneCharacters) return false;
    *out = phone;
    std::string digits;
    for (size_t i = 0; i < phone.size(); i++) {
        const char c = phone[i];
        if (c == ' ' || c == '(' || c == ')' || c == '-') continue;
        // The no-break space is two bytes, so the second is stepped over here. At the last byte
        // the comparison sees one byte and cannot match.
        if (phone.compare(i, 2, kNoBreakSpace) == 0) {
            i++;
            continue;
        }
        // Any other character, such as a leading '+', ends the work with *out already holding the
        // phone as stored.
        if (c < '0' || c > '9') return true;
        digits += c;
    }
    // "(555) 123-4567" leaves ten digits and becomes "555-123-4567"; "555 1234" leaves seven and
    // becomes "555-1234". Other counts, such as eleven, keep the stored form.
    if (digits.size() == kPhoneShortDigits)
        *out = digits.substr(0, 3) + "-" + digits.substr(3);
    else if (digits.size() == kPhoneLongDigits)
        *out = digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6);
    return true;
}

std::string abCleaned(const std::string& text) {
    std::string out = text;
    // Working byte by byte is sound in UTF-8, where TAB and CR cannot occur inside a longer
    // character. The length does not change.
    for (char& c : out) {
        if (c == kTab) c = ' ';
        if (c == kCR) c = kLF;
    }
    return out;
}

std::string abCopyDictionaryFields(const ABDictionary* dictionary) {
    std::string out;
    if (!dictionary) return out;
    for (const auto& [key, value] : *dictionary) {
        if (!out.empty()) out += kTab;
        out += key + ":" + abCleaned(value);
    }
    return out;
}

std::string abCopyAddressFields(const ABDictionary* address) {
    std::vector<std::string> lines;
    if (address)
        for (const auto& [key, value] : *address) lines.push_back(key + kTab + value);
    else
        for (const char* key : kAddressKeys) lines.push_back(key);
    // Whole lines are compared, not keys alone. The TAB after a key sorts below letters, so a key
    // "A" comes before "AB" whatever their values; lines equal but for case keep the dictionary's
    // order.
    std::stable_sort(lines.begin(), lines.end(), lessnocase);
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\r") + l;
    return out;
}

std::string abCopyFormattedAddress(const ABDictionary& address) {
    std::string s = replaced(ABCreateFormattedAddressFromDictionary(address), std::string(1, kLF), "\r");
    s = replaced(s, kLeftToRightMark, "");
    // Trimming comes last, since taking out a mark at either end can expose white space behind it.
    return trimmed(s, " \t\r\n");
}

int16_t abCopyAddress(const ABRecord& person, int16_t form, const std::string& label,
                      const std::string& identifier, fred* value) {
    if (form == 0) return kErrBadParameter;
    // From here on, 0 can also mean that nothing was chosen and the cell was not written, so the
    // caller must pass a cell that is already valid.
    if (form > kAddressFields) return 0;
    const ABProperty* addresses = property(person, kABAddressProperty);
    if (!addresses || addresses->entries.empty()) return 0;
    if (form == kAddressAll) {
        std::string out;
        // With a single address there is nothing to tell apart, so its line carries no label.
        const bool labelled = addresses->entries.size() >= 2;
        for (const ABMultiEntry& e : addresses->entries) {
            if (!out.empty()) out += kCR;
            std::string line = abCopyFormattedAddress(e.value.dictionary);
            // Line ends inside an address become no-break spaces, which leaves CR as the separator
            // between addresses.
            line = replaced(replaced(line, "\n", kNoBreakSpace), "\r", kNoBreakSpace);
            std::string word;
            // These three are always in kABLabels, so abshortlabel cannot give nullptr here; other
            // labels get their localized reading.
            if (e.label == kABHomeLabel || e.label == kABWorkLabel || e.label == kABOtherLabel)
                word = abshortlabel(e.label);
            else
                word = ABCopyLocalizedPropertyOrLabel(e.label);
            if (labelled && !word.empty()) out += word + ": ";
            out += line;
        }
        return abtexttonewfred(out, value);
    }
    std::string pick = identifier;
    // An identifier takes precedence over a label. A label that matches nothing ends the call and
    // does not fall back to the primary entry, which is used just when neither was given.
    if (pick.empty() && !label.empty()) {
        pick = ABMultiValueCopyNamedIdentifier(*addresses, label);
        if (pick.empty()) return 0;
    }
    if (pick.empty()) pick = addresses->primary;
    const size_t at = ABMultiValueIndexForIdentifier(*addresses, pick);
    if (at == SIZE_MAX) return 0;
    const ABDictionary& d = addresses->entries[at].value.dictionary;
    return abtexttonewfred(form == kAddressFormatted ? abCopyFormattedAddress(d) : abCopyAddressFields(&d),
                           value);
}

// The pointers must not be null. A record that is neither group nor person gives no line.
int16_t abRecordsToNewFred(const std::vector<const ABRecord*>& records, fred* value) {
    std::string out;
    for (size_t i = 0; i < records.size(); i++) {
        const ABRecord& r = *records[i];
        std::string name;
        bool has = true;
        if (r.type == kABGroupRecordType) {
            name = abtext(r, kABGroupNameProperty);
            has = !name.empty();
        } else if (r.type == kABPersonRecordType) {
            if (abshowas(r) == 1) {
                name = abtext(r, kABOrganizationProperty);
                has = !name.empty();
            } else {
                // A person with neither names nor a default e-mail address still gets a line, with
                // nothing before the TAB.
                name = abCopySortName(r);
            }
        } else {
            has = false;
        }
        if (has) out += name + kTab + r.id;
        if (has && i + 1 < records.size()) out += kCR;
    }
    return abtexttonewfred(out, value);
}
