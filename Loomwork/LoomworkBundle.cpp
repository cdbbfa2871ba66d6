// The bundle's own translation unit: everything it exports comes from the core library, linked in whole;
// only the functions marked LW_EXPORT are visible to the host. (That each decimal export has the type of
// the runtime's table slot it is bound into is checked at compile time by LoomworkFrame_test.cpp.)
#include "Loomwork/LoomworkExports.h"
