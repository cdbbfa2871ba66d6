// The applications installed on this machine: the desktop entry files (".desktop") of the XDG data
// folders, as GIO finds them, and opening a file with the one the desktop chooses for it.
#pragma once
#include <string>
#include <vector>

// The paths of the installed applications' desktop entries, sorted byte-wise, each once.
std::vector<std::string> InstalledApplicationPaths();
// Opens the file with the desktop's application for its type: false when none took it.
bool LSOpenFileWithDefaultApplication(const std::string& path);
