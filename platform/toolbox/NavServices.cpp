// Choosing a file (see NavServices.h).
#include "platform/toolbox/NavServices.h"
#include "platform/toolbox/LayerState.h"

#include "platform/toolbox/ToolboxBackend.h"

#include <deque>

namespace {

int16_t chooseheadless(std::string* path) {
    std::deque<std::string>& answers = plattoolbox.navanswers.get();
    if (answers.empty()) return kNavUserCanceled;
    const std::string answer = answers.front();
    answers.pop_front();
    if (answer.empty()) return kNavUserCanceled;
    *path = answer;
    return 0;
}

}  // namespace

int16_t NavChooseFile(const std::string& prompt, std::string* path) {
    if (!toolbox().headless()) {
        const int16_t shown = toolbox().choosefile(prompt, path);
        if (shown != -1) return shown;
    }
    return chooseheadless(path);
}

void NavScriptAnswer(const std::string& path) {
    plattoolbox.navanswers.get().push_back(path);
}
