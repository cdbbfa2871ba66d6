// Flattening a property-list dictionary into one text.
#include "platform/cf/CFBundle.h"

#include <gtest/gtest.h>

namespace {

CFInfoValue text(const char* s, CFInfoValue::Kind kind = CFInfoValue::kString) {
    CFInfoValue v;
    v.kind = kind;
    v.text = s;
    return v;
}
CFInfoValue array(std::vector<CFInfoValue> elements) {
    CFInfoValue v;
    v.kind = CFInfoValue::kArray;
    v.elements = std::move(elements);
    return v;
}
CFInfoValue dictionary(std::vector<CFInfoEntry> entries) {
    CFInfoValue v;
    v.kind = CFInfoValue::kDictionary;
    v.entries = std::move(entries);
    return v;
}

TEST(CFDictionaryFlattening, EntriesSortIgnoringCaseAndSkipOtherKinds) {
    // Numbers, data and dictionaries directly under a key are left out; b sorts after A.
    EXPECT_EQ(CFDictionaryCopyKeysAndValues(dictionary({{"b", array({text("1"), text("2")})},
                                                        {"N", text("42", CFInfoValue::kNumber)},
                                                        {"A", text("x")},
                                                        {"D", dictionary({{"k", text("v")}})},
                                                        {"E", array({})}})),
              "A:x\tb[2]:1,2");
    // An array's dictionaries flatten in place; an element that gives nothing leaves the comma before it.
    EXPECT_EQ(CFDictionaryCopyKeysAndValues(
                  dictionary({{"list", array({text("true", CFInfoValue::kBoolean),
                                              dictionary({{"z", text("1")}, {"Y", text("2")}}),
                                              text("9", CFInfoValue::kNumber)})},
                              {"when", text("2026-12-30 04:00:00 +0000", CFInfoValue::kDate)}})),
              "list[3]:true,Y:2\tz:1,\twhen:2026-12-30 04:00:00 +0000");
    EXPECT_EQ(CFDictionaryCopyKeysAndValues(dictionary({})), "");
}

}  // namespace
