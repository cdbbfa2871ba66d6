// Running a project in the runtime and coming back. The editor has no player of its own: Run hands the
// front project to the runtime through the runtime's preferences domain (the transfer keys), launches
// it and quits; the runtime hands a project back through the editor's domain, and the editor honours
// those keys only while "trantime" is at most kHandOffSeconds old. An alias record is, on this system,
// the bytes of the file's full path. Main thread only.
#pragma once
#include "editor/store/starMP.h"
#include "platform/cf/CFPreferences.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The message of list 1014 that names the runtime's program beside the editor's folder, and the
// program's name when the list lacks it.
inline constexpr int16_t kLaunchMessages = 1014, kRuntimeNameMessage = 6;
inline constexpr char kRuntimeProgram[] = "Tolvane";
// The choose-file prompt when the runtime is not found.
inline constexpr char kWhereIsRuntime[] = "Where is Tolvane?";

// Run (File menu item 21): hands the front project to the runtime and quits.
void runfile();
// Writes the transfer keys of the project into the runtime's domain; nothing when its alias can't be
// made.
void writetranfile(const ProjectContext* ctx);
// Starts the program at the path; with a document name or the stamp, "trantime" is written again
// first. Unless it keeps running the editor then quits, and the program starts through the relaunch
// tool beside it once the editor has ended. The start's result.
int16_t launch(const std::string& program, const std::string& document, bool keeprunning, bool stamp);
// Coming back: opens the project, window and card of a fresh hand-off in the editor's domain, once.
void opentran();
// The transfer keys' reading, for the editor and the authoring program. A key or domain named by a C
// string, as a CF string released when it goes:
struct PrefsName {
    CFStringRef ref;
    explicit PrefsName(const char* text);
    ~PrefsName();
    PrefsName(const PrefsName&) = delete;
    PrefsName& operator=(const PrefsName&) = delete;
};
// The number under the key kept to its low 32 bits, and whether there was one (absent or of another
// kind: false).
bool prefsnumber(const char* key, CFStringRef domain, int32_t* value);
// The bytes of the data under the key (an alias record: the file's path), and whether there was data.
bool prefsdata(const char* key, CFStringRef domain, std::string* bytes);
// The path of this program's executable; empty when it cannot be read.
std::string selfpath();
// Whether a "trantime" of `when` is fresh at `now` (seconds since 1904): non-zero and at most
// kHandOffSeconds before it (an unsigned difference, so a time after `now` is stale). The editor and
// the authoring program read each other's hand-offs by it.
bool freshtrantime(uint32_t when, uint32_t now);
// The runtime's program: the "tranTVapplication" value when it names one, else kRuntimeProgram in the
// folder that holds the editor's folder; empty when neither is there.
std::string findruntime();

}  // namespace pellamy
