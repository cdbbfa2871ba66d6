// The program chooser of the answer command's program form: the running programs of this machine (or
// of another machine named by its dotted IPv4 address) in a list under the machine address, and the
// chosen program's address "eppc://" ADDRESS "/" NAME. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <string>
#include <vector>

struct Atom;
struct HierSlot;

// The answer command's program form, the atoms after "program": "answer program" [prompt] [("using" |
// "with") ["address"] address]; `it` receives the chosen address, or is empty with the result text
// item 1 of list 1007 when cancelled.
int16_t answerprogram(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
// Runs the chooser with the prompt over the address (empty: this machine): 1 with the address buffer
// holding the chosen program's address, 2 cancelled.
int16_t runanswerprogramX(ConstStr255Param prompt, StringPtr address);
// The chooser as externals call it: the default address (null: none; a leading "eppc://" dropped) to
// start on, and the chosen address, or item 1 of list 1007 when cancelled, into `result` (a 256-byte
// buffer; null: nothing is written). Always 0.
int16_t xanswerprogram(ConstStr255Param prompt, ConstStr255Param defaultaddress, StringPtr result);
// What filling the list answers: filled, the machine did not answer, the address was refused.
inline constexpr int16_t kProgramsListed = 0, kProgramsNoAnswer = 1, kProgramsRefused = 2;
// The chooser's answers: a program was chosen, the user cancelled.
inline constexpr int16_t kProgramChosen = 1, kProgramCancelled = 2;
// Fills the list from the address (updated to "eppc://" HOST for another machine, whose programs the
// remote program list gives): 0 filled, 1 the machine did not answer, 2 the address is no dotted IPv4
// address.
int16_t populateprocesslist(std::vector<std::string>* list, std::string* address, const std::string& mine);
// This machine's address: its first IPv4 address, empty when it has none.
std::string primaryaddress();
