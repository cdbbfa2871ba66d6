// Drops from other programs on a card window through the headless drag layer: under the browse tool
// text goes into the field under the mouse after its "mouseDrop" handler had its say, and an image
// file into a field that allows objects (checked against a golden image); under the pointer tool text
// items and dropped files become new fields after the card's "mouseDrop"; a damaged item is refused
// with its error and changes nothing.
#include "runtime/mousetools/dropRT.h"

#include "platform/documents/Documents_testkit.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/toolbox/Drag.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/mousetools/dragstateRT.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace playerkit;

const char kManifest[] = "project\n"
                         "window \"Drops\" rect 100,100,400,500\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\"\n"
                         "field \"Target\" rect 100,20,140,300 text \"abc\"\n";

constexpr FlavorType kText = FourCC("TEXT");

using mousekit::global;

DragFakeItem textitem(const std::string& text) {
    return DragFakeItem{{{kText, text, 0}}};
}
DragFakeItem fileitem(const std::string& path) {
    return DragFakeItem{{{kDragFlavorTypeHFS, path, 0}}};
}

// Over the target field, just after its first character.
const Point kInField{110, 32};

class Drops : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        typed("set the allowDragAndDrop to true");
        typed("set the allowDrop of card field \"Target\" to true");
        typed("put empty into log");
    }
    OSErr dropat(const std::vector<DragFakeItem>& items, Point card, uint16_t modifiers = 0) {
        return DragFakeArrive(items, {global(Point{250, 250}), global(card)}, modifiers);
    }
    void script(const std::string& object, const std::string& body) {
        typed("set the script of " + object + " to \"" + body + "\"");
    }
    const TempProject project{"drops", kManifest};
    PlayerRun run;
};

// The field's handler as one line of script text with returns.
std::string handler(const std::string& lines) {
    return "on mouseDrop n\" & return & \"global log\" & return & \"put n & comma & dragData(1, \" & quote & "
           "\"TEXT\" & quote & \") after log\" & return & \"" +
           lines + "\" & return & \"end mouseDrop";
}

TEST_F(Drops, TextIntoAFieldAsItsMouseDropHandlerAnswers) {
    struct Case {
        const char* what;
        const char* lines;
        OSErr result;
        const char* text;
    };
    const Case cases[] = {
        {"no answer inserts", "", noErr, "aXYbc"},
        {"accept inserts", "accept drop", noErr, "aXYbc"},
        {"returning false inserts", "return false", noErr, "aXYbc"},
        {"returning true takes the drop over", "return true", noErr, "abc"},
        {"ignore takes the drop over", "ignore drop", noErr, "abc"},
        {"refuse refuses", "refuse drop", dragNotAcceptedErr, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typed("put \"abc\" into card field \"Target\"");
        typed("put empty into log");
        script("card field \"Target\"", handler(c.lines));
        EXPECT_EQ(dropat({textitem("XY")}, kInField), c.result);
        EXPECT_EQ(typed("put log"), "1,XY");
        EXPECT_EQ(typed("put card field \"Target\""), c.text);
    }
    // Outside a drop the statements do nothing.
    EXPECT_EQ(typederror("ignore drop"), 0);
}

TEST_F(Drops, PointerToolMakesACascadedSelectedFieldOfEachTextItem) {
    typed("choose pointer tool");
    script("this card", "on newField\" & return & \"global log\" & return & \"put the id of the target & "
                        "comma after log\" & return & \"end newField");
    const Point at{200, 200};
    ASSERT_EQ(dropat({textitem("one"), textitem("two"), textitem("three")}, at), noErr);
    ASSERT_EQ(typed("put the number of card fields"), "4");
    EXPECT_EQ(typed("put card field 2 & card field 3 & card field 4"), "onetwothree");
    // 200 by 100 around the drop point grown by the pen, each next one 10 right of and below the one before.
    EXPECT_EQ(typed("put the rect of card field 2"), "99,149,301,251");
    EXPECT_EQ(typed("put the rect of card field 4"), "119,169,321,271");
    EXPECT_EQ(typed("put the style of card field 3"), "scrolling");
    SpotRecord s;
    ASSERT_TRUE(getspotat(mainglobals.appshell.currwind.cardspots, 3, &s));
    EXPECT_EQ(spotselect(&s), 1);
    // Each new field heard "newField", in the order they were made.
    EXPECT_EQ(typed("put log"), typed("put the id of card field 2 & comma & the id of card field 3 & comma & "
                                      "the id of card field 4 & comma"));
}

TEST_F(Drops, TheCardsMouseDropDecidesWhetherThePointerToolMakesFields) {
    typed("choose pointer tool");
    struct Case {
        const char* what;
        const char* lines;
        bool lock;
        OSErr result;
        const char* fields;
    };
    const Case cases[] = {
        {"returning true creates nothing", "return true", false, noErr, "1"},
        {"ignore creates nothing", "ignore drop", false, noErr, "1"},
        {"refuse refuses", "refuse drop", false, dragNotAcceptedErr, "1"},
        {"accept creates", "accept drop", false, noErr, "2"},
        {"returning nothing creates", "", false, noErr, "2"},
        {"with lockMessages no handler runs", "return true", true, noErr, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (typed("put the number of card fields") != "1") typed("delete card field 2");
        script("this card",
               std::string("on mouseDrop\" & return & \"") + c.lines + "\" & return & \"end mouseDrop");
        // lockMessages goes back to false after every typed line: set it for the drop only.
        mainglobals.interpreter.lockmessages = c.lock;
        EXPECT_EQ(dropat({textitem("dropped")}, Point{200, 200}), c.result);
        mainglobals.interpreter.lockmessages = 0;
        EXPECT_EQ(typed("put the number of card fields"), c.fields);
    }
}

TEST_F(Drops, DroppedFilesBecomeFieldsByTheirTypes) {
    const std::filesystem::path dir = project.dir;
    const std::string txt = (dir / "notes.txt").string(), page = (dir / "page.html").string();
    std::ofstream(txt) << "plain words";
    std::ofstream(page) << "<p>hi</p>";
    typed("choose pointer tool");
    // The card's handler reads each item's file with dragData while the drop is received.
    script("this card",
           "on mouseDrop\" & return & \"global log\" & return & \"put dragData(1, \" & quote & "
           "\"hfs \" & quote & \") & comma & dragData(2, \" & quote & \"hfs \" & quote & \") into "
           "log\" & return & \"end mouseDrop");
    ASSERT_EQ(dropat({fileitem(txt), fileitem(txt)}, Point{200, 200}), noErr);
    EXPECT_EQ(typed("put log"), txt + "," + txt);
    ASSERT_EQ(typed("put the number of card fields"), "3");
    EXPECT_EQ(typed("put card field 2 & \"|\" & card field 3"), "plain words|plain words");
    // HTML with the control key: its markup as plain text.
    ASSERT_EQ(dropat({fileitem(page)}, Point{200, 200}, kDragControlKey), noErr);
    EXPECT_EQ(typed("put card field 4"), "<p>hi</p>");
}

// Dropped documents arrive as styled text: an HTML page as a new field under the pointer tool, a Word XML
// document at the drop caret of a field under the browse tool.
TEST_F(Drops, DroppedDocumentsArriveAsStyledText) {
    const std::filesystem::path dir = project.dir;
    const std::string page = (dir / "page.html").string(), word = (dir / "letter.docx").string();
    std::ofstream(page) << "<html><body><p>Hello <b>you</b></p></body></html>";
    std::ofstream(word, std::ios::binary) << doctest::worddocument(
        "<w:p><w:r><w:t>Dear </w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>reader</w:t></w:r></w:p>");
    typed("choose pointer tool");
    ASSERT_EQ(dropat({fileitem(page)}, Point{200, 200}), noErr);
    ASSERT_EQ(typed("put the number of card fields"), "2");
    EXPECT_EQ(typed("put card field 2"), "Hello you");
    EXPECT_EQ(typed("put the textStyle of word 2 of card field 2"), "bold");
    EXPECT_EQ(typed("put the textStyle of word 1 of card field 2"), "plain");
    typed("choose browse tool");
    ASSERT_EQ(dropat({fileitem(word)}, kInField), noErr);
    EXPECT_EQ(typed("put card field \"Target\""), "aDear readerbc");
    EXPECT_EQ(typed("put the textStyle of char 7 of card field \"Target\""), "italic");
}

TEST_F(Drops, ADamagedFileItemIsRefusedAndChangesNothing) {
    for (const char* tool : {"pointer", "browse"}) {
        SCOPED_TRACE(tool);
        typed(std::string("choose ") + tool + " tool");
        for (const std::string& bytes : {std::string(""), std::string("relative/path"),
                                         std::string("/a\0b", 4), std::string(5000, '/')}) {
            EXPECT_EQ(dropat({textitem("kept"), fileitem(bytes)}, kInField), dragNotAcceptedErr);
        }
        EXPECT_EQ(typed("put the number of card fields"), "1");
        EXPECT_EQ(typed("put card field \"Target\""), "abc");
    }
}

// A 4 by 2 red PNG.
const char kPNG[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00"
                    "\x00\x00\x02\x08\x02\x00\x00\x00\xf0\xca\xea\x34\x00\x00\x00\x10\x49\x44\x41\x54\x78"
                    "\x9c\x63\xf8\xcf\xc0\x00\x47\x0c\xc8\x1c\x00\x6f\xaa\x07\xf9\x80\xdc\x00\x28\x00\x00"
                    "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

TEST_F(Drops, AnImageFileBecomesAPictureGraphicCentredOnTheDrop) {
    const std::filesystem::path dir = project.dir;
    const std::string png = (dir / "red.png").string(), broken = (dir / "broken.png").string(),
                      header = (dir / "empty.pict").string();
    std::ofstream(png, std::ios::binary).write(kPNG, sizeof kPNG - 1);
    std::ofstream(broken, std::ios::binary).write(kPNG, 30);
    std::ofstream(header, std::ios::binary) << std::string(512, '\0');
    typed("choose pointer tool");
    script("this card",
           "on newGraphic\" & return & \"global log\" & return & \"put the id of the target after "
           "log\" & return & \"end newGraphic");
    ASSERT_EQ(dropat({fileitem(png)}, Point{200, 200}), noErr);
    ASSERT_EQ(typed("put the number of card graphics"), "1");
    // Placed by the picture's 4 by 2 grown by the pen around the drop point; the picture then sizes the
    // graphic to itself from that corner.
    EXPECT_EQ(typed("put the rect of card graphic 1"), "197,198,201,200");
    EXPECT_EQ(typed("put log is the id of card graphic 1"), "true");
    // A damaged image, and a picture file that is only its header, make nothing and refuse the drop.
    EXPECT_EQ(dropat({fileitem(broken)}, Point{200, 200}), dragNotAcceptedErr);
    EXPECT_EQ(dropat({fileitem(header)}, Point{200, 200}), dragNotAcceptedErr);
    EXPECT_EQ(typed("put the number of card graphics"), "1");
    // A "newGraphic" handler that fails refuses the items after the one it was sent for.
    script("this card", "on newGraphic\" & return & \"no such command\" & return & \"end newGraphic");
    EXPECT_EQ(dropat({fileitem(png), fileitem(png)}, Point{200, 200}), dragNotAcceptedErr);
    EXPECT_EQ(typed("put the number of card graphics"), "2");
    typed("delete card graphic 2");
    // Under the browse tool the picture goes onto a graphic that allows drops, after its mouseDrop.
    typed("choose browse tool");
    typed("set the allowDrop of card graphic 1 to true");
    const std::vector<std::pair<std::string, OSErr>> answers = {
        {"", noErr}, {"return true", noErr}, {"ignore drop", noErr}, {"refuse drop", dragNotAcceptedErr}};
    for (const auto& [lines, result] : answers) {
        SCOPED_TRACE(lines);
        typed("put empty into log");
        script("card graphic 1", "on mouseDrop\" & return & \"global log\" & return & \"put " +
                                     std::string("1") + " into log\" & return & \"" + lines +
                                     "\" & return & \"end mouseDrop");
        EXPECT_EQ(dropat({fileitem(png)}, Point{199, 199}), result);
        EXPECT_EQ(typed("put log"), "1");
    }
    EXPECT_EQ(typed("put the number of card graphics"), "1");
}

// Styled text keeps its pictures: dropped under the pointer tool, the new field holds them as field
// objects and allows them (styled text without pictures makes a field that takes none); dropped under
// the browse tool into a field, they go in with the text when the field allows objects.
TEST_F(Drops, PicturesInDroppedStyledTextBecomeFieldObjects) {
    std::string hex;
    for (size_t i = 0; i + 1 < sizeof kPNG; i++) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", unsigned(uint8_t(kPNG[i])));
        hex += two;
    }
    const std::string picturertf =
        "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 A{\\pict\\pngblip\\picw4\\pich2 " + hex + "}B\\par}";
    const std::string rtf = (std::filesystem::path(project.dir) / "dot.rtf").string();
    std::ofstream(rtf) << picturertf;
    typed("choose pointer tool");
    ASSERT_EQ(dropat({fileitem(rtf)}, Point{200, 200}), noErr);
    ASSERT_EQ(typed("put the number of card fields"), "2");
    EXPECT_EQ(typed("put the number of objects of card field 2 && the number of chars of card field 2 && the "
                    "allowObjects of card field 2"),
              "1 4 true");
    std::ofstream(rtf) << "{\\rtf1\\ansi AB\\par}";
    ASSERT_EQ(dropat({fileitem(rtf)}, Point{200, 200}), noErr);
    EXPECT_EQ(typed("put word 1 of card field 3 && the allowObjects of card field 3"), "AB false");
    std::ofstream(rtf) << picturertf;
    typed("choose browse tool");
    for (const char* allow : {"false", "true"}) {
        SCOPED_TRACE(allow);
        typed(std::string("set the allowObjects of card field \"Target\" to ") + allow);
        typed("put \"abc\" into card field \"Target\"");
        ASSERT_EQ(dropat({fileitem(rtf)}, kInField), noErr);
        EXPECT_EQ(typed("put the number of objects of card field \"Target\" && char 1 to 2 of card field "
                        "\"Target\""),
                  std::string(allow) == "true" ? "1 aA" : "0 aA");
    }
}

// Styled text dropped into a field brings its paragraph formats: the paragraph it makes is centred as
// the dropped text was.
TEST_F(Drops, DroppedStyledTextKeepsItsParagraphFormat) {
    const std::string rtf = (std::filesystem::path(project.dir) / "centred.rtf").string();
    std::ofstream(rtf) << "{\\rtf1\\ansi\\pard\\qc mid\\par}";
    typed("set the allowObjects of card field \"Target\" to true");
    typed("put return & \"abc\" into card field \"Target\"");
    ASSERT_EQ(dropat({fileitem(rtf)}, Point{104, 22}), noErr);
    EXPECT_EQ(typed("put replace(card field \"Target\", return, \"|\")"), "mid||abc");
    EXPECT_EQ(
        typed("put line 1 of the rulerInfo of line 1 of card field \"Target\" && line 1 of the rulerInfo "
              "of line 2 of card field \"Target\""),
        "textAlign=center textAlign=left");
}

// An image file dropped on a field under the browse tool: refused unless the field allows objects;
// then, after its "mouseDrop" had its say, the closed field opens and takes the picture at the drop
// caret as a field object. Only a drag of one item is looked at.
TEST_F(Drops, AnImageFileIntoAFieldThatAllowsObjects) {
    const std::string png = (std::filesystem::path(project.dir) / "red.png").string();
    std::ofstream(png, std::ios::binary).write(kPNG, sizeof kPNG - 1);
    EXPECT_EQ(dropat({fileitem(png)}, kInField), dragNotAcceptedErr);
    EXPECT_EQ(typed("put the number of objects of card field \"Target\""), "0");
    typed("set the allowObjects of card field \"Target\" to true");
    EXPECT_EQ(dropat({fileitem(png), fileitem(png)}, kInField), dragNotAcceptedErr);
    struct Case {
        const char* what;
        const char* lines;
        OSErr result;
        const char* objects;
    };
    const Case cases[] = {
        {"refuse refuses", "refuse drop", dragNotAcceptedErr, "0"},
        {"returning true takes the drop over", "return true", noErr, "0"},
        {"ignore takes the drop over", "ignore drop", noErr, "0"},
        {"accept inserts", "accept drop", noErr, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typed("put \"abc\" into card field \"Target\"");
        typed("put empty into log");
        script("card field \"Target\"",
               "on mouseDrop n\" & return & \"global log\" & return & \"put n into log\" & "
               "return & \"" +
                   std::string(c.lines) + "\" & return & \"end mouseDrop");
        EXPECT_EQ(dropat({fileitem(png)}, kInField), c.result);
        EXPECT_EQ(typed("put log"), "1");
        EXPECT_EQ(typed("put the number of objects of card field \"Target\""), c.objects);
    }
    // The picture went in after the first character, where the caret showed, and the field is open.
    EXPECT_EQ(typed("put chartonum(char 2 of card field \"Target\") && the number of chars of card field "
                    "\"Target\""),
              "1 4");
    EXPECT_EQ(mainglobals.appshell.openfield, 0);
    // Closed again, the field shows the picture after "a", as the card draws it.
    putdownfield();
    const WindRecord w = mainglobals.appshell.currwind;
    drawedit(&w, nullptr);
    SetPort(GetWindowPort(w.window));
    EXPECT_EQ(golden::compare("droppedpicture"), "");
}

// The titles of the error dialogs shown.
std::vector<std::string> gDialogs;
int16_t recordalert(ConstStr255Param title, ConstStr255Param) {
    gDialogs.emplace_back(reinterpret_cast<const char*>(title + 1), size_t(title[0]));
    return kDialogGoOn;
}

// A picture that cannot be had for a field or a picture graphic under the browse tool shows the
// dialog for what failed, and the drop is refused with nothing changed.
TEST_F(Drops, APictureThatCannotBeHadShowsItsDialog) {
    const std::filesystem::path dir = project.dir;
    const std::string broken = (dir / "broken.png").string(), header = (dir / "empty.pict").string();
    std::ofstream(broken, std::ios::binary).write(kPNG, 30);
    std::ofstream(header, std::ios::binary) << std::string(512, '\0');
    typed("set the allowObjects of card field \"Target\" to true");
    // A picture graphic that takes drops, made of a good image under the pointer tool.
    const std::string png = (dir / "red.png").string();
    std::ofstream(png, std::ios::binary).write(kPNG, sizeof kPNG - 1);
    typed("choose pointer tool");
    ASSERT_EQ(dropat({fileitem(png)}, Point{200, 200}), noErr);
    typed("choose browse tool");
    typed("set the allowDrop of card graphic 1 to true");
    struct Case {
        const char* what;
        std::string file;
        Point at;
        const char* dialog;
    };
    const Case cases[] = {
        {"a damaged image for a field", broken, kInField, "Vedudaz Error Number 226:"},
        {"a picture file of only its header for a field", header, kInField, "Vedudaz Error Number 190:"},
        {"a damaged image for a picture graphic", broken, Point{199, 199}, "Vedudaz Error Number 226:"},
    };
    std::vector<std::string> seen;
    std::vector<OSErr> results;
    {
        KeepState keep(mainglobals.hooks.error.alert);
        mainglobals.hooks.error.alert = recordalert;
        for (const Case& c : cases) {
            gDialogs.clear();
            results.push_back(dropat({fileitem(c.file)}, c.at));
            seen.push_back(gDialogs.empty() ? "" : gDialogs.front());
        }
    }
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(results[i], dragNotAcceptedErr);
        EXPECT_EQ(seen[i], cases[i].dialog);
    }
    EXPECT_EQ(typed("put card field \"Target\" && the number of objects of card field \"Target\""), "abc 0");
}

// Memory with room for requests of up to 200000 bytes only.
int16_t noroom(int32_t bytes) {
    return bytes > 200000 ? 1 : 0;
}

// A 'PICT' flavour there is no room for, dropped under the pointer tool, shows the picture dialog and
// makes no graphic.
TEST_F(Drops, APictureFlavourWithoutRoomShowsThePictureDialogUnderThePointerTool) {
    typed("choose pointer tool");
    OSErr result = noErr;
    {
        KeepState keep(mainglobals.hooks.error.alert, mainglobals.hooks.memory.nomemory);
        mainglobals.hooks.error.alert = recordalert;
        mainglobals.hooks.memory.nomemory = noroom;
        gDialogs.clear();
        result = dropat({DragFakeItem{{{FourCC("PICT"), std::string(300000, '\0'), 0}}}}, Point{200, 200});
    }
    EXPECT_EQ(result, dragNotAcceptedErr);
    ASSERT_FALSE(gDialogs.empty());
    EXPECT_EQ(gDialogs.front(), "Vedudaz Error Number 194:");
    EXPECT_EQ(typed("put the number of card graphics"), "0");
}

// An image reader is found for a file by its name or by its first bytes. A file it is found for whose
// bytes the reader cannot make a picture of shows the image dialog wherever it is dropped, and the drop
// is refused with nothing made; a file of no image kind is no picture: the pointer tool skips it and
// goes on with the drop's other items, and a file of PNG bytes under a name of no kind is a picture.
TEST_F(Drops, AFileTheImageReaderCannotReadShowsTheImageDialog) {
    const std::filesystem::path dir = project.dir;
    const std::string png = (dir / "red.png").string(), photo = (dir / "photo").string(),
                      junk = (dir / "junk.png").string(), bitmap = (dir / "odd.bmp").string(),
                      notes = (dir / "notes.xyz").string();
    std::ofstream(png, std::ios::binary).write(kPNG, sizeof kPNG - 1);
    std::ofstream(photo, std::ios::binary).write(kPNG, sizeof kPNG - 1);
    std::ofstream(junk) << "not a picture at all";
    std::ofstream(bitmap, std::ios::binary) << std::string("BM\x46\0\0\0", 6) << std::string(64, '\x7f');
    std::ofstream(notes) << "plain words";
    typed("set the allowObjects of card field \"Target\" to true");
    typed("choose pointer tool");
    ASSERT_EQ(dropat({fileitem(png)}, Point{200, 200}), noErr);
    typed("set the allowDrop of card graphic 1 to true");
    struct Case {
        const char* what;
        const char* tool;
        std::string file;
        Point at;
    };
    const Case cases[] = {
        {"a name that promises an image, into a field", "browse", junk, kInField},
        {"a kind no reader takes, into a field", "browse", bitmap, kInField},
        {"a name that promises an image, onto a picture graphic", "browse", junk, Point{199, 199}},
        {"a kind no reader takes, onto a picture graphic", "browse", bitmap, Point{199, 199}},
        {"a name that promises an image, as a new graphic", "pointer", junk, Point{200, 200}},
        {"a kind no reader takes, as a new graphic", "pointer", bitmap, Point{200, 200}},
    };
    std::vector<std::string> seen;
    std::vector<OSErr> results;
    OSErr skipped = noErr;
    size_t skipdialogs = 0;
    {
        KeepState keep(mainglobals.hooks.error.alert);
        mainglobals.hooks.error.alert = recordalert;
        for (const Case& c : cases) {
            typed(std::string("choose ") + c.tool + " tool");
            gDialogs.clear();
            results.push_back(dropat({fileitem(c.file)}, c.at));
            seen.push_back(gDialogs.empty() ? "" : gDialogs.front());
        }
        // Under favourites that take every file, a file of no image kind is skipped without a dialog.
        typed("choose pointer tool");
        mainglobals.appshell.allowFavorites = 1;
        typed("define favoriteHFSFlavors of this card as \"****\"");
        gDialogs.clear();
        skipped = dropat({fileitem(notes), textitem("after")}, Point{200, 200});
        skipdialogs = gDialogs.size();
        mainglobals.appshell.allowFavorites = 0;
    }
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(results[i], dragNotAcceptedErr);
        EXPECT_EQ(seen[i], "Vedudaz Error Number 226:");
    }
    EXPECT_EQ(typed("put card field \"Target\" && the number of objects of card field \"Target\""), "abc 0");
    EXPECT_EQ(typed("put the number of card graphics"), "1");
    EXPECT_EQ(skipped, noErr);
    EXPECT_EQ(skipdialogs, 0u);
    EXPECT_EQ(typed("put the number of card fields && card field 2"), "2 after");
    ASSERT_EQ(dropat({fileitem(photo)}, Point{200, 200}), noErr);
    EXPECT_EQ(typed("put the number of card graphics"), "2");
}

// What a card window shows after a drop, as the drop itself left it (nothing is drawn again before the
// window is looked at). Under the pointer tool a button option-dragged within its window stands twice:
// the source drawn again without its selection, the copy where the mouse went up with its selection
// knobs painted over the redrawn card (knobs are painted by exclusive-or, so a copy left without them
// would show them once deselected). Under the
// browse tool text dropped into a scrolling field that it overflows shows selected, and the field's
// scroll bar takes the new range.
const char kRedrawManifest[] = "project\n"
                               "window \"Redraws\" rect 100,100,300,420\n"
                               "background \"B\"\n"
                               "card \"C\" background \"B\"\n"
                               "button \"From\" rect 20,20,50,110\n"
                               "field \"Notes\" rect 100,20,160,300 text \"one\"\n";

class DropRedraws : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        typed("set the allowDragAndDrop to true");
    }
    // The card window's pixels as they are now.
    std::string looks(const std::string& golden) {
        SetPort(GetWindowPort(mainglobals.appshell.currwind.window));
        return golden::compare(golden);
    }
    const TempProject project{"redraws", kRedrawManifest};
    PlayerRun run;
};

TEST_F(DropRedraws, ASpotCopiedWithinItsWindowShowsTheSourceAndTheCopy) {
    typed("set the allowDrag of button \"From\" to true");
    typed("set the script of button \"From\" to \"on pointerDown\" & return & \"pick me\" & return & "
          "\"end pointerDown\"");
    typed("choose pointer tool");
    typed("drag from 40,30 to 200,60 with optionKey");
    ASSERT_EQ(typed("put the number of card buttons && the selected of button 1 && the selected of button 2"),
              "2 false true");
    EXPECT_EQ(looks("droppedspotcopy"), "");
    // A click on the empty card deselects the copy: its knobs go, and none are left behind.
    typed("click at 250,185");
    ASSERT_EQ(typed("put the selected of button 2"), "false");
    EXPECT_EQ(looks("droppedspotdeselected"), "");
}

TEST_F(DropRedraws, TextDroppedIntoAScrollingFieldShowsItsNewScrollBar) {
    typed("set the style of card field \"Notes\" to scrolling");
    typed("set the allowDrop of card field \"Notes\" to true");
    std::string lines;
    for (int i = 1; i <= 8; i++) lines += "line " + std::to_string(i) + "\r";
    ASSERT_EQ(DragFakeArrive({textitem(lines)}, {global(Point{250, 250}), global(Point{110, 60})}, 0), noErr);
    EXPECT_EQ(typed("put the number of lines of card field \"Notes\""), "8");
    EXPECT_EQ(looks("droppedtextscrollbar"), "");
    // Dropped before the text's first character, the new lines push it down; the field scrolls to the
    // end of the selected lines and its bar's thumb stands at that scroll.
    typed("put \"one\" into card field \"Notes\"");
    typed("set the scroll of card field \"Notes\" to 0");
    ASSERT_EQ(DragFakeArrive({textitem(lines)}, {global(Point{250, 250}), global(Point{104, 22})}, 0), noErr);
    EXPECT_EQ(typed("put line 9 of card field \"Notes\" && the scroll of card field \"Notes\""), "one 78");
    EXPECT_EQ(looks("droppedtextscrollbartop"), "");
}

}  // namespace
