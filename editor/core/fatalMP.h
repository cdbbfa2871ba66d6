// The editor's fatal errors and its crash log.
//
// `checkerr` turns a non-zero result that would leave a project half written into a fatal error: it
// picks the message of string list 1002 that the number chooses and calls `dofatal`, which shows the
// fatal alert (the core's alert slot, hooksMP.h), writes the crash log when the user asks for it, and
// quits without touching the project file. `doCocoaException` takes the same road for an exception the
// bridge bundle reports. Each keeps a guard against re-entry: a fatal error met while one is handled
// quits at once.
//
// The crash log is a text file of return-ended lines, "Pellamy VERSION_TIME_HOST.crash", in the
// freedesktop state folder ($XDG_STATE_HOME/pellamy/logs, else ~/.local/state/pellamy/logs).
//
// The end of the process has two test controls, set only through fatalMP_testkit.h: a fatal hook that
// takes over the whole path (checkerr then answers the number), and a quit catch that runs in place of
// the end of the process, after which dofatal returns. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The editor's version text, which the crash log's name and build line carry.
inline constexpr const char* kEditorVersion = "1.0";
// fatalErrorCode after an exception of the bridge bundle.
inline constexpr int16_t kCocoaExceptionCode = -9958;
// The name form of buildfilename: the full path.
inline constexpr int16_t kFullPathName = 9002;

// 0 for 0; any other result is a fatal error of the module's function (see above).
int16_t checkerr(int16_t err, const char* module, const char* function, int line);
// The message of string list 1002 for a result (32 for any the table does not name).
int16_t fatalmessage(int16_t err);

// Shows the fatal alert for message `message` of list 1002 and quits; the crash log first when the user
// asks. Returns only when a quit catch is set (then 0), or with an item other than the alert's buttons.
int16_t dofatal(int16_t message, int16_t err, const char* path, const char* function, int line);
// The same for an exception the bridge bundle reports.
int16_t doCocoaException(const char* stack, const char* name, const char* reason, const char* path,
                         const char* function, int line);
// Writes the crash log with the message (a short string): the close's result, 0 when there was no
// call stack (nothing written), 1 when entered again, or the first write error.
int16_t writerrlog(ConstStr255Param message);
// Appends `project "PATH"` (the file's full HFS path) to the handle; only `project "` when the path
// can't be made.
void buildfilename(const std::string& posixpath, int16_t form, Handle h);

// The crash log's folder, made when missing: 0, or the error that left it unmade (then the
// default folder, the user's desktop, is given).
int16_t crashlogfolder(std::string* folder);
// The crash log's file name for a time (seconds since the epoch) and host name.
std::string crashlogname(int64_t when, const char* host);
// The name a window without a title is shown by in the crash log, by its reference constant.
std::string untitledname(uint32_t refcon, uint32_t window);

// Quits: the quit catch when a test set one (then it returns), else the process ends at once with the
// status, its output flushed and no static clean-up run.
void quitprocess(int status);

}  // namespace pellamy
