// Magic user properties: which names are magic for which styles, by name and by index, and the lookup
// of a user property on a described object.
#include "runtime/getters/magicpropRT.h"

#include "runtime/getters/userprops_testkit.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace {

// Builds small spot records by hand and puts the magic property tests to them, with no real card
// or control involved. OneSpot writes style, kind, flags and property list into one zeroed record
// and points a descriptor at it, and the tests vary these. pstr returns one shared static buffer,
// so a second call overwrites the first result, and its text may be at most 255 bytes long.
Str255& pstr(const char* text) {
    static Str255 s;
    s[0] = uint8_t(std::strlen(text));
    std::memcpy(s + 1, text, s[0]);
    return s;
}

// One spot of the style in a spot list of its own, with user properties of the names (empty values).
struct OneSpot {
    Handle list = DebugNewHandle(Size(sizeof(SpotRecord)));
    userpropskit::PropList props;
    ObjectDescriptor desc{};
    OneSpot(int16_t style, int16_t kind, int32_t flags, std::initializer_list<const char*> names) {
        // Zeroed first, so that the fields not written below read as 0 or nil.
        std::memset(HandlePtr(list), 0, sizeof(SpotRecord));
        poke16(HandlePtr(list), spottypeoff, style);
        poke16(HandlePtr(list), spotkindoff, kind);
        poke32(HandlePtr(list), spotflagsoff, flags);
        for (const char* n : names) props.add(n, "");
        pokehandle(HandlePtr(list), spotuserpropsoff, props.list);
        desc.kind = kObjectSpot;
        desc.spotlist = list;
        desc.spotindex = 0;
    }
    // Frees the spot list alone; the property list whose handle sits in the record stays with
    // props.
    ~OneSpot() { DebugDisposeHandle(list); }
};

TEST(MagicUserProps, NamesByStyle) {
    struct Case {
        int16_t style, kind;
        int32_t flags;
        const char* name;
        bool magic;
    };
    const Case cases[] = {
        {buttonpopupmenu, spotbutton, 0, "POPUPdata", true},
        {buttonpopupmenu, spotbutton, 0, "tabData", false},
        {buttontabs, spotbutton, 0, "tabdata", true},
        {buttonprimarygroup, spotbutton, 0, "checkBox", true},
        {buttonradio, spotbutton, 0, "radioData", true},
        {buttondatabrowser, spotbutton, 0, "columnData", true},
        {buttonsegmented, spotbutton, 0, "segmentData", true},
        {buttonsearchfield, spotbutton, 0, "popupData", true},
        {buttonslider, spotbutton, 0, "popupData", false},
        {spotscrollinglist, spotfieldkind, 0, "columnWidth", false},
        {spotscrollinglist, spotfieldkind, spotflagmulticolumn, "columnWidth", true},
        {spotlistfield, spotfieldkind, spotflagmulticolumn, "columnPad", true},
    };
    for (const Case& c : cases) {
        OneSpot s(c.style, c.kind, c.flags, {});
        EXPECT_EQ(ismagicuprop(&s.desc, pstr(c.name)), c.magic) << c.style << " " << c.name;
    }
    // The list is valid and the style has magic names; only the kind is changed, so the refusal
    // must come from the kind.
    OneSpot card(buttonpopupmenu, spotbutton, 0, {});
    card.desc.kind = kObjectCard;
    EXPECT_FALSE(ismagicuprop(&card.desc, pstr("popupData")));
}

TEST(MagicUserProps, ReadsMagicAndByIndex) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    for (int16_t style : {203, 205, 206, 210, 220, 221, 229, 230, 231, 232}) {
        OneSpot s(style, spotbutton, 0, {});
        EXPECT_TRUE(readhasmagicuprops(&s.desc)) << style;
    }
    // 201 lies below the first style, 204 and 209 fall on the clear bits 1 and 6 of the mask, and
    // 302 and 303 lie past its range. The multicolumn flag is set, so the list fields do have
    // magic names and still answer false here.
    for (int16_t style : {201, 204, 209, 302, 303}) {
        OneSpot s(style, style > 300 ? spotfieldkind : spotbutton, spotflagmulticolumn, {});
        EXPECT_FALSE(readhasmagicuprops(&s.desc)) << style;
    }
    OneSpot tabs(buttontabs, spotbutton, 0, {"colour", "TabData"});
    EXPECT_FALSE(ismagicupropidx(&tabs.desc, 0));
    EXPECT_TRUE(ismagicupropidx(&tabs.desc, 1));
    // The list has two entries, so 2 is the first index past its end.
    EXPECT_FALSE(ismagicupropidx(&tabs.desc, 2));
    EXPECT_FALSE(ismagicupropidx(&tabs.desc, -1));
    // Preset to 9, so that the 0 found afterwards must have been written by the call.
    int16_t index = 9;
    ObjectDescriptor app{};
    app.kind = kObjectApplication;
    EXPECT_EQ(readhasuprop(&app, pstr("x"), &index), 2);
    EXPECT_EQ(index, 0);
}

}  // namespace
