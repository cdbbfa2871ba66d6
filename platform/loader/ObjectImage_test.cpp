#include "platform/loader/ObjectImage.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> readfile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The number of objects of the process that were opened from an anonymous file's descriptor.
int linkedfromdescriptors() {
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && strncmp(info->dlpi_name, "/proc/self/fd/", 14) == 0)
                (*static_cast<int*>(data))++;
            return 0;
        },
        &count);
    return count;
}

using Entry = int (*)(int*);

TEST(ObjectImage, LinksCallsAndGivesEverythingBack) {
    unsetenv("TV_SAMPLE_EXTERNAL_RAN");
    const std::vector<uint8_t> bytes = readfile(TV_SAMPLE_EXTERNAL);
    ASSERT_GT(bytes.size(), 64u);
    const int before = linkedfromdescriptors();

    NSObjectFileImage image = 0;
    ASSERT_EQ(NSCreateObjectFileImageFromMemory(bytes.data(), bytes.size(), &image),
              NSObjectFileImageSuccess);
    const int fd = ObjectFileImageDescriptor(image);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(getenv("TV_SAMPLE_EXTERNAL_RAN"), nullptr) << "an image runs nothing before it is linked";
    EXPECT_NE(fcntl(fd, F_GET_SEALS) & F_SEAL_WRITE, 0) << "the copy cannot change after the check";

    const NSModule module = NSLinkModule(image, "double", NSLINKMODULE_OPTION_PRIVATE);
    ASSERT_NE(module, 0u) << NSLinkEditErrorText();
    EXPECT_STREQ(getenv("TV_SAMPLE_EXTERNAL_RAN"), "1");
    EXPECT_EQ(linkedfromdescriptors(), before + 1);

    const NSSymbol symbol = NSLookupSymbolInModule(module, "_main");
    ASSERT_NE(symbol, nullptr);
    Entry entry = reinterpret_cast<Entry>(const_cast<void*>(NSAddressOfSymbol(symbol)));
    int value = 21;
    EXPECT_EQ(entry(&value), 0);
    EXPECT_EQ(value, 42);
    // Only the module's own names are found, not those of the libraries it uses.
    EXPECT_EQ(NSLookupSymbolInModule(module, "_setenv"), nullptr);
    EXPECT_EQ(NSLookupSymbolInModule(module, "_markloaded"), nullptr) << "a hidden name is not exported";

    EXPECT_TRUE(NSUnLinkModule(module, NSLINKMODULE_OPTION_NONE));
    EXPECT_EQ(linkedfromdescriptors(), before);
    EXPECT_TRUE(NSDestroyObjectFileImage(image));
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the anonymous file is closed";
    EXPECT_EQ(ObjectFileImageDescriptor(image), -1);

    // Ids of what is gone name nothing, and a slot used again gets a new id.
    EXPECT_FALSE(NSUnLinkModule(module, 0));
    EXPECT_FALSE(NSDestroyObjectFileImage(image));
    EXPECT_EQ(NSLinkModule(image, "again", 0), 0u);
    EXPECT_EQ(NSLookupSymbolInModule(module, "_main"), nullptr);
    NSObjectFileImage second = 0;
    ASSERT_EQ(NSCreateObjectFileImageFromMemory(bytes.data(), bytes.size(), &second),
              NSObjectFileImageSuccess);
    EXPECT_NE(second, image);
    EXPECT_EQ(NSLinkModule(image, "stale", 0), 0u);
    EXPECT_TRUE(NSDestroyObjectFileImage(second));
}

TEST(ObjectImage, LinkFailuresAnswerNoModuleOrNoSymbol) {
    // An external without main links, but its entry is not found.
    const std::vector<uint8_t> noentry = readfile(TV_SAMPLE_NO_ENTRY);
    NSObjectFileImage image = 0;
    ASSERT_EQ(NSCreateObjectFileImageFromMemory(noentry.data(), noentry.size(), &image),
              NSObjectFileImageSuccess);
    const NSModule module = NSLinkModule(image, "noentry", 0);
    ASSERT_NE(module, 0u);
    EXPECT_EQ(NSLookupSymbolInModule(module, "_main"), nullptr);
    EXPECT_NE(NSLookupSymbolInModule(module, "_notmain"), nullptr);
    EXPECT_EQ(NSLookupSymbolInModule(module, nullptr), nullptr);
    EXPECT_TRUE(NSUnLinkModule(module, 0));
    EXPECT_TRUE(NSDestroyObjectFileImage(image));

    // An external using a name bound nowhere fails at the link, not at its first call.
    const std::vector<uint8_t> unbound = readfile(TV_SAMPLE_UNBOUND);
    ASSERT_EQ(NSCreateObjectFileImageFromMemory(unbound.data(), unbound.size(), &image),
              NSObjectFileImageSuccess);
    EXPECT_EQ(NSLinkModule(image, "unbound", NSLINKMODULE_OPTION_RETURN_ON_ERROR), 0u);
    EXPECT_NE(std::string(NSLinkEditErrorText()).find("tvnosuchfunction"), std::string::npos)
        << NSLinkEditErrorText();
    EXPECT_TRUE(NSDestroyObjectFileImage(image));
}

// A damaged copy of the sample: the change applied to its bytes, and what creating an image answers.
struct Damage {
    const char* what;
    void (*apply)(std::vector<uint8_t>&);
    NSObjectFileImageReturnCode expected;
};

void sethalf(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    memcpy(b.data() + at, &v, 2);
}

const Damage kDamages[] = {
    {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, NSObjectFileImageInappropriateFile},
    {"text",
     [](std::vector<uint8_t>& b) {
         b.assign({'o', 'n', ' ', 'm', 'o', 'u', 's', 'e'});
     },
     NSObjectFileImageInappropriateFile},
    {"thin Mach-O", [](std::vector<uint8_t>& b) { memcpy(b.data(), "\xCF\xFA\xED\xFE", 4); },
     NSObjectFileImageInappropriateFile},
    {"universal", [](std::vector<uint8_t>& b) { memcpy(b.data(), "\xCA\xFE\xBA\xBE", 4); },
     NSObjectFileImageInappropriateFile},
    {"magic only", [](std::vector<uint8_t>& b) { b.resize(4); }, NSObjectFileImageFormat},
    {"header cut", [](std::vector<uint8_t>& b) { b.resize(sizeof(ElfW(Ehdr)) - 1); },
     NSObjectFileImageFormat},
    {"segments cut", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }, NSObjectFileImageFormat},
    {"last byte cut", [](std::vector<uint8_t>& b) { b.pop_back(); }, NSObjectFileImageFormat},
    {"other machine", [](std::vector<uint8_t>& b) { sethalf(b, offsetof(ElfW(Ehdr), e_machine), EM_PPC); },
     NSObjectFileImageArch},
    {"other class", [](std::vector<uint8_t>& b) { b[EI_CLASS] = ELFCLASS32 + ELFCLASS64 - b[EI_CLASS]; },
     NSObjectFileImageArch},
    {"other byte order", [](std::vector<uint8_t>& b) { b[EI_DATA] = ELFDATA2LSB + ELFDATA2MSB - b[EI_DATA]; },
     NSObjectFileImageArch},
    {"a program", [](std::vector<uint8_t>& b) { sethalf(b, offsetof(ElfW(Ehdr), e_type), ET_EXEC); },
     NSObjectFileImageInappropriateFile},
    {"no program headers", [](std::vector<uint8_t>& b) { sethalf(b, offsetof(ElfW(Ehdr), e_phnum), 0); },
     NSObjectFileImageFormat},
    {"program headers past the end",
     [](std::vector<uint8_t>& b) { sethalf(b, offsetof(ElfW(Ehdr), e_phnum), 0xFFFF); },
     NSObjectFileImageFormat},
};

TEST(ObjectImage, DamagedImagesAreRefusedBeforeAnythingRuns) {
    const std::vector<uint8_t> good = readfile(TV_SAMPLE_EXTERNAL);
    unsetenv("TV_SAMPLE_EXTERNAL_RAN");
    for (const Damage& d : kDamages) {
        std::vector<uint8_t> bytes = good;
        d.apply(bytes);
        NSObjectFileImage image = 77;
        EXPECT_EQ(NSCreateObjectFileImageFromMemory(bytes.data(), bytes.size(), &image), d.expected)
            << d.what;
        EXPECT_EQ(image, 0u) << d.what;
        EXPECT_EQ(CheckObjectFileImage(bytes.data(), bytes.size()), d.expected) << d.what;
    }
    EXPECT_EQ(getenv("TV_SAMPLE_EXTERNAL_RAN"), nullptr);

    NSObjectFileImage image = 0;
    EXPECT_EQ(NSCreateObjectFileImageFromMemory(nullptr, 100, &image), NSObjectFileImageInappropriateFile);
    EXPECT_EQ(NSCreateObjectFileImageFromMemory(good.data(), good.size(), nullptr), NSObjectFileImageFailure);
    // A huge image is refused by its size alone, before its bytes are read.
    EXPECT_EQ(NSCreateObjectFileImageFromMemory(good.data(), kObjectImageMaxSize + 1, &image),
              NSObjectFileImageFailure);
    EXPECT_EQ(image, 0u);
}

}  // namespace
