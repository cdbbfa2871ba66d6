// The metadata and text extractor: a project's scripts and field texts gathered into one text, the
// text content that desktop search indexes.
//
// The project is opened for reading only (readerPL.h) and walked once: the project's script; each
// window's script, then per card the card's script, each card spot's script and, for fields, its text,
// the background's script and its spots' scripts whenever the background differs from the last card's,
// then the card's texts of the background fields; then the menus' scripts and their items' scripts.
// The header flags keep fields (kStarDontIndexFields) or scripts (kStarDontIndexScripts) out; a project
// with a password is not read. Each text is trimmed of the white space bytes 9 to 13 and 32 at both ends
// and, when something remains, appended followed by two returns. Secured scripts are skipped. Texts are
// MacRoman in the project and UTF-8 in the result. Main thread only.
#pragma once
#include <cstdint>
#include <string>

// The attributes of one project, named as desktop search names them.
struct ProjectMetadata {
    std::string kMDItemTextContent;  // UTF-8; each text followed by "\r\r"
};

// Fills the metadata of the project at the path: true when the project was opened (whatever was
// collected: a walk that meets a damaged record, or runs out of time, keeps what it had); false for a
// file that is no readable project or has a password.
bool collectProjectText(const char* path, ProjectMetadata* out);
// The same within the plug-ins' globals as DoInitialize made them (startupPL.h). A walk that runs longer
// than `seconds` stops before its next record and keeps what it had, as after a damaged record, well
// within the process's own time limit (kPluginTimeLimit), which would end it with nothing.
inline constexpr double kWalkTimeLimit = 10;
bool projecttext(const char* path, ProjectMetadata* out, double seconds = kWalkTimeLimit);

// The metadata as one JSON object, UTF-8, with a newline at the end.
std::string metadatajson(const ProjectMetadata& m);
