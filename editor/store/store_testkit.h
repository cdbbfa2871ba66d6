// The set-up of the editor's store tests: the editor's memory policy (exact sizes, a failed request
// answered with nothing), the fatal path throwing, and the picture information of spots as the player
// installs it. What they change is put back.
#pragma once
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/store/starMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/starRT_io.h"
#include "runtime/recordstore/transMP_testkit.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/valuecoreown.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct EditorStoreFixture : ::testing::Test {
    void SetUp() override {
        setfatalhook(throwingfatalhook);
        ASSERT_EQ(installspotlive(), 0);
        pellamy::setupeditormemory();
    }
    void TearDown() override {
        MemTestFailAllocation(0);
        setfatalhook(nullptr);
    }
    KeepState<SpotLiveHooks> keepspots{mainglobals.hooks.spotlive};
    KeepState<AllocationPolicy> keeppolicy{valuecoreown().allocation};
    KeepState<pellamy::EditorGlobals> keepeditor{pellamy::editorglobals};
};

namespace pellamy {

// Stand-ins for the store's hooks: no start-up progress, no kick, no dump, and always room.
inline void noinit(int32_t, int32_t, ConstStr255Param) {}
inline int16_t nokick(int32_t) {
    return 0;
}
inline void nodump() {}
inline int32_t plenty() {
    return INT32_MAX;
}

// The texts of the alerts shown since notealerts(), each answered with its first button.
inline std::vector<std::string>& notedalerts() {
    static std::vector<std::string> texts;
    return texts;
}
inline void notealerts() {
    notedalerts().clear();
    editorglobals.hooks.core.alert = [](int16_t, const uint8_t* text, const uint8_t*, int16_t, const uint8_t*,
                                        const uint8_t*) -> int16_t {
        notedalerts().push_back(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
        return 1;
    };
}

// Damages a record in its data as a torn or scribbled file does: the length of its first block (after
// its kind's fixed part) made to run past the record. Its kind word and the store's tables stay sound,
// so only reading the record itself finds the damage.
inline void damagefirstblock(ProjectContext* ctx, int32_t record, RecordKind kind) {
    uint32_t offset = 0;
    ASSERT_EQ(idtoffset(&ctx->store, record, &offset), 0);
    const uint8_t big = 0x7F;
    ASSERT_EQ(starwrite(&ctx->store, offset + kStarDirSize + uint32_t(fixedpartsize(int16_t(kind))), &big, 1),
              0);
}

}  // namespace pellamy
