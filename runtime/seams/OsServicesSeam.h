// The operating system's services of the OS services subsystem as the main loop, the commands and the
// functions reach them: the events other programs sent, taken when they wait; the program form of send,
// which sends a message to another program as an event; and the dial command's serial port, closed once
// its dialing time is past.
//
// Every call is the implementation's to give. The player installs the OS services subsystem's; until
// then the not-available one (seams_pending.h) takes no event (0), sends nothing (kErrNotBuiltYet) and
// has no port to close. Main thread only.
#pragma once
#include "platform/events/Events.h"
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>

struct Atom;
struct HierSlot;

class OsServicesSeam {
  public:
    virtual ~OsServicesSeam() = default;

    // Takes the events of other programs that wait (the main loop's high-level event, or a running
    // child's call-backs into the program): 0.
    virtual int16_t doapplevent(const EventRecord* event) = 0;
    // The program form of send: `atom` at the word "program", `message` the message's text, `first` the
    // atom the message began with (atom_empty: no direct object), `file` the word "file" after send. 0
    // or a script error; a failure to send leaves its text in the result.
    virtual int16_t sendae(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                           const std::string& message, const Atom* first, bool file) = 0;
    // Closes the dial command's port when forced or when `now` (ticks) is past its closing time; called
    // only while one is open.
    virtual void checkdialing(int16_t force, uint32_t now) = 0;
};

// The installed OS services (mainglobals.seams.osservices), else the not-available ones.
OsServicesSeam& osservicesseam();
