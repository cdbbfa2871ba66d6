// The dialogs' terminal for the info dialogs' tests: the user's lines given as one text, what the
// dialogs write collected; both put back when the object goes.
#pragma once
#include "editor/pellamy/startupMP.h"
#include "platform/toolbox/Dialogs.h"

#include <cstdio>
#include <span>
#include <string>

namespace pellamy {

struct DialogLines {
    std::string input;
    FILE* in = nullptr;
    FILE* out = nullptr;
    FILE* previn = nullptr;
    FILE* prevout = nullptr;
    explicit DialogLines(std::string lines) : input(std::move(lines)) {
        runinstalls(std::span(findstartupinstall("editorresources"), 1));
        in = fmemopen(input.data(), input.size(), "r");
        out = std::tmpfile();
        SetDialogTerminal(in, out, &previn, &prevout);
    }
    ~DialogLines() {
        SetDialogTerminal(previn, prevout);
        std::fclose(in);
        std::fclose(out);
    }
    // Everything the dialogs wrote so far.
    std::string written() const {
        std::fflush(out);
        std::string s;
        std::rewind(out);
        for (int c; (c = std::fgetc(out)) != EOF;) s += char(c);
        return s;
    }
    DialogLines(const DialogLines&) = delete;
    DialogLines& operator=(const DialogLines&) = delete;
};

}  // namespace pellamy
