// The applications installed on this machine: the desktop entry files (".desktop") of the XDG data
// folders, as GIO finds them; finding one by its name or id and launching it, with a document or
// without, opening a document with the application its type (shared-mime-info) names, and opening a
// file with the one the desktop chooses for it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The paths of the installed applications' desktop entries, sorted byte-wise, each once.
std::vector<std::string> InstalledApplicationPaths();

// The desktop id ("name.desktop") of the installed application whose name (its entry's Name, without
// regard to case) or whose id is `name`, the id also without its ".desktop"; empty when none is.
std::string FindApplicationId(const std::string& name);
// The desktop id of the application a document of that path opens with by default; empty when its
// type has none.
std::string DefaultApplicationFor(const std::string& documentpath);

// The answers of LaunchApplicationEntry besides 0.
inline constexpr int16_t kLaunchNotFound = -43;  // no such application or desktop entry
inline constexpr int16_t kLaunchFailed = -1;     // the entry's program could not be started

// Starts the application of the desktop id or of the desktop entry file at an absolute path, with the
// document's path when not empty. 0 with *pid (the started process's, 0 when the entry starts none
// of its own), or one of the answers above, with GIO's message in *message when given.
int16_t LaunchApplicationEntry(const std::string& idorfile, const std::string& documentpath, int32_t* pid,
                               std::string* message);

// The type of the existing file or folder at the path as the desktop tells it (shared-mime-info: a MIME
// type such as "application/json", "inode/directory" for a folder) and that type's description for
// people ("JSON document"); false, nothing stored, when the item is not there or has no type.
bool ContentTypeOf(const std::string& path, std::string* type, std::string* description);

// Opens the file with the desktop's application for its type: false when none took it.
bool LSOpenFileWithDefaultApplication(const std::string& path);
// Shows the file or folder selected in the desktop's file manager (the freedesktop FileManager1
// service's ShowItems on the session bus); where no file manager offers that service, opens the folder
// that holds it. False when neither could be done.
bool RevealInFileManager(const std::string& path);
