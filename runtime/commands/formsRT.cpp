// The table of the commands' forms (see formsRT.h).
#include "runtime/commands/formsRT.h"

#include "runtime/commands/commandsown.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/types/errors.h"

namespace {

// A form no linked library gives: its command is not available, named by the command's word (the word
// before the form's, or before "invisible" in "new invisible project").
int16_t formnotlinked(HierSlot*, Atom* word, const uint8_t* text, Handle) {
    const Atom* command = word[-1].id == atom_invisible ? word - 2 : word - 1;
    return notbuiltyet(kPendingCommand, command, text);
}

// The index of the form in kCommandForms, or -1.
int formindex(int16_t command, int16_t word) {
    for (size_t i = 0; i < kCommandFormCount; i++)
        if (kCommandForms[i].command == command && kCommandForms[i].word == word) return int(i);
    return -1;
}

}  // namespace

void initformtable() {
    commandsown().forms.fill(formnotlinked);
}

int16_t mergeforms(std::span<const FormRow> rows) {
    for (const FormRow& row : rows) {
        const int i = formindex(row.form.command, row.form.word);
        if (i < 0) return kErrBadParameter;
        commandsown().forms[size_t(i)] = row.proc;
    }
    return 0;
}

FormProc formproc(int16_t command, int16_t word) {
    const int i = formindex(command, word);
    return i < 0 ? nullptr : commandsown().forms[size_t(i)];
}

int16_t runform(CommandForm form, HierSlot* context, Atom* word, const uint8_t* text, Handle vars) {
    const FormProc proc = formproc(form.command, form.word);
    return proc ? proc(context, word, text, vars) : formnotlinked(context, word, text, vars);
}
