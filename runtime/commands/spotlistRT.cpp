#include "runtime/commands/spotlistRT.h"

#include "runtime/objectrefs/objrefRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"

int16_t scanlineobj(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, ObjectDescriptor* desc) {
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom, text, vars, &used, desc)) return err;
    if (atom[used].id != atom_endofline) {
        writeobj(desc);
        return errorword(kErrExpectedEndOfLine, atom + used, text);
    }
    return 0;
}
