// The functions library's rows of the command table (see builtinsRT.h).
#include "runtime/functions/builtinsRT.h"

#include "runtime/functions/convertRT.h"
#include "runtime/types/atomids.h"

namespace {

constexpr CommandRow kRows[] = {
    {atom_convert, comconvert, "comconvert"},
};

}  // namespace

const std::span<const CommandRow> kFunctionCommands = kRows;
