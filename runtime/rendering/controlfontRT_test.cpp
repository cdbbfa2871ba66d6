// The pop-up menus of native controls from "popupData" (items, metacharacters shown or applied, small
// icons, the chosen item) and the control font's meta fonts.
#include "runtime/rendering/controlfontRT.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Menus_testkit.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "platform/resources/ResourceFiles.h"
#include "testing/fakes/seamfakes.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The handle holds just the bytes of the text, with no length byte and no terminator, so its size
// is the text's length. An empty text gives a handle of size 0 and skips the copy. The caller
// disposes of it.
Handle texthandle(const std::string& s) {
    Handle h = DebugNewHandle(Size(s.size()));
    if (!s.empty()) std::memcpy(HandlePtr(h), s.data(), s.size());
    return h;
}

TEST(ControlMenus, ItemsAndTheirMetacharacters) {
    struct Case {
        std::string data;
        std::vector<std::string> want;
    };
    // "(Gone" loses its parenthesis, being at the first position, while "Open (old)" keeps both;
    // "<BBold" loses two characters and "a<b" none. The literals with 0xA0 are split because a hex
    // escape takes every hex digit that follows, so the "3" would become part of it.
    const Case cases[] = {
        {"Red;Green\rBlue", {"Red", "Green", "Blue"}},
        {"Red;;Blue", {"Red", "Blue"}},
        {"A/B", {"A/B"}},
        {"Open (old)", {"Open (old)"}},
        {"(Gone", {"Gone"}},
        {"<BBold", {"Bold"}},
        {"a<b", {"a<b"}},
        {"Save\xA0"
         "3",
         {"Save"}},
        {"Hi!there", {"Hi!there"}},
    };
    for (const Case& c : cases) {
        const MenuRef m = NewMenu(kFirstControlMenuID, reinterpret_cast<const uint8_t*>("\0"));
        Handle h = texthandle(c.data);
        AppendSanitizedItems(m, h);
        // Only the texts are compared here, so a metacharacter's effect on its item, such as
        // disabling it, needs the second menu below.
        EXPECT_EQ(menutest::itemtexts(m), c.want) << c.data;
        DisposeHandle(h);
        DisposeMenu(m);
    }
    // Items count from 1: "Off" is 1, "On" 2, "A/B" 3, "Save" 4 and "Plain" 5.
    const MenuRef m = NewMenu(kFirstControlMenuID, reinterpret_cast<const uint8_t*>("\0"));
    Handle h = texthandle("(Off;On;A/B;Save\xA0"
                          "3;Plain\xA0"
                          "0");
    AppendSanitizedItems(m, h);
    EXPECT_FALSE(IsMenuItemEnabled(m, 1));
    EXPECT_TRUE(IsMenuItemEnabled(m, 2));
    EXPECT_EQ(GetItemCmd(m, 3), 0) << "a slash is no command key";
    // The item's command field carries the mark of a small icon, not a command key; the icon's
    // number is not read back here.
    EXPECT_EQ(GetItemCmd(m, 4), 0x1E) << "small icon 3";
    EXPECT_EQ(GetItemCmd(m, 5), 0) << "icon 0 is none";
    DisposeHandle(h);
    DisposeMenu(m);
}

TEST(ControlMenus, SmallIconMarker) {
    Str255 s;
    // The length byte counts six bytes: four letters, the marker and the digit. The cut leaves a
    // length of 4, and "3" less "0" gives icon 3.
    const char save[] = "\x06Save\xA0"
                        "3";
    std::memcpy(s, save, 7);
    int16_t icon = 0;
    EXPECT_TRUE(SmallIcon(s, &icon));
    EXPECT_EQ(icon, 3);
    EXPECT_EQ(s[0], 4);
    const char twobyte[] = "\x04"
                           "A\x88\xA0"
                           "2";  // the marker byte is the second byte of a character
    std::memcpy(s, twobyte, 5);
    EXPECT_FALSE(SmallIcon(s, &icon));
    EXPECT_EQ(s[0], 4);
    // Only the length changes, so the bytes of the previous string, marker included, still follow
    // it; the answer must come from the length alone.
    s[0] = 0;
    EXPECT_FALSE(SmallIcon(s, &icon));
}

// A pop-up spot with "popupData" and the given name, value and sharedHilite.
struct PopupSpot {
    SpotRecord s{};
    // The flag is the reverse of the argument: `shared` true leaves spotflagpercardhilite out, and
    // then the title chooses the item instead of the value.
    PopupSpot(const char* data, const char* name, int16_t value, bool shared) {
        setspottype(&s, 206);
        setspotkind(&s, spotbutton);
        setspotflags(&s, spotflagversion4 | (shared ? 0 : spotflagpercardhilite));
        poke16(&s, spotcontrolvalueoff, value);
        setspotname(&s, texthandle(name));
        // The list starts empty and PtrAndHand appends the entry's bytes, giving a property list
        // of one entry. The entry's two text handles are from then on reached through the list.
        Handle list = DebugNewHandle(0);
        UserPropEntry e{};
        Str255 key;
        key[0] = 9;
        std::memcpy(key + 1, "popupData", 9);
        e.key = int32_t(namekey(key));
        e.name = texthandle("popupData");
        e.value = texthandle(data);
        PtrAndHand(&e, list, sizeof e);
        setspotuserprops(&s, list);
    }
    // The entry is copied out before its list goes, since the list holds the only references to
    // the name and value handles. The spot's name is read from the record at this point because
    // populateMenu may have changed it.
    ~PopupSpot() {
        UserPropEntry e;
        std::memcpy(&e, HandlePtr(spotuserprops(&s)), sizeof e);
        DisposeHandle(e.name);
        DisposeHandle(e.value);
        DisposeHandle(spotuserprops(&s));
        DisposeHandle(spotname(&s));
    }
};

TEST(ControlMenus, PopulateMenuChoosesTheItem) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    {
        // The value 2 picks "Green" although the title "x" matches no item, and the spot's name
        // follows the choice.
        PopupSpot p("Red;Green;Blue", "x", 2, false);
        int16_t selected = 0;
        MenuID id = 0;
        const MenuRef m = populateMenu(&p.s, reinterpret_cast<const uint8_t*>("\x01x"), &selected, &id);
        ASSERT_TRUE(m);
        EXPECT_GE(id, kFirstControlMenuID);
        EXPECT_EQ(selected, 2);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(spotname(&p.s))),
                              size_t(GetHandleSize(spotname(&p.s)))),
                  "Green");
        DisposeMenu(m);
    }
    {
        // The value 3 would give "Blue"; getting item 2 shows that with a shared hilite the title
        // decides and the value is ignored.
        PopupSpot p("Red;Green;Blue", "green", 3, true);
        int16_t selected = 0;
        MenuID id = 0;
        const MenuRef m = populateMenu(&p.s, reinterpret_cast<const uint8_t*>("\x05green"), &selected, &id);
        ASSERT_TRUE(m);
        EXPECT_EQ(selected, 2) << "the name's item, case ignored";
        DisposeMenu(m);
    }
    {
        PopupSpot p("", "x", 1, true);
        int16_t selected = 0;
        // Starting from 7 shows that the id is written as 0 when no menu is made, not merely left
        // alone.
        MenuID id = 7;
        EXPECT_EQ(populateMenu(&p.s, reinterpret_cast<const uint8_t*>("\0"), &selected, &id), 0u);
        EXPECT_EQ(id, 0);
    }
}

// "popupData" of exactly the marker 0xA8 and a resource type lists the names of that type's resources in
// the chain's order, unnamed ones left out, the name choosing among them; six bytes are one item.
TEST(ControlMenus, TheResourceFormListsResourceNames) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    const uint32_t snd = FourCC("snd ");
    // Of the four resources, "Words" drops out by its type and number 3 by its empty name, which
    // leaves "Zap" and "Beep" for "snd ".
    const tvproject::Bytes fork = tvproject::makeresourcefork(
        {{snd, 1, "Zap", {0}}, {FourCC("STR "), 2, "Words", {0}}, {snd, 3, "", {0}}, {snd, 4, "Beep", {0}}});
    ResFileRefNum ref = 0;
    ASSERT_EQ(OpenResourceBytes(fork, &ref), noErr);
    struct Case {
        std::string data;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"\xA8snd ", {"Zap", "Beep"}},
        {"\xA8snd x", {"\xA8snd x"}},
        {"\xA8"
         "ICON",
         {}},
    };
    for (const Case& c : cases) {
        PopupSpot p(c.data.c_str(), "beep", 1, true);
        int16_t selected = 0;
        MenuID id = 0;
        const MenuRef m = populateMenu(&p.s,
                                       reinterpret_cast<const uint8_t*>("\x04"
                                                                        "beep"),
                                       &selected, &id);
        ASSERT_TRUE(m) << c.data;
        EXPECT_EQ(menutest::itemtexts(m), c.want) << c.data;
        // Only the two-item list contains "Beep", as its second item. The other cases match
        // nothing and fall back to 1, even for the menu without items.
        EXPECT_EQ(selected, c.want.size() == 2 ? 2 : 1) << c.data;
        DisposeMenu(m);
    }
    // Closing the file takes its resources out of the chain, so later tests do not find them.
    CloseResFile(ref);
}

TEST(ControlFonts, MetaFontsOfTheSystemFont) {
    struct Case {
        ControlFontStyleRec in, want;
        int16_t result;
    };
    // The fields are flags, font, size and style. With font 0, the sizes 0, -1 and -2 select the
    // big, small and mini meta fonts; bold at -1 moves into the font, so the style returns to 0
    // and both masks are set. Font 1 is kept, with its size 0 becoming 12 and its flags untouched.
    const Case cases[] = {
        {{0, 0, 0, 0}, {kControlUseFontMask, kControlFontBigSystemFont, 0, 0}, 1},
        {{0, 0, -1, 0}, {kControlUseFontMask, kControlFontSmallSystemFont, -1, 0}, 1},
        {{0, 0, -1, 1},
         {kControlUseFontMask | kControlUseFaceMask, kControlFontSmallBoldSystemFont, -1, 0},
         1},
        {{0, 0, -2, 0}, {kControlUseFontMask, kControlFontMiniSystemFont, -2, 0}, 1},
        {{0, 1, 0, 0}, {0, 1, 12, 0}, 1},
    };
    for (const Case& c : cases) {
        ControlFontStyleRec r = c.in;
        EXPECT_EQ(GetFontSize(&r), c.result);
        EXPECT_EQ(r.flags, c.want.flags);
        EXPECT_EQ(r.font, c.want.font);
        EXPECT_EQ(r.size, c.want.size);
        EXPECT_EQ(r.style, c.want.style);
    }
}

// The spot's font reaches its control and every button of a radio group: the small system font of a
// bold spot as the small bold meta font, drawn as the theme's system font at its small size in bold;
// a metal window's controls keep their own font.
TEST(ControlFonts, SetControlFontReachesTheGroupsButtons) {
    const Rect wb{0, 0, 200, 200};
    const WindowRef window = NewHeadlessWindow(&wb, 114, "fonts");
    ASSERT_TRUE(window);
    mainglobals.appshell.currwind.window = window;
    const Rect r{10, 10, 60, 100};
    const ControlRef group = NewControl(window, &r, "", true, 1, 0, 2, kControlRadioGroupProc, 0);
    ControlRef members[2];
    // The spot record refers to the group alone; embedding the buttons in it is what lets
    // setcontrolfont reach them.
    for (ControlRef& m : members) {
        m = NewControl(window, &r, "One", true, 0, 0, 2, kControlRadioButtonProc, 0);
        EmbedControl(m, group);
    }
    SpotRecord s{};
    setspottype(&s, buttonradio);
    setspottextfont(&s, 0);
    setspottextsize(&s, -1);
    setspottextface(&s, 1);
    poke32(&s, spotcontroloff, int32_t(group));
    setcontrolfont(&s);
    for (ControlRef c : {group, members[0], members[1]}) {
        ControlFontStyleRec f;
        ASSERT_EQ(GetControlFontStyle(c, &f), noErr);
        EXPECT_EQ(f.font, kControlFontSmallBoldSystemFont);
        EXPECT_EQ(f.style, 0) << "the bold bit is in the meta font";
        // The starting values differ from the expected ones, so each must be replaced by the
        // control's font. Bold comes back as face 1 although the stored style is 0.
        int16_t font = 3, size = 12;
        uint8_t face = 0;
        controlfontfor(c, &font, &size, &face);
        EXPECT_EQ(font, 0);
        EXPECT_EQ(size, kThemeSmallSystemFontSize);
        EXPECT_EQ(face, 1);
    }
    // In a metal window nothing is set.
    const ControlRef other = NewControl(window, &r, "Two", true, 0, 0, 1, kControlPushButtonProc, 0);
    // The same spot, still small and bold, now refers to a fresh control, so a font set by mistake
    // would show in its flags.
    poke32(&s, spotcontroloff, int32_t(other));
    setspottype(&s, buttonpush);
    Handle windata = NewHandleClear(Size(sizeof(WindObject)));
    poke16(HandlePtr(windata), offsetof(WindObject, style), 11);
    mainglobals.appshell.currwind.windata = windata;
    setcontrolfont(&s);
    ControlFontStyleRec f;
    GetControlFontStyle(other, &f);
    EXPECT_EQ(f.flags, 0);
    int16_t font = 3, size = 12;
    uint8_t face = 2;
    controlfontfor(other, &font, &size, &face);
    EXPECT_EQ(font, 3) << "a control without a font draws in the spot's";
    EXPECT_EQ(size, 12);
    EXPECT_EQ(face, 2);
    // The globals let go of the window data and the window before these are disposed of, so that
    // no later test meets a dangling reference.
    mainglobals.appshell.currwind.windata = nilhandle;
    DisposeHandle(windata);
    if (HandleValid(spotuserprops(&s))) DisposeHandle(spotuserprops(&s));
    mainglobals.appshell.currwind.window = 0;
    DisposeWindow(window);
}

}  // namespace

// Drawing a control reads the font user properties and defines none: a spot without "__textFont"
// keeps no user-property list and the store-changed flag stays down, even where properties can be
// defined.
struct DefiningFields : fakes::BlankField {
    // As a member, this is initialised before the constructor's body installs the new seam, so it
    // takes hold of the previous one.
    KeepState<FieldSeam*> keep{mainglobals.seams.field};
    int16_t defined = 0;
    DefiningFields() { mainglobals.seams.field = this; }
    int16_t lowdefineprop(Handle*, ConstStr255Param) override {
        defined++;
        return 0;
    }
};

TEST(ControlFonts, DrawingDefinesNoFontProperty) {
    DefiningFields fields;
    mainglobals.appshell.drawdirty = 0;
    SpotRecord s{};
    setspottype(&s, buttonpush);
    // Both masks are set with an explicit font and size, so there is no meta font to resolve and 3
    // and 14 come through unchanged.
    ControlFontStyleRec r{int16_t(kControlUseFontMask | kControlUseSizeMask), 3, 14, 0};
    OverrideControlFont(&s, &r);
    EXPECT_EQ(fields.defined, 0);
    EXPECT_EQ(mainglobals.appshell.drawdirty, 0);
    // The record began zeroed, so a list found here could only have been made by the call, even
    // one made without going through the counting seam.
    EXPECT_FALSE(spotuserprops(&s));
    EXPECT_EQ(r.font, 3);
    EXPECT_EQ(r.size, 14);
}
