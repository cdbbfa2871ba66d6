// The bundle's own translation unit: everything it exports comes from its core library, linked in
// whole; only the functions marked for export are visible to the host.
#include "Loomwork/Loomwork105/Exports105.h"
