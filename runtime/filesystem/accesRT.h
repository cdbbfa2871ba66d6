// Picture sequences, films and the poof: the open, close and play forms of "pics" and "film", the
// project's picture resources by name, and the puff of smoke of "play poof".
//
// A picture sequence is a file of type 'PICS' whose resource fork holds one 'PICT' resource a frame,
// from id 128 in recording order; one can be open for recording at a time (mainglobals.filesystem,
// whose frames the record command adds), and a play shows the frames of any such file in the order of
// its map. A film is one picture cut into equal frames in rows, drawn once into a world of its own and
// kept in the film table (filesystemown().films) under its name until it is closed; a play shows a
// range or a list of its frames with delays, repeats, inks, sounds and mouse tracking.
//
// Both plays run to their end inside the command: the main loop is not entered, only the abort and the
// click tests look at the queue, and at the end every pending event but mouse-down and mouse-up is
// flushed. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The first frame's id in a picture sequence, and the file's type.
inline constexpr int16_t kFirstPicsFrame = 128;
inline constexpr OSType kPicsFileType = FourCC("PICS");

// The masks of the flush at the end of a play: every event but mouse-down and mouse-up, and all.
inline constexpr uint16_t kFlushButMouse = 0xFFF9, kFlushEverything = 0xFFFF;

// The delays of the speed words, in ticks: "fast", "slow", "very fast", "very slow".
inline constexpr int32_t kDelayFast = 6, kDelaySlow = 12, kDelayVeryFast = 0, kDelayVerySlow = 18;

// The poof effect's number among the platform's animation effects.
inline constexpr int32_t kPoofEffect = 10;

// ---- picture sequences ----
// "open pics [file] PATH [at RECT]", from the "pics" atom: the file made anew with an empty resource
// fork and kept open for recording, its frames showing RECT (the card window's interior by default).
int16_t openpics(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// "close pics [file]": the recording closed. A null context closes silently (a script error's close
// of what scripts opened), with no result text.
int16_t closepics(HierSlot* context, Atom* atom, const uint8_t* text);
int16_t closepicscommand(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// "play pics [file] PATH" with its options: the frames shown in the current card window.
int16_t playpics(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// ---- films ----
// One open film of the film table: the frame's size, frames per row, the last frame's index (frames
// less one), the world holding the whole sheet and the film's name (its text, no terminator). The
// entry owns its world and name.
struct FilmEntry {
    int16_t framewidth;
    int16_t frameheight;
    int16_t perrow;
    int16_t lastframe;
    GWorldPtr world;
    Handle name;
};
// The frame rectangle of frame `index` (from 0) in the film's world.
Rect filmframe(const FilmEntry& film, int16_t index);
// The frame geometry of a sheet of the picture's size cut into frames of the wanted size (0, or a
// size past the picture's, for the whole picture): the frame's size, frames per row and last frame.
void filmgeometry(int16_t picturewidth, int16_t pictureheight, int32_t wantwidth, int32_t wantheight,
                  FilmEntry* film);
// "open film NAME", "open film data NAME", "open film file PATH", "open film container C as NAME",
// each with "using WIDTH,HEIGHT": the film made and added to the table, `it` its picture's frame.
int16_t openfilm(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// "close film NAME": the film's world and name released and its entry removed.
int16_t closefilm(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// The open film of the name (bytes compared exactly): true with a copy of its entry.
bool findfilm(Handle name, FilmEntry* entry, int32_t* index);
// "play film NAME" with its options (accesRT_play.cpp).
int16_t playfilm(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// ---- the project's pictures and the poof ----
// A new handle (the caller's) of the 'PICT' resource of that name (or id) in the current card window's
// project, its frame made not inverted: 1, or 0 when there is none or memory is short.
int16_t lowpict(ConstStr255Param name, Handle* picture);
// "play poof [effect] at LOC [using SIZE]" (also "vanish"): the puff of smoke at the point of the card
// window.
int16_t playpoof(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
