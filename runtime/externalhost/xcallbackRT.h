// The callback routine of classic externals (`PxcmdRTcallback`): it answers the request written into
// the parameter block, the published requests and the runtime's own extensions, and fills the
// procedure table the handshake hands out. Also the classic call itself (`xlookup`) and what it shares
// with the callbacks: the saving of the whole call state around every nested use of the block.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/externalhost/externalhostown.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/varrecord.h"

#include <cstdint>

extern "C" void PxcmdRTcallback();

// Fills carbonprocs from the runtime's callback table, once per process.
void fillcarbonprocs();

// The call state of the classic call in progress, saved at construction and put back at the end of the
// scope: every nested evaluation or send that may call externals goes inside one.
class SavedCall {
  public:
    SavedCall() : saved_(externalhostown().call) {}
    ~SavedCall() { externalhostown().call = saved_; }
    SavedCall(const SavedCall&) = delete;
    SavedCall& operator=(const SavedCall&) = delete;

  private:
    XCallState saved_;
};

// The message the scripts declined, offered to the externals (see ExternalsSeam::xlookup).
int16_t xlookup(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int16_t* handled,
                fred* result);
// After a call: the first count parameters disposed (by value) or their trailing NUL removed (by
// reference).
void dumpargs(int16_t count, const int16_t* varlist);
// A new handle of the bytes of h before its first NUL (all of them without one); empty, and the block's
// result 1, when it cannot be made.
void makezerohand(Handle h, Handle* out);

// The global given the handle's text (the handle is taken over), made when there is none: 0, the
// refusal of a read-only global, or the error of making it.
int16_t storeglobal(ConstStr255Param name, Handle value);

// A Handle as the external sees it, and back.
inline TVHandle tvhandle(Handle h) {
    return h.id;
}
inline Handle hosthandle(TVHandle h) {
    return Handle{h};
}
