// The projects' externals as the lower layers reach them: the record store builds a project's
// externals table when it opens the project and tears it down when it closes it, the sender offers a
// message no script handled to the externals before the built-ins, the load command hands a bundle on
// disk to the host, and the idle step unloads what was kept while external code ran.
//
// Every call is the implementation's to give. Until the external host is installed, the not-available
// one answers (seams_pending.h): a project has no externals, so no message finds one. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct ProjectContext;

class ExternalsSeam {
  public:
    virtual ~ExternalsSeam() = default;

    // Builds the project's externals table (an opened project) and unloads and disposes it (a closing
    // project; code still running is kept until the next idle step).
    virtual void xinit(ProjectContext* ctx) = 0;
    virtual void xdump(ProjectContext* ctx) = 0;
    // A message the scripts declined, offered to the externals of the current and the shared project:
    // the atoms are at the message's name, result is the function's cell or null for a command. 0 or an
    // error, or -1000 when the external passed the message; *handled is 1 once an external ran.
    virtual int16_t xlookup(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int16_t* handled,
                            fred* result) = 0;
    // "load", "debug" or "trace" with "xcmd", "xfcn", "xrtn" or "external": atoms after that word. 0 or
    // an error.
    virtual int16_t xload(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) = 0;
    // The idle step: unloads the externals kept while external code ran.
    virtual void idle() = 0;
    // An event offered to the native externals that registered for its code (target: a window or
    // another object, 0 none; data: the event record or nothing): non-zero when one took it.
    virtual int16_t sendxrtnevent(uint32_t target, int32_t code, void* data) = 0;
    // The events native externals posted, delivered at the start of a pass of the main loop.
    virtual void sendxrtnposted() = 0;
};

ExternalsSeam& externalsseam();
