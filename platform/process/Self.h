// What the running program can tell of itself for its crash log: its call stack, the address its code
// was loaded at, and the path of its executable.
#pragma once
#include <cstdint>
#include <string>

// The calling thread's call stack, innermost first, a frame a line each ended by `lineend`: the frame's
// symbol text, or its address when the symbols cannot be read.
std::string SelfCallStack(char lineend);
// The address the program's executable was loaded at (0 when it cannot be told).
uintptr_t SelfLoadAddress();
// The path of the program's executable; empty when it cannot be read.
std::string SelfExecutablePath();
