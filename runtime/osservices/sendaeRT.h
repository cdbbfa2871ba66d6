// Events to other programs and the event being handled: the program form of send (`sendae`), the
// request and reply commands, how a script's text names a program, the result texts of the system's
// error numbers (`setresult`) and the reading of an answer (`extractdata`).
//
// A program is named by its process name, by its bus name, or by an application URL
// ("eppc://host/Name"); a URL whose host is one of this machine's addresses names the local program of
// the URL's last path component. Main thread only; a send that waits for its answer takes the events
// of other programs meanwhile (sys7RT.h), which may change the event being handled.
#pragma once
#include "runtime/valuecore/resulttextsRT.h"
#include "platform/ipc/AppleEvents.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <string>

// Where an event goes: the bus name of a local program, or a URL of another machine (which the
// session bus does not reach).
struct EventTarget {
    std::string busname;
    std::string url;
};

// Resolves a target text: the eppc treatment (a leading "eppc:///" removed, a text with a scheme of its
// own and no "%" percent-encoded), then a URL of this machine names the process of its last path
// component, another URL is a remote target, and any other text a program by name (AEFindProgram).
// False when nothing is found.
bool resolvetarget(const std::string& text, EventTarget* target);
// Whether the text is an eppc URL with a host; whether that host is one of this machine's IPv4
// addresses, the text then becoming the URL's last path component (percent escapes decoded).
bool stringIsValidApplicationURL(const std::string& text);
bool URLisOnLocalHost(std::string* text);

// The result text from a system error number (list 1007: 29 not handled, 30 timeout, 28 no event, 1
// cancelled, else 31 with the number).
void setresult(OSErr code);
// Takes the answer out of a reply: the direct object into "it" of `vars` (nil: into the result text),
// then "Got error number N from AppleEvent -> " and the error string into the result text.
void extractdata(const AppleEvent* reply, Handle vars);

// The program form of send: `atom` is at the word "program"; `message` is the message's text. `first` is the
// atom the message began with (atom_empty: no direct object); `file` says the word "file" followed send. 0 or
// a script error; a failure to send leaves its text in the result.
int16_t sendae(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, const std::string& message,
               const Atom* first, bool file);
// The request and reply commands (the handler shape of syscomRT.h).
int16_t comrequest(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comreply(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
