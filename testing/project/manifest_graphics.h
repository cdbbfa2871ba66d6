// The graphic lines of a project manifest (see manifest.h): one graphic spot from its words, paint
// bitmaps from a text or netpbm file of the folder, and the closing of a group.
#pragma once
#include "testing/project/projectbuilder.h"

#include <string>
#include <vector>

namespace tvproject {

// Makes the graphic of a "graphic STYLE NAME OPTIONS..." line (words as split by the manifest reader)
// without its id. Answers "" or what is wrong with the line.
std::string readgraphic(const std::string& folder, const std::vector<std::string>& words, Spot* out);
// A group whose "end" line was read: without a rect of its own (its bounds all 0) it covers its
// members' bounds. Answers
// "" or what is wrong.
std::string finishgroup(Spot* group);

}  // namespace tvproject
