// The programs running on this machine: the process table of /proc.
#pragma once
#include <string>
#include <vector>

// The names of the running programs of this user (the kernel's command name of each process that has a
// command line), each name once, in the order of their first process id.
std::vector<std::string> RunningProgramNames();
