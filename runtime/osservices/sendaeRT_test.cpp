// The request and reply commands on an event being handled: what each form reads or writes, their
// script errors, and what they do with no event (or no reply). Sending to other programs is tested
// with two players (testing/scripts/programevents.py).
#include "runtime/osservices/sendaeRT.h"

#include "runtime/commands/comRT_testkit.h"
#include "runtime/osservices/osservicesown.h"
#include "runtime/types/errors.h"

#include <gtest/gtest.h>

#include <string>

using comkit::CommandTest;

namespace {

AEDesc text(const std::string& s) {
    return AETextDesc(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

std::string param(const AppleEvent& e, const char (&key)[5]) {
    const AEDesc* d = AEGetParamDesc(&e.params, FourCC(key));
    std::string s = "<none>";
    if (d) AECoerceToText(d, &s);
    return s;
}

// Puts a received event and its reply in place as if a program had just sent them, so the commands
// can run without any real sending.
struct RequestTest : CommandTest {
    AppleEvent event, reply;
    void SetUp() override {
        CommandTest::SetUp();
        event.eventclass = FourCC("misc"), event.eventid = FourCC("rqst");
        event.returnid = 77;
        event.sendername = "sender";
        AEPutParamDesc(&event.params, keyDirectObject, text("hello"));
        AEPutParamDesc(&event.params, FourCC("abcd"), text("x"));
        // A parameter under an attribute's keyword: request reads the attribute.
        AEPutParamDesc(&event.params, FourCC("timo"), text("param"));
        // The globals hold plain pointers to the fixture's own members; nothing is copied. The
        // current class and id are set beside them from the same event, so both sources agree.
        OsServicesOwn& own = osservicesown();
        own.gotit = &event, own.sendit = &reply;
        own.currentclass = event.eventclass, own.currentid = event.eventid;
    }
    void TearDown() override {
        // Drops the state that points at `event` and `reply` while those members still exist; they
        // are destroyed only after TearDown.
        mainglobals.own.osservices.reset();
        CommandTest::TearDown();
    }
};

// Two kinds of failure are kept apart: a keyword the event lacks answers 0 with "Not found." in
// the result and an empty "it", while a malformed statement answers an error code and leaves the
// result empty. "evcl" was never put as a parameter, yet it reads "misc", the event's class.
TEST_F(RequestTest, TheFormsReadTheEventIntoIt) {
    struct Case {
        const char* statement;
        int16_t answer;
        const char* it;
        const char* result;
    } cases[] = {
        {"request appleEvent class", 0, "misc", ""},
        {"request ae id", 0, "rqst", ""},
        {"request appleEvent sender", 0, "sender", ""},
        {"request appleEvent data", 0, "hello", ""},
        {"request appleEvent data with keyword \"abcd\"", 0, "x", ""},
        {"request appleEvent data of keyword \"evcl\"", 0, "misc", ""},
        {"request appleEvent return id", 0, "77", ""},
        {"request appleEvent data in keyword \"timo\"", 0, "", "Not found."},
        {"request appleEvent data with keyword \"zzzz\"", 0, "", "Not found."},
        {"request appleEvent data with keyword \"abc\"", kErrKeywordNotFour, "", ""},
        {"request appleEvent data with \"abcd\"", kErrExpectedKeyword, "", ""},
        {"request appleEvent return", kErrBadParameter, "", ""},
        {"request appleEvent bogus", kErrBadParameter, "", ""},
        {"request appleEvent class now", kErrExpectedEndOfLine, "", ""},
        {"request appleEvent data with keyword \"abcd\" now", kErrExpectedEndOfLine, "", ""},
    };
    for (const Case& c : cases) {
        // Cleared before each statement, so a form that writes nothing cannot pass on the value of
        // the case before it.
        kit.setvar("it", "");
        EXPECT_EQ(kit.call(c.statement), c.answer) << c.statement;
        EXPECT_EQ(kit.var("it"), c.it) << c.statement;
        EXPECT_EQ(kit.result(), c.result) << c.statement;
    }
}

// The three replies gather in one reply because each goes under a keyword of its own: the plain
// form under "----", the error form under "errs", the last under the keyword it names. The value
// is an evaluated expression, so 1 + 1 arrives as "2".
TEST_F(RequestTest, ReplyFillsTheReplyUnderItsKeyword) {
    EXPECT_EQ(kit.call("reply 1 + 1"), 0);
    EXPECT_EQ(kit.call("reply error \"bad\""), 0);
    EXPECT_EQ(kit.call("reply \"v\" with keyword \"wxyz\""), 0);
    EXPECT_EQ(param(reply, "----"), "2");
    EXPECT_EQ(param(reply, "errs"), "bad");
    EXPECT_EQ(param(reply, "wxyz"), "v");
    EXPECT_EQ(kit.call("reply \"v\" with keyword \"wx\""), kErrKeywordNotFour);
    EXPECT_EQ(kit.call("reply \"v\" now"), kErrExpectedEndOfLine);
    // A sender that wants no reply: nothing is put, nothing reported.
    osservicesown().sendit = nullptr;
    EXPECT_EQ(kit.call("reply error \"lost\""), 0);
    EXPECT_EQ(kit.result(), "");
    // The reply object still exists here and only the pointer to it was cleared, so the old "bad"
    // shows that "lost" was written nowhere.
    EXPECT_EQ(param(reply, "errs"), "bad");
}

TEST_F(RequestTest, WithNoEventBeingHandledTheResultSaysSo) {
    osservicesown().gotit = nullptr;
    const std::string none = "No event from another program is being handled.";
    // The words after request appleEvent are not looked at.
    for (const char* s : {"request appleEvent class", "request appleEvent nonsense words", "reply 1"}) {
        // A marker value, since an empty "it" could not show whether the command had left it alone
        // or cleared it.
        kit.setvar("it", "kept");
        EXPECT_EQ(kit.call(s), 0) << s;
        EXPECT_EQ(kit.result(), none) << s;
        EXPECT_EQ(kit.var("it"), "kept") << s;
    }
}

// The text is rewritten only when the answer is true: the local URL shrinks to "My App" with %20
// decoded, while the remote one must come back unchanged. The remote host is from a range reserved
// for documentation, so no test machine should own it.
TEST(SendTargets, URLsOfThisMachineNameTheirProgram) {
    std::string t = "eppc://127.0.0.1/My%20App";
    EXPECT_TRUE(URLisOnLocalHost(&t));
    EXPECT_EQ(t, "My App");
    std::string remote = "eppc://192.0.2.1/App";
    EXPECT_FALSE(URLisOnLocalHost(&remote));
    EXPECT_EQ(remote, "eppc://192.0.2.1/App");
    // The scheme matches in either case; an empty host or a bare program name is not an
    // application URL.
    EXPECT_TRUE(stringIsValidApplicationURL("EPPC://host/App"));
    EXPECT_FALSE(stringIsValidApplicationURL("eppc:///App"));
    EXPECT_FALSE(stringIsValidApplicationURL("App"));
}

TEST(SendTargets, ResultTextsOfSystemErrors) {
    struct Case {
        OSErr code;
        const char* text;
    } cases[] = {
        {errAEEventNotHandled, "The other program did not handle the event."},
        {errAETimeout, "The other program did not answer in time."},
        {noOutstandingHLE, "No event from another program is being handled."},
        {userCanceledErr, "Cancel"},
        {-600, "The event could not be sent: error -600."},
    };
    // Each call must replace the whole text left by the one before. The last code, -600, has no
    // text of its own and so shows the general sentence with the number filled in.
    for (const Case& c : cases) {
        setresult(c.code);
        EXPECT_EQ(handletext(mainglobals.valuecore.resulttext), c.text) << c.code;
    }
}

// With nilhandle for the variables the answer goes to the result text. The first reply has a
// number but no error string, so the text ends after the arrow; the second call works on the same
// reply with "why" added and must replace the text, not append to it.
TEST(SendTargets, AnAnswerGoesIntoTheResult) {
    AppleEvent reply;
    AEPutParamDesc(&reply.params, keyErrorNumber, AEShortDesc(-1708));
    extractdata(&reply, nilhandle);
    EXPECT_EQ(handletext(mainglobals.valuecore.resulttext), "Got error number -1708 from AppleEvent -> ");
    AEPutParamDesc(&reply.params, keyErrorString, text("why"));
    extractdata(&reply, nilhandle);
    EXPECT_EQ(handletext(mainglobals.valuecore.resulttext), "Got error number -1708 from AppleEvent -> why");
}

}  // namespace
