// The file system's rows of the command and function tables (see builtinsRT.h).
#include "runtime/filesystem/builtinsRT.h"

#include "runtime/filesystem/accesRT.h"
#include "runtime/filesystem/extractRT.h"
#include "runtime/filesystem/fileopsRT.h"
#include "runtime/filesystem/newprojectRT.h"
#include "runtime/filesystem/prefsRT.h"
#include "runtime/filesystem/rtfmergeRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/types/atomids.h"

namespace {

// Each row pairs one atom with the handler it calls and that handler's name as text, so renaming a
// handler means changing both columns.
constexpr CommandRow kCommandRows[] = {
    {atom_read, comread, "comread"},
    {atom_write, comwrite, "comwrite"},
    {atom_rtfmerge, rtfmerge, "rtfmerge"},
};

constexpr FunctionRow kFunctionRows[] = {
    {atom_extracttext, funextractext, "funextractext"},
};

// Rows here are keyed by a pair of atoms, which lets one verb take several objects. The file and
// folder rows of atom_delete share deletefilex, so a change to that handler reaches both forms.
constexpr FormRow kFormRows[] = {
    {{atom_open, atom_file}, openfilex, "openfilex"},
    {{atom_close, atom_file}, closefilex, "closefilex"},
    {{atom_delete, atom_file}, deletefilex, "deletefilex"},
    {{atom_delete, atom_folder}, deletefilex, "deletefilex"},
    {{atom_new, atom_folder}, newfolderx, "newfolderx"},
    {{atom_new, atom_project}, newprojectx, "newprojectx"},
    {{atom_delete, atom_preference}, deletepreference, "deletepreference"},
    {{atom_open, atom_pics}, openpics, "openpics"},
    {{atom_close, atom_pics}, closepicscommand, "closepicscommand"},
    {{atom_play, atom_pics}, playpics, "playpics"},
    {{atom_open, atom_film}, openfilm, "openfilm"},
    {{atom_close, atom_film}, closefilm, "closefilm"},
    {{atom_play, atom_film}, playfilm, "playfilm"},
    {{atom_play, atom_poof}, playpoof, "playpoof"},
};

}  // namespace

// The spans view arrays of static storage, so they stay valid for the whole run, and each takes
// its length from its array. A const at namespace scope would be private to this source; the
// extern declarations in the header are what let others link to it.
const std::span<const CommandRow> kFileSystemCommands = kCommandRows;
const std::span<const FunctionRow> kFileSystemFunctions = kFunctionRows;
const std::span<const FormRow> kFileSystemForms = kFormRows;
