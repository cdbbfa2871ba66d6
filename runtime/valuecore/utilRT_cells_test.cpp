#include "runtime/valuecore/utilRT_cells.h"

#include "runtime/types/cardform.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_read.h"

using namespace fredkit;

namespace {
struct Cells : ::testing::Test {
    void SetUp() override { bridgeup(); }
};
}  // namespace

TEST_F(Cells, NewCellsAndTheInlineBoundary) {
    fred c;
    newfred(&c, kFredOwner, kFredShortText, 31);
    EXPECT_EQ(c.type, kFredShortText);
    EXPECT_EQ(c.text[0], 31);
    EXPECT_EQ(celltext(c), std::string(31, '\0'));
    EXPECT_FALSE(c.texthand);
    disposfred(&c);

    newfred(&c, kFredOwner, kFredShortText, 32);
    EXPECT_EQ(c.type, kFredHandText);
    EXPECT_EQ(GetHandleSize(c.texthand), 32);
    EXPECT_EQ(HandleCapacity(c.texthand), 4096);
    disposfred(&c);

    newfred(&c, kFredOwner, kFredHandText, 0);
    EXPECT_TRUE(validhandle(c.texthand));
    EXPECT_EQ(GetHandleSize(c.texthand), 0);
    disposfred(&c);

    // Only an owning cell allocates.
    newfred(&c, kFredView, kFredHandText, 100);
    EXPECT_EQ(c.kind, kFredView);
    EXPECT_EQ(c.type, kFredHandText);
    EXPECT_FALSE(c.texthand);
}

TEST_F(Cells, ReleasingIsIdempotentAndViewsKeepTheirHandle) {
    fred c;
    newfred(&c, kFredOwner, kFredHandText, 40);
    Handle h = c.texthand;
    disposfred(&c);
    EXPECT_EQ(c.kind, kFredReleased);
    EXPECT_FALSE(HandleIsLive(h));
    disposfred(&c);  // a second release only confirms kind 10
    EXPECT_EQ(c.kind, kFredReleased);

    Handle viewed = hand("the message box");
    fred v{};
    v.kind = kFredView;
    v.type = kFredHandText;
    v.texthand = viewed;
    disposfred(&v);
    EXPECT_EQ(text(viewed), "the message box");
    // A view handed a new text forgets the viewed handle but does not free it.
    fred w{};
    w.kind = kFredView;
    w.type = kFredHandText;
    w.texthand = viewed;
    EXPECT_EQ(givehandtofred(hand("short"), &w), 0);
    EXPECT_EQ(celltext(w), "short");
    EXPECT_EQ(text(viewed), "the message box");
    DebugDisposeHandle(viewed);

    fred f{};
    forgetfred(&f);
    EXPECT_EQ(f.kind, 0);
}

TEST_F(Cells, GivingHandles) {
    for (Mode m : {Mode::owner, Mode::copy}) {
        SCOPED_TRACE(modename(m));
        {
            CellUnderTest c(m);
            Handle h = hand(std::string(31, 'a'));
            EXPECT_EQ(givehandtofred(h, c.get()), 0);
            EXPECT_EQ(c->type, kFredShortText);
            EXPECT_FALSE(HandleIsLive(h));  // the short text moved inline
            EXPECT_EQ(celltext(c.settled()), std::string(31, 'a'));
        }
        {
            CellUnderTest c(m);
            c.settext("abc");
            Handle h = hand(std::string(40, 'b'));
            EXPECT_EQ(givehandtofred(h, c.get()), 0);
            EXPECT_EQ(c->texthand, h);
            const fred& v = c.settled();
            EXPECT_EQ(v.type, kFredHandText);  // the variable holds that very handle
            EXPECT_EQ(v.texthand, h);
            EXPECT_EQ(celltext(v), std::string(40, 'b'));
        }
        {
            CellUnderTest c(m);
            c.settext(std::string(50, 'c'));
            Handle own = c->texthand;
            c->type = kFredInteger;  // still attached while the cell is a number
            EXPECT_EQ(givehandtofred(own, c.get()), 0);
            EXPECT_EQ(c->type, kFredInteger);  // the handle it holds: nothing changes
            EXPECT_TRUE(validhandle(own));
        }
        {
            CellUnderTest c(m, true);  // a constant (a copy of a read-only variable's cell)
            c.settext("fixed");
            Handle h = hand(std::string(40, 'd'));
            EXPECT_EQ(givehandtofred(h, c.get()), 270);
            EXPECT_TRUE(validhandle(h));  // the caller keeps it
            EXPECT_EQ(celltext(c.settled()), "fixed");
            DebugDisposeHandle(h);
        }
    }
}

TEST_F(Cells, CopyingValues) {
    for (Mode m : {Mode::owner, Mode::copy}) {
        SCOPED_TRACE(modename(m));
        {
            // A variable with a long text given a number: integral 5, no text handle, the text freed.
            CellUnderTest c(m);
            c.settext(std::string(60, 'x'));
            Handle old = c->texthand;
            fred five{};
            five.kind = kFredOwner;
            five.type = kFredInteger;
            five.number = dec("5");
            fredtofred(&five, c.get());
            const fred& v = c.settled();
            EXPECT_EQ(v.type, kFredInteger);
            EXPECT_EQ(plain(v.number), "5");
            if (m == Mode::copy) {
                EXPECT_FALSE(v.texthand);  // no cell keeps the freed handle
                EXPECT_FALSE(HandleIsLive(old));
            }
        }
        {
            // A truth value into a text cell: type 2, its flag; the text handle stays attached.
            CellUnderTest c(m);
            c.settext(std::string(40, 'y'));
            fred yes{};
            yes.kind = kFredOwner;
            yes.type = kFredBool;
            yes.flag = 1;
            fredtofred(&yes, c.get());
            const fred& v = c.settled();
            EXPECT_EQ(v.type, kFredBool);
            EXPECT_EQ(v.flag, 1);
            // An owning cell keeps its handle attached; a copy gives up the handle it shared.
            EXPECT_EQ(validhandle(v.texthand), m == Mode::owner);
        }
        {
            // Text over text reuses the destination's handle.
            CellUnderTest c(m);
            c.settext(std::string(40, 'z'));
            fred src{};
            newfred(&src, kFredOwner, kFredHandText, 0);
            PtrAndHand("copied text", src.texthand, 11);
            fredtofred(&src, c.get());
            EXPECT_NE(c->texthand, src.texthand);
            EXPECT_EQ(celltext(c.settled()), "copied text");
            disposfred(&src);
        }
        {
            CellUnderTest c(m, true);
            c.settext("const");
            fred src{};
            src.type = kFredInteger;
            src.number = dec("1");
            fredtofred(&src, c.get());
            EXPECT_EQ(celltext(c.settled()), "const");
        }
    }
}

TEST_F(Cells, WriteBackOfEachType) {
    struct {
        const char* name;
        void (*set)(fred*);
        std::string expect;
    } cases[] = {
        {"integer", [](fred* c) { c->type = kFredInteger, c->number = dec("-7"); }, "-7"},
        {"fraction", [](fred* c) { c->type = kFredFraction, c->number = dec("2.25"); }, "2.25"},
        {"bool", [](fred* c) { c->type = kFredBool, c->flag = 1; }, "true"},
        {"updown", [](fred* c) { c->type = kFredUpDown, c->flag = 0; }, "up"},
        {"inline",
         [](fred* c) { c->type = kFredShortText, c->text[0] = 2, c->text[1] = 'h', c->text[2] = 'i'; }, "hi"},
    };
    for (auto& k : cases) {
        CellUnderTest c(Mode::copy);
        c.settext(std::string(45, 'q'));
        k.set(c.get());
        const fred& v = c.settled();
        Str255 s;
        fredtotext(&v, s);  // reads without converting
        EXPECT_EQ(pstr(s), k.expect) << k.name;
        EXPECT_TRUE(validhandle(v.texthand)) << k.name;  // shared handle stays with the variable
    }
}

TEST_F(Cells, AFreedSharedHandleNeverReachesTheVariable) {
    // Two copies of one variable share its handle; the first gives it up, the second writes back later.
    Handle var = newvarcell(false);
    fred* own = handfred(var);
    Handle text = hand(std::string(40, 't'));
    givehandtofred(text, own);
    fred a = *own, b = *own;
    fred num{};
    num.type = kFredInteger;
    num.number = dec("3");
    fredtofred(&num, &a);  // frees the shared handle, clears the variable's field
    EXPECT_FALSE(handfred(var)->texthand);
    disposfred(&b);  // b still names the freed handle: it is not handed to the variable
    EXPECT_FALSE(handfred(var)->texthand);
    disposfred(&a);
    EXPECT_EQ(handfred(var)->type, kFredInteger);
    killfred(var);
    EXPECT_FALSE(HandleIsLive(var));
}

TEST_F(Cells, KillingAVariableCellAndFreeingReferences) {
    Handle var = newvarcell(true);
    EXPECT_EQ(handfred(var)->kind, kFredConstant);
    EXPECT_EQ(handfred(var)->target, var);
    EXPECT_EQ(handfred(var)->type, kFredShortText);
    handfred(var)->kind = kFredBound;
    Handle text = hand(std::string(40, 'k'));
    givehandtofred(text, handfred(var));
    killfred(var);
    EXPECT_FALSE(HandleIsLive(var));
    EXPECT_FALSE(HandleIsLive(text));
    killfred(var);  // an invalid handle is skipped

    CardForm form{};
    form.card.name = hand("Intro");
    form.proj.name = hand("Tools");
    Handle card = form.card.name;
    disposeform(&form);
    EXPECT_FALSE(form.card.name);
    EXPECT_FALSE(form.proj.name);
    EXPECT_FALSE(HandleIsLive(card));
    MenuTray tray{};
    tray.menu.name = hand("File");
    disposetray(&tray);
    EXPECT_FALSE(tray.menu.name);
    disposetray(&tray);
}
