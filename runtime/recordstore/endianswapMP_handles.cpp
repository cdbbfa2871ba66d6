// The byte-order converters that take handles: each converts the handle's bytes with the walker over
// byte blocks. A nil handle or one of 0 bytes is left alone and answers 0.
#include "runtime/recordstore/endianswapMP.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/recordstore/endianswapMP_walk.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/types/errors.h"

using namespace swapwalk;

namespace {

// The handle's bytes, or false for a nil handle or one without bytes.
bool block(Handle h, uint8_t** p, uint32_t* size) {
    // Validity is tested before the handle is used; the outputs mean something only when the
    // answer is true.
    if (!HandleValid(h)) return false;
    *p = HandlePtr(h);
    *size = uint32_t(GetHandleSize(h));
    return *p != nullptr && *size != 0;
}

// Fetches the bytes once and hands them to the walk through checkthenconvert. The walk works on
// that raw pointer, so it must not resize the handle.
template <class F> int16_t onhandle(Handle h, int16_t dir, F walk) {
    uint8_t* p;
    uint32_t size;
    if (!block(h, &p, &size)) return 0;
    return checkthenconvert(dir, [&](const Walk& w) { return walk(p, size, w); });
}

// The kind comes from the caller, not from the record, so each converter below must be given a
// record of its own kind.
int16_t objectkind(Handle h, RecordKind kind, int16_t dir) {
    return onhandle(
        h, dir, [&](uint8_t* p, uint32_t n, const Walk& w) { return walkobject(int16_t(kind), p, n, w); });
}

}  // namespace

int16_t endianswapackedstar(Handle h, int16_t dir) {
    // No kind is passed here, unlike in the converters for a single kind below.
    return onhandle(h, dir, walkrecord);
}
int16_t endianswapackedstarLtoB(Handle h) {
    return endianswapackedstar(h, 1);
}
int16_t endianswapackedstarBtoL(Handle h) {
    return endianswapackedstar(h, 0);
}

int16_t endianswapackedcard(Handle h, int16_t dir) {
    return objectkind(h, RecordKind::card, dir);
}
int16_t endianswapackedhead(Handle h, int16_t dir) {
    return objectkind(h, RecordKind::head, dir);
}
int16_t endianswapackedwind(Handle h, int16_t dir) {
    return objectkind(h, RecordKind::wind, dir);
}
int16_t endianswapackedmenu(Handle h, int16_t dir) {
    return objectkind(h, RecordKind::menu, dir);
}
int16_t endianswapackedback(Handle h, int16_t dir) {
    return objectkind(h, RecordKind::back, dir);
}
int16_t endianswapackedxres(Handle h, int16_t dir) {
    return objectkind(h, RecordKind::xres, dir);
}
int16_t endianswapackedlib(Handle h, int16_t dir) {
    return onhandle(h, dir, walklib);
}
int16_t endianswapackedpage(Handle h) {
    // The caller gives no direction for pages and racks; the walk is run with 0 whichever way the
    // bytes are going.
    return onhandle(h, 0, walkpage);
}
int16_t endianswapackedrack(Handle h) {
    return onhandle(h, 0, walkrack);
}

// Same walk as endianswapackedpage, but the result is dropped; a caller that must know about a
// refusal uses that one.
void endianswapage(Handle h) {
    onhandle(h, 0, walkpage);
}

void endianswapscript(Handle h) {
    uint8_t* p;
    uint32_t size;
    // The size test also keeps the subtraction below from wrapping. With a 24-byte tail, a
    // 100-byte handle has bytes 76 to 99 converted.
    if (!block(h, &p, &size) || size < sizeof(ScriptTail)) return;
    endianswapscriptail(p + size - sizeof(ScriptTail));
}

int16_t endianswapcicon(Handle h, int16_t dir) {
    return onhandle(h, dir, walkcicon);
}
int16_t endianswapsnd2(Handle h, int16_t dir) {
    return onhandle(h, dir, walksnd2);
}

int16_t endianswapimportedxres(Handle h, OSType type, int16_t dir) {
    uint8_t* p;
    uint32_t size;
    if (!block(h, &p, &size)) return 0;
    // The byte version picks the converter by type and does its own checking, so onhandle is not
    // used here.
    return endianswapimportedxresbytes(p, size, type, dir);
}

int16_t endianswapcurs(Handle h) {
    // The cursor case ignores the direction: reversing the hot spot's two numbers serves both
    // ways.
    return endianswapimportedxres(h, FourCC("CURS"), 0);
}

int16_t endianswapatterns(Handle h) {
    uint8_t* p;
    uint32_t size;
    if (!block(h, &p, &size)) return 0;
    if (size < 2) return kErrDamagedRecord;
    // The bytes 00 03 09 08 become 03 00 09 08, and a second call restores them, which is why both
    // named directions below share this function.
    flip16(p);
    return 0;
}
int16_t endianswapatternsBtoL(Handle h) {
    return endianswapatterns(h);
}
int16_t endianswapatternsLtoB(Handle h) {
    return endianswapatterns(h);
}
