// The ask dialog as externals call it: the typed answer, the password's key, a cancel, and the file to
// save with its folder, answered on the terminal.
#include "runtime/dialogmenus/askRT.h"

#include "platform/files/Files.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/objectrefs/namekeyRT.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string text(const uint8_t* p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
void put(uint8_t* p, const std::string& s) {
    p[0] = uint8_t(s.size());
    std::memcpy(p + 1, s.data(), s.size());
}

struct Asked {
    int16_t item;
    std::string answer, result;
    int16_t vrefnum = 0;
    int32_t dirid = 0;
};

// Runs xask with the terminal typing `typed`.
Asked ask(int16_t form, const char* typed, const std::string& start, int16_t password) {
    FILE* in = fmemopen(const_cast<char*>(typed), std::strlen(typed), "r");
    FILE* out = std::tmpfile();
    FILE *oldin = nullptr, *oldout = nullptr;
    SetDialogTerminal(in, out, &oldin, &oldout);
    Str255 answer{}, result{};
    put(answer, start);
    put(result, "untouched");
    Asked a;
    a.item = xask(form, reinterpret_cast<const uint8_t*>("\x05Name?"), answer, kDialogNoPlace, kDialogNoPlace,
                  result, password, &a.vrefnum, &a.dirid);
    SetDialogTerminal(oldin, oldout);
    std::fclose(in);
    std::fclose(out);
    a.answer = text(answer), a.result = text(result);
    return a;
}

TEST(ExternalsAsk, TypedAnswersPasswordsAndCancels) {
    Asked a = ask(0, "Bob\n", "Ann", 0);
    EXPECT_EQ(a.item, 1);
    EXPECT_EQ(a.answer, "Bob");
    EXPECT_EQ(a.result, "untouched");
    a = ask(0, "secret\n", "", 1);
    EXPECT_EQ(a.item, 1);
    Str255 s{};
    put(s, "secret");
    uint32_t key = 0;
    getkey(s, &key);
    EXPECT_EQ(a.answer, std::to_string(int32_t(key)));
    a = ask(0, "", "Ann", 0);  // the end of input cancels
    EXPECT_EQ(a.item, 2);
    EXPECT_EQ(a.answer, "");
    EXPECT_EQ(a.result, "Cancel");
}

TEST(ExternalsAsk, TheFileToSaveAndItsFolder) {
    char tmpl[] = "/tmp/tvxaskXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string typed = dir + "/Notes.txt\n";
    Asked a = ask(kAskFileForm, typed.c_str(), "Untitled", 0);
    EXPECT_EQ(a.item, 1);
    EXPECT_EQ(a.result, "Notes.txt");
    std::string folder;
    ASSERT_EQ(FSFolderPath(a.vrefnum, a.dirid, &folder), noErr);
    EXPECT_EQ(folder, dir);
    a = ask(kAskFileForm, "", "Untitled", 0);
    EXPECT_EQ(a.item, 0);
    EXPECT_EQ(a.answer, "");
    EXPECT_EQ(a.result, "Cancel");
    std::remove(dir.c_str());
}

}  // namespace
