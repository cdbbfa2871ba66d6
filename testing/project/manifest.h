// Projects made from a folder of text: a manifest of windows, backgrounds, cards and buttons with
// their names and rectangles, and one text file per script. The example projects and the tests that
// need a real project file are written this way.
//
// The manifest ("project.txt" in the folder), one object a line; '#' begins a comment line:
//
//   project [script FILE]
//   window NAME [rect TOP,LEFT,BOTTOM,RIGHT] [script FILE]
//   background NAME [script FILE]
//   card NAME background NAME [script FILE]
//   button NAME rect TOP,LEFT,BOTTOM,RIGHT [script FILE]
//   field NAME rect TOP,LEFT,BOTTOM,RIGHT [text TEXT] [script FILE]
//
// A NAME or TEXT is a word or a text in double quotes; in a field's text "|" stands for a return. Cards
// belong to the last window; a button or field to the last card, or to the last background when no card
// followed it (a background field's text is empty). Script files are read from the folder
// (line ends become returns).
#pragma once
#include "platform/memory/MacTypes.h"
#include "testing/project/projectbuilder.h"

#include <string>

namespace tvproject {

// Reads the manifest folder into a project. On a bad manifest or a missing script file answers false
// with `error` set to "FILE:LINE: what is wrong".
bool readmanifest(const std::string& folder, Project* project, std::string* error);

// Reads the folder and writes the project file at `path` (replacing it): 0, or non-zero with `error` set.
int buildmanifestproject(const std::string& folder, const std::string& path, std::string* error);

}  // namespace tvproject
