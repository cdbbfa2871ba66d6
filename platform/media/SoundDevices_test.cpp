// The sound input devices: well-formed and the same at every call (which devices exist varies).
#include "platform/media/SoundDevices.h"

#include <gtest/gtest.h>

TEST(SoundDevices, ListIsStableAndWellFormed) {
    const std::vector<std::string> a = SoundInputDevices();
    EXPECT_EQ(SoundInputDevices(), a);
    for (const std::string& name : a) {
        EXPECT_NE(name.find(": "), std::string::npos) << name;
        EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos) << name;
    }
}
