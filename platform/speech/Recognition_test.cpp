// The recognizer's answers without a sound input to hear: a source that cannot be read answers at
// once and nothing listens; phrases the dictionary lacks leave the earlier ones.
#include "platform/speech/Recognition.h"
#include "platform/media/SoundInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(SpeechRecognizer, SourcesThatCannotBeHeardAndUnknownWords) {
    EXPECT_EQ(SRStartListening(), kSRNotAvailable);
    ASSERT_EQ(SROpenRecognizer(), 0);
    ASSERT_EQ(SRSetPhrases({"Open the door!", "", "play a sound"}), 0);
    EXPECT_EQ(SRSetPhrases({"blorfing zqxv"}), kSRPhraseNotKnown);
    std::vector<std::string> phrases;
    SRGetPhrases(&phrases);
    EXPECT_EQ(phrases, (std::vector<std::string>{"Open the door!", "play a sound"}));
    for (const char* source : {"wav:", "wav:/nonexistent/phrases.wav", "mic:default"}) {
        setenv(kAudioSourceVariable, source, 1);
        EXPECT_EQ(SRStartListening(), kSRNoSoundSource) << source;
        int32_t status = 0;
        EXPECT_EQ(SRGetStatus(&status), kSRNotListening) << source;
        EXPECT_EQ(SRStopListening(), kSRNotListening) << source;
    }
    unsetenv(kAudioSourceVariable);
    EXPECT_EQ(SRHeardWaiting(), 0);
    SRCloseRecognizer();
    SRGetPhrases(&phrases);
    EXPECT_TRUE(phrases.empty());
    EXPECT_EQ(SRSetPhrases({"play a sound"}), kSRNotAvailable);
}

}  // namespace
