// Item lists and dialog templates: a list of every item type is read with its rectangles, titles and
// resource ids, and damaged lists (counts, lengths, types, rectangles) are refused whole.
#include "platform/toolbox/DialogItems.h"

#include <gtest/gtest.h>

namespace {

// Writes the low 16 bits of v, high byte first, as the readers expect. Negative values come out in
// two's complement, so -1 becomes FF FF and -5 becomes FF FB.
void put16(std::vector<uint8_t>* b, int32_t v) {
    b->push_back(uint8_t(v >> 8));
    b->push_back(uint8_t(v));
}

// One item as a test states it. ditl derives the length byte and the padding from data, so a case
// that needs a wrong length has to patch the bytes afterwards.
struct Item {
    uint8_t type;
    DialogRect rect;
    std::vector<uint8_t> data;
};

// Builds the bytes of an item list. The count word holds the count less one: one item gives 0. A
// countword of -2 stands for "work it out from items", so any other value can be forced to make
// the count disagree with the items, as ditl({ok}, 3) does by announcing four items and holding
// one.
std::vector<uint8_t> ditl(const std::vector<Item>& items, int32_t countword = -2) {
    std::vector<uint8_t> b;
    put16(&b, countword != -2 ? countword : int32_t(items.size()) - 1);
    for (const Item& i : items) {
        for (int k = 0; k < 4; k++) b.push_back(0);
        put16(&b, i.rect.top);
        put16(&b, i.rect.left);
        put16(&b, i.rect.bottom);
        put16(&b, i.rect.right);
        b.push_back(i.type);
        b.push_back(uint8_t(i.data.size()));
        b.insert(b.end(), i.data.begin(), i.data.end());
        // The pad byte is not counted in the length byte. "A" has length 1 but takes 2 bytes, and
        // without the pad the next item would be read one byte off.
        if (i.data.size() & 1) b.push_back(0);
    }
    return b;
}

std::vector<uint8_t> text(const char* s) {
    return std::vector<uint8_t>(s, s + std::char_traits<char>::length(s));
}

TEST(DialogItems, ReadsEveryItemType) {
    const std::vector<uint8_t> b = ditl({{kItemButton, {10, 20, 30, 80}, text("OK")},
                                         {kItemCheckBox | kItemDisable, {40, 20, 56, 120}, text("Bold")},
                                         {kItemRadio, {60, 20, 76, 120}, text("A")},
                                         {kItemControl, {80, 20, 96, 200}, {0x00, 0x80}},
                                         {kItemStaticText, {100, 20, 116, 200}, text("Name:")},
                                         {kItemEditText, {120, 20, 136, 200}, text("Joe")},
                                         {kItemIcon, {140, 20, 172, 52}, {0x00, 0x01}},
                                         {kItemPicture, {140, 60, 200, 120}, {0x00, 0x80}},
                                         {kItemUser, {210, 20, 212, 200}, {}},
                                         {kItemHelp, {0, 0, 0, 0}, {0, 1, 0, 2}}});
    std::vector<DialogItem> items;
    ASSERT_TRUE(ReadDialogItems(b.data(), b.size(), &items));
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0].text, "OK");
    EXPECT_EQ(items[0].rect.right, 80);
    EXPECT_EQ(items[1].type, kItemCheckBox | kItemDisable);
    EXPECT_EQ(ItemKind(items[1]), kItemCheckBox);
    // The data 00 80 is a big-endian resource id, 0x0080 = 128.
    EXPECT_EQ(items[3].resource, 128);
    EXPECT_EQ(items[5].text, "Joe");
    // Reading an edit text item leaves its selection end after the last character: "Joe" gives 3.
    EXPECT_EQ(items[5].selend, 3);
    EXPECT_EQ(items[6].resource, 1);
    EXPECT_EQ(ItemKind(items[8]), kItemUser);
}

TEST(DialogItems, RefusesDamagedLists) {
    const Item ok{kItemButton, {10, 20, 30, 80}, text("OK")};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // With "OK" each item takes 4 + 8 + 1 + 1 + 2 = 16 bytes, so the list is 34 bytes long. Cut to
    // 30, it ends just before the second item's type byte at offset 30.
    std::vector<uint8_t> cut = ditl({ok, ok});
    cut.resize(cut.size() - 4);
    std::vector<uint8_t> longlength = ditl({ok});
    // Offset 15 is the first item's length byte: 2 for the count, 4 for the handle, 8 for the
    // rectangle and 1 for the type come before it. It now claims 200 bytes where 2 follow.
    longlength[15] = 200;
    const Case cases[] = {
        {"empty", {}},
        {"count says more items than there are", ditl({ok}, 3)},
        {"count beyond the most items", ditl({ok}, 5000)},
        {"negative count", ditl({ok}, -5)},
        {"last item cut short", cut},
        {"data length past the end", longlength},
        {"unknown type", ditl({{3, {0, 0, 10, 10}, {}}})},
        {"inverted rectangle", ditl({{kItemButton, {30, 20, 10, 80}, text("OK")}})},
        {"user item with data", ditl({{kItemUser, {0, 0, 10, 10}, {1, 2}}})},
        {"control id of one byte", ditl({{kItemControl, {0, 0, 10, 10}, {1}}})},
        {"picture id of three bytes", ditl({{kItemPicture, {0, 0, 10, 10}, {0, 1, 2}}})},
    };
    for (const Case& c : cases) {
        // The output starts with one item, so that the size check below can tell a refused list
        // from one that was cleared or partly filled.
        std::vector<DialogItem> items{DialogItem{}};
        EXPECT_FALSE(ReadDialogItems(c.bytes.data(), c.bytes.size(), &items)) << c.what;
        EXPECT_EQ(items.size(), 1u) << c.what << ": the output is left alone";
    }
    // A count word of 0xFFFF is a list of no items.
    std::vector<DialogItem> none{DialogItem{}};
    const std::vector<uint8_t> empty = ditl({}, -1);
    EXPECT_TRUE(ReadDialogItems(empty.data(), empty.size(), &none));
    EXPECT_TRUE(none.empty());
}

TEST(DialogItems, TemplatesAndControls) {
    std::vector<uint8_t> d;
    for (int v : {40, 40, 240, 340}) put16(&d, v);
    put16(&d, 5);    // movable modal
    d.push_back(0);  // invisible
    d.push_back(0);
    d.push_back(1);  // close box
    d.push_back(0);
    for (int k = 0; k < 4; k++) d.push_back(0);
    put16(&d, 1200);  // item list
    d.push_back(5);
    for (char c : std::string("Hello")) d.push_back(uint8_t(c));
    DialogTemplate t;
    ASSERT_TRUE(ReadDialogTemplate(d.data(), d.size(), &t));
    EXPECT_EQ(t.itemsid, 1200);
    EXPECT_EQ(t.title, "Hello");
    EXPECT_FALSE(t.visible);
    // Offset 20 is the title's length byte, right after the item list's id at 18. It claims 50
    // characters where 5 follow.
    d[20] = 50;  // the title passes the end
    EXPECT_FALSE(ReadDialogTemplate(d.data(), d.size(), &t));
    // Ten bytes hold the rectangle and the definition and nothing after them.
    EXPECT_FALSE(ReadDialogTemplate(d.data(), 10, &t));

    std::vector<uint8_t> c;
    for (int v : {0, 0, 16, 200}) put16(&c, v);
    put16(&c, 150);  // value beyond the maximum is kept within it
    c.push_back(1);
    c.push_back(0);
    put16(&c, 100);  // maximum
    put16(&c, 0);    // minimum
    put16(&c, 16);   // scroll bar
    for (int k = 0; k < 4; k++) c.push_back(0);
    c.push_back(0);
    DialogItem item;
    item.type = kItemControl;
    ASSERT_TRUE(ReadControlTemplate(c.data(), c.size(), &item));
    EXPECT_EQ(item.value, 100);
    EXPECT_EQ(item.maximum, 100);
    // Offset 22 is the title's length byte: 8 for the rectangle, 2 for the value, 2 for the
    // visible byte and pad, 6 for maximum, minimum and definition, and 4 for the reference value
    // come first.
    c[22] = 9;  // the title passes the end
    EXPECT_FALSE(ReadControlTemplate(c.data(), c.size(), &item));
}

TEST(DialogItems, HidingMovesTheItemAndBack) {
    DialogItem item;
    item.rect = {10, 20, 30, 80};
    HideDialogItem(&item);
    EXPECT_TRUE(ItemHidden(item));
    HideDialogItem(&item);  // twice stays where the first put it
    // 20 + 16384 = 16404, beyond the 16000 that ItemHidden compares with. A second move would give
    // 32788, more than an int16_t holds.
    EXPECT_EQ(item.rect.left, 20 + kItemHiddenOffset);
    ShowDialogItem(&item);
    EXPECT_FALSE(ItemHidden(item));
    EXPECT_EQ(item.rect.left, 20);
    EXPECT_EQ(item.rect.right, 80);
}

}  // namespace
