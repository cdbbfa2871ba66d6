// Choosing a file (see NavServices.h).
#include "platform/toolbox/NavServices.h"
#include "platform/toolbox/LayerState.h"

#include "platform/toolbox/ToolboxBackend.h"

#include <deque>

namespace {

// Each scripted answer is consumed as it is looked at, even a refused one: with "a" and "b" queued
// and a test that takes just "b", one call returns "b" and leaves the queue empty. The path is
// written only on success.
int16_t chooseheadless(std::string* path, bool (*accept)(const std::string&) = nullptr) {
    std::deque<std::string>& answers = plattoolbox.navanswers.get();
    for (;;) {
        if (answers.empty()) return kNavUserCanceled;
        const std::string answer = answers.front();
        answers.pop_front();
        if (answer.empty()) return kNavUserCanceled;
        if (accept && !accept(answer)) continue;
        *path = answer;
        return 0;
    }
}

}  // namespace

int16_t NavChooseFile(const std::string& prompt, std::string* path) {
    if (!toolbox().headless()) {
        const int16_t shown = toolbox().choosefile(prompt, path);
        // A result of -1 falls through to the scripted answers; any other result is final.
        if (shown != -1) return shown;
    }
    return chooseheadless(path);
}

int16_t NavChooseFile(const Chooser& chooser, std::string* path) {
    if (!toolbox().headless()) {
        std::string chosen;
        const int16_t shown = RunChooser(chooser, &chosen);
        // Here any failure counts as a cancel and never reaches the scripted answers.
        if (shown != 0) return kNavUserCanceled;
        *path = chosen;
        return 0;
    }
    return chooseheadless(path, chooser.accept);
}

void NavScriptAnswer(const std::string& path) {
    plattoolbox.navanswers.get().push_back(path);
}
