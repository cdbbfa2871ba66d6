// The fuzz target's `nsd` table, filled in the bridge's record from the bundle code linked into it (the
// runtime's header and the bundle's declare functions of the same names, so this lives apart).
#include "Loomwork/LoomworkExports.h"
#include "runtime/cocoabridge/bridgetables.h"

void bindfuzztable() {
    NSDProcs& table = cocoabridgeown().nsdblock;
    table.nsdZero = ::nsdZero;
    table.nsdCopy = ::nsdCopy;
    table.nsdCompare = ::nsdCompare;
    table.nsdInitWithString = ::nsdInitWithString;
    table.nsdInitWithFormattedStringUsingLocale = ::nsdInitWithFormattedStringUsingLocale;
    table.nsdLegacyInitWithStringAndFormat = ::nsdLegacyInitWithStringAndFormat;
    table.nsdCreateString = ::nsdCreateString;
    table.isLatinLanguage = ::isLatinLanguage;
    cocoabridgeown().nsd = &table;
}
