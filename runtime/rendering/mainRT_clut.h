// Colour tables and window palettes: the private copies of a card's and a background's colour table
// that every window record keeps, the default tables by screen depth, the palette built from the
// front card window's table, the temporary 8-bit device for painting into 8-bit bitmaps, the
// translucency of palette windows, and the text hook that marks text of the group style.
//
// Colour tables are handles in host byte order (platform/quickdraw ColorTable). Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

struct ProjectContext;
struct WindRecord;
struct ObjectDescriptor;

// The palette: 256 entries of a colour, a usage and a tolerance.
struct ColorInfo {
    RGBColor ciRGB;
    int16_t ciUsage;
    int16_t ciTolerance;
    int16_t ciDataFields[3];
};
static_assert(sizeof(ColorInfo) == 16);
inline constexpr int16_t pmCourteous = 0;
inline constexpr int16_t pmTolerant = 2;
inline constexpr int32_t kPaletteEntries = 256;

// The default colour-table id for the current device's depth: 1002 at 2 bits, 1001 at 4, else 1000.
int16_t defclutid();
// How the records of a project's resources are reached: through the runtime's record cache, or through
// a program's own (the editor keeps the projects it edits in a cache of its own).
struct RecordReader {
    void* project;
    int16_t (*get)(void* project, int32_t id, Handle* out);
    int16_t (*put)(void* project, int32_t id);
};
// 1 and a private host-order copy of the 'clut' resource with the id of the reader's project; 0 when it
// has none. Record failures are fatal.
int16_t readclut(const RecordReader& reader, int16_t id, Handle* out);
// The same through the runtime's record cache.
int16_t lowclut(ProjectContext* project, int16_t id, Handle* out);
// A copy of the application's default table for the depth (the standard one of the depth without it),
// with a fresh seed in colour: 0.
int16_t defaultclut(Handle* out);
// The project's table (1), else the shared project's (1), else the default table (0).
int16_t getclut(ProjectContext* project, int16_t id, Handle* out);
void buildpalette();
// The palette mode of a card or background record (0 for a record too short to hold one).
int16_t palettemode(Handle record);
// Gives the card or background of the descriptor (held) the colour table of the id (getclut): its
// spots' colours are remapped from its old table to the nearest of the new one, the new table is
// copied into the window record's table, the id is stored in the record (marked changed), and an open
// window takes the record, rebuilds its palette and is drawn again. 0; 2 for another kind of object.
int16_t applyclut(ObjectDescriptor* desc, int32_t id);
// Bracket drawing into 8-bit bitmaps with a temporary device; nothing when the flag is 0 or colour is
// off. Calls pair with the same flag.
void addsearch(int16_t flag);
void delsearch(int16_t flag);
void checkwindowalpha(const WindRecord* record);
void checkpalettealpha();
// The draw-text hook of the runtime's text records: draws the text at the pen and, while groups are
// shown, underlines text of the group face (bit 7) with a grey 2 × 2 pen.
void PmainRTdrawgrouproc(int32_t offset, int32_t length, const uint8_t* text, Handle terec);
