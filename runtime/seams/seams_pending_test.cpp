// The seams' accessors and the not-available implementations: with nothing installed every accessor
// answers its service's not-available implementation, whose operations answer that service's error and
// whose queries answer the service with nothing in it; an installed implementation is the one answered.
#include "runtime/seams/seams_pending.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The member keep is constructed on the global table before SetUp overwrites it, so it takes the
// table as it was. Each test then starts with a fresh, empty Seams.
struct NothingInstalled : ::testing::Test {
    KeepState<Seams> keep{mainglobals.seams};
    void SetUp() override { mainglobals.seams = Seams{}; }
};

// Byte 0 holds the length and the characters start at byte 1, so the bytes 5, e, m, p, t, y give
// "empty". No terminator is needed.
std::string text(const uint8_t* s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

TEST_F(NothingInstalled, OperationsAnswerTheirServicesError) {
    Handle h = nilhandle;
    Str255 leaf;
    int16_t v = 0;
    int32_t d = 0;
    // token and we start non-zero on purpose: the zero checks at the end can pass only if the
    // failing calls wrote to them.
    uint32_t token = 7;
    WEReference we = 9;
    const LongRect r{0, 0, 10, 10};
    std::string path;
    // The calls run while this table is being built, in the order listed, so the out values are
    // already settled when the loop compares the answers.
    const struct {
        const char* call;
        int32_t answer, error;
    } cases[] = {
        {"WENew", textengine().WENew(&r, &r, 0, &we), kErrTextEngineNotAvailable},
        {"WEInsert", textengine().WEInsert("a", 1, 0), kErrTextEngineNotAvailable},
        {"WEBuildFontTable", textengine().WEBuildFontTable(nilhandle, 0), kErrTextEngineNotAvailable},
        {"SetWindowProperty", windowseam().SetWindowProperty(0, 0, 0, 0, nullptr), kErrWindowsNotAvailable},
        {"CGAcquireDisplayFadeReservation", windowseam().CGAcquireDisplayFadeReservation(1.0f, &token),
         kErrWindowsNotAvailable},
        {"CGCaptureAllDisplays", windowseam().CGCaptureAllDisplays(), kErrWindowsNotAvailable},
        {"GetControlProperty", listseam().GetControlProperty(1, 0, 0, 0, nullptr), kErrListsNotAvailable},
        {"cardsend", messageboxseam().cardsend(reinterpret_cast<const uint8_t*>("\x02hi"), 0, 0),
         kErrDialogsNotAvailable},
        {"TEFromScrap", messageboxseam().TEFromScrap(), kErrDialogsNotAvailable},
        {"lowdefineprop", fieldseam().lowdefineprop(&h, reinterpret_cast<const uint8_t*>("\x01x")),
         kErrFieldsNotAvailable},
        {"decomposepath", fileseam().decomposepath(nilhandle, leaf, &v, &d), kErrFilesNotAvailable},
        {"readesk", clipboardseam().readesk(), kErrClipboardNotAvailable},
        {"myNavGetProjectDialogReply", dialogseam().myNavGetProjectDialogReply("Where?", &path),
         kErrDialogsNotAvailable},
    };
    // A mismatch doesn't stop the loop, and c.call names the row that failed.
    for (const auto& c : cases) EXPECT_EQ(c.answer, c.error) << c.call;
    EXPECT_EQ(we, 0u);  // no instance
    EXPECT_EQ(token, 0u);
    EXPECT_TRUE(path.empty());
}

TEST_F(NothingInstalled, QueriesAnswerAServiceWithNothingInIt) {
    Str255 s;
    clipboardseam().clipname(s);
    EXPECT_EQ(text(s), "empty");
    // A non-nil start value shows that cliptext clears the handle itself. The 1 did not come from
    // NewHandle, so it must not be disposed.
    Handle h = Handle{1};
    EXPECT_EQ(clipboardseam().cliptext(&h), 0);
    EXPECT_EQ(h, nilhandle);
    EXPECT_EQ(clipboardseam().clipflavorcount(), 0);
    mediaseam().soundname(s);
    EXPECT_EQ(text(s), "done");
    EXPECT_FALSE(fieldseam().readisfield(nullptr));
    EXPECT_EQ(fieldseam().putdownfield(), 0);  // no field is open, none to put down
    EXPECT_FALSE(listseam().IsValidControlHandle(1));
    EXPECT_EQ(messageboxseam().menulinecount(), 0);
    EXPECT_EQ(textengine().WEGetTextLength(0), 0);
    EXPECT_EQ(windowseam().windowcount(), 0);
    Rect b{};
    // The screen is the exception to an empty service: one device is reported, counted from 1,
    // with bounds of 1024 by 768.
    EXPECT_EQ(windowseam().devicecount(), 1);
    ASSERT_TRUE(windowseam().devicebounds(1, &b));
    EXPECT_EQ(b.right, 1024);
    EXPECT_EQ(b.bottom, 768);
    // Telling a path from a name needs no file system.
    Handle path = NewHandle(5);
    // Only the five characters are copied, with no terminator, so the handle's size is what bounds
    // the text.
    std::memcpy(HandlePtr(path), "a:b:c", 5);
    EXPECT_TRUE(fileseam().handispath(path));
    DisposeHandle(path);
    // The part after the colon is 32 characters long (26 letters and 6 digits), against 5 in the
    // next line.
    EXPECT_TRUE(fileseam().pathHasLongComponent("disk:abcdefghijklmnopqrstuvwxyz012345"));
    EXPECT_FALSE(fileseam().pathHasLongComponent("disk:short"));
}

// A tune plays on the installed media; taking it out gives the not-available media again.
struct Tunes : PendingMedia {
    // Only this query is overridden; the rest still comes from PendingMedia. The length byte must
    // match the 11 characters copied after it.
    void soundname(StringPtr name) override {
        name[0] = 11;
        std::memcpy(name + 1, "Tune Player", 11);
    }
};

TEST_F(NothingInstalled, TheInstalledImplementationIsAnswered) {
    Tunes tunes;
    // The table holds a plain pointer to a local object, so it is set back to null before tunes
    // goes out of scope.
    mainglobals.seams.media = &tunes;
    Str255 s;
    mediaseam().soundname(s);
    EXPECT_EQ(text(s), "Tune Player");
    // Comparing addresses shows that the accessor answers the installed object itself and not a
    // copy.
    EXPECT_EQ(&mediaseam(), &tunes);
    mainglobals.seams.media = nullptr;
    mediaseam().soundname(s);
    EXPECT_EQ(text(s), "done");
    EXPECT_EQ(&mediaseam(), &pendingmedia());
}

}  // namespace
