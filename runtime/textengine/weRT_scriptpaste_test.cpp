// Pasting into script text: each line's indentation removed outside quoted strings and kept inside,
// Unicode line ends made returns, the pasted styles made the size of the insertion point, and the
// quote test and the size rewrite on their own.
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"
#include "testing/fakes/memoryclipboard.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <cstring>
#include <map>
#include <string>

namespace {

using namespace wetest;

std::string textof(WEReference we) {
    const WERec* r = _WERecOf(we);
    return std::string(reinterpret_cast<const char*>(_WEText(r)), size_t(r->textByteCount));
}

using fakes::MemoryClipboard;

struct ScriptPaste : EngineFixture {
    MemoryClipboard clip;
    KeepState<ClipboardSeam*, int16_t> keep{mainglobals.seams.clipboard, mainglobals.valuecore.twobyte};
    void SetUp() override {
        EngineFixture::SetUp();
        mainglobals.seams.clipboard = &clip;
    }
};

TEST_F(ScriptPaste, IndentationGoesOutsideQuotedStrings) {
    struct Case {
        const char* what;
        std::string before, pasted, after;
    };
    const Case cases[] = {
        {"indented lines, a final return", "", "\tif x\r    put 1\r \t end if\r", "if x\rput 1\rend if\r"},
        {"blank lines stay empty, the non-breaking space goes", "",
         "a\r   \r\xCA"
         "b",
         "a\r\rb"},
        {"inside a quoted string", "put \"", "  x\r  y", "put \"  x\r  y"},
        {"after a closed string", "put \"a\" & ", "  x", "put \"a\" & x"},
    };
    for (const Case& c : cases) {
        const WEReference we = make(c.before);
        WESetSelection(int32_t(c.before.size()), int32_t(c.before.size()), we);
        clip.flavours = {{FourCC("TEXT"), c.pasted}};
        ASSERT_EQ(WEPasteTextMinusIndenting(we), noErr) << c.what;
        EXPECT_EQ(textof(we), c.after) << c.what;
    }
    // A script editor's instance: tabs outside quoted strings become spaces, inside they stay.
    {
        const WEReference we = make("");
        rec(we)->statusWord |= statusScriptEditor;
        clip.flavours = {{FourCC("TEXT"), "  put \"a\tb\"\tinto x\n"}};
        ASSERT_EQ(WEPasteTextMinusIndenting(we), noErr);
        EXPECT_EQ(textof(we), "put \"a\tb\" into x ");
    }
    // Unicode arrives with single returns and its indentation.
    const WEReference we = make("");
    WEFeatureFlag(featureUndo, weBitSet, we);
    const std::u16string units = u"  a\r\n  b\nc";
    clip.flavours = {
        {FourCC("utxt"), std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2)}};
    ASSERT_EQ(WEPasteTextMinusIndenting(we), noErr);
    EXPECT_EQ(textof(we), "  a\r  b\rc");
    EXPECT_EQ(WEGetUndoInfo(nullptr, we), weAKPaste);
    // RTF alone is read by the field extensions' reader and pasted as its text came, unstripped.
    {
        KeepState<FieldExtHooks> hooks{mainglobals.hooks.fieldext};
        mainglobals.hooks.fieldext.readrtf = [](int32_t start, int32_t end, WEReference into, Handle rtf) {
            const std::string text = "  " + tvhandles::text(rtf).substr(7, 3);
            return int32_t(WEPut(start, end, text.data(), int32_t(text.size()), kWEEncodingOwnText, 0, 0,
                                 nullptr, nullptr, into));
        };
        const WEReference rich = make("x ");
        WESetSelection(2, 2, rich);
        clip.flavours = {{FourCC("RTF "), "{\\rtf1 abc}"}};
        ASSERT_EQ(WEPasteTextMinusIndenting(rich), noErr);
        EXPECT_EQ(textof(rich), "x   abc");
        clip.flavours = {{FourCC("RTF "), "{\\rtf1 }"}};
        mainglobals.hooks.fieldext.readrtf = [](int32_t, int32_t, WEReference, Handle) { return int32_t(0); };
        EXPECT_EQ(WEPasteTextMinusIndenting(rich), kErrNoScrapFlavor);  // no text came of it
    }
    // Nothing to paste, and a read-only instance.
    clip.flavours.clear();
    EXPECT_EQ(WEPasteTextMinusIndenting(we), kErrNoScrapFlavor);
    WEFeatureFlag(featureReadOnly, weBitSet, we);
    clip.flavours = {{FourCC("TEXT"), "x"}};
    EXPECT_EQ(WEPasteTextMinusIndenting(we), kErrWEReadOnly);
}

TEST_F(ScriptPaste, StylesComeAtTheSizeOfTheInsertionPoint) {
    // In two-byte text mode the formatting comes along, its sizes those of the insertion point.
    mainglobals.valuecore.twobyte = 1;
    const WEReference from = make("big text");
    const RunStyle big = style(kCourier, 18, 1);
    ASSERT_EQ(_WESetStyleRange(0, 8, weDoPointSize | weDoFaceMerge | weDoReplaceFace, &big, from), noErr);
    for (OSType f : {FourCC("TEXT"), FourCC("WEcf"), FourCC("WEst")}) {
        Handle h = NewHandle(0);
        ASSERT_EQ(WEStreamRange(0, 8, f, 0, h, from), noErr);
        clip.flavours[f] = tvhandles::text(h);
        DisposeHandle(h);
    }
    const WEReference to = make("");
    ASSERT_EQ(WEPasteTextMinusIndenting(to), noErr);
    WERunInfo info{};
    WEGetRunInfo(2, &info, to);
    EXPECT_EQ(info.pointSize, 12);
    EXPECT_EQ(info.faceBits, 1);
    // The quote test and the rewrite alone.
    Handle t = tvhandles::hand("a\"b\"c\"");
    EXPECT_EQ(inquote(t, 2), 1);
    EXPECT_EQ(inquote(t, 4), 0);
    EXPECT_EQ(inquote(t, 99), 1);  // the whole text
    EXPECT_EQ(inquote(t, 0), 0);
    DisposeHandle(t);
    EXPECT_EQ(WEResizeStyleFormatScrap(nilhandle, 10), nilHandleErr);
}

}  // namespace
