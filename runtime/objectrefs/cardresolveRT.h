// Card reference resolution: a parsed `CardForm` into the open project it names, the window's number
// in that project and the card's number in that window (`formtonums`), the search for the project among
// the open ones or on disk (`hasfile`), and `lowcard`, which parses and resolves a reference and gives a
// descriptor the window record of its card.
//
// Resolution decides from directory entries alone: window and card numbers, ids, positions and the
// per-background walks read `BookEntry` and `CardListEntry` items; a name is read from its record only
// for an entry whose stored name key matches. A project that `formtonums` opens stays open after success
// and is closed again on failure (`dumpfile`). A project that cannot be opened is a script error (62 the
// file was not found, 203 it is damaged), never a fatal one; the running project is left as it was.
#pragma once
#include "runtime/types/atom.h"
#include "runtime/types/cardform.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstdint>

struct ProjectContext;

// The project file type the resolver looks for.
inline constexpr OSType projectfiletype = FourCC("ZIRi");

// The open project a project part names (open 1), or, when it is not open, the part completed with the
// file's volume, folder and leaf name (open 0). 62 when the file is not found, a file-check verdict's
// script error when it is no usable project.
int16_t hasfile(FormPart* part, int16_t* open, ProjectContext** project);
// Opens the project of a part that `hasfile` located (open 0). 0; a file-check verdict's script error;
// 62 or 203 when it cannot be opened (a script error: the running project stays as it was). A project
// opened with shared set becomes the shared project, its head record held. A project opened read-only
// while another program writes it says so in the result (kResultWrittenElsewhere).
int16_t openlocated(FormPart* part, int16_t shared, ProjectContext** project);
// Resolves the form, which it updates in place (defaults chosen, the project file located). card may be
// the current-object marker -99: the card the window shows, left to the caller. With shared set a
// project opened here becomes the shared project.
int16_t formtonums(CardForm* form, ProjectContext** project, int32_t* card, int32_t* window, int16_t shared);
// Parses (`buildform`, direct passed on) and resolves a card reference and fills the descriptor's window
// record; with a nil descriptor only checks that the reference resolves. The records loaded for the
// descriptor stay held until its release.
int16_t lowcard(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                ObjectDescriptor* desc, int16_t direct);

// The first position among a directory's n entries that matches the part: by id (howid) or by name
// (the name key, then the stored name); notfound when none does. function names the record reads.
int16_t findbookentry(ProjectContext* project, Handle lib, int32_t n, const FormPart& part,
                      const char* function, int16_t notfound, int32_t* found);

// Holds a record for the resolver: 0; 105 for a record that is missing or damaged; any other failure of
// the record cache is fatal.
int16_t holdrecord(ProjectContext* project, int32_t id, Handle* object, const char* function);
void releaserecord(ProjectContext* project, int32_t id, const char* function);
// The card's background-field texts go into the background's fields, with the window's record standing
// in for the current window record meanwhile; failures are reported as `function`'s.
void loadbacktexts(const WindRecord& copy, const char* function);
// True when the stored name of the record equals the name (A to Z folded).
bool recordnamed(ProjectContext* project, int32_t id, ConstStr255Param name, const char* function);
