// The preview and thumbnail generator: one card of a project, the preview card, drawn by the card
// renderer into a 32-bit world and written as a PNG that fits a square of the size asked for.
//
// The project is opened for reading only and its card loaded into the current window record without a
// message: no script of the file runs, nothing is written to it, no window is shown. The preview card
// is the one the project's user property "previewCard" names ("card [id] N of window [id] M", or
// "none" to refuse a preview), else card 1 of window 1; a card that does not resolve falls back to card
// 1 of window 1. Records larger than the reader's limit are not read (readerPL.h). Main thread only, one
// request at a time; the global record is the generator's own (startupPL.h).
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/cardform.h"

#include <cstdint>
#include <string>

struct ProjectContext;

// What the generator left in its globals about the last open, for the reason of a failure.
struct PreviewState {
    int16_t error = 0;      // the error of the last failed open step
    int32_t windows = 0;    // entries of the window directory (record 1)
    int32_t menus = 0;      // of the menu directory (record 2)
    int32_t resources = 0;  // of the resource directory (record 3)
    int16_t refused = 0;    // "previewCard" is "none"
};

// Parses a lowered "previewCard" value into the form's card and window parts. 0 with the parts set;
// 1 when the value breaks the rules; 2 when it has no " of " (the form is left alone).
int16_t parsepreviewcard(const std::string& lowered, CardForm* form);

// Opens the project at the path for reading only and resolves its preview card: 0 with the project
// open and the card's and window's numbers; 1 otherwise (the project closed, the reason in *state).
int16_t formtonums(const char* path, PreviewState* state, ProjectContext** project, int32_t* card,
                   int32_t* window);
// Loads that card of that window into the current window record, with a platform window that is
// never shown, and adds it to the window table. 0, kErrNoMemory or a record's error.
int16_t openwindow(ProjectContext* project, int32_t card, int32_t window, PreviewState* state);
// Releases the loaded card and its window, and closes the project.
void dumppreview();

// The preview card of the project as a new 32-bit world of the card's size (the caller disposes it):
// 0, or 1 when the project cannot be opened or drawn.
int16_t previewproject(const char* path, GWorldPtr* out, PreviewState* state);

// The world scaled to fit inside size × size, keeping its proportions (small cards are enlarged as
// large ones are reduced), each pixel the average of the pixels it covers: a new world, or 0.
GWorldPtr scaletofit(GWorldPtr world, int16_t size);

// The thumbnail: the preview card of the project at `in`, scaled to fit `size`, written as a PNG file
// at `out`. 0; 1 when the project gives no picture (nothing is written); 2 when the file cannot be
// written.
int16_t writethumbnail(const char* in, const char* out, int16_t size);
