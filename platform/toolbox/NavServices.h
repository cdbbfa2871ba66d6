// Choosing a file: the platform's open dialog for a project file.
//
// On a display it is a modal GtkFileChooserDialog over the program's windows (their draw signal only
// paints their surfaces, so no script runs while it is up). Without one nobody can answer: the choice
// is cancelled, unless a test has scripted the answers. Main thread only.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int16_t kNavUserCanceled = -128;

// 0 and the chosen file's path (a path of this system), or kNavUserCanceled with the path untouched.
int16_t NavChooseFile(const std::string& prompt, std::string* path);

// Headless answers, taken in order by the next choices: a path is chosen, an empty text cancels.
void NavScriptAnswer(const std::string& path);
