#include "runtime/cocoabridge/bridgetables.h"

#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

fs::path scratch() {
    return fs::temp_directory_path() / ("tvbridge-" + std::to_string(getpid()));
}

// A Frameworks folder like the built one (every bundle and the spell checker beside them) with one
// exported name of one bundle made unfindable (a byte of it changed in every place the name is
// stored), or with that bundle left out when `name` is empty. The other files are links to the built
// ones, so the loader takes them for the objects it has loaded already: each bundle brings its own
// thread-local storage, of which the loader has room for a few loads only.
std::string patchedcopy(const std::string& bundle, const std::string& name, const std::string& tag) {
    fs::path dir = scratch() / tag / "Frameworks";
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(TV_TEST_FRAMEWORKS_DIR)) {
        const std::string leaf = entry.path().filename().string();
        if (leaf != bundle) {
            fs::create_symlink(entry.path(), dir / leaf);
            continue;
        }
        if (name.empty()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        {
            std::string needle = std::string(1, '\0') + name + std::string(1, '\0');
            int found = 0;
            for (size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) {
                bytes[at + name.size()] ^= 0x20;  // last letter changes case: another name
                found++;
            }
            EXPECT_GT(found, 0) << name;
        }
        std::ofstream(dir / leaf, std::ios::binary) << bytes;
    }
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

TEST_F(Binding, BuiltBundlesBindEveryName) {
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    ASSERT_EQ(InitCocoaBundles(), 0) << bridgebindfailure();
    for (const void* b : mainglobals.cocoabridge.bridgebundles) EXPECT_NE(b, nullptr);
    EXPECT_EQ(mainglobals.cocoabridge.nsdtable, nsd());
    void** slots = reinterpret_cast<void**>(nsd());
    for (int i = 0; i < kNSDSlotCount; i++) {
        // The AppleScript and OSA slots are the ones no bundle exports.
        const bool osa = i == 55 || i == 56 || (i >= 86 && i <= 90);
        if (osa)
            EXPECT_EQ(slots[i], nullptr) << kNSDSlotNames[i];
        else
            EXPECT_NE(slots[i], nullptr) << kNSDSlotNames[i];
    }
    // The unix task runs through its slot.
    using UnixTask = int32_t (*)(CFStringRef, const CFStringRef*, int32_t, const uint8_t*, int32_t, uint8_t**,
                                 int32_t*, uint8_t**, int32_t*);
    ASSERT_NE(nsd()->unixTask, nullptr);
    ASSERT_NE(nsd()->relaunch, nullptr);
    CFStringRef sh = CFStringCreateWithCString(nullptr, "/bin/sh", kCFStringEncodingUTF8);
    CFStringRef args[] = {CFStringCreateWithCString(nullptr, "-c", kCFStringEncodingUTF8),
                          CFStringCreateWithCString(nullptr, "exit 4", kCFStringEncodingUTF8)};
    EXPECT_EQ(reinterpret_cast<UnixTask>(nsd()->unixTask)(sh, args, 2, nullptr, 0, nullptr, nullptr, nullptr,
                                                          nullptr),
              4);
    for (CFStringRef s : {sh, args[0], args[1]}) CFRelease(s);
    // Every required name of the three bundles is bound, and the spell document tag is taken.
    ASSERT_NE(cocoaprocs(), nullptr);
    EXPECT_NE(cocoaprocs()->spelldocumenttag, 0);
    void** cocoa = reinterpret_cast<void**>(cocoaprocs());
    for (int i = 1; i < kCocoaProcsSlotCount; i++) {
        if (kCocoaSlots[i].need == kRequired) {
            EXPECT_NE(cocoa[i], nullptr) << kCocoaSlots[i].name;
        }
    }
    EXPECT_NE(cocoaprocs()->GetLanguage, nullptr);  // optional, and there
    EXPECT_EQ(cocoabridgeown().panels, cocoabridgeown().panelsblock);
    EXPECT_NE(cocoabridgeown().panels[kPanelOpenSlot], nullptr);
    EXPECT_NE(cocoabridgeown().panels[kPanelSaveSlot], nullptr);
    // The calendar bundle's table is bound whole.
    ASSERT_NE(cocoabridgeown().cal, nullptr);
    for (int i = 0; i < kCalSlotCount; i++) EXPECT_NE(cocoabridgeown().cal[i], nullptr) << kCalSlotNames[i];
    // The table works: one plus one through the bundle.
    NSDecimal one, two{};
    nsd()->nsdOne(&one);
    EXPECT_EQ(nsd()->nsdAdd(&two, &one, &one, 3), 0);
    EXPECT_EQ(nsd()->nsdToInt(&two), 2);
}

// Every bundle carries the image-file writers: each writes a 2 x 1 picture as PNG, JPEG and TIFF with LZW
// compression (tag 259 is 5), and a path in a folder that does not exist leaves nothing.
TEST_F(Binding, EveryBundleCarriesTheImageWriters) {
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    ASSERT_EQ(InitCocoaBundles(), 0) << bridgebindfailure();
    const CaptureImageHeader header{2, 1};
    std::vector<uint8_t> bytes(sizeof header + 8);
    std::memcpy(bytes.data(), &header, sizeof header);
    const uint32_t pixels[2] = {0xFFFF0000u, 0xFF0000FFu};
    std::memcpy(bytes.data() + sizeof header, pixels, sizeof pixels);
    CFDataRef image = CFDataCreate(nullptr, bytes.data(), CFIndex(bytes.size()));
    const fs::path folder = fs::temp_directory_path() / ("writers" + std::to_string(getpid()));
    fs::create_directories(folder);
    using Writer = void (*)(CaptureImageRef, CFStringRef);
    const struct {
        const char* name;
        std::string magic;
    } writers[] = {
        {"cgiSaveAsPNGFile", "\x89PNG"}, {"cgiSaveAsJPEGFile", "\xFF\xD8\xFF"}, {"cgiSaveAsTIFFFile", "II*"}};
    for (int b = 0; b < 3; b++) {
        const auto bundle =
            static_cast<CFBundleRef>(const_cast<void*>(mainglobals.cocoabridge.bridgebundles[b]));
        for (const auto& w : writers) {
            CFStringRef name = CFStringCreateWithCString(nullptr, w.name, kCFStringEncodingUTF8);
            const auto write = reinterpret_cast<Writer>(CFBundleGetFunctionPointerForName(bundle, name));
            CFRelease(name);
            ASSERT_NE(write, nullptr) << w.name << " of bundle " << b + 1;
            const fs::path file = folder / (std::to_string(b) + w.name);
            CFStringRef path = CFStringCreateWithCString(nullptr, file.c_str(), kCFStringEncodingUTF8);
            write(image, path);
            CFRelease(path);
            std::ifstream in(file, std::ios::binary);
            const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(got.substr(0, w.magic.size()), w.magic) << w.name << " of bundle " << b + 1;
            if (w.magic == "II*") {
                // The first directory's entries: 12 bytes each, tag and type 16 bits, count 32, value.
                ASSERT_GE(got.size(), 8u);
                uint32_t at = 0;
                std::memcpy(&at, got.data() + 4, 4);
                ASSERT_LT(size_t(at) + 2, got.size());
                uint16_t n = 0;
                std::memcpy(&n, got.data() + at, 2);
                int compression = -1;
                for (uint16_t i = 0; i < n && size_t(at) + 2 + 12 * (i + 1) <= got.size(); i++) {
                    uint16_t tag = 0, value = 0;
                    std::memcpy(&tag, got.data() + at + 2 + 12 * i, 2);
                    std::memcpy(&value, got.data() + at + 2 + 12 * i + 8, 2);
                    if (tag == 259) compression = value;
                }
                EXPECT_EQ(compression, 5) << "bundle " << b + 1;
            }
        }
        CFStringRef name = CFStringCreateWithCString(nullptr, "cgiSaveAsPNGFile", kCFStringEncodingUTF8);
        const auto write = reinterpret_cast<Writer>(CFBundleGetFunctionPointerForName(bundle, name));
        CFRelease(name);
        const fs::path nowhere = folder / "no such folder" / "x.png";
        CFStringRef path = CFStringCreateWithCString(nullptr, nowhere.c_str(), kCFStringEncodingUTF8);
        write(image, path);
        CFRelease(path);
        EXPECT_FALSE(fs::exists(nowhere));
    }
    CFRelease(image);
    fs::remove_all(folder);
}

// The host's choosers: what the start-up table hands the bundle when it binds it.
int16_t choosesone(PanelRequest* request, PanelTake take, void* context) {
    take(context, request->message ? "/chosen/by/the/host" : "/no/message");
    request->extensionhidden = 1;
    return kPanelChosen;
}

TEST_F(Binding, TheBundlesPanelsShowTheHostsChoosers) {
    const PanelCallbacks before = mainglobals.hooks.bridge.panels;
    mainglobals.hooks.bridge.panels = PanelCallbacks{kPanelCallbacksVersion, choosesone, choosesone};
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    ASSERT_EQ(InitCocoaBundles(), 0) << bridgebindfailure();
    mainglobals.hooks.bridge.panels = before;
    const auto open = reinterpret_cast<OpenPanelProc>(cocoabridgeown().panels[kPanelOpenSlot]);
    int16_t flag = 0;
    CFArrayRef chosen = nullptr;
    ASSERT_EQ(open(CFSTR("Which?"), nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 1, 0, &flag, nullptr,
                   &chosen),
              kPanelChosen);
    ASSERT_EQ(CFArrayGetCount(chosen), 1);
    EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(chosen, 0), CFSTR("/chosen/by/the/host")));
    EXPECT_EQ(flag, 1);
    CFRelease(chosen);
}

// A required name of any bundle ends binding with 211; an optional one leaves its slot null. One case
// a process (the parameters), for the loader's sake.
struct MissingName {
    const char* bundle;
    const char* name;
    int16_t answer;
};
class MissingNames : public Binding, public ::testing::WithParamInterface<MissingName> {};

TEST_P(MissingNames, AnswerAndSlot) {
    const MissingName& c = GetParam();
    setprivateframeworksfolder(patchedcopy(c.bundle, c.name, "name").c_str());
    EXPECT_EQ(InitCocoaBundles(), c.answer) << c.name;
    if (c.answer) {
        EXPECT_STREQ(bridgebindfailure(), c.name);
        EXPECT_EQ(mainglobals.cocoabridge.bridgebundles[0], nullptr);  // forgotten after a failure
        return;
    }
    void** cocoa = reinterpret_cast<void**>(cocoaprocs());
    for (int i = 1; i < kCocoaProcsSlotCount; i++) {
        if (std::string(kCocoaSlots[i].name) == c.name) {
            EXPECT_EQ(cocoa[i], nullptr);
        }
    }
    if (std::string(c.name) == "nsdDiv") {
        EXPECT_EQ(nsd()->nsdDiv, nullptr);
    }
    EXPECT_NE(cocoaprocs()->CountWords, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bundles, MissingNames,
                         ::testing::Values(MissingName{"10.4.bundle", "nsdCompare", 211},
                                           MissingName{"10.4.bundle", "CountWords", 211},
                                           MissingName{"10.5.bundle", "HasLearnedWord", 211},
                                           MissingName{"10.6.bundle", "GetAutoIdentify", 211},
                                           MissingName{"10.6.bundle", "getWindowRectByName", 211},
                                           MissingName{"10.6.bundle", "captureAllDisplays", 0},
                                           MissingName{"10.6.bundle", "savepanel", 211},
                                           MissingName{"10.6.bundle", "InitPanelCallbacks", 211},
                                           MissingName{"10.4.bundle", "nsdDiv", 0},
                                           MissingName{"10.4.bundle", "GetLanguage", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class MissingBundle : public Binding, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingBundle, Is211) {
    setprivateframeworksfolder(patchedcopy(GetParam(), "", "without").c_str());
    EXPECT_EQ(InitCocoaBundles(), 211);
    EXPECT_STREQ(bridgebindfailure(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Bundles, MissingBundle,
                         ::testing::Values("10.4.bundle", "10.5.bundle", "10.6.bundle"),
                         [](const auto& info) {
                             return std::string(info.param).substr(0, 4).replace(2, 1, "_");
                         });

TEST_F(Binding, BundlesAreNamesNeverPaths) {
    CFBundleRef b = reinterpret_cast<CFBundleRef>(1);
    LoadPrivateFrameworkBundle(CFSTR("../10.4.bundle"), &b);
    EXPECT_EQ(b, nullptr);
}

TEST_F(Binding, ShutdownAndExecutableFolder) {
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    ASSERT_EQ(InitCocoaBundles(), 0);
    EXPECT_NE(cocoaprocs()->spelldocumenttag, 0);
    EXPECT_EQ(MyKillSpellChecker(), 0);  // closes the spell document
    EXPECT_EQ(cocoaprocs()->spelldocumenttag, 0);
    EXPECT_EQ(MyKillSpellChecker(), 0);  // nothing left to close
    char* folder = nullptr;
    ASSERT_EQ(CopyMainBundleExecutablesFolder(&folder), 0);
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "tv_cocoabridge_test"));
    std::free(folder);
}
}  // namespace
