// Helpers for the tests of embedded objects: a 32-bit world as the current port, a card window held in
// memory whose one field has a script, the open field and the receiving field pointed at it, and an
// instance with the four handler sets installed. The field's handlers log what they receive through
// the built-in command "log", which these tests stand in for the command dispatcher.
#pragma once
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/iotaRT.h"
#include "runtime/fieldext/linkRT.h"
#include "runtime/fieldext/objectsRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/sendRT_testkit.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/recordstore/starRT.h"
#include "testing/fakes/seamfakes.h"
#include "testing/handles/handles.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace objectstest {

inline constexpr int16_t kFont = 22;  // Liberation Mono
inline std::vector<std::string>* gLog = nullptr;

inline std::string textof(Handle h) {
    if (!HandleIsLive(h)) return "";
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

// The built-ins of these tests: "log EXPR" appends the value's text; message words do nothing.
inline int16_t logsyscom(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    const uint8_t* p;
    int32_t n;
    atomchars(atom, text, &p, &n);
    if (std::string(reinterpret_cast<const char*>(p), size_t(n)) != "log")
        return atom->id >= 2001 && atom->id <= 2246 ? 0 : 1;
    fred value{};
    int32_t used = 0;
    if (int16_t err = expression(context, atom + 1, text, vars, &used, &value)) return err;
    Handle h = nilhandle;
    fredtonewh(&value, &h);
    disposfred(&value);
    if (gLog) gLog->push_back(textof(h));
    if (HandleIsLive(h)) DebugDisposeHandle(h);
    return 0;
}

// The window table of one card window, and the mouse.
class Desk : public fakes::OneCardWindow {
  public:
    Point mouse{0, 0};
    int32_t downpolls = 0;  // readings of the button that still find it down
    void GetMouse(Point* where) override { *where = mouse; }
    bool WaitMouseUp() override { return downpolls-- > 0; }
    uint32_t GetDblTime() override { return 30; }
};

struct ObjectsFixture : ::testing::Test {
    GWorldPtr world = 0;
    CGrafPtr savedport = 0;
    GDHandle saveddev = 0;
    Desk desk;
    KeepState<WindowSeam*> keepseam{mainglobals.seams.window};
    StartupHooks hooks;  // the sends as the player installs them, with the log as the built-ins
    startupkit::DrawingHooks drawing;
    ScriptKit kit;
    ProjectContext project{};
    std::vector<Handle> owned;
    std::vector<WEReference> made;
    std::vector<std::string> log;

    // The field's script: each message's parameters logged, one line each.
    static std::string fieldscript() {
        std::string s;
        for (const char* m : {"newFieldObject", "clickFieldObject", "doubleClickFieldObject"})
            s += std::string("on ") + m + " a, b, c, d, e\r  log \"" + m +
                 "\"\r  log a\r  log b\r  log c\r  log d\r  log e\rend " + m + "\r";
        return s;
    }

    void SetUp() override {
        setfatalhook(throwingfatalhook);
        GetGWorld(&savedport, &saveddev);
        const Rect r{0, 0, 120, 320};
        ASSERT_EQ(NewGWorld(&world, 32, &r, nilhandle, 0, 0), noErr);
        SetGWorld(world, 0);
        EraseRect(&r);
        TextFont(kFont);
        TextSize(12);
        TextFace(0);
        mainglobals.seams.window = &desk;
        mainglobals.hooks.interp.syscom = logsyscom;
        gLog = &log;
        project.pathtext = keep(ScriptKit::maketext("Disk:Demo"));
        project.name = keep(ScriptKit::maketext("Demo"));
        WindRecord& w = desk.current;
        w.path = &project;
        for (auto [field, size, at] :
             {std::tuple{&w.headata, sizeof(HeadObject), offsetof(HeadObject, script)},
              std::tuple{&w.windata, sizeof(WindObject), offsetof(WindObject, script)},
              std::tuple{&w.cardata, sizeof(CardObject), offsetof(CardObject, script)},
              std::tuple{&w.backdata, sizeof(BackObject), offsetof(BackObject, script)}}) {
            *field = keep(DebugNewHandleClear(Size(size)));
            pokehandle(HandlePtr(*field), at, keep(ScriptKit::makescript("")));
        }
        w.winduser = w.cardid = w.carduser = 1;
        w.backid = w.backuser = 2;
        w.cardspots = keep(DebugNewHandleClear(Size(sizeof(SpotRecord))));
        uint8_t* s = HandlePtr(w.cardspots);
        poke16(s, offsetof(SpotRecord, style), spotfield);
        poke16(s, offsetof(SpotRecord, kind), spotfieldkind);
        poke32(s, offsetof(SpotRecord, id), 7);
        pokehandle(s, offsetof(SpotRecord, script), keep(ScriptKit::makescript(fieldscript())));
        w.backspots = keep(DebugNewHandle(0));
        w.window = WindowRef(0x9001);
        w.windflip = 1;
    }
    void TearDown() override {
        for (WEReference we : made) WEDispose(we);
        mainglobals.appshell.openfieldtext = 0;
        mainglobals.appshell.openfieldlist = nilhandle;
        mainglobals.appshell.openfield = -1;
        mainglobals.appshell.receivinglist = nilhandle;
        mainglobals.appshell.receivingindex = -1;
        mainglobals.appshell.receivingwindow = 0;
        mainglobals.appshell.objectclicks = 0;
        mainglobals.appshell.objectresult = 0;
        mainglobals.appshell.autoDimText = 0;
        mainglobals.appshell.inbackground = 0;
        mainglobals.interpreter.lockmessages = 0;
        mainglobals.rendering.live.field = LiveObject{};
        gLog = nullptr;
        for (Handle h : owned)
            if (HandleIsLive(h)) DebugDisposeHandle(h);
        SetGWorld(savedport, saveddev);
        DisposeGWorld(world);
    }
    Handle keep(Handle h) {
        owned.push_back(h);
        return h;
    }

    // An instance of the text with the four handler sets, `width` wide, laid out.
    WEReference make(const std::string& text, int32_t width = 300) {
        const WEReference we = wetest::newinstance(tvhandles::hand(text), 120, width, &made);
        EXPECT_EQ(InstallPictureObject(we), noErr);
        EXPECT_EQ(InstallTIFFObject(we), noErr);
        EXPECT_EQ(InstallHyperlinkObjects(we), noErr);
        EXPECT_EQ(InstallIotaObject(we), noErr);
        EXPECT_EQ(WECalText(we), noErr);
        return we;
    }
    // The field is open for editing with this instance (click messages go to it).
    void open(WEReference we) {
        mainglobals.appshell.openfieldtext = we;
        mainglobals.appshell.openfieldlist = desk.current.cardspots;
        mainglobals.appshell.openfield = 0;
        mainglobals.rendering.live.field.window = desk.current.window;
    }
    // The field receives the objects being inserted ("newFieldObject" goes to it).
    void receive() {
        mainglobals.appshell.receivinglist = desk.current.cardspots;
        mainglobals.appshell.receivingindex = 0;
        mainglobals.appshell.receivingwindow = desk.current.window;
    }
    // Inserts an object of the type at the offset: its descriptor, or 0 (the error in *err).
    WEObjectReference insert(WEReference we, int32_t at, OSType type, Handle data, OSErr* err = nullptr) {
        const OSErr e = _WEInsertObjectAtOffset(at, type, data, Point{0, 0}, we);
        if (err) *err = e;
        if (e != noErr) return 0;
        EXPECT_EQ(WECalText(we), noErr);
        WEObjectReference object = 0;
        WEGetObjectAtOffset(at, &object, we);
        return object;
    }
    IotaHeader record(WEObjectReference object) {
        IotaHeader h{};
        const Handle data = WEGetObjectDataHandle(object);
        if (HandleIsLive(data) && GetHandleSize(data) >= Size(sizeof h))
            std::memcpy(&h, HandlePtr(data), sizeof h);
        return h;
    }
};

// A picture of the frame's size painted in the colour, with a comment when `comment` is not 0.
inline PicHandle picture(int16_t width, int16_t height, RGBColor colour, int16_t comment = 0,
                         const std::vector<uint8_t>& data = {}) {
    PictWriter w;
    const Rect frame{0, 0, height, width};
    PictOpen(&w, &frame);
    PictRGBFore(&w, &colour);
    PictRect(&w, kQDGrafVerbPaint, &frame);
    const RGBColor black{0, 0, 0};
    PictRGBFore(&w, &black);
    const Rect inner{int16_t(height / 4), int16_t(width / 4), int16_t(height * 3 / 4),
                     int16_t(width * 3 / 4)};
    PictOval(&w, kQDGrafVerbFrame, &inner);
    if (comment) PictComment(&w, comment, data.data(), int16_t(data.size()));
    return PictClose(&w);
}

// A link record of the type with its content, address, image type and name (each nil when empty).
inline Handle linkrecord(OSType type, Handle content, const std::string& address, OSType image = 0,
                         const std::string& name = "") {
    Handle h = DebugNewHandleClear(kLinkRecordSize);
    uint8_t* p = HandlePtr(h);
    p[0] = uint8_t(type >> 24);
    p[1] = uint8_t(type >> 16);
    p[2] = uint8_t(type >> 8);
    p[3] = uint8_t(type);
    auto put = [&](size_t at, Handle v) { pokehandle(HandlePtr(h), at, v); };
    put(kLinkContent, content);
    if (!address.empty()) put(kLinkAddress, tvhandles::hand(address));
    if (image) {
        Handle t = DebugNewHandle(4);
        const uint8_t b[4] = {uint8_t(image >> 24), uint8_t(image >> 16), uint8_t(image >> 8),
                              uint8_t(image)};
        std::memcpy(HandlePtr(t), b, 4);
        put(kLinkImageType, t);
    }
    if (!name.empty()) put(kLinkName, tvhandles::hand(name));
    return h;
}

}  // namespace objectstest
