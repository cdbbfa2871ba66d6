// The shell's rows of the command table (see builtinsRT.h).
#include "runtime/appshell/builtinsRT.h"

#include "runtime/appshell/mainRT_keys.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/types/atomids.h"

namespace {

// Each row ties a command's atom to its handler and the handler's name.
constexpr CommandRow kRows[] = {
    {atom_tabkey, comtab, "comtab"},
    {atom_returninfield, comweretin, "comweretin"},
    {atom_keyinfield, comwekeyinfield, "comwekeyinfield"},
    {atom_enterinfield, comenter, "comenter"},
    {atom_type, comtype, "comtype"},
    {atom_arrowkey, comarrow, "comarrow"},
    {atom_quit, comquit, "comquit"},
};

}  // namespace

// The span only points at `kRows`, which has static storage. The header's extern declaration gives
// this const object external linkage.
const std::span<const CommandRow> kShellCommands = kRows;
