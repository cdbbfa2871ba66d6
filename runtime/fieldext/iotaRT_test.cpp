// Scripted embedded objects: ids unique in a text, the "newFieldObject" and "doubleClickFieldObject"
// messages, the streams an object gives, re-creating an object from the private stream, and the
// index helpers.
#include "runtime/fieldext/fieldobjects_testkit.h"

#include "runtime/recordstore/transMP_lists.h"

using namespace objectstest;

namespace {

constexpr RGBColor kRed{0xFFFF, 0, 0};
using Log = std::vector<std::string>;

struct Iota : ObjectsFixture {};

TEST_F(Iota, IdsStartAt100AndGoOneAboveTheLargestPresent) {
    const WEReference we = make("ab");
    const WEObjectReference first = insert(we, 0, kIotaKindPicture, picture(20, 10, kRed));
    const WEObjectReference second = insert(we, 1, kIotaKindPicture, picture(20, 10, kRed));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(WEGetObjectType(first), iotatype);
    EXPECT_EQ(record(first).objectid, 100);
    EXPECT_EQ(record(first).subtype, kIotaKindPicture);
    EXPECT_EQ(record(second).objectid, 101);
    // The object is sized to its picture and sits on the baseline.
    EXPECT_EQ(WEGetObjectSize(first).h, 20);
    EXPECT_EQ(WEGetObjectSize(first).v, 10);
    EXPECT_EQ(WEGetObjectBaseline(first), 0);
    // Deleting the older one and inserting again gives one more than the largest left.
    WESetSelection(0, 1, we);
    ASSERT_EQ(WEDelete(we), noErr);
    const WEObjectReference third = insert(we, 0, kIotaKindPicture, picture(20, 10, kRed));
    EXPECT_EQ(record(third).objectid, 102);
    // Deleting the newest gives its id again.
    WESetSelection(0, 1, we);
    ASSERT_EQ(WEDelete(we), noErr);
    EXPECT_EQ(record(insert(we, 0, kIotaKindPicture, picture(20, 10, kRed))).objectid, 102);
}

TEST_F(Iota, ANewObjectIsAnnouncedToTheReceivingFieldOnly) {
    const WEReference we = make("ab");
    insert(we, 0, kIotaKindPicture, picture(20, 10, kRed));
    EXPECT_EQ(log, Log{}) << "no field receives: nothing is sent";
    receive();
    insert(we, 2, kIotaKindPicture, picture(20, 10, kRed));
    EXPECT_EQ(log, (Log{"newFieldObject", "2", "101", "PICT", "<Untitled>", ""}));
    // A name with quotes and a return arrives as it is.
    log.clear();
    const std::string name = "say \"hi\"\r& \"x\"";
    insert(we, 0, kLinkText, linkrecord(kLinkText, tvhandles::hand("shown"), "a", 0, name));
    EXPECT_EQ(log, (Log{"newFieldObject", "1", "102", "HLnk", name, ""}));
    // Held while messages are locked.
    log.clear();
    mainglobals.interpreter.lockmessages = 1;
    insert(we, 0, kIotaKindPicture, picture(20, 10, kRed));
    EXPECT_EQ(log, Log{});
}

TEST_F(Iota, DoubleClicksSendTheirMessageSingleClicksAreLeftToTheEngine) {
    const WEReference we = make("ab");
    open(we);
    insert(we, 0, kIotaKindPicture, picture(20, 10, kRed));
    const WEObjectReference object = insert(we, 2, kIotaKindPicture, picture(20, 10, kRed));
    EXPECT_FALSE(HandleClickIota(Point{5, 5}, 0, 0, object));
    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(HandleClickIota(Point{5, 5}, 1, 0, object));
    EXPECT_EQ(log, (Log{"doubleClickFieldObject", "2", "101", "PICT", "", ""}));
    EXPECT_EQ(mainglobals.appshell.objectclicks, 1);
    EXPECT_EQ(mainglobals.appshell.objectresult, 0);
    // With messages locked nothing is sent, and the click is still taken.
    log.clear();
    mainglobals.interpreter.lockmessages = 1;
    EXPECT_TRUE(HandleClickIota(Point{5, 5}, 1, 0, object));
    EXPECT_EQ(log, Log{});
}

TEST_F(Iota, TheClipboardGetsThePictureAndThePrivateStreamTheWholeRecord) {
    const WEReference we = make("ab");
    const WEObjectReference object = insert(we, 0, kIotaKindPicture, picture(20, 10, kRed));
    IotaHeader rec = record(object);
    // A name, a script and a user property travel with it.
    DebugDisposeHandle(Handle{rec.name});
    rec.name = tvhandles::hand("Chart").id;
    rec.script = tvhandles::hand("on mouseUp\rend mouseUp\r").id;
    std::memcpy(HandlePtr(WEGetObjectDataHandle(object)), &rec, sizeof rec);

    Handle data = keep(DebugNewHandle(0));
    OSType flavour = 0;
    ASSERT_EQ(HandleStreamIota(kObjectDestClipboard, &flavour, data, object), noErr);
    EXPECT_EQ(flavour, kIotaKindPicture);
    EXPECT_EQ(textof(data), textof(Handle{rec.data}));

    ASSERT_EQ(HandleStreamIota(kObjectDestCopy, &flavour, data, object), noErr);
    EXPECT_EQ(flavour, iotatype);
    // Another field re-creates it from the stream: the same id, name and script, no message.
    const WEReference other = make("xyz");
    receive();
    Handle copy = DebugNewHandle(GetHandleSize(data));
    std::memcpy(HandlePtr(copy), HandlePtr(data), size_t(GetHandleSize(data)));
    const WEObjectReference again = insert(other, 1, iotatype, copy);
    ASSERT_TRUE(again);
    const IotaHeader back = record(again);
    EXPECT_EQ(back.objectid, 100);
    EXPECT_EQ(back.subtype, kIotaKindPicture);
    EXPECT_EQ(textof(Handle{back.name}), "Chart");
    EXPECT_EQ(textof(Handle{back.script}), "on mouseUp\rend mouseUp\r");
    EXPECT_EQ(WEGetObjectSize(again).h, 20);
    EXPECT_EQ(log, Log{});
}

TEST_F(Iota, DamagedOrUnknownDataIsRefusedAndNotInserted) {
    const WEReference we = make("ab");
    struct Case {
        const char* what;
        OSType type;
        Handle data;
    };
    const Case cases[] = {
        {"a packed record without its signature", iotatype, tvhandles::hand(std::string(40, 'x'))},
        {"a link record of the wrong size", kLinkText, tvhandles::hand(std::string(19, 'x'))},
        {"a link record of another type", kLinkText, linkrecord(kLinkImage, nilhandle, "a")},
    };
    for (const Case& c : cases) {
        OSErr err = noErr;
        EXPECT_EQ(insert(we, 0, c.type, c.data, &err), 0u) << c.what;
        EXPECT_EQ(err, kErrWENoSuchHandler) << c.what;
        DebugDisposeHandle(c.data);
    }
    // Nothing was left in the text but its two characters' worth of objects (none).
    WEObjectReference none = 0;
    EXPECT_FALSE(WEGetObjectByIndex(we, 1, &none) && none != 0);
}

TEST_F(Iota, IndexHelpersCountFromOneAndTheEndMarkerIsAnEntry) {
    const WEReference we = make("abcd");
    const WEObjectReference a = insert(we, 1, kIotaKindPicture, picture(8, 8, kRed));
    const WEObjectReference b = insert(we, 3, kIotaKindPicture, picture(8, 8, kRed));
    EXPECT_EQ(WEGetObjectIndex(WEGetObjectDataHandle(a), we), 1);
    EXPECT_EQ(WEGetObjectIndex(WEGetObjectDataHandle(b), we), 2);
    EXPECT_EQ(WEGetObjectIndex(keep(DebugNewHandle(0)), we), 0);
    WEObjectReference found = 0;
    EXPECT_FALSE(WEGetObjectByIndex(we, 0, &found));
    EXPECT_TRUE(WEGetObjectByIndex(we, 2, &found));
    EXPECT_EQ(found, b);
    EXPECT_TRUE(WEGetObjectByIndex(we, 3, &found)) << "the end marker";
    EXPECT_FALSE(WEGetObjectByIndex(we, 4, &found));
    EXPECT_EQ(WECountObjectUpToOffset(we, 0), 1);
    EXPECT_EQ(WECountObjectUpToOffset(we, 2), 2);
    EXPECT_EQ(WECountObjectUpToOffset(we, 4), 3);
}

}  // namespace
