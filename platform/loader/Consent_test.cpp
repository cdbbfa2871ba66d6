#include "platform/loader/Consent.h"

#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/toolbox/Dialogs.h"
#include "testing/state/keepenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string hexof(const uint8_t d[32]) {
    char out[65];
    for (int i = 0; i < 32; i++) snprintf(out + 2 * i, 3, "%02x", d[i]);
    return out;
}

std::string digestof(const std::string& text, size_t piece) {
    ExternalsDigest d;
    ExternalsDigestStart(&d);
    for (size_t at = 0; at < text.size(); at += piece)
        ExternalsDigestAdd(&d, text.data() + at, std::min(piece, text.size() - at));
    uint8_t out[32];
    ExternalsDigestEnd(&d, out);
    return hexof(out);
}

TEST(ExternalsDigest, IsSha256WhateverThePieces) {
    EXPECT_EQ(digestof("", 1), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(digestof("abc", 1), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string two =
        "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";  // 56 bytes: two blocks
    const std::string want = "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
    for (size_t piece : {size_t(1), size_t(7), size_t(64), two.size()}) EXPECT_EQ(digestof(two, piece), want);
}

// A private preferences folder, the loader's switch off, and an asker that counts its questions.
class Consent : public ::testing::Test {
  protected:
    std::filesystem::path folder;
    uint8_t digest[32] = {1, 2, 3};
    KeepEnv env;
    void SetUp() override {
        char tmpl[] = "/tmp/tvconsentXXXXXX";
        folder = mkdtemp(tmpl);
        env.set("XDG_CONFIG_HOME", folder);
        CFPreferencesResetForTests();
        SetTrustAllExternals(false);
    }
    void TearDown() override {
        SetTrustAllExternals(false);
        CFPreferencesResetForTests();
        env.restore();
        std::filesystem::remove_all(folder);
    }
};

struct Asked {
    int count = 0;
    ConsentAnswer answer = kConsentDontRun;
    std::string name;
};
ConsentAnswer ask(const char* name, void* refcon) {
    auto* asked = static_cast<Asked*>(refcon);
    asked->count++;
    asked->name = name;
    return asked->answer;
}

TEST_F(Consent, AsksOncePerProjectAndDigestAndRemembersOnDisk) {
    for (ConsentAnswer given : {kConsentRun, kConsentDontRun}) {
        const std::string path = "/home/u/stack " + std::to_string(given) + ".tv";
        Asked asked{0, given, ""};
        EXPECT_EQ(ExternalsConsent(path.c_str(), "Stack", digest, ask, &asked), given);
        EXPECT_EQ(asked.name, "Stack");
        // The answer holds after the preferences are read again from their file.
        CFPreferencesResetForTests();
        EXPECT_EQ(ExternalsConsent(path.c_str(), "Stack", digest, ask, &asked), given);
        EXPECT_EQ(ExternalsConsent(path.c_str(), "Stack", digest, nullptr, nullptr), given);
        EXPECT_EQ(asked.count, 1);
        // Other externals in the same file, or the same externals in another file, are asked about anew.
        uint8_t changed[32] = {9};
        asked.answer = kConsentRun;
        EXPECT_EQ(ExternalsConsent(path.c_str(), "Stack", changed, ask, &asked), kConsentRun);
        EXPECT_EQ(ExternalsConsent((path + "x").c_str(), "Stack", digest, ask, &asked), kConsentRun);
        EXPECT_EQ(asked.count, 3);
        ForgetExternalsConsent(path.c_str());
        EXPECT_EQ(ExternalsConsent(path.c_str(), "Stack", changed, ask, &asked), kConsentRun);
        EXPECT_EQ(asked.count, 4);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / (std::string(kConsentDomain) + ".plist")));
}

TEST_F(Consent, WithoutAWayToAskNothingRunsAndNothingIsRemembered) {
    EXPECT_EQ(ExternalsConsent("/p.tv", "p", digest, nullptr, nullptr), kConsentDontRun);
    Asked asked{0, kConsentRun, ""};
    EXPECT_EQ(ExternalsConsent("/p.tv", "p", digest, ask, &asked), kConsentRun);
    EXPECT_EQ(asked.count, 1);
    EXPECT_EQ(ExternalsConsent(nullptr, "p", digest, ask, &asked), kConsentDontRun);
    EXPECT_EQ(asked.count, 1);
}

TEST_F(Consent, TrustAllRunsWithoutAsking) {
    Asked asked{0, kConsentDontRun, ""};
    SetTrustAllExternals(true);
    EXPECT_EQ(ExternalsConsent("/p.tv", "p", digest, ask, &asked), kConsentRun);
    SetTrustAllExternals(false);
    CFStringRef domain = CFStringCreateWithCString(nullptr, kConsentDomain, kCFStringEncodingUTF8);
    CFStringRef key = CFStringCreateWithCString(nullptr, kConsentTrustAllKey, kCFStringEncodingUTF8);
    CFPreferencesSetAppValue(key, kCFBooleanTrue, domain);
    EXPECT_EQ(ExternalsConsent("/p.tv", "p", digest, ask, &asked), kConsentRun);
    CFNumberRef one = CFNumberCreate(nullptr, kCFNumberSInt32Type, &asked.count);
    CFPreferencesSetAppValue(key, one, domain);  // a setting of another type trusts nothing
    EXPECT_EQ(ExternalsConsent("/p.tv", "p", digest, ask, &asked), kConsentDontRun);
    EXPECT_EQ(asked.count, 1);
    CFRelease(one);
    CFRelease(key);
    CFRelease(domain);
}

// Headless the question is the dialog terminal's line; only the word Run runs.
TEST(DialogConsent, OnlyRunRuns) {
    const struct {
        const char* typed;
        ConsentAnswer expected;
    } cases[] = {{"Run\n", kConsentRun},           {"run\n", kConsentRun},  {"2\n", kConsentDontRun},
                 {"Don't Run\n", kConsentDontRun}, {"\n", kConsentDontRun}, {"", kConsentDontRun}};
    for (const auto& c : cases) {
        FILE* in = tmpfile();
        FILE* out = tmpfile();
        fputs(c.typed, in);
        rewind(in);
        FILE *oldin = nullptr, *oldout = nullptr;
        SetDialogTerminal(in, out, &oldin, &oldout);
        EXPECT_EQ(AskConsentInDialog("My Stack", nullptr), c.expected) << c.typed;
        SetDialogTerminal(oldin, oldout);
        rewind(out);
        std::string said;
        for (int ch; (ch = fgetc(out)) != EOF;) said += char(ch);
        EXPECT_NE(said.find("This project contains native code that runs with your rights: \"My Stack\"."),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("[Run/*Don't Run]"), std::string::npos) << said;
        fclose(in);
        fclose(out);
    }
}

}  // namespace
