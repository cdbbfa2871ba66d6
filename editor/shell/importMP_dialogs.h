// The File menu's import items: the choosers that pick the files, the checks made first, the hand-over
// to the importers (importMP.h, importMP_files.h) and the showing of the new project afterwards; and
// the graphic import, which turns a picture file into a picture on the clipboard and objects ready to
// paste, with the picture chooser other editor windows use. Main thread only.
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The graphic import's messages (list 1010).
inline constexpr int16_t kGraphicMessages = 1010;
inline constexpr int16_t kGraphicCantOpen = 1, kGraphicNoRoom = 5, kGraphicCantRead = 6, kGraphicDone = 7,
                         kGraphicImageRoom = 26, kGraphicNoImporter = 36, kGraphicRefused = 37;
// The import choosers' prompts and titles (list 1002), the refusals of the first pass over bundles and
// of a resource file in use.
inline constexpr int16_t kPromptBundles = 67, kPromptResources = 68, kPromptSounds = 69, kPromptIcons = 70,
                         kPromptGraphic = 79;
inline constexpr int16_t kTitleSounds = 73, kTitleImport = 74, kTitleBundles = 75;
inline constexpr int16_t kNoFolderReference = 31, kNotAnExternal = 56, kFileInUse = 10;
// The picture chooser's window title.
inline constexpr char kGraphicTitle[] = "Import Graphic : Pellamy";
// A picture file's header before its picture.
inline constexpr int32_t kPictFileHeader = 512;

// Kind 0 converts a resource file into a project (item 12), kind 1 imports external bundles (item 14).
void importfile(int16_t kind);
// Imports AIFF sounds (item 16).
void importaiffile();
// Imports icon family files (item 15).
void importiconfiles();
// One of the batch items (14, 15, 16): the files chosen, each handed to its importer, the new project
// opened afterwards.
void importbatch(int16_t item);
// Opens the project a batch import made and shows it: its first window made and the windows that
// opened closed, the browser on its resources with the first one selected, the project unchanged.
void afterimport(const FSRef* project);

// Item 13: the chosen picture file on the clipboard as a picture and as objects. The result of the
// message shown (0 when none).
int16_t importgraphic();
// Asks for a picture file: 1 with its reference (and, when `path` is given, its full HFS path in a
// new handle; with Shift down relative to the current layout window's project folder, starting with
// ":"), else 0.
int16_t askuserforgraphicfile(FSRef* file, Handle* path);
// The picture chooser with the prompt: 0 when a file was chosen (its name, Mac Roman, and reference
// filled as asked) or nothing was chosen (nothing filled), else the chooser's error.
int16_t myNavGetImageDialog(ConstStr255Param prompt, StringPtr name, FSRef* ref);

}  // namespace pellamy
