// The authoring program's side of the editor's Run: at start-up, a hand-off the editor's Run wrote
// into the runtime's preferences domain ("trantime", "tranfile", "tranwind", "trancard" and
// "tranPYapplication") opens its project at the window and card it names, while it is fresh. The
// runtime is then marked as started by the editor, so that quitting hands the project, window and card
// back through the editor's domain (setuptran), and the relaunch tool beside this program is started
// with the editor's program: it waits on a pipe this process holds until the process ends, then starts
// the editor, which reads the hand-back. Main thread only.
#pragma once
#include <cstdint>
#include <string>

// Opens the project of a fresh hand-off: card "trancard" of window "tranwind" of the file "tranfile"
// (card 1 of window 1 when either number is 0 or absent). 1 when it opened and the runtime is marked
// as started by the editor; 0 when there was no fresh hand-off or its project did not open (the user
// is then asked, as at any start-up without a project). Nothing is read in a standalone.
int16_t readtranfile();
// Starts the relaunch tool beside this program with the editor's program (the path that
// "tranPYapplication" holds), holding the other end of its input until this process ends; false when
// the path names no program or the tool cannot be started.
bool relaunchwhendone(const std::string& editor);
