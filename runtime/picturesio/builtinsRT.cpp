// The pictures subsystem's rows of the command table (see builtinsRT.h).
#include "runtime/picturesio/builtinsRT.h"

#include "runtime/picturesio/importclutRT.h"
#include "runtime/types/atomids.h"

namespace {

constexpr CommandRow kRows[] = {
    {atom_import, comimport, "comimport"},
};

}  // namespace

const std::span<const CommandRow> kPicturesCommands = kRows;
