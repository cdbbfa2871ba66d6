// The getters' rows of the function table (see builtinsRT.h).
#include "runtime/getters/builtinsRT.h"

#include "runtime/getters/commpropRT.h"
#include "runtime/getters/selectedRT.h"
#include "runtime/types/atomids.h"

namespace {

constexpr FunctionRow kRows[] = {
    {atom_getselected, getselected, "getselected"},
    {atom_hasselected, haselected, "haselected"},
    {atom_commonprops, funcommon, "commonprops"},
};

}  // namespace

const std::span<const FunctionRow> kGetterFunctions = kRows;
