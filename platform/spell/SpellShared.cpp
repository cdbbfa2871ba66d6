// The shared object of the spell checker: the whole layer, linked in by the build (CMakeLists.txt), so
// that every bridge bundle reaches the one checker of the process.
#include "platform/spell/Spell.h"
