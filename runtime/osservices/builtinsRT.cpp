// The library's rows of the command table (see builtinsRT.h).
#include "runtime/osservices/builtinsRT.h"

#include "runtime/osservices/dialRT.h"
#include "runtime/osservices/launchRT.h"
#include "runtime/osservices/osascriptRT.h"
#include "runtime/osservices/spellRT.h"
#include "runtime/osservices/sendaeRT.h"
#include "runtime/osservices/sys7RT.h"
#include "runtime/osservices/sysinfoRT.h"
#include "runtime/types/atomids.h"

namespace {

// Two constant arrays pair an atom with the routine that serves it and that routine's name as
// text. The spans at the end expose them without copying.
constexpr CommandRow kCommandRows[] = {
    {atom_ae, comappleevent, "comappleevent"}, {atom_dial, comdial, "comdial"},
    {atom_launch, comlaunch, "comlaunch"},     {atom_reply, comreply, "comreply"},
    {atom_request, comrequest, "comrequest"},
};

// Three version atoms share funversions, so its address or name alone does not tell which atom a
// row was for.
constexpr FunctionRow kFunctionRows[] = {
    {atom_carbonversion, funversions, "funversions"},
    {atom_quicktimeversion, funversions, "funversions"},
    {atom_script, funscript, "funscript"},
    {atom_soundmgrversion, funversions, "funversions"},
    {atom_spellcheck, funspellcheck, "funspellcheck"},
};

}  // namespace

// The header's extern declaration gives these const spans external linkage.
const std::span<const CommandRow> kOsServicesCommands = kCommandRows;
const std::span<const FunctionRow> kOsServicesFunctions = kFunctionRows;
