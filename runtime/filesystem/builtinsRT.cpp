// The file system's rows of the command and function tables (see builtinsRT.h).
#include "runtime/filesystem/builtinsRT.h"

#include "runtime/filesystem/extractRT.h"
#include "runtime/filesystem/rtfmergeRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/types/atomids.h"

namespace {

constexpr CommandRow kCommandRows[] = {
    {atom_read, comread, "comread"},
    {atom_write, comwrite, "comwrite"},
    {atom_rtfmerge, rtfmerge, "rtfmerge"},
};

constexpr FunctionRow kFunctionRows[] = {
    {atom_extracttext, funextractext, "funextractext"},
};

}  // namespace

const std::span<const CommandRow> kFileSystemCommands = kCommandRows;
const std::span<const FunctionRow> kFileSystemFunctions = kFunctionRows;
