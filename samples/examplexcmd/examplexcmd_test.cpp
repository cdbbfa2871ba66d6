// The sample plug-in loaded from the editor's plug-ins folder and called as the project browser calls
// it: the alert's texts on the dialogs' terminal, the answer "not changed", and data it refuses.
#include "editor/shell/dialogMP_items_testkit.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/Icons_testkit.h"
#include "runtime/recordstore/endianswapMP_resources.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace pellamy {
namespace {

using PluginMain = int32_t (*)(int32_t id, const uint8_t* name, Handle* data);

struct Sample {
    void* bundle = dlopen(TV_SAMPLE_BUNDLE, RTLD_NOW | RTLD_LOCAL);
    ~Sample() {
        if (bundle) dlclose(bundle);
    }
    PluginMain main() const { return bundle ? reinterpret_cast<PluginMain>(dlsym(bundle, "main")) : nullptr; }
};

// The data as the editor hands it over: in host order.
Handle hostdata(const std::vector<uint8_t>& stored) {
    Handle h = NewHandle(Size(stored.size()));
    if (!stored.empty()) std::memcpy(HandlePtr(h), stored.data(), stored.size());
    endianswapimportedxres(h, FourCC("cicn"), 0);
    return h;
}

TEST(SamplePlugin, ShowsTheIconsFactsAndLeavesItUnchanged) {
    Sample s;
    ASSERT_NE(s.main(), nullptr) << dlerror();
    std::vector<uint8_t> stored =
        iconkit::coloricon(16, 16, {0xFFFFFFFF, 0xFF000000}, [](int x, int y) { return (x + y) % 2; });
    stored.resize(1000);  // padded to the size the alert names
    Handle data = hostdata(stored);
    const std::vector<uint8_t> before(HandlePtr(data), HandlePtr(data) + GetHandleSize(data));
    DialogLines lines("1\n");
    const uint8_t name[] = {4, 'S', 't', 'a', 'r'};
    EXPECT_EQ(s.main()(128, name, &data), 1);
    const std::string shown = lines.written();
    for (const char* want : {"Resource ID 128", "Type: cicn", "Name: Star", "Size: 1000 bytes",
                             "Depth: 8 bit", "Dimensions: 16 x 16"})
        EXPECT_NE(shown.find(want), std::string::npos) << want << " in " << shown;
    EXPECT_EQ(std::vector<uint8_t>(HandlePtr(data), HandlePtr(data) + GetHandleSize(data)), before);
    DisposeHandle(data);
}

TEST(SamplePlugin, RefusesEmptyAndOverlongIconsSilently) {
    Sample s;
    ASSERT_NE(s.main(), nullptr) << dlerror();
    for (const size_t size : {size_t(0), size_t(14001)}) {
        Handle data = NewHandleClear(Size(size));
        DialogLines lines("1\n");
        const uint8_t name[] = {1, 'x'};
        EXPECT_EQ(s.main()(1, name, &data), 1) << size;
        EXPECT_EQ(lines.written(), "") << size;
        DisposeHandle(data);
    }
}

}  // namespace
}  // namespace pellamy
