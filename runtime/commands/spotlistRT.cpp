// A reference that must name a spot (see spotlistRT.h).
#include "runtime/commands/spotlistRT.h"

#include "runtime/objectrefs/objrefRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"

int16_t scanspot(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                 ObjectDescriptor* desc) {
    if (int16_t err = scanobj(context, atom, text, vars, used, desc)) return err;
    if (desc->kind == kObjectSpot) return 0;
    // The resolver has succeeded and holds the object, so it is let go before the error: the
    // caller is left holding something only on 0.
    writeobj(desc);
    return errorword(kErrBadParameter, atom, text);
}
