// Object descriptors: an object reference in a script (*card field "Total" of card 3*, *btn 2*, *item
// "Quit" of menu 1*, `me`, *recent card*, a variable holding such a text) resolved into an
// `ObjectDescriptor` (`scanobj`, `readobj`), and released again (`writeobj`, `safewriteobj`), writing
// back what changed. The card, menu and spot parts are parsed and resolved by cardrefRT, cardresolveRT,
// menurefRT and spotrefRT; this module owns the object-word classification, the dispatch among them, the
// menu-item lookup and the release.
//
// Every descriptor that resolved is released exactly once; a failed resolution holds nothing. The
// descriptor as the data of the spot drag flavour 'ZIRI' carries addresses of this process, so the
// flavour also carries the process id and a nonce drawn once per run, and only data that matches both is
// taken back. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The kind the reference at the atoms names (0 none); *skipped (may be nil) is 1 when a leading "the"
// was passed over.
uint16_t whichobj(const Atom* atom, int32_t* skipped);
// The general entry: `me`, *recent card*, "msg" (59), references in words, and values holding a
// reference text. 0 with *consumed covering the reference, or an error with nothing held. *recent
// card* is the reference text the card history answers (mainglobals.hooks.refs.recent, the commands').
int16_t scanobj(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                ObjectDescriptor* desc);
// A reference that ends the line, as scanobj reads it: after it anything but the end of the line is
// refused (kErrExpectedEndOfLine at that word) with nothing held.
int16_t scanlineobj(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                    ObjectDescriptor* desc);
// A reference written out in words. With a nil descriptor only parses and checks that the card
// exists; menus and items need a descriptor.
int16_t readobj(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                ObjectDescriptor* desc);
// Writes back and releases what the descriptor holds.
void writeobj(ObjectDescriptor* desc);
// The release after a handler ran in another object's context: cardflip, windflip and cardnum are the
// descriptor's own, taken right after resolution (0 for kinds other than 3 to 6 and 8).
void safewriteobj(ObjectDescriptor* desc, int32_t cardflip, int32_t windflip, int32_t cardnum);

// ---- the spot drag flavour ----
inline constexpr OSType flavourZIRI = FourCC("ZIRI");
struct ZiriFlavour {
    uint32_t pid;    // the process that made it
    uint64_t nonce;  // that process's per-run nonce
    ObjectDescriptor desc;
};
// The flavour data for a descriptor, in a new handle; 0 or 37.
int16_t packziri(const ObjectDescriptor* desc, Handle* data);
// The descriptor from flavour data: 0, or 2 for data of another process or run, or of the wrong size.
int16_t unpackziri(Handle data, ObjectDescriptor* desc);

// The field seam over writeobj and the spot predicates, which the player installs.
class FieldSeam;
FieldSeam& objreffields();
