// Translocation and quarantine: this system neither runs applications from a translocated place nor
// marks downloads with a quarantine that must be removed, and it runs no process translated for
// another processor. The tests answer so, and the start-up step that would offer to remove the
// quarantine returns at once: nothing here runs with raised rights.
#pragma once
#include <cstdint>
#include <string>

// Whether the path lies in a translocated place; when it does, *original receives the place it was
// moved from. Always false here, *original untouched; false as well without an out.
bool IsTranslocatedURL(const std::string& path, std::string* original);
// Whether this program runs translocated: true only when its own path cannot be had, as the test
// cannot then tell where it runs; false otherwise.
bool RunningTranslocated();
// Whether this process runs translated for another processor: false (no such kernel value here).
bool RunningInRosetta();
// The start-up step: offers quarantine removal and a relaunch when the program runs translocated,
// which it never does here; it returns, and start-up goes on.
void unquarantineapp();
