// Helpers of the descriptor tests: the reference fixture with spots on its cards and backgrounds, and
// a snapshot of every hold in the record caches of the open projects.
#pragma once
#include "runtime/objectrefs/refs_testkit.h"

#include <map>
#include <string>
#include <utility>

namespace reftest {

// The reference fixture (refs_testkit.h) written as `name`, with spots. Card 1 "Intro" of window 1:
// button id 1 "OK", card field id 2 "Name" holding "card text", unnamed button id 3, graphic id 4
// "Logo". Card 2 "two": button id 5 "Go". Background P: fields id 10 "Total" and id 11 "Notes"; card 1
// gives "Total" the text "42", card 2 the text "7". `cardname` renames card 1 and `spotname` button 1.
Built writespotted(World& world, const std::string& name, const std::string& cardname = "Intro",
                   const std::string& spotname = "OK");

// Binds the decimal bridge, installs the lexer and this subsystem's start-up rows, writes and opens
// the spotted project and opens window 1 on card 1 as the current window, its background fields holding
// card 1's texts. `undoinstalls` takes back what the rows installed.
ProjectContext* openspotted(World& world, const std::string& name, const std::string& cardname = "Intro",
                            const std::string& spotname = "OK");
void undoinstalls();

// (project, record id) -> holds, over every open project.
using Holds = std::map<std::pair<const ProjectContext*, int32_t>, int16_t>;
Holds holds();
int32_t openprojects();

// A field spot's stored text (its characters between the style table and the trailer).
std::string spottext(Handle spots, int16_t index);

}  // namespace reftest
