// The property listing of address book records (see abpropsRT.h).
#include "runtime/addressbook/abpropsRT.h"

#include "runtime/addressbook/abRT.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr char kCR = 13, kTab = 9;

// The words of a person's flags: its show-as value (the low three bits) and its name ordering.
constexpr const char* kShowAsFlags[] = {"kABShowAsPerson", "kABShowAsCompany", "kABShowAsResource",
                                        "kABShowAsRoom"};
constexpr int32_t kNameOrderingMask = 0x38;
constexpr struct {
    int32_t bits;
    const char* word;
} kNameOrderings[] = {
    {0, "kABDefaultNameOrdering"},
    {0x20, "kABFirstNameFirst"},
    {0x10, "kABLastNameFirst"},
};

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
    if (n == std::floor(n) && std::fabs(n) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", n);
    else
        std::snprintf(buffer, sizeof buffer, "%.17g", n);
    return buffer;
}

}  // namespace

std::vector<std::string> abCopyPropsOfRecordType(const char* recordtype) {
    std::vector<std::string> names = ABCopyArrayOfPropertiesForRecordType(recordtype);
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

int16_t abGetProperties(const ABRecord& record, const std::string* property, fred* value) {
    const char* type = record.type == kABGroupRecordType ? kABGroupRecordType : kABPersonRecordType;
    const std::vector<std::string> names =
        property ? std::vector<std::string>{*property} : abCopyPropsOfRecordType(type);
    if (names.empty()) return 0;
    std::vector<std::string> lines;
    for (const std::string& name : names) {
        const std::string head = name + kTab;
        const auto found = record.properties.find(name);
        const ABProperty* p = found == record.properties.end() ? nullptr : &found->second;
        if (name == kABPersonFlags) {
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
            if (p) lines.push_back(head + numbertext(p->value.number));
            break;
        case kABDateProperty:
            if (p && !p->value.text.empty()) lines.push_back(head + p->value.text);
            break;
        case kABDictionaryProperty:
            if (p && !p->value.dictionary.empty())
                lines.push_back(head + abCopyDictionaryFields(&p->value.dictionary));
            break;
        case kABStringProperty | kABMultiValueMask:
            if (p)
                for (size_t i = 0; i < p->entries.size(); i++) {
                    std::string v = p->entries[i].value.text;
                    if (name == kABPhoneProperty)
                        abCopyFormattedPhone(v, &v);
                    else
                        v = abCleaned(v);
                    lines.push_back(head + abCopyMultiLabel(*p, i) + v);
                }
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
    for (const std::string& l : lines) out += (out.empty() ? "" : std::string(1, kCR)) + l;
    return abtexttonewfred(out, value);
}
