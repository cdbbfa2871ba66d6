// For tests of the alert an external that does not fit the host shows: the alert answered from the
// terminal, once with its Continue button and once with its default button, Quit.
#pragma once
#include "platform/toolbox/Dialogs.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

// Runs `act` under each answer: each time it must answer `expected` (`why` says what that shows) and
// the alert's text must hold `shown`; only the default button ends the program. The dialog seam is
// installed for the runs and taken away after them.
inline void expectincompatiblealert(const std::function<std::string()>& act, const std::string& expected,
                                    const char* why, const std::string& shown) {
    startupkit::install({"dialogseam"});
    static bool quit;
    quit = false;
    const QuitCatch oldcatch = setquitcatch([] { quit = true; });
    for (const char* typed : {"Continue\n", "\n"}) {
        FILE* in = tmpfile();
        FILE* out = tmpfile();
        std::fputs(typed, in);
        std::rewind(in);
        FILE *oldin = nullptr, *oldout = nullptr;
        SetDialogTerminal(in, out, &oldin, &oldout);
        EXPECT_EQ(act(), expected) << why;
        SetDialogTerminal(oldin, oldout);
        std::rewind(out);
        char text[512] = {};
        const std::string alert(text, std::fread(text, 1, sizeof text - 1, out));
        EXPECT_NE(alert.find(shown), std::string::npos) << alert;
        EXPECT_EQ(quit, typed[0] == '\n') << "only the default button, Quit, ends the program";
        std::fclose(in);
        std::fclose(out);
    }
    setquitcatch(oldcatch);
    mainglobals.seams.dialog = nullptr;
}
