// The set-up of the editor's store tests: the editor's memory policy (exact sizes, a failed request
// answered with nothing), the fatal path throwing, and the picture information of spots as the player
// installs it. What they change is put back.
#pragma once
#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_testkit.h"
#include "runtime/valuecore/valuecoreown.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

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
