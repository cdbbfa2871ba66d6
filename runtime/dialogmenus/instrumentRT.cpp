// The instrument picker (see instrumentRT.h).
#include "runtime/dialogmenus/instrumentRT.h"

#include "platform/toolbox/Dialogs.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/functions/funsingRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/resulttextsRT.h"

// Evaluates the prompt and an optional default number, shows the 128 instrument names in a list
// dialog, and puts the chosen line's number into `it` as text. evalprompt gets the atom cursor by
// address, so the word "with" is looked for where the prompt ended. An evaluation error returns
// before any dialog opens.
int16_t askinstrument(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    Atom* a = atom;
    Str255 prompt = {0};
    if (int16_t err = evalprompt(context, &a, script, vars, prompt)) return err;
    int32_t used = 0;
    int32_t instrument = 1;
    if (a->id == atom_with) {
        if (int16_t err = expressionlong(context, a + 1, script, vars, &used, &instrument)) return err;
        // A default of 0 counts as the first instrument.
        if (instrument == 0) instrument = 1;
    }
    ListDialog d;
    d.prompt = toplatform(prompt);
    for (int32_t n = 1; n <= kInstrumentCount; n++) d.lines.push_back(midinumtoname(n));
    // A default outside 1 to 128, such as 200, opens the list with nothing selected.
    if (instrument >= 1 && instrument <= kInstrumentCount) d.selected.push_back(instrument);
    d.buttons[0] = "Cancel";
    d.buttons[1] = "OK";
    d.count = 2;
    std::vector<int32_t> chosen;
    const int16_t item = RunListDialog(d, &chosen);
    // OK with no line selected is treated like Cancel.
    if (item != kDialogItemDefault || chosen.empty()) {
        setresultitem(kResultCancel);
        Str255 empty = {0};
        return stringtoit(empty, vars);
    }
    setresult(reinterpret_cast<const uint8_t*>(""));
    Str255 n;
    const std::string number = std::to_string(chosen[0]);
    // A Pascal string keeps its length in byte 0: instrument 128 becomes 3, '1', '2', '8'.
    n[0] = uint8_t(number.size());
    for (size_t i = 0; i < number.size(); i++) n[i + 1] = uint8_t(number[i]);
    return stringtoit(n, vars);
}
