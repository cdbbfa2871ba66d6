// The open and save panels of the third bridge bundle, from both sides: the runtime's choosers call
// the bundle's panels when they are bound (the answer command's file, folder and volume forms and the
// file form of ask), and the bundle shows each panel with the host's chooser (the dialogs' file
// choosers on a display, the terminal without one), through the two routines the start-up table hands
// it (mainglobals.hooks.bridge.panels). Main thread only.
#pragma once
#include "platform/foundation/LoomworkTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The host's routines of the bundle's table: each shows the request as a chooser and, when the user
// confirms, hands every chosen path to `take` and leaves the extension check box's state in the
// request: kPanelChosen, else kPanelCancelled. An allowed type "'TEXT'" is a file type, one with a "."
// a content type, any other a name extension; a file is offered as the file form of answer offers it.
int16_t hostopenpanel(PanelRequest* request, PanelTake take, void* context);
int16_t hostsavepanel(PanelRequest* request, PanelTake take, void* context);

// Whether the bundle's panels are bound, so that the choosers are its panels.
bool panelsbound();

// What the answer command's choosers ask the open panel for.
enum class PanelChoice : int16_t { file, folder, volume };
// The open panel for one item: the prompt (UTF-8), the file types of the script (four characters, or a
// content type with a ".") and its name extensions for the file form, and the extension flag of the
// dialogs (in and out, as the bundle takes it). 0 with the first chosen path, or kDialogCancelled.
int16_t runopenpanel(PanelChoice choice, const std::string& prompt, const std::vector<std::string>& types,
                     const std::vector<std::string>& extensions, int16_t* extensionflag, std::string* path);
// The save panel: the prompt and the proposed name (UTF-8). 0 with the path, or kDialogCancelled.
int16_t runsavepanel(const std::string& prompt, const std::string& name, int16_t* extensionflag,
                     std::string* path);

// The volumes folder the volume panel opens in.
inline constexpr const char kPanelVolumesFolder[] = "/media/";
