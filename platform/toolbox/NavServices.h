// Choosing a file: the platform's open dialog for a project file.
//
// On a display it is a modal GtkFileChooserDialog over the program's windows (their draw signal only
// paints their surfaces, so no script runs while it is up). Without one nobody can answer: the choice
// is cancelled, unless a test has scripted the answers. Main thread only.
#pragma once
#include "platform/toolbox/Dialogs.h"

#include <cstdint>
#include <string>

inline constexpr int16_t kNavUserCanceled = -128;

// 0 and the chosen file's path (a path of this system), or kNavUserCanceled with the path untouched.
int16_t NavChooseFile(const std::string& prompt, std::string* path);

// The same through a chooser's settings: on a display the file chooser, which starts in the chooser's
// start folder and offers only what its test accepts; headless the scripted answers, of which one the
// test refuses is passed over as a file the chooser would not have offered.
int16_t NavChooseFile(const Chooser& chooser, std::string* path);

// Headless answers, taken in order by the next choices: a path is chosen, an empty text cancels.
void NavScriptAnswer(const std::string& path);
