// The dialogs' terminal for the import tests: answers with the lines given, and keeps what the dialogs
// wrote (their prompts and messages) for the test to read.
#pragma once
#include "platform/toolbox/Dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pellamy {

struct DialogAnswers {
    std::string lines;
    FILE* in = nullptr;
    FILE* out = nullptr;
    char* said = nullptr;
    size_t saidsize = 0;
    FILE *previousin = nullptr, *previousout = nullptr;
    DialogAnswers() {
        out = open_memstream(&said, &saidsize);
        SetDialogTerminal(stdin, out, &previousin, &previousout);
    }
    ~DialogAnswers() {
        SetDialogTerminal(previousin, previousout);
        if (in) std::fclose(in);
        std::fclose(out);
        std::free(said);
    }
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;
    // The next answers, one a line.
    void operator()(const std::string& typed) {
        if (in) std::fclose(in);
        lines = typed;
        in = fmemopen(lines.data(), lines.size(), "r");
        SetDialogTerminal(in, out);
    }
    // What the dialogs wrote so far.
    std::string written() {
        std::fflush(out);
        return std::string(said ? said : "", saidsize);
    }
};

}  // namespace pellamy
