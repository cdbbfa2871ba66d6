// Movies in card windows: the movie table (`movietable`, `moviecount` of the shell's record), the play
// movie command with and without a controller, the movie function with its properties, the poll that
// starts controllers and turns clicks into "movieClick" (`checkmovies`), the time callback's
// "movieCallBack", closing movies one by one or a window's at once, and the movie time text.
//
// A movie is the media layer's (platform/media/Movies.h); its reference number is that movie's number.
// The controller is ours: a bar of kControllerHeight pixels under the movie box with a play button, a
// speaker, a slider and two step buttons, drawn in the flat theme after the card (`updatemovies`) and
// worked by the clicks `checkmovies` takes. The movie's frames are drawn into the card window's port at
// the movie box, so a movie is part of the card's pixels.
//
// QuickTime VR movies cannot be played here: no VR instance is ever made, so the VR properties and
// verbs answer result text 68 (69 while hasQTVRMgr is false). Main thread only.
#pragma once
#include "runtime/valuecore/resulttextsRT.h"
#include "platform/media/Movies.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/textengine/weRT.h"  // kFixedOne
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct EventRecord;

// One movie of the table (host order, never stored). 2-byte packing keeps the record at its 156 bytes.
#pragma pack(push, 2)
struct MovieEntry {
    int16_t fresh;       // 1 until the first poll starts the controller
    int16_t startmode;   // 0 only draw, 1 play, 2 play looped, 3 play back and forth
    int16_t filerefnum;  // the open movie file, 0 when none is held (the player reads the file itself)
    WindowRef moviewindow;
    Movie moviehand;
    uint32_t moviectl;  // our controller's number, 0 once disposed
    uint32_t qtvr;      // always 0: no VR instance is made here
    int16_t qtvrmessages, swingon;
    int32_t swingpace, swingangle;
    Rect moviebox;
    uint8_t filerecord[70];  // volume (2), parent folder (4), name as a short string (64)
    int32_t moovrate;        // 16.16
    RgnHandle cliprgn;
    uint32_t timecallback;  // 1 while a callback is armed
    int32_t callbackat;
    int16_t callbacksallowed, incallback, dead;
    int32_t rotdegrees;
    Point quadpoints[4];
    int16_t playsbehind;
};
#pragma pack(pop)
static_assert(sizeof(MovieEntry) == 156);

// The controller bar's height under the movie box.
inline constexpr int16_t kControllerHeight = 16;

// The value of the movie function for a number that names no open movie.
inline constexpr const char* kInvalidMovieReference = "Invalid movie reference";

// ---- the table ----
// The number of entries, and a copy of one (false past the end).
int16_t moviecount();
bool getmovieentry(int32_t index, MovieEntry* out);
// The position of the live entry of the movie, -1 when none.
int32_t findmovie(Movie movie);

// ---- the play command ----
// play movie [file] PATH [options]: the atoms start at the word "movie".
int16_t playmovie(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// The file operand after the command word at the atom, "[file] expression": 0 with its text in a new
// handle (the caller's) and *next at the atom after it, or the evaluator's error.
int16_t movieoperand(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, Atom** next,
                     Handle* path);
// The repeat option of the play commands, at the atom *at ("repeat"): "forever" sets *forever, a count
// ("repeat N [times]") sets *count and leaves *forever; 0 with *at past the option, or the evaluator's error.
int16_t repeatoption(HierSlot* context, Atom** at, const uint8_t* text, Handle vars, bool* forever,
                     int32_t* count);
// Sets the result text for a movie error (0 sets nothing); answers what storing it answered.
int16_t qterr(int16_t err);

// ---- the movie function ----
int16_t funmovie(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used, fred* value);

// ---- the poll, drawing and the controllers ----
// Offers the event to the movies (after starting fresh controllers and removing dead entries): 1 when
// a controller took it.
int16_t checkmovies(const EventRecord* event);
// Draws the movies and controllers of the window (0: of every window) into its port.
void updatemovies(WindowRef window);
// 1 while a movie of the table plays.
int16_t moviesplaying();
// show and hide controllers.
void showhidecontrollers(int16_t show);
// 1 when the window's movies answer the mouse.
int16_t hotmovie(WindowRef window, WindowRef other);
// The movie under the point of the current card window (its local coordinates): kNoMovieUnder,
// kMovieUnder or kPanoramaUnder (MediaSeam.h). Each live movie whose window answers the mouse counts,
// with its shape (and its bar while shown), else its bar and box while the bar shows, else its box; a
// movie of another window is looked at where the point lies in that window.
int16_t movieunder(Point local);
// The time callback of the movie: sends "movieCallBack" when its time was passed.
void PmovieRTmoovcallback(Movie movie);

// ---- closing ----
// Frees what the entry holds, or parks it while its callback message runs.
void disposmovie(MovieEntry* entry);
// Closes one movie (the entry copied from the table) and invalidates where it was.
void lowremove(const MovieEntry* entry);
// Closes every movie of the window, redrawing it after when asked.
void dumpmoovs(WindowRef window, int16_t redraw);

// ---- recording a movie of the card ----
// open movie [file] PATH [at RECT] [with dialog]: the atoms start at the word "movie".
int16_t openmovie(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// record movie: the card inside the recorded rectangle appended as one frame.
int16_t recordmovie();
// close movie [file]: the atoms start at the word "movie". Without a context (the close of all user
// files after a script error) an open recording is finished silently and nothing else is said.
int16_t closemovie(HierSlot* context, Atom* atom, const uint8_t* text);
// closemovie in the shape of the commands' handlers, for the close command.
int16_t closemoviecommand(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// Ends the recording, writing the movie out with `finish`: 0 or 139.
int16_t lowclosemovie(int16_t finish);

// ---- movie time text ----
// The text (a short string, made NUL-terminated in place) as a time at the movie's scale: 0 or 140.
int16_t stringtotimevalue(Movie movie, StringPtr text, int32_t* out);
// Writes "hh:mm:ss:ff" as a short string into the 256-byte buffer.
void formatmovietime(int32_t time, int32_t scale, StringPtr buffer);
