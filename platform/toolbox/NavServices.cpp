// Choosing a file (see NavServices.h).
#include "platform/toolbox/NavServices.h"

#include "platform/toolbox/ToolboxBackend.h"

#include <deque>

namespace {

std::deque<std::string> gAnswers;

int16_t chooseheadless(std::string* path) {
    if (gAnswers.empty()) return kNavUserCanceled;
    const std::string answer = gAnswers.front();
    gAnswers.pop_front();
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
    gAnswers.push_back(path);
}
