// What tvget and tvdo share: the runtime they talk to, the texts they send and what tvget prints.
//
// A runtime puts TVPSN into the environment of the shell commands and tasks it starts: its process
// serial number as "%X:%X", the low word its process id, whose bus name is kAEBusNamePrefix and that
// id. tvget sends a 'misc'/'eval' of its arguments and prints the answer's text; tvdo sends a
// 'misc'/'dosc' of them and ends at once, before the runtime has done it (the answer is not looked at).
// Neither ever reports a failure: status 0, and nothing on the standard error.
#pragma once
#include "platform/ipc/AppleEvents.h"

#include <string>

// The bus name of the runtime TVPSN names; false when it is missing, longer than 255 bytes or does not
// scan as two hexadecimal numbers.
bool tvtarget(const char* tvpsn, std::string* busname);
// The arguments after the program's name joined by single blanks: tvget's text as it is, tvdo's with
// each argument that holds a blank wrapped in double quotes (quotes inside it left as they are).
std::string tvgettext(int argc, const char* const* argv);
std::string tvdotext(int argc, const char* const* argv);
// What tvget prints of a reply, as UTF-8: nothing for no direct object (or a null one), a list's item
// texts joined by returns (items without a text left out), else the direct object's text.
std::string tvgetoutput(const AppleEvent& reply);
// Sends the event with the text (UTF-8) as its direct object to the runtime of TVPSN and waits for the
// answer (the bus's default time-out); with `output`, gives tvgetoutput of it. False when nothing
// was sent or answered.
bool tvsend(AEEventID id, const std::string& text, std::string* output);
// A tool's main: the text of the arguments sent with the id, tvget's output written to the standard
// output without a line end. Always 0.
int tvmain(AEEventID id, int argc, const char* const* argv);
