// The object tools' messages: which spot or card hears which message for each operation and code.
#include "runtime/mousetools/toolmsgRT.h"

#include "runtime/mousetools/mousetools_testkit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace playerkit;

// Handlers that add "WHO:message," to the global log.
std::string heard(const std::string& who) {
    std::string s;
    // For who "A" the first handler built is: on newButton, global log, put "A:newButton," after
    // log, end newButton. No handler passes its message on, so a log entry names the one object
    // whose script took it.
    for (const char* m : {"newButton", "newField", "newGraphic", "openPaint", "cardPaint", "pointerDown",
                          "doubleClickButton", "doubleClickField", "doubleClickGraphic", "dragButton",
                          "dragField", "dragGraphic", "resizeButton", "resizeField", "resizeGraphic"})
        s += std::string("on ") + m + "\n  global log\n  put \"" + who + ":" + m + ",\" after log\nend " + m +
             "\n";
    return s;
}

// Sets the object's script to the text, built line by line in a variable (quotes joined in by name).
void setscript(const std::string& object, const std::string& text) {
    // The lines typed below share the variable s, so it must start empty or the script would begin
    // with the text of an earlier call. An empty text skips the loop and sets an empty script.
    typed("put empty into s");
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // A quote inside the line would end the typed string literal, so each one closes the
        // literal, joins the quote constant and opens a new literal. The text put "G:x," after log
        // is typed as "put " & quote & "G:x," & quote & " after log".
        std::string e = "\"";
        for (char c : line) e += c == '"' ? std::string("\" & quote & \"") : std::string(1, c);
        typed("put " + e + "\" & return after s");
        // A last line without a newline moves at to the end of the text and stops the loop. A text
        // that ends in a newline gets no extra empty line, since end + 1 is then already the size.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    typed("set the script of " + object + " to s");
}

// The spots are indexed in manifest order: 0 is A, 1 is F and 2 is G. All three and the card carry
// the full set of handlers, so a message sent to the wrong object appears in the log under that
// object's name.
TEST(ToolMessages, EachOperationSendsItsMessageToItsSpot) {
    const ProjectPlayer run(
        "toolmsg",
        onecardmanifest("Messages") + "button \"A\" rect 20,20,40,100 script a.script\n"
                                      "field \"F\" rect 50,20,80,100 script f.script\n"
                                      "graphic rectangle \"G\" rect 90,20,120,100\n",
        {{"card.script", heard("card")}, {"a.script", heard("A")}, {"f.script", heard("F")}});
    ASSERT_TRUE(run.started) << run.project.error;
    setscript("graphic \"G\"", heard("G"));
    const Handle spots = mainglobals.appshell.currwind.cardspots;
    // The call is kept as a function so that it runs inside the loop, after the log has been
    // emptied, and not while the table is built.
    struct Row {
        const char* what;
        std::function<int16_t()> call;
        int16_t result;
        const char* log;
    } rows[] = {
        {"a new spot: the list's last", [&] { return newmessage(spots, 0); }, 0, "G:newGraphic,"},
        {"a cancelled creation", [&] { return newmessage(spots, kToolMadeNothing); }, 0, ""},
        {"a failed creation", [&] { return newmessage(spots, 37); }, 37, ""},
        {"a new bitmap", [&] { return cardpaintmessage(spots, kToolNewBitmap); }, 0,
         "G:newGraphic,G:openPaint,"},
        {"paint into a bitmap", [&] { return cardpaintmessage(spots, 0); }, 0, "card:cardPaint,"},
        {"paint that made nothing", [&] { return cardpaintmessage(spots, kToolMadeNothing); }, 0, ""},
        {"a double click", [&] { return dclickmessage(spots, 1); }, 0, "F:doubleClickField,"},
        {"a drag", [&] { return dragmessage(spots, 0); }, 0, "A:dragButton,"},
        {"a resize", [&] { return resizemessage(spots, 2); }, 0, "G:resizeGraphic,"},
        {"a press of the pointer on a spot", [&] { return sendpointerdown(0, spots, 1); }, 0,
         "F:pointerDown,"},
        {"a press of the pointer on the card", [&] { return sendpointerdown(1, spots, 1); }, 0,
         "card:pointerDown,"},
        {"a spot another window took",
         [&] { return sendnewspotmessage(&mainglobals.appshell.currwind, spots); }, 0, "G:newGraphic,"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        typed("put empty into log");
        EXPECT_EQ(r.call(), r.result);
        EXPECT_EQ(typed("put log"), r.log);
    }
    // A locked spot is never dragged: no message.
    typed("set the locked of button \"A\" to true");
    typed("put empty into log");
    // The same call logged "A:dragButton," in the table above, so only the lock accounts for the
    // silence.
    EXPECT_EQ(dragmessage(spots, 0), 0);
    EXPECT_EQ(typed("put log"), "");
    // With lockMessages set the new spot hears nothing, and neither does a spot another window took.
    mainglobals.interpreter.lockmessages = 1;
    EXPECT_EQ(newmessage(spots, 0), 0);
    EXPECT_EQ(sendnewspotmessage(&mainglobals.appshell.currwind, spots), 0);
    // The flag lives in mainglobals and not in run, so it is cleared by hand.
    mainglobals.interpreter.lockmessages = 0;
    // One check covers both calls, because the log was still empty before them.
    EXPECT_EQ(typed("put log"), "");
}

// A "newGraphic" handler that fails keeps "openPaint" from being sent; its error is answered.
TEST(ToolMessages, AFailedNewGraphicSendsNoOpenPaint) {
    const ProjectPlayer run("toolmsgerr",
                            onecardmanifest("Messages") + "graphic rectangle \"G\" rect 90,20,120,100\n",
                            {{"card.script", ""}});
    ASSERT_TRUE(run.started) << run.project.error;
    // The failing handler stands ahead of the newGraphic handler that heard adds, and the empty
    // log expected below needs the first one to run. The added openPaint handler would log
    // "G:openPaint," if that message were sent.
    setscript("graphic \"G\"", "on newGraphic\n  xyzzy plugh\nend newGraphic\n" + heard("G"));
    typed("put empty into log");
    // Only the sign is checked: a script error is positive, whatever its number.
    EXPECT_GT(cardpaintmessage(mainglobals.appshell.currwind.cardspots, kToolNewBitmap), 0);
    EXPECT_EQ(typed("put log"), "");
}

}  // namespace
