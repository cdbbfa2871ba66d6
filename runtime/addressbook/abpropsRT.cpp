// The property listing of address book records (see abpropsRT.h).
#include "runtime/addressbook/abpropsRT.h"

#include "runtime/addressbook/abRT.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A CR ends a line of the listing and a TAB ends a field. The setter splits on the same two bytes
// that the getter writes, so a listing can be read back.
constexpr char kCR = 13, kTab = 9;

// The words of a person's flags: its show-as value (the low three bits) and its name ordering.
constexpr const char* kShowAsFlags[] = {"kABShowAsPerson", "kABShowAsCompany", "kABShowAsResource",
                                        "kABShowAsRoom"};
// The ordering lies in bits 3 to 5, clear of the show-as value below it. A masked value with no
// row in the table, such as 0x30, adds no word after the plus.
constexpr int32_t kNameOrderingMask = 0x38;
constexpr struct {
    int32_t bits;
    const char* word;
} kNameOrderings[] = {
    {0, "kABDefaultNameOrdering"},
    {0x20, "kABFirstNameFirst"},
    {0x10, "kABLastNameFirst"},
};

// The low three bits pick the show-as word and the masked bits pick the ordering word. Flags of
// 0x21 give 1 and 0x20, so the text is "kABShowAsCompany+kABFirstNameFirst". The plus is written
// even where a word is empty.
std::string flagstext(int32_t flags) {
    std::string out = (flags & 7) < int32_t(std::size(kShowAsFlags)) ? kShowAsFlags[flags & 7] : "";
    out += "+";
    for (const auto& o : kNameOrderings)
        if ((flags & kNameOrderingMask) == o.bits) out += o.word;
    return out;
}

// A number as its plain description: whole numbers without a point.
std::string numbertext(double n) {
    char buffer[64];
    // Below 1e15 a double holds a whole number exactly, so "%.0f" loses nothing: 3.0 becomes "3".
    // Other values take 17 significant digits, enough to read the same double back.
    if (n == std::floor(n) && std::fabs(n) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", n);
    else
        std::snprintf(buffer, sizeof buffer, "%.17g", n);
    return buffer;
}

// A stored date (a day, "yyyy-mm-dd") as an instant's description, the form dates are set in.
constexpr char kMidnightGMT[] = " 00:00:00 +0000";
constexpr size_t kDayLength = 10;
std::string datetext(const std::string& day) {
    // "2024-03-05" becomes "2024-03-05 00:00:00 +0000", which readdate turns back into the same
    // day. Text of another length is passed through as it stands.
    return day.size() == kDayLength ? day + kMidnightGMT : day;
}

// "yyyy-MM-dd HH:mm:ss ZZZ" as the day it falls on in GMT; false for any other text.
bool readdate(const std::string& text, std::string* day) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, zone = 0, used = 0;
    char sign = 0;
    // The %n is not counted among the eight conversions. It gives the length read, which must
    // equal the text's, so that trailing characters are refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d %c%4d%n", &y, &mo, &d, &h, &mi, &se, &sign, &zone,
                    &used) != 8 ||
        size_t(used) != text.size() || (sign != '+' && sign != '-') || mo < 1 || mo > 12 || d < 1 || d > 31 ||
        h > 23 || mi > 59 || se > 60)
        return false;
    // Days from the civil date, the zone taken off, and back.
    auto days = [](int64_t yy, int64_t mm, int64_t dd) {
        // Years are counted from March, which puts the leap day at the end of the year. January
        // and February therefore belong to the year before.
        yy -= mm <= 2;
        // An era is 400 years. The 399 makes the division round down for negative years, so the
        // year of the era stays within 0 to 399.
        const int64_t era = (yy >= 0 ? yy : yy - 399) / 400, yoe = yy - era * 400;
        // The (153m + 2) / 5 term gives the days before month m counted from March: 0 for March,
        // 31 for April, 61 for May.
        const int64_t doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
        // There are 146097 days in 400 years. Taking off 719468 makes 1970-01-01 day 0.
        return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    };
    // The zone is read as a decimal number of hours and minutes: "+0530" is 530, giving 5 * 60 +
    // 30 = 330 minutes.
    const int64_t offset = (zone / 100 * 60 + zone % 100) * (sign == '-' ? -1 : 1);
    // The seconds are left out because they do not move the day. 23:30 at -0200 gives 1410 + 120 =
    // 1530 minutes, past 1440, so the day becomes the next one.
    int64_t minutes = days(y, mo, d) * 1440 + h * 60 + mi - offset;
    // Rounds down for times before 1970: minute -1 gives (-1 - 1439) / 1440 = -1, the day before,
    // where plain division would give 0.
    int64_t z = (minutes >= 0 ? minutes : minutes - 1439) / 1440 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097, doe = z - era * 146097;
    // The corrections take out the leap days before dividing by 365, so that the last day of a
    // leap year is not counted into the next year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    // Months 10 and 11 counted from March are January and February, which go back to the following
    // calendar year.
    const int64_t dd = doy - (153 * mp + 2) / 5 + 1, mm = mp < 10 ? mp + 3 : mp - 9,
                  yy = yoe + era * 400 + (mm <= 2);
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", int(yy), int(mm), int(dd));
    *day = out;
    return true;
}

// The result has at least one part, and neighbouring separators give empty parts: "a", TAB, TAB,
// "b" is three fields. The field counts tested by the setter rely on this.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t i = text.find(at); i != std::string::npos; i = text.find(at, from)) {
        parts.push_back(text.substr(from, i - from));
        from = i + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

// The flags words and their bits.
constexpr struct {
    const char* word;
    // The bits of the words are joined with OR, so company and first name first make 1 | 32 = 33.
    // The words of value 0 are listed so that they count as known. The values must agree with
    // those flagstext uses.
    int32_t bits;
} kFlagsWords[] = {
    {"kABShowAsPerson", 0},        {"kABShowAsCompany", 1},   {"kABShowAsResource", 2}, {"kABShowAsRoom", 3},
    {"kABDefaultNameOrdering", 0}, {"kABFirstNameFirst", 32}, {"kABLastNameFirst", 16},
};

// A whole number as the integer reader takes it: leading spaces, a sign and digits; 0 for no number.
int32_t intvalue(const std::string& text) {
    return int32_t(std::strtol(text.c_str(), nullptr, 10));
}

// Reads "key:value" fields (the first field, the property's name, is skipped) into a dictionary: 1
// when a key is a label's short name (the caller's failure), else 0.
int16_t abDecodeDictionary(const std::vector<std::string>& fields, ABDictionary* out) {
    // A failure can leave the fields read so far in the dictionary, so callers store it only on 0.
    out->clear();
    for (size_t i = 1; i < fields.size(); i++) {
        const size_t colon = fields[i].find(':');
        if (colon == std::string::npos) continue;
        // The first colon ends the key and later ones belong to the value: "k:a:b" is key "k" and
        // value "a:b". A field without a colon is passed over.
        const std::string key = fields[i].substr(0, colon);
        if (ablabelofshortname(key)) return 1;
        bool known = false;
        // Of two fields with the same key the first one stays.
        for (const auto& [k, v] : *out) known = known || k == key;
        if (!known) out->push_back({key, fields[i].substr(colon + 1)});
    }
    return 0;
}

// Puts the value under the label into the property's entries: in place of the entry of the identifier,
// else as a new entry. 267 for a property that has no entries yet, 261 for an identifier it does not
// hold.
int16_t abWriteMultiValue(ABRecord* record, const char* property, const ABValue& value,
                          const std::string& label, const std::string& identifier) {
    const auto found = record->properties.find(property);
    if (found == record->properties.end() || found->second.entries.empty()) return kErrNoSuchValue;
    ABProperty& p = found->second;
    // A short name stands for the book's own label, so that a listing sets back the labels it shows.
    const char* own = ablabelofshortname(label);
    const std::string stored = own ? own : label;
    if (!identifier.empty()) {
        const size_t at = ABMultiValueIndexForIdentifier(p, identifier);
        if (at == SIZE_MAX) return kErrNoSuchRecord;
        // The entry keeps its place and its identifier, so an identifier a script holds still
        // finds it after the change.
        p.entries[at].value = value;
        p.entries[at].label = stored;
        return 0;
    }
    p.entries.push_back(ABMultiEntry{value, stored, ABNewIdentifier()});
    return 0;
}

}  // namespace

// The lines are worked through in order and put straight into the record, and the book is saved
// once at the end. A return from inside the loop leaves the values of earlier lines in the record
// without a save.
int16_t absetproperties(ABAddressBook* book, ABRecord* record, const std::string& text) {
    if (record->type != kABPersonRecordType && record->type != kABGroupRecordType) return kErrNoSuchRecord;
    const std::vector<std::string> known = ABCopyArrayOfPropertiesForRecordType(record->type.c_str());
    // Holds the failure of a line that was passed over. A later flags line or multi-valued line
    // that is stored sets it back to 0, while the single-valued kinds leave it as it is.
    int16_t answer = 0;
    bool set = false;
    // Called after a value has been put into the record: it marks the record changed and makes the
    // save at the end due.
    auto store = [&] {
        ABRecordChanged(book, record->id);
        set = true;
    };
    for (const std::string& line : split(text, kCR)) {
        const std::vector<std::string> fields = split(line, kTab);
        if (fields.size() < 2 || std::find(known.begin(), known.end(), fields[0]) == known.end()) continue;
        const std::string& name = fields[0];
        // The flags are taken before the property's type is looked at, because their value may be
        // words as well as a number.
        if (name == kABPersonFlags) {
            const std::vector<std::string> parts = split(fields[1], '+');
            int32_t flags = 0;
            bool ok = true;
            // Without a plus the field is a number: "33" stands for the same flags as
            // "kABShowAsCompany+kABFirstNameFirst".
            if (parts.size() == 1) {
                flags = intvalue(parts[0]);
            } else {
                for (const std::string& part : parts) {
                    bool found = false;
                    for (const auto& w : kFlagsWords)
                        if (part == w.word) flags |= w.bits, found = true;
                    // One unknown word spoils the line, and so does the empty part left by a plus
                    // at either end. The record's flags then stay as they were.
                    ok = ok && found;
                }
            }
            if (!ok) {
                answer = kErrBadParameter;
                continue;
            }
            record->properties[kABPersonFlags].value.number = flags;
            store();
            answer = 0;
            continue;
        }
        // These three are passed over without a failure, so a full listing can be handed back even
        // though it contains them.
        if (name == kABUIDProperty || name == kABCreationDateProperty || name == kABModificationDateProperty)
            continue;
        const int16_t type = ABTypeOfProperty(record->type.c_str(), name);
        // The type is a base type with a multi-value bit. Taking the bit off lets the multi-valued
        // branch choose by the kind of its entries.
        const bool multi = (type & kABMultiValueMask) != 0;
        const int16_t base = int16_t(type & ~kABMultiValueMask);
        if (type == kABStringProperty) {
            if (fields.size() != 2) continue;
            record->properties[name].value.text = fields[1];
            store();
        } else if (type == kABIntegerProperty || type == kABRealProperty) {
            char* end = nullptr;
            const double n = std::strtod(fields[1].c_str(), &end);
            // Empty text needs its own test, since strtod would then stop at the terminating NUL
            // as if all was read. For an integer property "3.0" is taken and "2.5" refused.
            if (fields[1].empty() || *end || (type == kABIntegerProperty && n != std::floor(n)))
                return kErrBadParameter;
            record->properties[name].value.number = n;
            store();
        } else if (type == kABDateProperty) {
            std::string day;
            if (!readdate(fields[1], &day)) return kErrBadParameter;
            record->properties[name].value.text = day;
            store();
        } else if (type == kABDictionaryProperty) {
            // Decoded aside first, so that a failing line leaves the stored dictionary untouched.
            ABDictionary d;
            if (const int16_t err = abDecodeDictionary(fields, &d)) {
                answer = err;
                continue;
            }
            record->properties[name].value.dictionary = d;
            store();
        } else if (multi &&
                   (base == kABStringProperty || base == kABDateProperty || base == kABDictionaryProperty)) {
            const bool single = base != kABDictionaryProperty;  // a label and one value
            if (single && fields.size() != 3) return kErrBadParameter;
            std::string label, identifier;
            if (const int16_t err = abDecodeMultiLabel(fields[1], &label, &identifier)) {
                if (single) return err;
                answer = err;
                continue;
            }
            ABValue value;
            if (base == kABStringProperty) {
                value.text = fields[2];
                // Dashes and parentheses are dropped and spaces kept: "(555) 010-0199" is stored
                // as "555 0100199".
                if (name == kABPhoneProperty)
                    std::erase_if(value.text, [](char c) { return c == '-' || c == '(' || c == ')'; });
            } else if (base == kABDateProperty) {
                if (!readdate(fields[2], &value.text)) {
                    answer = kErrBadParameter;
                    continue;
                }
            } else {
                std::vector<std::string> rest = fields;
                // The label field is taken out because abDecodeDictionary skips just the first
                // field: name, label, "k:v" becomes name, "k:v".
                rest.erase(rest.begin() + 1);
                if (const int16_t err = abDecodeDictionary(rest, &value.dictionary)) {
                    answer = err;
                    continue;
                }
            }
            if (const int16_t err = abWriteMultiValue(record, name.c_str(), value, label, identifier)) {
                answer = err;
                continue;
            }
            store();
            answer = 0;
        }
    }
    // A failed save takes the place of a line's failure in the answer.
    if (set && !ABSave(book)) return kErrBookNotSaved;
    return answer;
}

// Names that differ only in case keep the order in which the record type gives them, as the sort
// is stable. The search language also looks its property names up in this list.
std::vector<std::string> abCopyPropsOfRecordType(const char* recordtype) {
    std::vector<std::string> names = ABCopyArrayOfPropertiesForRecordType(recordtype);
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

int16_t abGetProperties(const ABRecord& record, const std::string* property, fred* value) {
    // A record that is not a group is listed with the person's properties.
    const char* type = record.type == kABGroupRecordType ? kABGroupRecordType : kABPersonRecordType;
    const std::vector<std::string> names =
        property ? std::vector<std::string>{*property} : abCopyPropsOfRecordType(type);
    if (names.empty()) return 0;
    std::vector<std::string> lines;
    for (const std::string& name : names) {
        const std::string head = name + kTab;
        const auto found = record.properties.find(name);
        // Null when the record does not hold the property. Except for the flags and the unique id,
        // such a property gives no line.
        const ABProperty* p = found == record.properties.end() ? nullptr : &found->second;
        if (name == kABPersonFlags) {
            // The flags are listed even when unset, as "kABShowAsPerson+kABDefaultNameOrdering".
            lines.push_back(head + flagstext(p ? int32_t(p->value.number) : 0));
            continue;
        }
        switch (ABTypeOfProperty(type, name)) {
        case kABStringProperty:
            // The unique id is the record's own.
            if (name == kABUIDProperty)
                lines.push_back(head + record.id);
            else if (p && !p->value.text.empty())
                lines.push_back(head + abCleaned(p->value.text));
            break;
        case kABIntegerProperty:
        case kABRealProperty:
            // A stored 0 is listed, unlike an empty text, which is left out.
            if (p) lines.push_back(head + numbertext(p->value.number));
            break;
        case kABDateProperty:
            if (p && !p->value.text.empty()) lines.push_back(head + datetext(p->value.text));
            break;
        case kABDictionaryProperty:
            if (p && !p->value.dictionary.empty())
                lines.push_back(head + abCopyDictionaryFields(&p->value.dictionary));
            break;
        case kABStringProperty | kABMultiValueMask:
            if (p)
                for (size_t i = 0; i < p->entries.size(); i++) {
                    // Worked on as a copy, so the formatting does not reach the stored number.
                    std::string v = p->entries[i].value.text;
                    if (name == kABPhoneProperty)
                        abCopyFormattedPhone(v, &v);
                    else
                        v = abCleaned(v);
                    // Nothing is put between the label text and the value here, so a separator has
                    // to come with the label text.
                    lines.push_back(head + abCopyMultiLabel(*p, i) + v);
                }
            break;
        case kABDateProperty | kABMultiValueMask:
            if (p)
                for (size_t i = 0; i < p->entries.size(); i++)
                    if (!p->entries[i].value.text.empty())
                        lines.push_back(head + abCopyMultiLabel(*p, i) + datetext(p->entries[i].value.text));
            break;
        case kABDictionaryProperty | kABMultiValueMask:
            if (p)
                for (size_t i = 0; i < p->entries.size(); i++)
                    if (!p->entries[i].value.dictionary.empty())
                        lines.push_back(head + abCopyMultiLabel(*p, i) +
                                        abCopyDictionaryFields(&p->entries[i].value.dictionary));
            break;
        default:
            break;
        }
    }
    std::string out;
    // Each line begins with its property's name and a TAB, so the text is empty only before the
    // first line and no CR leads it.
    for (const std::string& l : lines) out += (out.empty() ? "" : std::string(1, kCR)) + l;
    return abtexttonewfred(out, value);
}
