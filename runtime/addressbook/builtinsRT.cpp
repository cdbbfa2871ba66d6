// The address book's row of the function table (see builtinsRT.h).
#include "runtime/addressbook/builtinsRT.h"

#include "runtime/addressbook/contactsRT.h"
#include "runtime/types/atomids.h"

namespace {

constexpr FunctionRow kFunctionRows[] = {
    {atom_contacts, funaddressbook, "funaddressbook"},
};

}  // namespace

const std::span<const FunctionRow> kAddressBookFunctions = kFunctionRows;
