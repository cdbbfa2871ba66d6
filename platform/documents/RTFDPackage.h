// RTFD packages: a folder "NNNNNNNN.rtfd" holding the document's RTF as "TXT.rtf", made in a temporary
// folder for one conversion and removed by whoever receives its path.
#pragma once
#include <string>

// The RTF file inside a package.
inline constexpr char kPackageText[] = "TXT.rtf";

// The user's temporary folder, where packages are made: $TMPDIR, or /tmp when it is not set.
std::string DocumentTemporaryFolder();

// A new empty package in the folder: its name a random number from 0 to 2147483647 by "%8lu.rtfd"
// (the folder made at once, readable by the user alone, so that no one else can take the name between
// choosing it and using it). False with no package when none can be made.
bool DocumentNewPackage(const std::string& folder, std::string* path);

// A new package of the RTF in the folder (see DocumentNewPackage); false, and nothing left, when it
// cannot be written.
bool DocumentWritePackage(const std::string& folder, const std::string& rtf, std::string* path);

// The RTF of the package at the path; false when it holds none (or is no folder).
bool DocumentReadPackage(const std::string& path, std::string* rtf);

// Removes a package and what it holds (its files, not folders within).
void DocumentRemovePackage(const std::string& path);

// The whole of a file; false when it cannot be read.
bool DocumentReadFile(const std::string& path, std::string* bytes);
