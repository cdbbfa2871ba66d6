// Applying one text property to an instance's selection: style words, the size's lower limit, colour
// numbers taken modulo the table, and values refused before anything changes.
#include "runtime/setters/settextRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/setters/objset_testkit.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

Handle text(const std::string& s) {
    Handle h = NewHandle(Size(s.size()));
    if (!s.empty()) std::memcpy(HandlePtr(h), s.data(), s.size());
    return h;
}

class StyleApplication : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(startupkit::install({"textengineseam"}), 0);
        const LongRect r{0, 0, 100, 200};
        ASSERT_EQ(textengine().WENew(&r, &r, 0, &we), 0);
        textengine().WEInsert("some text", 9, we);
        textengine().WESetSelection(0, 4, we);
    }
    void TearDown() override { textengine().WEDispose(we); }
    // Applies the value and answers the error; *style the selection's style afterwards.
    int16_t apply(int16_t property, const std::string& value, WETextStyle* style = nullptr) {
        Handle v = text(value);
        const int16_t err = westyletorec(property, we, v, nilhandle);
        DisposeHandle(v);
        if (style) {
            int16_t mode = weDoAll;
            textengine().WEContinuousStyle(&mode, style, we);
        }
        return err;
    }
    KeepState<TextEngineSeam*> keeptextengine{mainglobals.seams.textengine};
    startupkit::DrawingHooks drawing;
    WEReference we = 0;
};

TEST_F(StyleApplication, StyleWordsReplaceTheFace) {
    const struct {
        const char* value;
        int16_t err;
        uint8_t face;
    } cases[] = {
        {"bold,italic", 0, 3},
        {"bold, italic", 0, 3},
        {"plain", 0, 0},
        {"", 0, 0},
        {"outline shadow", 0, 0x18},
        // Any other word: nothing is applied.
        {"bold fat", kErrNotListStyle, 0x18},
    };
    for (const auto& c : cases) {
        WETextStyle ts{};
        EXPECT_EQ(apply(atom_textstyle, c.value, &ts), c.err) << c.value;
        EXPECT_EQ(ts.tsFace, c.face) << c.value;
    }
}

TEST_F(StyleApplication, SizesStopAtMinusOneAndColoursWrapAroundTheTable) {
    WETextStyle ts{};
    // The setter stops a size at -1, which the engine holds as its least size, 1; 0 gives its default, 12.
    EXPECT_EQ(apply(atom_textsize, "-5", &ts), 0);
    EXPECT_EQ(ts.tsSize, 1);
    EXPECT_EQ(apply(atom_textsize, "0", &ts), 0);
    EXPECT_EQ(ts.tsSize, 12);
    // Number 0 is the table's last entry (black), 257 its first (white).
    EXPECT_EQ(apply(atom_textcolor, "0", &ts), 0);
    EXPECT_EQ(ts.tsColor.red, 0);
    EXPECT_EQ(apply(atom_textcolor, "257", &ts), 0);
    EXPECT_EQ(ts.tsColor.red, 0xFFFF);
    EXPECT_EQ(apply(atom_textcolor, "x", &ts), kErrNotInteger);
}

// Values that name nothing are refused before the engine is asked; the height is never the text's.
TEST_F(StyleApplication, RefusedValues) {
    EXPECT_EQ(apply(atom_textink, "blend"), kErrBadParameter);  // a mode above 7
    EXPECT_EQ(apply(atom_underscore, "wavy-ish"), kErrBadParameter);
    EXPECT_EQ(apply(atom_textheight, "12"), kErrReadOnlyProperty);
    EXPECT_EQ(apply(atom_textalign, "sideways"), kErrBadParameter);
    EXPECT_EQ(apply(atom_textalign, "right"), 0);
    OSType tag = 0;
    textengine().WEGetOneAttribute(0, 0, FourCC("pjst"), &tag, 4, we);
    EXPECT_EQ(tag, FourCC("rght"));
}

// The field open for editing is changed in its own instance: a chunk is selected for the change and the
// selection put back; without a chunk the selection is what is read and set.
struct OpenField : PendingFields {
    bool readisfield(const ObjectDescriptor*) override { return true; }
    void writeobj(ObjectDescriptor* desc) override { ::writeobj(desc); }
};

class OpenFieldText : public objset::ObjectSetTest {
  protected:
    void SetUp() override {
        ObjectSetTest::SetUp();
        ASSERT_EQ(startupkit::install({"textengineseam"}), 0);
        mainglobals.seams.field = &open;
        const LongRect r{0, 0, 100, 200};
        ASSERT_EQ(textengine().WENew(&r, &r, 0, &we), 0);
        textengine().WEInsert("hello world", 11, we);
        textengine().WESetSelection(6, 11, we);
        mainglobals.appshell.openfieldtext = we;
        mainglobals.appshell.openfieldchanged = 0;
    }
    void TearDown() override {
        mainglobals.appshell.openfieldtext = 0;
        mainglobals.appshell.openfieldchanged = 0;
        textengine().WEDispose(we);
        ObjectSetTest::TearDown();
    }
    OpenField open;
    KeepState<TextEngineSeam*> keeptextengine{mainglobals.seams.textengine};
    KeepState<FieldSeam*> keepfield{mainglobals.seams.field};
    startupkit::DrawingHooks drawing;
    WEReference we = 0;
};

TEST_F(OpenFieldText, AChunkIsStyledInTheOpenInstanceAndTheSelectionKept) {
    ASSERT_EQ(run("set the textStyle of char 1 to 3 of card field 1 to bold"), 0);
    int32_t from = 0, to = 0;
    textengine().WEGetSelection(&from, &to, we);
    EXPECT_EQ(from, 6);
    EXPECT_EQ(to, 11);
    EXPECT_EQ(mainglobals.appshell.openfieldchanged, 1);
    // The open instance holds the change, not the stored text.
    textengine().WESetSelection(0, 3, we);
    int16_t mode = weDoFace;
    WETextStyle ts{};
    textengine().WEContinuousStyle(&mode, &ts, we);
    EXPECT_EQ(ts.tsFace, 1);
    textengine().WESetSelection(6, 11, we);
    EXPECT_EQ(get("the textStyle of char 1 to 3 of card field 1"), "bold");
    EXPECT_EQ(get("the textStyle of char 4 of card field 1"), "plain");
    // Without a chunk the selected word is read, and set.
    EXPECT_EQ(get("the textStyle of card field 1"), "plain");
    ASSERT_EQ(run("set the textSize of card field 1 to 14"), 0);
    mode = weDoSize;
    textengine().WEContinuousStyle(&mode, &ts, we);
    EXPECT_EQ(ts.tsSize, 14);
    EXPECT_EQ(get("the textSize of word 2 of card field 1"), "14");
    EXPECT_EQ(get("the textSize of word 1 of card field 1"), "12");
}

}  // namespace
