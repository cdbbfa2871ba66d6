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
// 0; kOpenFailed when the project or its card cannot be opened (the reason in *state, for the
// placeholder); kDrawFailed when the card cannot be drawn.
inline constexpr int16_t kOpenFailed = 1, kDrawFailed = 2;
int16_t previewproject(const char* path, GWorldPtr* out, PreviewState* state);

// The placeholders of a project that gives no card, by reason, tested in this order: it refuses a
// preview; it has no window but resources and menus, resources alone or menus alone; the store refused
// its file (an error above 1000, or the end of the file or a position before it reached); anything
// else, a project with nothing at all among it.
inline constexpr int16_t kPlaceholderMenus = 0, kPlaceholderResourcesAndMenus = 1, kPlaceholderResources = 2,
                         kPlaceholderRefused = 3, kPlaceholderEmpty = 4, kPlaceholderDamaged = 5;
int16_t placeholderreason(const PreviewState& state);
// The size class of a requested size: 1 below 200, 2 below 300, else 3. A placeholder's id is its
// class × 1000 + its reason, and its square is 200 × the class on a side.
int16_t placeholderclass(int16_t size);
inline constexpr int16_t kPlaceholderSide = 200;
// The placeholder picture for the size and the reason the state gives, as a new 32-bit world; with
// `preview` its square is framed in grey. 0 when no world can be made.
GWorldPtr dummypict(bool preview, int16_t size, const PreviewState& state);

// The world scaled to fit inside width × height, keeping its proportions (small cards are enlarged as
// large ones are reduced; each side is the source's divided by the larger of the two ratios, cut to
// whole pixels), each pixel the average of the pixels it covers: a new world, or 0.
GWorldPtr scaletofit(GWorldPtr world, int16_t width, int16_t height);

// What a request answers: a picture was written; there is none (nothing is written); the file cannot
// be written.
inline constexpr int16_t kPictureWritten = 0, kNoPicture = 1, kPictureNotWritten = 2;

// The desktop's thumbnail (the freedesktop thumbnailer): the preview card of the project at `in`, or
// its placeholder, scaled to fit size × size and written as a PNG file at `out`. A path that names no
// file, or a picture that cannot be made, gives none.
int16_t writethumbnail(const char* in, const char* out, int16_t size);
// The generator's own thumbnail request, at most width × height: none when both sides are 128 or less
// (the desktop's icon serves there), else as writethumbnail with the placeholder chosen for the smaller
// side and the picture fitted inside width × height.
inline constexpr int16_t kSmallestThumbnail = 128;
int16_t writesizedthumbnail(const char* in, const char* out, int16_t width, int16_t height);
// The preview: the preview card at its own size (or the placeholder for a preview of 400), with a
// margin of kPreviewMargin pixels around it, as a PNG file at `out`.
inline constexpr int16_t kPreviewSize = 400, kPreviewMargin = 10;
int16_t writepreview(const char* in, const char* out);
