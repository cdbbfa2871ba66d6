// Graphic lines of a project manifest: every style comes out with its options in its spot record,
// bitmaps from hex rows and netpbm files at both depths, groups with their members, and bad lines
// reported with their file and line.
#include "testing/project/manifest.h"

#include "runtime/recordstore/transMP_pack.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Writes small manifest folders to the temporary directory, reads them with readmanifest and
// checks the resulting records byte by byte against the layout offsets. Folder owns the directory
// for the length of a test. For card objects, cardspots finds the first card record and unpacks it
// into live handles; spot, words and handlebytes then pick out one object, a run of 16-bit fields
// or a handle's whole contents. The test that asked for a record disposes it with dump after its
// last look at the pointers. Window, page and background records are read straight from the
// project's bytes.
struct Folder {
    fs::path root;
    Folder() {
        // The process id keeps test programs that run at the same time apart. Within one process
        // every Folder has the same path, so a test should hold only one at a time: the destructor
        // of either would delete the files of both.
        root = fs::temp_directory_path() / ("tvmanifest-" + std::to_string(::getpid()));
        fs::create_directories(root);
    }
    ~Folder() { fs::remove_all(root); }
    void write(const std::string& name, const std::string& text) const {
        // Binary mode writes the bytes as given, which the raw netpbm files need. Opening the file
        // empties it, so writing the same name again replaces the manifest.
        std::ofstream(root / name, std::ios::binary) << text;
    }
};

constexpr const char* kHeader = "window W\nbackground B\ncard C background B\n";

// The unpacked spot list of the first card of the project (the caller disposes the record).
Handle cardspots(const tvproject::Project& p, Handle* record) {
    for (const tvproject::Bytes& r : p.records) {
        // A record begins with its 16-bit kind, so anything shorter than two bytes is passed over
        // before the kind is read.
        if (r.size() < 2 || peek16(r.data(), 0) != int16_t(RecordKind::card)) continue;
        // The record is copied to a handle of its own because unpack works on a handle; the
        // project's bytes stay as they were.
        Handle h = NewHandle(Size(r.size()));
        std::memcpy(HandlePtr(h), r.data(), r.size());
        EXPECT_EQ(unpack(h), 0);
        *record = h;
        return peekhandle(HandlePtr(h), offsetof(CardObject, spots));
    }
    // With no card in the project the answer is nilhandle and *record is not set, so the caller
    // has nothing to dispose.
    return nilhandle;
}

const uint8_t* spot(Handle list, int i) {
    // Gives a pointer into the handle's own block, good only as long as the record has not been
    // disposed. Objects have the index of their line among the card's top-level objects, starting
    // at 0.
    return HandlePtr(list) + size_t(i) * sizeof(SpotRecord);
}
std::vector<int16_t> words(const uint8_t* s, size_t off, int n) {
    std::vector<int16_t> w;
    // Reading several neighbouring fields at once lets a test compare a whole rectangle or pen in
    // one expectation; it depends on those fields lying side by side in the record.
    for (int k = 0; k < n; k++) w.push_back(peek16(s, off + 2 * size_t(k)));
    return w;
}
std::vector<uint8_t> handlebytes(Handle h) {
    return std::vector<uint8_t>(HandlePtr(h), HandlePtr(h) + GetHandleSize(h));
}

TEST(ManifestGraphics, EveryStyleCarriesItsOptions) {
    Folder f;
    f.write("mono.txt", "# a 12-pixel-wide bitmap, three rows\nF0F\n0F0\n  A5 A\n");
    f.write("colour.pgm", "P2\n# indexes\n3 2\n255\n0 5 255\n35 1 2\n");
    f.write("project.txt",
            std::string(kHeader) +
                "graphic rectangle R rect 10,20,30,40 fill on fillfore 5 fillback 6 penfore 7 "
                "penback 8 penpat gray fillpat 0102030405060708 pensize 3,2 shadow 4 mode 2\n"
                "graphic roundRect RR rect 0,0,50,60 corner 12,10 themefill 3 themepen -2\n"
                "graphic oval O rect 5,5,25,45 pen off autodim on visible off\n"
                "graphic line L from 40,10,5,90\n"
                "graphic polygon P points 10,10/50,80/30,5\n"
                "graphic bitmap M rect 100,100,103,112 pixels mono.txt\n"
                "graphic bitmap K rect 0,0,2,3 pixels colour.pgm depth 8 mode -1\n"
                "graphic text T rect 0,0,20,100 text \"two|lines\" textstyle 4,14,1 dontwrap on\n"
                "graphic arc A rect 0,50,50,100 angles 0,90 oval 0,0,100,100\n"
                "graphic group G\n"
                "graphic rectangle in1 rect 10,10,20,20\n"
                "graphic group inner\n"
                "graphic oval in2 rect 30,5,40,15\n"
                "end\n"
                "end group\n"
                "button OK rect 60,60,80,120\n");
    tvproject::Project p;
    std::string error;
    ASSERT_TRUE(tvproject::readmanifest(f.root.string(), &p, &error)) << error;
    Handle rec;
    Handle list = cardspots(p, &rec);
    // Ten graphics and the button make 11. The members of group G are not counted, as they sit in
    // the group's own list.
    ASSERT_EQ(GetHandleSize(list), 11 * Size(sizeof(SpotRecord)));

    const uint8_t* r = spot(list, 0);
    EXPECT_EQ(peek16(r, spottypeoff), spotrectangle);
    EXPECT_EQ(peek16(r, spotkindoff), spotgraphic);
    EXPECT_EQ(words(r, spotboundsoff, 4), (std::vector<int16_t>{10, 20, 30, 40}));
    // The whole flag word is compared, so this also shows that no other flag was set by the way.
    EXPECT_EQ(peek32(r, spotflagsoff), spotflagvisible);
    EXPECT_EQ((std::vector<int>{r[spotshowpenoff], r[spotshowfilloff], r[spotfillforeoff], r[spotfillbackoff],
                                r[spotpenforeoff], r[spotpenbackoff]}),
              (std::vector<int>{1, 1, 5, 6, 7, 8}));
    EXPECT_EQ(std::vector<uint8_t>(r + spotpenpatoff, r + spotpenpatoff + 8),
              (std::vector<uint8_t>{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}));
    EXPECT_EQ(std::vector<uint8_t>(r + spotfillpatoff, r + spotfillpatoff + 8),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(words(r, spotpenwidthoff, 4), (std::vector<int16_t>{3, 2, 2, 4}));  // pen, mode, shadow

    r = spot(list, 1);
    EXPECT_EQ(words(r, spotcornerwidthoff, 2), (std::vector<int16_t>{12, 10}));
    EXPECT_EQ(int8_t(r[spotthemefilloff]), 3);
    EXPECT_EQ(int8_t(r[spotthemepenoff]), -2);
    // The defaults of a new graphic: black one-pixel pen on white, copy mode.
    EXPECT_EQ((std::vector<int>{r[spotshowpenoff], r[spotshowfilloff], r[spotpenforeoff], r[spotpenbackoff]}),
              (std::vector<int>{1, 0, 255, 0}));
    EXPECT_EQ(words(r, spotpenwidthoff, 3), (std::vector<int16_t>{1, 1, 0}));

    r = spot(list, 2);
    // "autodim on visible off" leaves autodim alone in the word: the default visible flag has been
    // taken away, not merely left unset.
    EXPECT_EQ(peek32(r, spotflagsoff), spotflagautodim);
    EXPECT_EQ(r[spotshowpenoff], 0);

    r = spot(list, 3);  // the line's rect is the box of its ends
    EXPECT_EQ(words(r, spotboundsoff, 4), (std::vector<int16_t>{5, 10, 40, 90}));
    EXPECT_EQ(words(r, spotlinestartoff, 4), (std::vector<int16_t>{40, 10, 5, 90}));

    r = spot(list, 4);  // the polygon's rect is the box of its points; its data the polygon
    EXPECT_EQ(words(r, spotboundsoff, 4), (std::vector<int16_t>{10, 5, 50, 80}));
    Handle poly = peekhandle(r, spotdataoff);
    ASSERT_TRUE(HandleValid(poly));
    // The first word, 22, is the size in bytes of these 11 words. Then come the box 10,5,50,80 and
    // the three points in the order they were given.
    EXPECT_EQ(words(HandlePtr(poly), 0, 11),
              (std::vector<int16_t>{22, 10, 5, 50, 80, 10, 10, 50, 80, 30, 5}));

    // Bitmaps: rows padded to 2 bytes a 16 pixels at one bit, to 4 pixels at eight.
    r = spot(list, 5);
    EXPECT_EQ(peek16(r, spotcolorbitsoff), 0);
    // Twelve pixels fill a byte and a half, and each row takes two bytes: F0F becomes F0 F0 and
    // 0F0 becomes 0F 00. The last row, written "A5 A" with spaces around it, becomes A5 A0.
    EXPECT_EQ(handlebytes(peekhandle(r, spotdataoff)),
              (std::vector<uint8_t>{0xF0, 0xF0, 0x0F, 0x00, 0xA5, 0xA0}));
    r = spot(list, 6);
    EXPECT_EQ(peek16(r, spotcolorbitsoff), 1);
    EXPECT_EQ(peek16(r, spotmodeoff), -1);
    // Each row of three indexes is filled up to four bytes with a 0: 0, 5, 255, 0 and then 35, 1,
    // 2, 0.
    EXPECT_EQ(handlebytes(peekhandle(r, spotdataoff)), (std::vector<uint8_t>{0, 5, 255, 0, 35, 1, 2, 0}));

    r = spot(list, 7);  // packed text: one run of font 4, size 14, bold; then the characters
    // The second bit comes from "dontwrap on", the only flag option on this line.
    EXPECT_EQ(peek32(r, spotflagsoff), spotflagvisible | 0x800);
    std::vector<uint8_t> text = handlebytes(peekhandle(r, spotdataoff));
    // Two bytes at the front, one run of 20, the nine characters of "two|lines" and a trailer of
    // 14 bytes make 45. The characters therefore start at 22 and end before 31.
    ASSERT_EQ(text.size(), 2u + 20 + 9 + 14);
    EXPECT_EQ(words(text.data(), 2 + 8, 1)[0], 4);
    EXPECT_EQ(text[2 + 10], 1);
    // The bar in the manifest has become a return.
    EXPECT_EQ(std::string(text.begin() + 22, text.begin() + 31), "two\rlines");

    r = spot(list, 8);
    // The two angles and the oval's four edges lie next to each other, so six words cover both
    // options. The oval 0,0,100,100 is kept apart from the rect 0,50,50,100 checked next.
    EXPECT_EQ(words(r, spotstartangleoff, 6), (std::vector<int16_t>{0, 90, 0, 0, 100, 100}));
    EXPECT_EQ(words(r, spotboundsoff, 4), (std::vector<int16_t>{0, 50, 50, 100}));

    // The group: its members nested, its rect their box; ids depth first after the group's own.
    r = spot(list, 9);
    EXPECT_EQ(peek16(r, spottypeoff), spotgroup);
    EXPECT_EQ(words(r, spotboundsoff, 4), (std::vector<int16_t>{10, 5, 40, 20}));
    Handle members = peekhandle(r, spotdataoff);
    // Only in1 and the inner group are direct members; in2 belongs to the inner group, whose own
    // list is checked below.
    ASSERT_EQ(GetHandleSize(members), 2 * Size(sizeof(SpotRecord)));
    const int32_t groupid = peek32(r, spotidoff);
    // Ids run on from the group through its members: in1 is groupid + 1, inner + 2 and in2 + 3,
    // which leaves + 4 for the button.
    EXPECT_EQ(peek32(spot(members, 0), spotidoff), groupid + 1);
    const uint8_t* inner = spot(members, 1);
    EXPECT_EQ(peek16(inner, spottypeoff), spotgroup);
    EXPECT_EQ(words(inner, spotboundsoff, 4), (std::vector<int16_t>{30, 5, 40, 15}));
    EXPECT_EQ(GetHandleSize(peekhandle(inner, spotdataoff)), Size(sizeof(SpotRecord)));
    EXPECT_EQ(peek32(spot(list, 10), spotidoff), groupid + 4);  // the button after the group's three
    EXPECT_EQ(dump(rec), 0);
}

// Buttons and fields come out as the button and field tools make them, so that their frames draw in
// the pen's black: visible, showName, autoHilite and autoDim set, not selected; a field shows its frame
// and carries the new-field bit; a button's text is 12 points, centred.
TEST(Manifest, ButtonsAndFieldsHaveTheValuesOfNewOnes) {
    Folder f;
    f.write("project.txt",
            std::string(kHeader) + "button OK rect 60,60,80,120\nfield F rect 0,0,40,90 text hi\n");
    tvproject::Project p;
    std::string error;
    ASSERT_TRUE(tvproject::readmanifest(f.root.string(), &p, &error)) << error;
    Handle rec;
    Handle list = cardspots(p, &rec);
    ASSERT_EQ(GetHandleSize(list), 2 * Size(sizeof(SpotRecord)));
    // One entry for each object, in the order of the manifest lines, so the index serves both
    // wants and the spot list.
    struct Want {
        int16_t style;
        uint32_t flags;
        int showpen;
        std::vector<int16_t> text;  // text font, size, style and align
    } const wants[] = {
        {200, 0x08000007u, 1, {0, 12, 0, 1}},
        {spotfield, 0x08000007u | uint32_t(spotflagnewtext | spotflagshowframe), 0, {0, 0, 0, 0}},
    };
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        const uint8_t* r = spot(list, i);
        EXPECT_EQ(peek16(r, spottypeoff), wants[i].style);
        EXPECT_EQ(uint32_t(peek32(r, spotflagsoff)), wants[i].flags);
        EXPECT_EQ(peek16(r, spotselectoff), 0);
        EXPECT_EQ(r[spotshowpenoff], wants[i].showpen);
        // The fill colours are the reverse of a new graphic's: here 255 on 0, there 0 on 255. The
        // fill pattern checked below differs as well, being all 0 where a graphic's is all 0xFF.
        EXPECT_EQ(
            (std::vector<int>{r[spotpenforeoff], r[spotpenbackoff], r[spotfillforeoff], r[spotfillbackoff]}),
            (std::vector<int>{255, 0, 255, 0}));
        EXPECT_EQ(std::vector<uint8_t>(r + spotpenpatoff, r + spotpenpatoff + 8),
                  std::vector<uint8_t>(8, 0xFF));
        EXPECT_EQ(std::vector<uint8_t>(r + spotfillpatoff, r + spotfillpatoff + 8),
                  std::vector<uint8_t>(8, 0));
        EXPECT_EQ(words(r, spotpenwidthoff, 2), (std::vector<int16_t>{1, 1}));
        // The button's 12 and 1 are its text size and centring; the field has 0 in all four,
        // because its text carries its font, size and style in its own data.
        EXPECT_EQ(words(r, spottextfontoff, 4), wants[i].text);
    }
    EXPECT_EQ(dump(rec), 0);
}

// A native-control style makes a native button, as the button tool does; "prop" lines give the object
// before them user properties, and belong to none before the first.
TEST(Manifest, NativeButtonsAndTheirUserProperties) {
    Folder f;
    f.write("project.txt",
            std::string(kHeader) + "button S rect 0,0,20,90 style 209\nprop tabData \"a|b\"\n");
    tvproject::Project p;
    std::string error;
    ASSERT_TRUE(tvproject::readmanifest(f.root.string(), &p, &error)) << error;
    Handle rec;
    Handle list = cardspots(p, &rec);
    const uint8_t* r = spot(list, 0);
    EXPECT_EQ(peek16(r, spottypeoff), 209);
    EXPECT_TRUE(peek32(r, spotflagsoff) & spotflagversion4);
    // The value comes first, then the minimum and maximum: 50 in a range of 0 to 100, though the
    // manifest line names none of them.
    EXPECT_EQ(words(r, spotcontrolvalueoff, 3), (std::vector<int16_t>{50, 0, 100}));
    Handle props;
    // The handle is copied out of the record with memcpy because a byte pointer promises no
    // alignment for a direct read; the entry below is copied for the same reason.
    std::memcpy(&props, r + spotuserpropsoff, sizeof props);
    ASSERT_TRUE(HandleIsLive(props));
    // One "prop" line must give exactly one entry. Its name and value are handles too, so each is
    // turned into a string by its own size.
    ASSERT_EQ(GetHandleSize(props), Size(sizeof(UserPropEntry)));
    UserPropEntry e;
    std::memcpy(&e, HandlePtr(props), sizeof e);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(e.name)), size_t(GetHandleSize(e.name))),
              "tabData");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(e.value)), size_t(GetHandleSize(e.value))),
              "a\rb");
    EXPECT_EQ(dump(rec), 0);
    // The property now follows a card line with no button or field before it, so reading has to
    // fail. Only the answer is checked, not the text of the error.
    f.write("project.txt", std::string(kHeader) + "prop tabData x\n");
    EXPECT_FALSE(tvproject::readmanifest(f.root.string(), &p, &error));
}

// A field's text names no font in a manifest: card and background texts alike come in the current text
// settings, as the field tool gives a new field (its run and its trailer).
TEST(Manifest, FieldTextsTakeTheCurrentTextSettings) {
    // The loop below overwrites these three globals, which other tests in the same program share,
    // so they are handed to KeepState first.
    KeepState keep(mainglobals.rendering.textfont, mainglobals.rendering.textsize,
                   mainglobals.rendering.textstyle);
    Folder f;
    // kHeader cannot be used here: field N has to stand before the card line to belong to the
    // background, and "bgtext" then gives this card's text for it.
    f.write("project.txt", "window W\nbackground B\nfield N rect 0,0,40,90\ncard C background B\n"
                           "field F rect 50,0,90,90 text hi\nbgtext N there\n");
    // Two different settings are tried so that a fixed default cannot pass: it could agree with
    // one of them but not with both.
    for (const std::vector<int16_t>& settings : {std::vector<int16_t>{3, 12, 0}, {20, 18, 1}}) {
        SCOPED_TRACE(settings[0]);
        // The settings must be in place before readmanifest runs, since that is when the field
        // texts are made.
        mainglobals.rendering.textfont = settings[0];
        mainglobals.rendering.textsize = settings[1];
        mainglobals.rendering.textstyle = settings[2];
        tvproject::Project p;
        std::string error;
        ASSERT_TRUE(tvproject::readmanifest(f.root.string(), &p, &error)) << error;
        Handle rec;
        Handle list = cardspots(p, &rec);
        // Only field F is in the card's list. The text for N is in the card's background texts,
        // which are read separately below.
        ASSERT_EQ(GetHandleSize(list), Size(sizeof(SpotRecord)));
        const std::vector<uint8_t> card = handlebytes(peekhandle(spot(list, 0), spotdataoff));
        std::vector<uint8_t> back = handlebytes(peekhandle(HandlePtr(rec), offsetof(CardObject, backtexts)));
        // Makes sure there is something behind the entry's eight leading bytes before they are cut
        // off, so that both texts can go through the same checks.
        ASSERT_GT(back.size(), 8u);
        back.erase(back.begin(), back.begin() + 8);  // the entry's spot id and length
        for (const std::vector<uint8_t>* text : {&card, static_cast<const std::vector<uint8_t>*>(&back)}) {
            // 36 bytes are the front, the run and the trailer, so a longer text has at least one
            // character and the offsets used below exist.
            ASSERT_GT(text->size(), 2u + 20 + 14);
            const uint8_t* t = text->data();
            // In the run the style byte, at 10, lies between the font at 8 and the size at 12. It
            // is listed last here to match the order of settings.
            EXPECT_EQ((std::vector<int16_t>{peek16(t, 2 + 8), peek16(t, 2 + 12), t[2 + 10]}), settings);
            // The trailer is the last 14 bytes, counted from the end because the characters before
            // it vary in length. Its font, size and style are three words from byte 4 on.
            EXPECT_EQ(words(t + text->size() - 14 + 4, 0, 3), settings);
        }
        EXPECT_EQ(dump(rec), 0);
    }
}

// The records of kind `kind`, in record id order.
std::vector<const tvproject::Bytes*> records(const tvproject::Project& p, RecordKind kind) {
    // The pointers lead into p.records, so they hold only while the project lives and its record
    // list is not changed.
    std::vector<const tvproject::Bytes*> out;
    for (const tvproject::Bytes& r : p.records)
        if (r.size() >= 2 && peek16(r.data(), 0) == int16_t(kind)) out.push_back(&r);
    return out;
}

// A window's card list is paged as the store keeps it: full pages of 100 cards in card order, then the
// rest; the window's next object id lies past its cards' and backgrounds' ids. A background's card size
// is its cardsize, else the size of the rect of its first card's window.
TEST(Manifest, CardListsArePagedAndBackgroundsTakeTheirCardSize) {
    std::string m = "window W rect 10,20,310,420\nbackground A\nbackground B cardsize 640,480\n"
                    "background C\nbackground D\ncard c0 background B\n";
    // Starts at 1 because c0 is already there, on background B. That makes 250 cards in window W,
    // enough for two full pages and a part of a third.
    for (int c = 1; c < 250; c++) m += "card c" + std::to_string(c) + " background A\n";
    m += "window V rect 0,0,100,50\ncard v background C\n";
    Folder f;
    f.write("project.txt", m);
    tvproject::Project p;
    std::string error;
    ASSERT_TRUE(tvproject::readmanifest(f.root.string(), &p, &error)) << error;

    const auto winds = records(p, RecordKind::wind);
    ASSERT_EQ(winds.size(), 2u);
    struct Want {
        std::vector<int16_t> pages;  // the cards of each page
        // Card ids run on from one window to the next: W's 250 cards take 1000 to 1249, so the
        // only card of V is 1250.
        int32_t firstcard, nextid;
    } const wants[] = {{{100, 100, 50}, 1000, 2002}, {{1}, 1250, 2003}};
    for (size_t w = 0; w < 2; w++) {
        SCOPED_TRACE(w);
        const uint8_t* r = winds[w]->data();
        EXPECT_EQ(peek32(r, offsetof(WindObject, nextid)), wants[w].nextid);
        ASSERT_EQ(peek16(r, offsetof(WindObject, pages)), int16_t(wants[w].pages.size()));
        int32_t cardid = wants[w].firstcard;
        for (size_t k = 0; k < wants[w].pages.size(); k++) {
            // The page references follow directly after the fixed part of the window record, one
            // for each page counted in its pages field.
            const size_t at = sizeof(WindObject) + k * sizeof(PageRef);
            EXPECT_EQ(peek16(r, at + offsetof(PageRef, count)), wants[w].pages[k]);
            // A page's record id is used as its index in p.records.
            const tvproject::Bytes& page = p.records[size_t(peek32(r, at + offsetof(PageRef, recordid)))];
            ASSERT_EQ(page.size(), 2 + size_t(wants[w].pages[k]) * sizeof(CardListEntry));
            EXPECT_EQ(peek16(page.data(), 0), int16_t(RecordKind::page));
            // cardid is not reset between pages, so the second page must go on at 1100 and the
            // third at 1200, with no card left out or listed twice.
            for (int16_t e = 0; e < wants[w].pages[k]; e++)
                EXPECT_EQ(peek32(page.data(),
                                 2 + size_t(e) * sizeof(CardListEntry) + offsetof(CardListEntry, cardid)),
                          cardid++);
        }
    }
    const auto backs = records(p, RecordKind::back);
    ASSERT_EQ(backs.size(), 4u);
    // A has its first card in W, whose rect 10,20,310,420 is 400 by 300. B keeps its own cardsize
    // although its card is in W. C takes V's 50 by 100, and D, which has no card, falls back to
    // the first window.
    const int16_t sizes[4][2] = {{400, 300}, {640, 480}, {50, 100}, {400, 300}};  // width, height
    for (size_t b = 0; b < 4; b++) {
        SCOPED_TRACE(b);
        EXPECT_EQ(peek16(backs[b]->data(), offsetof(BackObject, width)), sizes[b][0]);
        EXPECT_EQ(peek16(backs[b]->data(), offsetof(BackObject, height)), sizes[b][1]);
    }
}

TEST(ManifestGraphics, OneBitNetpbmAndRawForms) {
    Folder f;
    // One row has spaces between its pixels and the other has none; both must be read alike. 1001
    // becomes 0x90 and 0110 becomes 0x60.
    f.write("a.pbm", "P1\n4 2\n1 0 0 1\n0110\n");
    // The same picture in raw form, one byte a row. In the record both bitmaps have two bytes a
    // row, so the expected data has a 0 after each.
    f.write("b.pbm", std::string("P4\n4 2\n") + char(0x90) + char(0x60));
    f.write("c.pgm", std::string("P5\n2 1\n255\n") + char(7) + char(200));
    f.write("project.txt", std::string(kHeader) + "graphic bitmap a rect 0,0,2,4 pixels a.pbm\n" +
                               "graphic bitmap b rect 0,0,2,4 pixels b.pbm\n" +
                               "graphic bitmap c rect 0,0,1,2 pixels c.pgm depth 8\n");
    tvproject::Project p;
    std::string error;
    ASSERT_TRUE(tvproject::readmanifest(f.root.string(), &p, &error)) << error;
    Handle rec;
    Handle list = cardspots(p, &rec);
    EXPECT_EQ(handlebytes(peekhandle(spot(list, 0), spotdataoff)), (std::vector<uint8_t>{0x90, 0, 0x60, 0}));
    EXPECT_EQ(handlebytes(peekhandle(spot(list, 1), spotdataoff)), (std::vector<uint8_t>{0x90, 0, 0x60, 0}));
    // The two raw bytes are taken as colour indexes as they are, and the row is filled up to four
    // bytes.
    EXPECT_EQ(handlebytes(peekhandle(spot(list, 2), spotdataoff)), (std::vector<uint8_t>{7, 200, 0, 0}));
    EXPECT_EQ(dump(rec), 0);
}

TEST(ManifestGraphics, BadLinesNameTheirLine) {
    struct Case {
        const char* lines;
        const char* error;
    } cases[] = {
        {"graphic star S rect 0,0,1,1\n", ":4: unknown graphic style \"star\""},
        {"graphic oval O\n", ":4: oval graphics need a rect"},
        {"graphic oval O rect 0,0,1,1 corner 3,3\n", ":4: \"corner\" does not apply to oval graphics"},
        {"graphic rectangle R rect 0,0,1,1 penpat 12\n", ":4: \"penpat\" is 16 hex digits"},
        {"graphic rectangle R rect 0,0,1,1 penfore 256\n", ":4: \"penfore\" is a colour index 0 to 255"},
        {"graphic rectangle R rect 0,0,1,1 fill yes\n", ":4: \"fill\" is on or off"},
        {"graphic rectangle R rect 0,0,1,1 glow on\n", ":4: unknown option \"glow\""},
        {"graphic line L\n", ":4: a line needs \"from V,H,V,H\""},
        {"graphic polygon P points 1,1\n", ":4: \"points\" is V,H/V,H/..."},
        {"graphic bitmap M rect 0,0,1,1\n", ":4: a bitmap needs \"pixels FILE\""},
        {"graphic bitmap M rect 0,0,1,1 pixels none.txt\n", ":4: cannot read bitmap file none.txt"},
        {"graphic bitmap M rect 0,0,3,4 pixels rows.txt\n",
         ":4: rows.txt is 8 by 2 pixels; the rect is 4 by 3"},
        {"graphic bitmap M rect 0,0,2,8 pixels bad.txt\n", ":4: bad.txt:2: not a row of hex digits"},
        {"graphic bitmap M rect 0,0,2,2 pixels bad.pgm depth 8\n",
         ":4: bad.pgm: a pixel is above the maximum"},
        {"graphic bitmap M rect 0,0,2,2 pixels rows.txt depth 4\n", ":4: \"depth\" is 1 or 8"},
        {"graphic group G\ngraphic oval O rect 0,0,1,1\n", ":4: the group has no \"end\" line"},
        {"graphic group G\nend\n", ":5: a group needs at least one member"},
        {"graphic group G\nbutton B rect 0,0,1,1\n", ":5: a group holds only graphics"},
        {"end\n", ":4: \"end\" without a group to end"},
        {"background D cardsize 0,5\n", ":4: bad card size \"0,5\" (width,height, 1 to 32767)"},
        {"background D cardsize 5,40000\n", ":4: bad card size \"5,40000\""},
        {"background D cardsize 5\n", ":4: bad card size \"5\""},
        {"card D background B cardsize 5,5\n", ":4: unknown option \"cardsize\""},
    };
    Folder f;
    // FF makes a row of eight one-bit pixels, and there are two rows. Against a rect 4 wide and 3
    // high the width is enough, so it is the height that fails the case.
    f.write("rows.txt", "FF\n00\n");
    f.write("bad.txt", "FF\nZZ\n");
    // The header and pixels share one line: 2 by 2 with a maximum of 9, so the last value, 10, is
    // the one refused.
    f.write("bad.pgm", "P2 2 2 9 1 2 3 10\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        f.write("project.txt", std::string(kHeader) + c.lines);
        // Each case starts with a new project, so nothing read before an earlier error can affect
        // the next one.
        tvproject::Project p;
        std::string error;
        EXPECT_FALSE(tvproject::readmanifest(f.root.string(), &p, &error));
        // Searching for a part of the message leaves the folder path before project.txt and the
        // rest of the text after it free.
        EXPECT_NE(error.find(std::string("project.txt") + c.error), std::string::npos) << error;
    }
}

}  // namespace
