// The library's rows of the command table (see builtinsRT.h).
#include "runtime/osservices/builtinsRT.h"

#include "runtime/osservices/sendaeRT.h"
#include "runtime/osservices/sys7RT.h"
#include "runtime/types/atomids.h"

namespace {

constexpr CommandRow kCommandRows[] = {
    {atom_ae, comappleevent, "comappleevent"},
    {atom_reply, comreply, "comreply"},
    {atom_request, comrequest, "comrequest"},
};

}  // namespace

const std::span<const CommandRow> kOsServicesCommands = kCommandRows;
