// The packed text of every field in the landed test projects (the script tests' projects, the example
// project, the generated project of the store tests and the record fixtures) loads into an instance and
// streams back to the same bytes: its style runs as a "styl" scrap, its characters, and the trailer's
// justification, field flags and (for a text without runs) its style.
//
// Two things are not the stored bytes by design. A style element's line height and ascent are the
// metrics of the font installed here, which the engine computes (they are checked against the font),
// not the numbers another machine stored. And an element that describes no text (it starts at or past
// the text's end) leaves no run behind: the engine keeps runs of text only.
#include "runtime/textengine/weRT_testkit.h"

#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "testing/bytes/recordfixtures.h"
#include "testing/project/manifest.h"
#include "testing/project/projectbuilder.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace wetest;
using Bytes = std::vector<uint8_t>;

constexpr size_t kTrailerSize = sizeof(TextTrailer);
static_assert(kTrailerSize == 14);

struct Packed {
    std::vector<StyleElement> elements;
    Bytes chars;
    TextTrailer trailer{};
};

Packed parse(const Bytes& b) {
    Packed p;
    int16_t n;
    std::memcpy(&n, b.data(), 2);
    n = std::max<int16_t>(n, 0);
    for (int16_t i = 0; i < n; i++) {
        StyleElement e;
        std::memcpy(&e, b.data() + 2 + 20 * i, sizeof e);
        p.elements.push_back(e);
    }
    const size_t first = 2 + 20 * size_t(n);
    p.chars.assign(b.begin() + long(first), b.end() - long(kTrailerSize));
    std::memcpy(&p.trailer, b.data() + b.size() - kTrailerSize, kTrailerSize);
    return p;
}

RunStyle elementstyle(const StyleElement& e) {
    RunStyle s = style(e.font, e.size, e.face);
    s.textColor = RGBColor{e.red, e.green, e.blue};
    return s;
}

// The packed text into a new instance: the characters, the runs of the elements (an empty text takes
// the first element's style as the style it types in; a text without elements the trailer's style),
// the trailer's justification and the field flags it keeps.
WEReference load(const Packed& p, std::vector<WEReference>* made) {
    const WEReference we = newinstance(tvhandles::hand(p.chars), 2000, 300, made);
    const int32_t n = int32_t(p.chars.size());
    if (!p.elements.empty() && n > 0) {
        Bytes scrap(2 + 20 * p.elements.size());
        const int16_t count = int16_t(p.elements.size());
        std::memcpy(scrap.data(), &count, 2);
        std::memcpy(scrap.data() + 2, p.elements.data(), 20 * p.elements.size());
        Handle h = tvhandles::hand(scrap);
        EXPECT_EQ(_WEApplyTextEditStyleScrap(0, n, h, we), noErr);
        DebugDisposeHandle(h);
    } else {
        RunStyle s = p.elements.empty() ? style(p.trailer.font, p.trailer.size, uint8_t(p.trailer.face))
                                        : elementstyle(p.elements[0]);
        if (p.elements.empty()) unpackreserve(&p.trailer.color, &s.textColor);
        EXPECT_EQ(_WESetStyleRange(0, n, weModeStylElement, &s, we), noErr);
    }
    RulerRecord ruler{};
    ruler.alignment = int8_t(p.trailer.just);
    EXPECT_EQ(_WESetRulerRange(0, n, weDoAlignment, &ruler, we), noErr);
    _WERecOf(we)->refValue = uint16_t(p.trailer.word2);
    EXPECT_EQ(WECalText(we), noErr);
    return we;
}

// Loads, streams back and compares one packed text; false (with the failure reported) when it differs.
void roundtrip(const Bytes& packed, const std::string& where, std::vector<WEReference>* made) {
    const Packed p = parse(packed);
    const int32_t n = int32_t(p.chars.size());
    WEReference we = load(p, made);
    Handle text = WEGetText(we);
    EXPECT_EQ(tvhandles::handbytes(text), p.chars) << where;
    const int16_t just = p.trailer.just;
    EXPECT_EQ(WEGetAlignment(we), int8_t(just)) << where;
    const int16_t flags = p.trailer.word2;
    EXPECT_EQ(int16_t(_WERecOf(we)->refValue & 0xFFFF), flags) << where;

    Handle styl = DebugNewHandle(0);
    ASSERT_EQ(_WEBuildTextEditStyleScrap(0, std::max(n, 1), styl, we), noErr) << where;
    const Bytes out = tvhandles::handbytes(styl);
    DebugDisposeHandle(styl);
    std::vector<StyleElement> streamed(out.size() / 20);
    for (size_t i = 0; i < streamed.size(); i++) std::memcpy(&streamed[i], out.data() + 2 + 20 * i, 20);

    if (p.elements.empty()) {
        // A text without runs: its one style streams back into the trailer's fields.
        ASSERT_EQ(streamed.size(), 1u) << where;
        const StyleElement& e = streamed[0];
        EXPECT_EQ(e.font, _WEResolveFontDesignator(p.trailer.font)) << where;
        const int16_t size = p.trailer.size, face = p.trailer.face;
        EXPECT_EQ(e.size, size) << where;
        EXPECT_EQ(e.face, uint8_t(face)) << where;
        const RGBColor c{e.red, e.green, e.blue};
        const uint32_t colour = p.trailer.color;  // the trailer is packed: its word is read by value
        EXPECT_EQ(packreserve(&c), colour) << where;
        return;
    }
    std::vector<StyleElement> expect;
    for (const StyleElement& e : p.elements)
        if (e.start < std::max(n, 1)) expect.push_back(e);
    ASSERT_EQ(streamed.size(), expect.size()) << where;
    for (size_t i = 0; i < expect.size(); i++) {
        StyleElement a = streamed[i], b = expect[i];
        FontInfo fi;
        myFetchFontInfo(b.font, b.size, b.face, &fi);
        EXPECT_EQ(a.ascent, fi.ascent) << where << " element " << i;
        EXPECT_EQ(a.lineheight, fi.ascent + fi.descent + fi.leading) << where << " element " << i;
        a.ascent = b.ascent = 0;
        a.lineheight = b.lineheight = 0;
        b.filler = 0;
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << where << " element " << i;
    }
}

// The packed texts of the field spots of a project's cards and backgrounds (host order).
std::vector<Bytes> fieldtexts(const tvproject::Project& project) {
    std::vector<Bytes> out;
    for (const Bytes& record : project.records) {
        if (record.size() < 2) continue;
        int16_t kind;
        std::memcpy(&kind, record.data(), 2);
        if (kind != 7 && kind != 8) continue;
        Handle rec = tvhandles::hand(record);
        EXPECT_EQ(unpack(rec), noErr);
        const size_t spotsat = kind == 7 ? offsetof(CardObject, spots) : offsetof(BackObject, spots);
        const Handle spots = peekhandle(HandlePtr(rec), spotsat);
        const int32_t count = int32_t(GetHandleSize(spots) / Size(sizeof(SpotRecord)));
        for (int32_t i = 0; i < count; i++) {
            const uint8_t* spot = HandlePtr(spots) + size_t(i) * sizeof(SpotRecord);
            if (peek16(spot, offsetof(SpotRecord, kind)) != spotfieldkind) continue;
            const Handle contents = peekhandle(spot, offsetof(SpotRecord, contents));
            if (GetHandleSize(contents) >= Size(2 + kTrailerSize))
                out.push_back(tvhandles::handbytes(contents));
        }
        dump(rec);
    }
    return out;
}

using PackedText = EngineFixture;

TEST_F(PackedText, EveryFieldOfTheLandedProjectsStreamsBackAsItWasStored) {
    int32_t compared = 0;
    for (const char* folder :
         {"testing/scripts/projects/mends", "testing/scripts/projects/notes",
          "testing/scripts/projects/order", "testing/scripts/projects/failing", "examples/hello"}) {
        tvproject::Project project;
        std::string error;
        ASSERT_TRUE(tvproject::readmanifest(std::string(TV_SOURCE_DIR) + "/" + folder, &project, &error))
            << error;
        for (const Bytes& packed : fieldtexts(project)) {
            roundtrip(packed, folder, &made);
            compared++;
        }
    }
    EXPECT_GE(compared, 2);
    const tvproject::Project generated = tvproject::makeproject(tvproject::Shape{40, 3, 1, 1, 7});
    const std::vector<Bytes> texts = fieldtexts(generated);
    EXPECT_GT(texts.size(), 20u);
    for (const Bytes& packed : texts) roundtrip(packed, "generated project", &made);
}

TEST_F(PackedText, TheRecordFixturesTextsStreamBack) {
    using tvbytes::Order;
    const struct {
        std::vector<int32_t> runs;
        std::string chars;
        int16_t just;
    } fixtures[] = {
        {{}, "deep text", 0}, {{0, 5}, "Hello world", 0}, {{}, "one\ttwo\rthree\tfour", 0},
        {{}, "odd", 0},       {{0, 2}, "text", 0},        {{0}, "label", 1},
    };
    for (const auto& f : fixtures)
        roundtrip(fixtures::packedtext(Order::little, f.runs, f.chars, f.just).bytes(), f.chars, &made);
}

}  // namespace
