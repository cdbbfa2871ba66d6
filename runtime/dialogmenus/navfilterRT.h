// The file chooser's filter for the file form of answer when it names file types, content types or
// name extensions: it decides, file by file, whether the chooser offers it. The lists are the dialog
// module's (mainglobals.dialogmenus: navtypes, navextensions, navutis), filled by the answer command
// for the time of its chooser.
//
// A folder is always offered, unless it is a package (".app" and the like), which is judged as a file.
// A file is offered when its type (its Finder information, else the one its name implies) equals one
// of the types without regard to case, when it conforms to one of the content types, or when its name
// from its last "." on (the dot included) equals one of the extensions without regard to case. A
// symbolic link stands for an alias: it is judged by what it points to; a link whose target is missing
// is offered when the target's name has a listed type or extension. What cannot be read is not
// offered. Main thread only.
#pragma once
#include <string>
#include <vector>

// Whether the chooser offers the item at the POSIX path (the shape of Chooser::accept).
bool NavLaunchServicesFilterProc(const std::string& path);
// Whether a name (or path) has one of the extensions, compared from its last "." on.
bool extensionmatches(const std::string& name);
// The chooser's extensions for the file form's lists: each extension (a leading "." dropped, in lower
// case), and the extensions of each file type this system tells by name. A type it cannot tell by name
// (or a content type) adds none: the chooser's filter judges those files by their Finder information.
std::vector<std::string> chooserextensions(const std::vector<std::string>& types,
                                           const std::vector<std::string>& extensions);
