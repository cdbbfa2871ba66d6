#include "runtime/cocoabridge/bridgetables.h"

#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
namespace fs = std::filesystem;

fs::path scratch() {
    return fs::temp_directory_path() / ("tvbridge-" + std::to_string(getpid()));
}

// A copy of the built bundle in its own Frameworks folder, with one exported name made unfindable
// (a byte of it changed in every place the name is stored).
std::string patchedcopy(const std::string& name, const std::string& tag) {
    std::ifstream in(std::string(TV_TEST_FRAMEWORKS_DIR) + "/10.4.bundle", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty());
    std::string needle = std::string(1, '\0') + name + std::string(1, '\0');
    int found = 0;
    for (size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) {
        bytes[at + name.size()] ^= 0x20;  // last letter changes case: another name
        found++;
    }
    EXPECT_GT(found, 0) << name;
    fs::path dir = scratch() / tag / "Frameworks";
    fs::create_directories(dir);
    std::ofstream(dir / "10.4.bundle", std::ios::binary) << bytes;
    return dir.string();
}

class Binding : public ::testing::Test {
  protected:
    void TearDown() override {
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        ASSERT_EQ(InitCocoaBundles(), 0);
        std::error_code ignored;
        fs::remove_all(scratch(), ignored);  // loaded copies stay mapped
    }
};

TEST_F(Binding, BuiltBundleBindsEveryDecimalName) {
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    ASSERT_EQ(InitCocoaBundles(), 0) << bridgebindfailure();
    ASSERT_NE(mainglobals.cocoabridge.bridgebundles[0], nullptr);
    ASSERT_NE(mainglobals.cocoabridge.bridgebundles[1], nullptr);  // the calendar bundle
    EXPECT_EQ(mainglobals.cocoabridge.bridgebundles[2], nullptr);  // the last is not built
    EXPECT_EQ(mainglobals.cocoabridge.nsdtable, nsd());
    void** slots = reinterpret_cast<void**>(nsd());
    for (int i = 0; i < kNSDSlotCount; i++) {
        const bool tasks = i == 79 || i == 84 || i == 85;  // bkgndTask, task_standard_out and _err
        bool pending = !tasks && ((i >= 54 && i <= 57) || (i >= 79 && i <= 90));
        if (pending)
            EXPECT_EQ(slots[i], nullptr) << kNSDSlotNames[i];
        else
            EXPECT_NE(slots[i], nullptr) << kNSDSlotNames[i];
    }
    ASSERT_NE(cocoabridgeown().cocoaprocs, nullptr);
    EXPECT_NE(cocoabridgeown().cocoaprocs[50], nullptr);  // nslog
    ASSERT_NE(cocoabridgeown().cal, nullptr);
    for (int i = 0; i < kCalSlotCount; i++) EXPECT_NE(cocoabridgeown().cal[i], nullptr) << kCalSlotNames[i];
    EXPECT_EQ(cocoabridgeown().panels, nullptr);
    // The table works: one plus one through the bundle.
    NSDecimal one, two{};
    nsd()->nsdOne(&one);
    EXPECT_EQ(nsd()->nsdAdd(&two, &one, &one, 3), 0);
    EXPECT_EQ(nsd()->nsdToInt(&two), 2);
}

TEST_F(Binding, MissingRequiredNameIs211) {
    setprivateframeworksfolder(patchedcopy("nsdCompare", "required").c_str());
    EXPECT_EQ(InitCocoaBundles(), 211);
    EXPECT_STREQ(bridgebindfailure(), "nsdCompare");
    EXPECT_EQ(mainglobals.cocoabridge.bridgebundles[0], nullptr);  // forgotten after a failure
}

TEST_F(Binding, MissingOptionalNameStillBinds) {
    setprivateframeworksfolder(patchedcopy("nsdDiv", "optional").c_str());
    EXPECT_EQ(InitCocoaBundles(), 0) << bridgebindfailure();
    EXPECT_EQ(nsd()->nsdDiv, nullptr);
    EXPECT_NE(nsd()->nsdMod, nullptr);
}

TEST_F(Binding, MissingBundleIs211) {
    fs::path empty = scratch() / "none";
    fs::create_directories(empty);
    setprivateframeworksfolder(empty.c_str());
    EXPECT_EQ(InitCocoaBundles(), 211);
    EXPECT_STREQ(bridgebindfailure(), "10.4.bundle");
    CFBundleRef b = reinterpret_cast<CFBundleRef>(1);
    LoadPrivateFrameworkBundle(CFSTR("../10.4.bundle"), &b);  // names only, never paths
    EXPECT_EQ(b, nullptr);
}
TEST_F(Binding, ShutdownAndExecutableFolder) {
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    ASSERT_EQ(InitCocoaBundles(), 0);
    EXPECT_EQ(MyKillSpellChecker(), 0);  // no tag was ever stored: nothing to close
    EXPECT_EQ(MyKillSpellChecker(), 0);
    char* folder = nullptr;
    ASSERT_EQ(CopyMainBundleExecutablesFolder(&folder), 0);
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "tv_cocoabridge_test"));
    std::free(folder);
}
}  // namespace
