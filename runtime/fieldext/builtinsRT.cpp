// The field text extensions' rows of the function table (see builtinsRT.h).
#include "runtime/fieldext/builtinsRT.h"

#include "runtime/fieldext/measureRT.h"
#include "runtime/types/atomids.h"

namespace {

constexpr FunctionRow kRows[] = {
    {atom_textheightsum, funtextheightsum, "funtextheightsum"},
    {atom_textmargins, funtextmargins, "funtextmargins"},
    {atom_textwidthmax, funtextwidthmax, "funtextwidthmax"},
    {atom_fieldtoutf8, funfieldrangeasunicode, "funfieldrangeasunicode"},
    {atom_fieldtoutf16, funfieldrangeasunicode, "funfieldrangeasunicode"},
};

}  // namespace

const std::span<const FunctionRow> kFieldExtFunctions = kRows;
