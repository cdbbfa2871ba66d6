// The dialogs' terminal for the info dialogs' tests: the user's lines given as one text, what the
// dialogs write collected; both put back when the object goes.
#pragma once
#include "editor/pellamy/startupMP.h"
#include "editor/shell/import_testkit.h"

#include <cstdio>
#include <span>
#include <string>

namespace pellamy {

// Answers with the lines given from the start, the editor's resources installed.
struct DialogLines : DialogAnswers {
    explicit DialogLines(const std::string& lines) {
        runinstalls(std::span(findstartupinstall("editorresources"), 1));
        (*this)(lines);
    }
};

}  // namespace pellamy
