// The applications installed on this machine: the desktop entry files (".desktop") of the XDG data
// folders, as GIO finds them.
#pragma once
#include <string>
#include <vector>

// The paths of the installed applications' desktop entries, sorted byte-wise, each once.
std::vector<std::string> InstalledApplicationPaths();
