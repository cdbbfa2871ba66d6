// The information property list: a file read into a tree of values, and a dictionary flattened into one text.
#include "platform/cf/CFBundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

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

// A file's dictionaries keep their entries in the file's order, nested ones too; a file that is not
// there is not read.
TEST(CFInfoFile, DictionariesKeepTheirEntriesInTheFilesOrder) {
    const std::string path = ::testing::TempDir() + "info" + std::to_string(getpid()) + ".plist";
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                           "<key>Zeta</key><string>z</string>"
                           "<key>Alpha</key><dict><key>n</key><integer>7</integer><key>m</key><true/></dict>"
                           "<key>List</key><array><string>a</string></array></dict></plist>";
    CFInfoValue info;
    ASSERT_TRUE(CFReadInfoFile(path, &info));
    std::remove(path.c_str());
    ASSERT_EQ(info.kind, CFInfoValue::kDictionary);
    ASSERT_EQ(info.entries.size(), 3u);
    EXPECT_EQ(info.entries[0].key, "Zeta");
    EXPECT_EQ(info.entries[0].value.text, "z");
    EXPECT_EQ(info.entries[1].key, "Alpha");
    const CFInfoValue& inner = info.entries[1].value;
    ASSERT_EQ(inner.entries.size(), 2u);
    EXPECT_EQ(inner.entries[0].key, "n");
    EXPECT_EQ(inner.entries[0].value.text, "7");
    EXPECT_EQ(inner.entries[1].key, "m");
    EXPECT_TRUE(inner.entries[1].value.boolean);
    EXPECT_EQ(info.entries[2].key, "List");
    ASSERT_EQ(info.entries[2].value.elements.size(), 1u);
    EXPECT_EQ(info.entries[2].value.elements[0].text, "a");
    EXPECT_FALSE(CFReadInfoFile(path, &info));
}

}  // namespace
