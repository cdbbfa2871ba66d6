// The Java class binding against a host's environment whose calls are counted: bound once, looked up
// through its reference while bound, released, and bound anew.
#include "runtime/picturesio/javabindRT.h"
#include "runtime/picturesio/picturesioown.h"

#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The host: one class object, its global reference and two method identifiers, and the calls made.
struct Host {
    int findclass = 0, newglobal = 0, deleteglobal = 0;
    bool hasclass = true;
    std::string methods;
};
Host* host = nullptr;  // the host of the running test
int classobject = 0, globalref = 0, setlocation = 0, constructor = 0;

jclass JNICALL findclass(JNIEnv*, const char* name) {
    host->findclass++;
    return host->hasclass && std::strcmp(name, "RelocatablePlugin") == 0
               ? reinterpret_cast<jclass>(&classobject)
               : nullptr;
}
jobject JNICALL newglobalref(JNIEnv*, jobject) {
    host->newglobal++;
    return reinterpret_cast<jobject>(&globalref);
}
void JNICALL deleteglobalref(JNIEnv*, jobject ref) {
    EXPECT_EQ(ref, reinterpret_cast<jobject>(&globalref));
    host->deleteglobal++;
}
jmethodID JNICALL getmethodid(JNIEnv*, jclass, const char* name, const char* signature) {
    host->methods += std::string(name) + signature + ";";
    return reinterpret_cast<jmethodID>(std::strcmp(name, "<init>") == 0 ? &constructor : &setlocation);
}

struct Binding : ::testing::Test {
    Host h;
    JNINativeInterface_ table{};
    JNIEnv env{};
    void SetUp() override {
        host = &h;
        table.FindClass = findclass;
        table.NewGlobalRef = newglobalref;
        table.DeleteGlobalRef = deleteglobalref;
        table.GetMethodID = getmethodid;
        env.functions = &table;
    }
    void TearDown() override {
        PicturesIOOwn& own = picturesioown();
        own.javaclass = nullptr;
        own.javasetlocation = own.javaconstructor = -1;
        host = nullptr;
    }
};

jmethodID unbound() {
    return reinterpret_cast<jmethodID>(intptr_t(-1));
}

}  // namespace

TEST_F(Binding, AClassTheHostCannotFindLeavesTheBindingUnbound) {
    h.hasclass = false;
    EXPECT_EQ(use_RelocatablePlugin(&env), nullptr);
    EXPECT_EQ(RelocatablePluginSetLocation(), unbound());
    EXPECT_EQ(RelocatablePluginNew(), unbound());
    EXPECT_EQ(h.newglobal, 0);
    unuse_RelocatablePlugin(&env);  // nothing bound: nothing released
    EXPECT_EQ(h.deleteglobal, 0);
}

TEST_F(Binding, TheClassIsFoundOnceWhileBoundAndAgainAfterTheRelease) {
    ASSERT_EQ(use_RelocatablePlugin(&env), reinterpret_cast<jclass>(&classobject));
    EXPECT_EQ(h.methods, "SetLocation(Ljava/lang/String;)V;<init>()V;");
    EXPECT_EQ(RelocatablePluginSetLocation(), reinterpret_cast<jmethodID>(&setlocation));
    EXPECT_EQ(RelocatablePluginNew(), reinterpret_cast<jmethodID>(&constructor));
    // Bound: the class comes from the global reference, without a second lookup.
    EXPECT_EQ(use_RelocatablePlugin(&env), reinterpret_cast<jclass>(&globalref));
    EXPECT_EQ(h.findclass, 1);
    unuse_RelocatablePlugin(&env);
    EXPECT_EQ(h.deleteglobal, 1);
    EXPECT_EQ(RelocatablePluginSetLocation(), unbound());
    EXPECT_NE(use_RelocatablePlugin(&env), nullptr);
    EXPECT_EQ(h.findclass, 2);
}
