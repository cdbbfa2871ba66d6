// The voice list: well-formed and the same at every call (which voices are installed varies).
#include "platform/speech/Voices.h"

#include <gtest/gtest.h>

#include <set>

TEST(Voices, ListIsStableAndWellFormed) {
    std::vector<std::string> first, second;
    const bool available = SpeechVoiceNames(&first);
    EXPECT_EQ(SpeechVoiceNames(&second), available);
    EXPECT_EQ(first, second);
    EXPECT_EQ(available, !first.empty());
    std::set<std::string> once;
    for (const std::string& name : first) {
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos) << name;
        EXPECT_TRUE(once.insert(name).second) << name;
    }
}
