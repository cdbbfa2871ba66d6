// The forms of the built-in commands that libraries above the dispatcher carry out, each named by its
// command's word and the word after it that says which form it is: open, close and play of sounds,
// movies, picture sequences and films, the file and folder forms of open, close, new and delete, the
// calendar forms of new and delete, "delete preference" and "new project". A library gives the handlers
// of its forms as a table of its own (`FormRow`, declared in its builtinsRT.h), which the program's
// start-up merges beside its command rows (syscomRT.h); a form that no linked library gives answers
// that its command is not available yet. The handler of a form takes the atom of the form's word.
//
// Main thread only.
#pragma once
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/hierslot.h"
#include "platform/memory/Memory.h"

#include <cstdint>
#include <iterator>
#include <span>

using FormProc = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// A form: its command's word and its own word.
struct CommandForm {
    int16_t command;
    int16_t word;
};

// Every form a library may give. "delete" takes its calendar forms (alarms, calendars, events, tasks)
// under the word "calendar"; "new" takes each of its calendar words as a form of its own.
inline constexpr CommandForm kCommandForms[] = {
    {atom_open, atom_file},       {atom_open, atom_sound},        {atom_open, atom_movie},
    {atom_open, atom_pics},       {atom_open, atom_film},         {atom_close, atom_file},
    {atom_close, atom_sound},     {atom_close, atom_movie},       {atom_close, atom_pics},
    {atom_close, atom_film},      {atom_play, atom_pics},         {atom_play, atom_film},
    {atom_play, atom_poof},       {atom_delete, atom_file},       {atom_delete, atom_folder},
    {atom_delete, atom_calendar}, {atom_delete, atom_preference}, {atom_new, atom_folder},
    {atom_new, atom_calendar},    {atom_new, atom_event},         {atom_new, atom_task},
    {atom_new, atom_alarm},       {atom_new, atom_project},
};
inline constexpr size_t kCommandFormCount = std::size(kCommandForms);

// A row of a library's table of forms: the form, its handler and the handler's name.
struct FormRow {
    CommandForm form;
    FormProc proc;
    const char* name;
};

// Sets every form to the stand-in that answers that its command is not available yet.
void initformtable();
// Puts each row's handler in place of the one its form has: 0, or kErrBadParameter for a row whose form
// is not one of kCommandForms (the rows before it are merged).
int16_t mergeforms(std::span<const FormRow> rows);
// Runs the form's handler on the atom of the form's word (for the calendar forms of delete, the first
// word of the form): the handler's answer.
int16_t runform(CommandForm form, HierSlot* context, Atom* word, const uint8_t* text, Handle vars);
// The handler a form runs (nullptr for a pair that is no form).
FormProc formproc(int16_t command, int16_t word);
