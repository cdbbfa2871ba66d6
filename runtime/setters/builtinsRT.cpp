// The setters' rows of the command table (see builtinsRT.h).
#include "runtime/setters/builtinsRT.h"

#include "runtime/setters/defineRT.h"
#include "runtime/setters/setRT.h"
#include "runtime/types/atomids.h"

namespace {

constexpr CommandRow kRows[] = {
    {atom_set, comset, "comset"},
    {atom_define, comdefine, "comdefine"},
    {atom_undefine, comdefine, "comdefine"},
};

}  // namespace

const std::span<const CommandRow> kSetterCommands = kRows;
