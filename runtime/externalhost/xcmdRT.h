// The externals table of each open project (`ExternalEntry` records in the project's `xtable`, and
// the externals loaded from disk in its `debugxtable`), linking an external's code from its resource on
// first use, unloading it when the project closes, and keeping the code of a project closed while
// external code runs until the next idle step.
//
// An external's code is an ELF shared object of this machine (platform/loader); the user's consent
// is asked before the first of a project's externals is linked, and a refusal is a failed link: the
// external is treated as absent and its code never runs.
#pragma once
#include "platform/loader/ObjectImage.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/externalhost/TolvaneExternal.h"

#include <cstddef>
#include <cstdint>

struct ProjectContext;

// Kinds and call types of an external (`ExternalEntry.kind`, `.calltype`).
inline constexpr uint8_t kExternalCommand = 3;   // 'XCmd'
inline constexpr uint8_t kExternalFunction = 4;  // 'XFcn'
inline constexpr uint8_t kExternalNative = 5;    // 'XRtn'
inline constexpr uint8_t kCallCommand = 6;       // found by a command message
inline constexpr uint8_t kCallFunction = 7;      // found by a function call

inline constexpr OSType kXCmdType = FourCC("XCmd");
inline constexpr OSType kXFcnType = FourCC("XFcn");
inline constexpr OSType kXRtnType = FourCC("XRtn");

using ExternalMain = void (*)(void* block);

// One external. A record of the host's memory, held by value in a handle (never stored in a file):
// its pointers are of the machine's width.
struct ExternalEntry {
    uint8_t kind;             // kExternalCommand, kExternalFunction or kExternalNative
    uint8_t calltype;         // kCallCommand or kCallFunction
    int32_t namekey;          // key of the external's name
    int32_t resid;            // record id of the resource; 0 for one loaded from disk
    uint8_t* code;            // the page copy of the image; null while not linked
    ProjectContext* project;  // the project that holds it
    ExternalMain entry;       // the image's "_main"
    uint32_t codesize;        // bytes at code
    int32_t debugmark;        // 0 from a resource, -1 loaded from disk
    NSModule module;          // 0 when not linked
    NSObjectFileImage image;  // 0 when not created
};

// An external loaded from disk: the entry and its name (a length byte and at most 31 characters).
struct DebugExternalEntry {
    ExternalEntry entry;
    uint8_t name[32];
};

// Builds the project's externals table from its resource directory; nothing is linked.
void hostxinit(ProjectContext* ctx);
// Unloads (or, while external code runs, condemns) every linked external of the project and disposes
// both tables.
void hostxdump(ProjectContext* ctx);
// 1 with a copy of the entry when the project's table holds an external of that name and call type
// whose code is (now) linked; 0 otherwise (a failed link, a refusal of consent included: a refusal also
// sets externalhostown().refusedlink, which the message's look-up answers as 295).
int16_t lowfind(ConstStr255Param name, uint32_t namekey, ProjectContext* project, uint8_t calltype,
                ExternalEntry* out);
// Links the entry's code from its resource: 0, 37, 231 (no image for this machine), 232 (not linked,
// or no "_main") or 295 (the user did not allow the project's code). The entry is written only on
// success.
int16_t linkexternal(ExternalEntry* entry, ConstStr255Param name);
// Creates the image from the code's bytes and links it, filling the entry's image, module and entry:
// 0, 231 or 232, everything undone on failure (the bytes stay the caller's).
int16_t linkexternalcode(ExternalEntry* entry, uint8_t* code, size_t size, const char* modulename,
                         uint32_t options);
// Keeps a copy of the entry for the next idle step (one copy however often); 0 or 37.
int16_t condemnaway(const ExternalEntry* entry);
int16_t condemndebugaway(const DebugExternalEntry* entry);
// Unloads every kept external and empties both lists.
void killcondemnedaways();
// Unloads one external: its module unlinked, its image destroyed, its code released.
void unloadexternal(ExternalEntry* entry);
