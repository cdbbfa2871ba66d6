// Paint graphics drawn onto a patterned port: one-bit and eight-bit pixels in the transparent mode (the
// background shows through white pixels outside enclosed shapes only), in copy mode and in other
// transfer modes, eight-bit pixels under two colour tables, and the dimmed look of inactive windows.
#include "runtime/rendering/paintRT.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowSeam.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A card window whose highlight the test sets.
struct CardWindow : fakes::BlankWindow {
    bool hilited = true;
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
    CardWindow() { mainglobals.seams.window = this; }
    WindowRef currentcardwindow() override { return 0x42; }
    bool IsWindowHilited(WindowRef) override { return hilited; }
};

// The picture: a closed ring with a white hole, an open hook, and a lone dot; 16 by 12.
const std::vector<std::string> kArt = {
    "................",  //
    ".######.........",  //
    ".#....#..#####..",  //
    ".#....#..#......",  //
    ".#....#..#......",  //
    ".######..#####..",  //
    "................",  //
    "...........#....",  //
    "................",  //
    "..#.#.#.#.#.#...",  //
    "................",  //
    "................",  //
};
constexpr int16_t kW = 16, kH = 12;

// A 32-bit port painted with a light cyan and magenta check the bitmaps are drawn over.
struct Card : ::testing::Test {
    GWorldPtr world = 0;
    CGrafPtr saved = 0;
    GDHandle saveddev = 0;
    CardWindow window;
    std::vector<Handle> handles;
    void SetUp() override {
        GetGWorld(&saved, &saveddev);
        Rect r{0, 0, 40, 92};
        ASSERT_EQ(NewGWorld(&world, 32, &r, nilhandle, 0, 0), noErr);
        SetGWorld(world, 0);
        const RGBColor cyan{0x9000, 0xE000, 0xE000}, magenta{0xE000, 0x9000, 0xE000};
        Pattern check;
        for (int i = 0; i < 8; i++) check.pat[i] = (i & 4) ? 0x0F : 0xF0;
        RGBForeColor(&cyan);
        RGBBackColor(&magenta);
        FillRect(&r, &check);
        PenNormal();
    }
    void TearDown() override {
        SetGWorld(saved, saveddev);
        DisposeGWorld(world);
        for (Handle h : handles) DisposeHandle(h);
        mainglobals.rendering.curclut = nilhandle;
        drawpass().clipboardimage = 0;
    }
    Handle keep(Handle h) {
        handles.push_back(h);
        return h;
    }
    // A bitmap spot at (top, left) from the art: one bit, or eight with `index` for '#'.
    SpotRecord spot(int16_t top, int16_t left, int16_t mode, int16_t depth = 1, uint8_t index = 0) {
        SpotRecord s;
        std::memset(&s, 0, sizeof s);
        setspottype(&s, spotbitmap);
        setspotbounds(&s, Rect{top, left, int16_t(top + kH), int16_t(left + kW)});
        setspotmode(&s, mode);
        setspotcolorbits(&s, depth == 8 ? 1 : 0);
        const int rowbytes = depth == 8 ? kW : 2;
        Handle h = keep(NewHandleClear(rowbytes * kH));
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) {
                if (kArt[size_t(y)][size_t(x)] != '#') continue;
                if (depth == 8)
                    HandlePtr(h)[y * rowbytes + x] = uint8_t(index + (x / 4) % 2);
                else
                    HandlePtr(h)[y * rowbytes + x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        setspotdata(&s, h);
        return s;
    }
    static RGBColor at(int16_t h, int16_t v) {
        RGBColor c;
        GetCPixel(h, v, &c);
        return c;
    }
    static bool same(RGBColor a, RGBColor b) {
        return (a.red >> 8) == (b.red >> 8) && (a.green >> 8) == (b.green >> 8) &&
               (a.blue >> 8) == (b.blue >> 8);
    }
    static bool white(RGBColor c) { return c.red == 0xFFFF && c.green == 0xFFFF && c.blue == 0xFFFF; }
};

TEST_F(Card, OneBitBitmapsByMode) {
    // The card under the hook's mouth and beside the ring, before anything is drawn.
    const RGBColor hook = at(11, 4), beside = at(8, 1);
    SpotRecord transparent = spot(0, 0, -1), copy = spot(0, 24, srcCopy), xored = spot(0, 48, srcXor),
               clear = spot(20, 0, srcBic), notcopy = spot(20, 24, notSrcCopy);
    for (SpotRecord* s : {&transparent, &copy, &xored, &clear, &notcopy}) LowDrawPaintGrc(s, 3, 32);
    // Transparent: the ring's hole is white; the open hook and the space around show the card.
    EXPECT_TRUE(white(at(3, 3)));
    EXPECT_TRUE(same(at(11, 4), hook));
    EXPECT_TRUE(same(at(8, 1), beside));
    EXPECT_TRUE(same(at(1, 1), RGBColor{0, 0, 0}));
    // Copy: the whole rectangle, white included.
    EXPECT_TRUE(white(at(24 + 3, 3)) && white(at(24 + 11, 4)) && white(at(24 + 8, 1)));
    EXPECT_EQ(golden::compare("paint1"), "");
}

TEST_F(Card, EightBitPixelsThroughTheDrawingColourTable) {
    // Two tables with the same layout and other colours: index 1 red or blue, 2 green or yellow.
    CTabHandle a = keep(NewCTable(4)), b = keep(NewCTable(4));
    const RGBColor wt{0xFFFF, 0xFFFF, 0xFFFF}, bk{0, 0, 0};
    const RGBColor ca[] = {wt, {0xFFFF, 0, 0}, {0, 0x8000, 0}, bk},
                   cb[] = {wt, {0, 0, 0xFFFF}, {0xFFFF, 0xC000, 0}, bk};
    for (int16_t i = 0; i < 4; i++) SetCTabEntry(a, i, &ca[i]), SetCTabEntry(b, i, &cb[i]);
    mainglobals.rendering.curclut = a;
    SpotRecord s1 = spot(0, 0, -1, 8, 1), s2 = spot(0, 24, srcCopy, 8, 1), s3 = spot(0, 48, blend, 8, 1);
    for (SpotRecord* s : {&s1, &s2, &s3}) LowDrawPaintGrc(s, 3, 32);
    mainglobals.rendering.curclut = b;
    SpotRecord t1 = spot(20, 0, -1, 8, 1), t2 = spot(20, 24, srcCopy, 8, 1);
    for (SpotRecord* s : {&t1, &t2}) LowDrawPaintGrc(s, 3, 32);
    // The same index shows the colour of the table in force.
    EXPECT_TRUE(same(at(1, 1), ca[1]));
    EXPECT_TRUE(same(at(1, 21), cb[1]));
    EXPECT_TRUE(same(at(5, 1), ca[2]));
    EXPECT_TRUE(same(at(5, 21), cb[2]));
    // Transparent: white in the hole, the card beside the hook.
    EXPECT_TRUE(white(at(3, 3)) && white(at(3, 23)));
    EXPECT_FALSE(white(at(11, 4)));
    EXPECT_TRUE(white(at(24 + 11, 4)));  // copy paints its white
    EXPECT_EQ(golden::compare("paint8"), "");
}

TEST_F(Card, AutoDimInAnInactiveWindowUnlessImagingForTheClipboard) {
    window.hilited = false;
    SpotRecord dimmed = spot(0, 0, srcCopy), colour = spot(0, 24, srcCopy, 8, 254),
               clip = spot(0, 48, srcCopy), plain = spot(20, 0, srcCopy);
    for (SpotRecord* s : {&dimmed, &colour, &clip}) setspotflags(s, spotflagautodim);
    LowDrawPaintGrc(&dimmed, 3, 32);
    LowDrawPaintGrc(&colour, 3, 32);
    LowDrawPaintGrc(&plain, 3, 32);  // no autoDim: not dimmed
    drawpass().clipboardimage = 1;
    LowDrawPaintGrc(&clip, 3, 32);
    drawpass().clipboardimage = 0;
    // Black lightens to the grey between black and white; white stays white.
    EXPECT_TRUE(same(at(1, 1), RGBColor{0x7F7F, 0x7F7F, 0x7F7F}));
    EXPECT_TRUE(white(at(3, 3)));
    EXPECT_TRUE(same(at(48 + 1, 1), RGBColor{0, 0, 0}));
    EXPECT_TRUE(same(at(1, 21), RGBColor{0, 0, 0}));
    window.hilited = true;
    SpotRecord active = spot(20, 24, srcCopy);
    setspotflags(&active, spotflagautodim);
    LowDrawPaintGrc(&active, 3, 32);
    EXPECT_TRUE(same(at(24 + 1, 21), RGBColor{0, 0, 0}));
    EXPECT_EQ(golden::compare("paintdim"), "");
}

TEST_F(Card, DamagedBitmapsDrawNothing) {
    const RGBColor before = at(1, 1);
    SpotRecord shortdata = spot(0, 0, srcCopy);
    SetHandleSize(spotdata(&shortdata), 5);  // less than 12 rows of 2 bytes
    LowDrawPaintGrc(&shortdata, 3, 32);
    SpotRecord nodata = spot(0, 0, srcCopy, 8);
    setspotdata(&nodata, nilhandle);
    LowDrawPaintGrc(&nodata, 3, 32);
    SpotRecord colour = spot(0, 0, srcCopy, 8, 1);
    LowDrawBWPaintGrc(&colour);  // only for one-bit bitmaps
    EXPECT_TRUE(same(at(1, 1), before));
}

// A writer of stored bitmaps of its own, apart from the record store's: uniform rows, copies of earlier
// rows, raw rows and horizontal deltas in the long forms of the line code, runs of one opcode under a
// repeat byte.
std::vector<uint8_t> storedbits(const uint8_t* rows, int16_t rowbytes, int16_t count, bool colour) {
    struct Row {
        uint8_t op;
        std::vector<uint8_t> data;
    };
    std::vector<Row> coded;
    for (int16_t y = 0; y < count; y++) {
        const uint8_t* row = rows + y * rowbytes;
        Row r{0, {}};
        int16_t back = 0;
        for (int16_t k = 1; k <= 15 && k <= y && !back; k++)
            if (std::memcmp(row - k * rowbytes, row, size_t(rowbytes)) == 0) back = k;
        if (std::all_of(row, row + rowbytes, [&](uint8_t b) { return b == row[0]; })) {
            r.op = 16;  // one bit: the pattern 0x00 or 0xFF (17); colour: the byte follows
            if (colour)
                r.data = {row[0]};
            else
                r.op = row[0] ? 17 : 16;
        } else if (back) {
            r.op = uint8_t(back);
        } else if (colour) {
            r.op = 18;
            std::vector<uint8_t> d(row, row + rowbytes);
            for (int16_t j = rowbytes - 1; j >= 1; j--)
                d[size_t(j)] = uint8_t(d[size_t(j)] - d[size_t(j - 1)]);
            for (size_t j = 0; j < d.size();) {
                size_t z = 0, l = 0;
                while (j + z < d.size() && d[j + z] == 0) z++;
                if (j + z == d.size()) {
                    r.data.push_back(0x00);
                    break;
                }
                while (j + z + l < d.size() && d[j + z + l] != 0) l++;
                if (z) r.data.push_back(uint8_t(0xC0 | z));
                r.data.push_back(uint8_t(0x80 | l));
                r.data.insert(r.data.end(), d.begin() + long(j + z), d.begin() + long(j + z + l));
                j += z + l;
            }
        } else {
            r.data.assign(row, row + rowbytes);
        }
        coded.push_back(r);
    }
    std::vector<uint8_t> out;
    for (size_t i = 0; i < coded.size();) {
        size_t run = 1;
        while (i + run < coded.size() && coded[i + run].op == coded[i].op && run < 128) run++;
        out.push_back(coded[i].op);
        for (size_t k = 0; k < run; k++) {
            if (k == 1) out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), coded[i + k].data.begin(), coded[i + k].data.end());
        }
        i += run;
    }
    return out;
}

TEST_F(Card, StoredBitmapsDrawAsTheirDecodedRows) {
    // The art stored by the writer above at both depths, read through the record store and drawn in
    // copy mode beside the bitmaps made directly; then a damaged stream.
    SpotRecord direct1 = spot(0, 0, srcCopy), direct8 = spot(20, 0, srcCopy, 8, 1);
    CTabHandle clut = keep(NewCTable(4));
    const RGBColor entries[] = {{0xFFFF, 0xFFFF, 0xFFFF}, {0xC000, 0, 0}, {0, 0x6000, 0xC000}, {0, 0, 0}};
    for (int16_t i = 0; i < 4; i++) SetCTabEntry(clut, i, &entries[i]);
    mainglobals.rendering.curclut = clut;
    for (SpotRecord* s : {&direct1, &direct8}) {
        const bool colour = spotcolorbits(s);
        const Rect r = spotbounds(s);
        const int16_t rowbytes = colour ? kW : 2;
        const std::vector<uint8_t> bytes = storedbits(HandlePtr(spotdata(s)), rowbytes, kH, colour);
        Handle stored = keep(NewHandle(Size(bytes.size())));
        std::memcpy(HandlePtr(stored), bytes.data(), bytes.size());
        Handle decoded;
        ASSERT_EQ(unpackbits(stored, &r, colour, &decoded), 0);
        keep(decoded);
        ASSERT_EQ(GetHandleSize(decoded), rowbytes * kH);
        EXPECT_EQ(std::memcmp(HandlePtr(decoded), HandlePtr(spotdata(s)), size_t(rowbytes * kH)), 0);
        SpotRecord fromstore = *s;
        setspotbounds(&fromstore, Rect{r.top, int16_t(r.left + 24), r.bottom, int16_t(r.right + 24)});
        setspotdata(&fromstore, decoded);
        LowDrawPaintGrc(s, 3, 32);
        LowDrawPaintGrc(&fromstore, 3, 32);
        // A stream cut short decodes to no rows, and the bitmap draws nothing.
        SetHandleSize(stored, Size(bytes.size() - 1));
        ASSERT_EQ(unpackbits(stored, &r, colour, &decoded), 0);
        keep(decoded);
        EXPECT_EQ(GetHandleSize(decoded), 0);
        SpotRecord damaged = fromstore;
        setspotbounds(&damaged, Rect{r.top, int16_t(r.left + 48), r.bottom, int16_t(r.right + 48)});
        setspotdata(&damaged, decoded);
        LowDrawPaintGrc(&damaged, 3, 32);
    }
    EXPECT_TRUE(same(at(24 + 1, 1), RGBColor{0, 0, 0}));
    EXPECT_FALSE(white(at(48 + 1, 1)));  // the card's check shows where the damaged bitmap is
    EXPECT_EQ(golden::compare("paintcoded"), "");
}

}  // namespace
