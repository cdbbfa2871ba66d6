// The mouse tools' rows of the command table (see builtinsRT.h).
#include "runtime/mousetools/builtinsRT.h"

#include "runtime/mousetools/mouseRT.h"
#include "runtime/types/atomids.h"

namespace {

constexpr CommandRow kRows[] = {
    {atom_click, comclick, "comclick"},
    {atom_drag, comdrag, "comdrag"},
    {atom_listkey, comlistkey, "comlistkey"},
};

}  // namespace

const std::span<const CommandRow> kMouseToolCommands = kRows;
