// Menu references: *menu "File" of project "Tools"* parsed into a `MenuTray` (`buildtray`, with the part
// parser `viewmenu`, which also reads item parts), resolved into the project and the menu's number in
// its menu directory (`traytonums`), and the descriptor's menu line (`lowmenu`).
//
// Menus have no relative forms, and a bare "menu" is menu 1. The project part is read and located as in
// a card reference. A menu of the current menu set gives the set's own line (nothing held); otherwise
// the descriptor holds the menu directory and the menu record until its release.
#pragma once
#include "runtime/types/atom.h"
#include "runtime/types/cardform.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

struct ProjectContext;

// Object kinds `viewmenu` answers.
inline constexpr int16_t partitem = 1, partmenu = 2;

int16_t viewmenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                 int16_t* kind, FormPart* part, int16_t first);
int16_t buildtray(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                  MenuTray* tray, int16_t direct);
// The open project and the menu's number; 63 when it has no such menu. A project opened here stays
// open on success and is closed again on failure.
int16_t traytonums(MenuTray* tray, ProjectContext** project, int32_t* menu);
int16_t lowmenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                ObjectDescriptor* desc, int16_t direct);
