// The dialogs' and menus' rows of the command and function tables (see builtinsRT.h).
#include "runtime/dialogmenus/builtinsRT.h"

#include "runtime/dialogmenus/answerRT.h"
#include "runtime/dialogmenus/askRT.h"
#include "runtime/dialogmenus/menuRT.h"
#include "runtime/dialogmenus/scriptdialogRT.h"
#include "runtime/types/atomids.h"

namespace {

// Pairs each dialog and menu command word's atom, and the one function word's, with its handler
// and the handler's name. Start-up reads both tables through the spans at the end. Enable and
// disable share comenabdisab, so a change there reaches both.
constexpr CommandRow kCommandRows[] = {
    {atom_alert, comalert, "comalert"},
    {atom_answer, comanswer, "comanswer"},
    {atom_ask, comask, "comask"},
    {atom_setdialogitem, comsetdialogitem, "comsetdialogitem"},
    {atom_insert, cominsert, "cominsert"},
    {atom_remove, comremove, "comremove"},
    {atom_enable, comenabdisab, "comenabdisab"},
    {atom_disable, comenabdisab, "comenabdisab"},
    {atom_domenu, comdomenu, "comdomenu"},
    {atom_popup, compopup, "compopup"},
    {atom_protect, comprotect, "comprotect"},
    {atom_unprotect, comunprotect, "comunprotect"},
};

constexpr FunctionRow kFunctionRows[] = {
    {atom_dialog, fundialog, "fundialog"},
};

}  // namespace

// The header's extern declaration gives these spans external linkage; a namespace-scope const is
// otherwise private to its file.
const std::span<const CommandRow> kDialogMenuCommands = kCommandRows;
const std::span<const FunctionRow> kDialogMenuFunctions = kFunctionRows;
