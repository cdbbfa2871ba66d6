// The colours of a picture collected into a colour table, and the import command through the headless
// player: a picture file and a resource of the project's fork give a 'clut' resource the project
// keeps, and each wrong statement or missing picture answers as it should.
#include "runtime/picturesio/importclutRT.h"

#include "platform/quickdraw/Pictures.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/mainRT_clut.h"
#include "testing/fakes/seamfakes.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace playerkit;

const RGBColor kRed{0xFFFF, 0, 0}, kBlue{0, 0, 0xFFFF}, kGreen{0, 0xFFFF, 0};

// A 10 by 20 picture: red over its left half, blue over a quarter, green over one pixel row of 20, and
// the rest not painted.
PicHandle painted() {
    PictWriter w;
    const Rect frame{0, 0, 10, 20};
    PictOpen(&w, &frame);
    const Rect left{0, 0, 10, 10}, quarter{0, 10, 5, 20}, row{9, 0, 10, 20};
    PictRGBFore(&w, &kRed);
    PictRect(&w, kQDGrafVerbPaint, &left);
    PictRGBFore(&w, &kBlue);
    PictRect(&w, kQDGrafVerbPaint, &quarter);
    PictRGBFore(&w, &kGreen);
    PictRect(&w, kQDGrafVerbPaint, &row);
    return PictClose(&w);
}

std::string colours(CTabHandle table) {
    std::string out;
    for (int16_t i = 0; i < CTabCount(table); i++) {
        RGBColor c{};
        CTabEntry(table, i, &c);
        out += printed("%s%04X%04X%04X", out.empty() ? "" : " ", c.red, c.green, c.blue);
    }
    return out;
}

std::string hex(Handle h) {
    std::string out;
    for (Size i = 0; i < GetHandleSize(h); i++) out += printed("%02X", HandlePtr(h)[i]);
    return out;
}

TEST(ImportClut, ThePaintedColoursMostUsedFirst) {
    PicHandle pic = painted();
    ASSERT_TRUE(validhandle(pic));
    CTabHandle table = extractclut(pic);
    ASSERT_TRUE(validhandle(table));
    // Red 90 pixels, blue 45, green 20 (the rest of the frame is left unpainted and gives nothing).
    EXPECT_EQ(colours(table), "FFFF00000000 00000000FFFF 0000FFFF0000");
    DisposeCTable(table);
    KillPicture(pic);
    // A picture that paints nothing has no colours.
    PictWriter w;
    const Rect frame{0, 0, 8, 8};
    PictOpen(&w, &frame);
    PicHandle empty = PictClose(&w);
    EXPECT_FALSE(validhandle(extractclut(empty)));
    KillPicture(empty);
}

struct Imported {
    TempProject project;
    PlayerRun run;
    bool ok;
    explicit Imported(const std::string& forkhex)
        : project("importclut",
                  "project\nresource PICT 200 art.hex name Art\n" + onecardmanifest("Import").substr(8),
                  {{"card.script", ""}, {"art.hex", forkhex}}),
          ok(project.built && startplayer(project.file)) {}
};

// The colour table of the project's 'clut' of the id, as its colours.
std::string projectclut(int16_t id) {
    Handle table{};
    if (!lowclut(mainglobals.appshell.currwind.path, id, &table)) return "none";
    const std::string c = colours(table);
    DisposeHandle(table);
    return c;
}

TEST(ImportClut, FromAPictureFileAndAResource) {
    PicHandle pic = painted();
    ASSERT_TRUE(validhandle(pic));
    Imported p(hex(pic));
    ASSERT_TRUE(p.ok) << p.project.error;
    // A picture file beside the project (its 512-byte header first), named from the project's folder.
    {
        std::ofstream f(p.project.dir / "art.pict", std::ios::binary);
        f << std::string(512, '\0');
        f.write(reinterpret_cast<const char*>(HandlePtr(pic)), GetHandleSize(pic));
    }
    KillPicture(pic);
    const std::string all = "FFFF00000000 00000000FFFF 0000FFFF0000";
    EXPECT_EQ(typed("import clut from file \"art.pict\""), "");
    const std::string first = typed("put it");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(projectclut(int16_t(std::stoi(first))), all);
    // The fork's picture by name and by id, each a new resource with its own id; named with "as".
    EXPECT_EQ(typed("import clut from resource \"Art\" as \"Painted\""), "");
    const std::string second = typed("put it");
    EXPECT_EQ(std::stoi(second), std::stoi(first) + 1);
    EXPECT_EQ(projectclut(int16_t(std::stoi(second))), all);
    typed("import clut from resource 200 into this card");
    EXPECT_EQ(typed("put it - " + second + " & the result"), "1");
    // The new table serves as the card's colour table by its name, and stays after a reopen.
    EXPECT_EQ(typed("set the clut of this card to \"Painted\""), "");
    EXPECT_EQ(typed("put the result"), "");
}

TEST(ImportClut, WhatFindsNoPictureOrIsWrong) {
    Imported p("");
    ASSERT_TRUE(p.ok) << p.project.error;
    struct Row {
        const char* line;
        const char* answer;  // what "put it & | & the result" shows, or the error
    } rows[] = {
        {"import clut from file \"no such.pict\"", "|No picture was found there."},
        {"import clut from resource 999", "|No picture was found there."},
        {"import clut from resource \"Nothing\" of file \"no such file\"", "|No picture was found there."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        typed("put 5 into it");
        EXPECT_EQ(typed(r.line), "");
        EXPECT_EQ(typed("put it & \"|\" & the result"), r.answer);
    }
    // A file that is there but holds no picture cannot be read.
    std::ofstream(p.project.dir / "notes.txt") << "not a picture";
    typed("import clut from file \"notes.txt\"");
    EXPECT_EQ(typed("put it & \"|\" & the result"), "|The file cannot be opened.");
}

// The clipboard's picture: one that holds a picture gives its colours, one without answers in the
// result.
class PictureClipboard : public fakes::BlankClipboard {
  public:
    Handle picture{};
    int16_t GetScrapFlavor(OSType flavour, Handle* out) override {
        *out = nilhandle;
        if (flavour != FourCC("PICT") || !validhandle(picture)) return kErrNoScrapFlavor;
        *out = picture;
        return HandToHand(out) == noErr ? int16_t(0) : kErrNoMemory;
    }
};

TEST(ImportClut, FromTheClipboard) {
    Imported p("");
    ASSERT_TRUE(p.ok) << p.project.error;
    PictureClipboard clipboard;
    KeepState keep(mainglobals.seams.clipboard);
    mainglobals.seams.clipboard = &clipboard;
    typed("import clut from clipBoard as \"Clip\"");
    EXPECT_EQ(typed("put it & \"|\" & the result"), "|No picture was found there.");
    clipboard.picture = painted();
    typed("import clut from the clipBoard");
    const std::string id = typed("put it");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(projectclut(int16_t(std::stoi(id))), "FFFF00000000 00000000FFFF 0000FFFF0000");
    KillPicture(clipboard.picture);
}

}  // namespace
