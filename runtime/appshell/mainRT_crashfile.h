// The crash log's file as every program writes it: the head (time, machine, system and build, the
// program's path and the fatal error line), the sections the program gives, and the output of four
// commands about the process, the disks, the open-file limits and the process's open files. Lines end
// with returns. Main thread only, during a fatal error.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>

// The head of a log written at `when` (seconds since 1970) by the build the line names, for the
// fatal error's number and message.
std::string crashloghead(int64_t when, const std::string& build, int16_t fatalerror,
                         ConstStr255Param message);
// The call stack given (a frame a line), the program's load address and a blank line.
std::string crashlogstack(const std::string& stack);
// Writes the head, then the sections, then the commands' output into the file at `path` (made, or
// emptied when it is there). 0, or ioErr when the file cannot be made or written (it stays as far as
// written).
int16_t writecrashfile(const std::string& path, const std::string& head, const std::string& sections);

// The home folder, or empty; and each missing folder of an absolute path made (false when one fails).
std::string crashloghome();
bool makecrashfolders(const std::string& path);
