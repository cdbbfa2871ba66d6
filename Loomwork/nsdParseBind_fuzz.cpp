// The fuzz target's `nsd` table, filled from the bundle code linked into it (the runtime's header and the
// bundle's declare functions of the same names, so this lives apart).
#include "Loomwork/LoomworkExports.h"
#include "runtime/cocoabridge/bridgetables.h"

namespace {
NSDProcs gTable;
}

void bindfuzztable() {
    gTable.nsdZero = ::nsdZero;
    gTable.nsdCopy = ::nsdCopy;
    gTable.nsdCompare = ::nsdCompare;
    gTable.nsdInitWithString = ::nsdInitWithString;
    gTable.nsdInitWithFormattedStringUsingLocale = ::nsdInitWithFormattedStringUsingLocale;
    gTable.nsdLegacyInitWithStringAndFormat = ::nsdLegacyInitWithStringAndFormat;
    gTable.nsdCreateString = ::nsdCreateString;
    gTable.isLatinLanguage = ::isLatinLanguage;
    nsd = &gTable;
}
