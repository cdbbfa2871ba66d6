// The texts tvget and tvdo send, the runtime TVPSN names, and what tvget prints of a reply.
#include "Command Line Tools/tvtools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

AEDesc text(const std::string& s) {
    return AETextDesc(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(Tvtools, TvpsnNamesTheRuntimesBusName) {
    struct Case {
        const char* tvpsn;
        const char* name;  // null: nothing is sent
    } cases[] = {
        {"0:1F4", "org.tolvane.Player.p500"},
        {"0:1f4", "org.tolvane.Player.p500"},
        {"0:1F4 and more", "org.tolvane.Player.p500"},
        {nullptr, nullptr},
        {"", nullptr},
        {"1F4", nullptr},
        {"zz:1", nullptr},
        {"0:", nullptr},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(tvtarget(c.tvpsn, &name), c.name != nullptr) << (c.tvpsn ? c.tvpsn : "(none)");
        if (c.name) {
            EXPECT_EQ(name, c.name);
        }
    }
    // The text must fit 255 bytes with its terminator.
    std::string name;
    const std::string longer = "0:1" + std::string(252, ' ');
    EXPECT_TRUE(tvtarget(longer.substr(0, 254).c_str(), &name));
    EXPECT_FALSE(tvtarget(longer.c_str(), &name));
}

TEST(Tvtools, ArgumentsAreJoinedAndTvdoQuotesThoseWithABlank) {
    struct Case {
        std::vector<const char*> args;
        const char* get;
        const char* dosc;
    } cases[] = {
        {{"tv", "the", "date"}, "the date", "the date"},
        {{"tv", "1", "+", "2"}, "1 + 2", "1 + 2"},
        {{"tv", "answer", "hello world"}, "answer hello world", "answer \"hello world\""},
        // Quotes inside are not escaped; a tab is no blank; an empty argument stays empty.
        {{"tv", "say \"hi\" now"}, "say \"hi\" now", "\"say \"hi\" now\""},
        {{"tv", "a\tb", ""}, "a\tb ", "a\tb "},
        {{"tv"}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tvgettext(int(c.args.size()), c.args.data()), c.get);
        EXPECT_EQ(tvdotext(int(c.args.size()), c.args.data()), c.dosc);
    }
}

TEST(Tvtools, WhatTvgetPrintsOfTheReply) {
    AppleEvent none;
    EXPECT_EQ(tvgetoutput(none), "");
    AppleEvent null;
    AEPutParamDesc(&null.params, keyDirectObject, AEDesc{});
    EXPECT_EQ(tvgetoutput(null), "");
    AppleEvent list;
    AEDesc items;
    items.descriptorType = typeAEList;
    items.items = {text("a"), AEDesc{typeAERecord, {}, {}, {}}, text("b"), AEShortDesc(3)};
    AEPutParamDesc(&list.params, keyDirectObject, items);
    EXPECT_EQ(tvgetoutput(list), "a\rb\r3");
    AppleEvent roman;
    AEPutParamDesc(&roman.params, keyDirectObject, text("caf\x8E"));
    EXPECT_EQ(tvgetoutput(roman), "caf\xC3\xA9");
    // A text Mac OS Roman has no form for comes as UTF-8 and is printed as it came.
    AppleEvent wide;
    const char nihon[] = "\xE6\x97\xA5\xE6\x9C\xAC";
    AEPutParamDesc(&wide.params, keyDirectObject, AEUTF8Desc(reinterpret_cast<const uint8_t*>(nihon), 6));
    EXPECT_EQ(tvgetoutput(wide), nihon);
}

}  // namespace
