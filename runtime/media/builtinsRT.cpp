// The media library's rows of the command table (see builtinsRT.h).
#include "runtime/media/builtinsRT.h"

#include "runtime/media/PmovieRT.h"
#include "runtime/media/recordRT.h"
#include "runtime/media/speechRT.h"
#include "runtime/types/atomids.h"

namespace {

// A row pairs the atom that names a command with its handler and the handler's name as text.
constexpr CommandRow kCommandRows[] = {
    {atom_record, comrecord, "comrecord"},
    {atom_say, comsay, "comsay"},
};

constexpr FunctionRow kFunctionRows[] = {
    {atom_movie, funmovie, "funmovie"},
};

// A form is keyed by two atoms, the verb first, so opening and closing a sound are separate rows.
constexpr FormRow kFormRows[] = {
    {{atom_open, atom_sound}, opensound, "opensound"},
    {{atom_close, atom_sound}, closesound, "closesound"},
    {{atom_open, atom_movie}, openmovie, "openmovie"},
    {{atom_close, atom_movie}, closemoviecommand, "closemoviecommand"},
};

}  // namespace

// The spans take their lengths from the arrays, so a new row needs no count changed.
const std::span<const CommandRow> kMediaCommands = kCommandRows;
const std::span<const FunctionRow> kMediaFunctions = kFunctionRows;
const std::span<const FormRow> kMediaForms = kFormRows;
