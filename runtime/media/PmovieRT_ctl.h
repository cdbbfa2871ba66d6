// The movie controllers: our own bar under a movie box, with a play button, a speaker, a time slider
// and two step buttons, drawn in the flat theme. A controller is a record of the media library's own
// state (mediaown.h) named by a number; the actions are the movie controller's action numbers, which
// the movie properties and verbs use.
#pragma once
#include "runtime/media/PmovieRT.h"
#include "platform/quickdraw/Pictures.h"

#include <cstdint>
#include <string>

struct EventRecord;

// The controller actions.
inline constexpr int16_t kActionDraw = 2, kActionPlay = 8, kActionSetVolume = 14, kActionGetVolume = 15,
                         kActionSetLooping = 21, kActionGetLooping = 22, kActionSetLoopIsPalindrome = 23,
                         kActionGetLoopIsPalindrome = 24, kActionSetPlaySelection = 34,
                         kActionGetPlaySelection = 35, kActionSetUseBadge = 36, kActionGetUseBadge = 37,
                         kActionSetFlags = 38, kActionGetFlags = 39, kActionSetPlayEveryFrame = 40,
                         kActionGetPlayEveryFrame = 41, kActionPrerollAndPlay = 55;
// The controller flags that hide its parts: the border, the step buttons, the speaker.
inline constexpr int32_t kSuppressBorder = 1, kSuppressStepButtons = 2, kSuppressSpeaker = 4;
// The full volume (8.8 fixed), and the bits of it a volume keeps.
inline constexpr int32_t kFullVolume = 0x100, kVolumeBits = 0xFFF;

// The parts of the bar, by where they lie (bar coordinates from its left).
enum class BarPart { kNone, kPlay, kSpeaker, kSlider, kStepBack, kStepForward };

// A new controller of the movie with its box; the movie keeps its box in it.
uint32_t newcontroller(Movie movie, const Rect& box, bool invisible, const std::string& path);
void disposecontroller(uint32_t ctl);
// An action with its parameter (a rate 16.16, a flag, a volume, flags); answers what a get action gets.
int32_t controlleraction(uint32_t ctl, int16_t action, int32_t param);
void setcontrollervisible(uint32_t ctl, bool visible);
bool controllervisible(uint32_t ctl);
// The movie file's path, as the movie was opened.
std::string controllerpath(uint32_t ctl);
// The box and the bar's rectangle (empty while hidden) in window coordinates.
void setcontrollerbox(uint32_t ctl, const Rect& box);
void controllerbar(uint32_t ctl, Rect* bar);
// Editing, which the editable property turns on.
bool controllerediting(uint32_t ctl);
void setcontrollerediting(uint32_t ctl, bool on);
// The matrix the movie's frame is drawn through once it fills the box, in the box's own coordinates
// (its top left at 0,0): the identity leaves the frame as it fills the box. A new box keeps the
// matrix's place in the box and scales it with the box.
void setcontrollermatrix(uint32_t ctl, const PictMatrix& m);
void controllermatrix(uint32_t ctl, PictMatrix* m);
// The selection of the movie, start and length.
void controllerselection(uint32_t ctl, int32_t* start, int32_t* length);
void setcontrollerselection(uint32_t ctl, int32_t start, int32_t length);

// The part of the bar under the point (window coordinates).
BarPart barpart(uint32_t ctl, Point where);
// Offers the event to the entry's controller: true when it took it (a click in the movie or the bar).
bool isplayerevent(const MovieEntry& entry, const EventRecord* event);
// True once when the movie's time has passed `at` (either way) since the last call.
bool callbackpassed(uint32_t ctl, int32_t at);

// Draws the movie's current frame at the box into the window's port, within the clip (none: all),
// through the matrix of setcontrollermatrix (none: the frame fills the box).
void drawmovieframe(Movie movie, WindowRef window, const Rect& box, RgnHandle clip, const PictMatrix* matrix);
// Draws the entry's frame and its bar.
void drawentry(const MovieEntry& entry);
void drawcontroller(uint32_t ctl, WindowRef window);
// Shows or hides the entry's controller and draws the entry; the card is drawn again where a hidden
// bar was.
void showcontroller(const MovieEntry& entry, bool show);
// The box joined with the bar, window coordinates.
void entryarea(const MovieEntry& entry, Rect* area);
// What the entry's drawing covers: its box and bar, and its frame through the matrix.
void drawnarea(const MovieEntry& entry, Rect* area);
// The box of the movie at its natural size, at 0,0.
void naturalbox(Movie movie, Rect* box);
// The path text as UTF-8: recoded from the encoding of paths, or as it is when it cannot be.
std::string pathtext(Handle text);
// The POSIX path of a file to make that the path text names: the path itself, or a bare name in the
// desktop folder. Empty when the text names no place for a file.
std::string newfilepath(Handle text);
// The entry's current frame as it is drawn (filling its box, through its matrix) as a picture of the
// area it covers, written to the file (a PICT file) when a path is given, else put on the clipboard as
// 'PICT' and 'TIFF'. Nothing happens without a frame. 0 or the file's error.
int16_t copymovieframe(const MovieEntry& entry, const std::string* path);

// The position of the entry of the movie, dead or alive; -1 when none.
int32_t findmovieany(Movie movie);
