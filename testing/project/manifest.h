// Projects made from a folder of text: a manifest of windows, backgrounds, cards, buttons, fields and
// graphics with their names and rectangles, one text file per script, and paint bitmaps as small text
// or netpbm files. The example projects and the tests that need a real project file are written this way.
//
// The manifest ("project.txt" in the folder), one object a line; '#' begins a comment line:
//
//   project [script FILE]
//   window NAME [rect TOP,LEFT,BOTTOM,RIGHT] [script FILE]
//   background NAME [cardsize WIDTH,HEIGHT] [script FILE]
//   card NAME background NAME [script FILE]
//   button NAME rect TOP,LEFT,BOTTOM,RIGHT [style N] [script FILE]
//   prop NAME TEXT
//   field NAME rect TOP,LEFT,BOTTOM,RIGHT [style N] [text TEXT] [textstyle FONT,SIZE,FACE] [script FILE]
//   bgtext FIELD TEXT
//   graphic STYLE NAME [OPTION VALUE]...
//   end
//   menu NAME [disabled on] [script FILE]
//   item NAME [key C] [mods shift+option+control] [disabled on] [checked on] [script FILE]
//   resource TYPE ID FILE [name NAME]
//   projectresource TYPE ID FILE [name NAME]
//
// A resource's FILE holds its bytes as hex digits (spaces and '#' lines ignored); a resource goes into
// the project file's resource fork, a projectresource into the project's own resource directory (a
// 'snd ' the play command finds, say). Items belong to the last menu; an item named "-" is a separator
// line. Menus are numbered in the order of their lines; a menu is in no menu set until a script inserts
// it.
//
// A NAME or TEXT is a word or a text in double quotes; in a field's text "|" stands for a return. Cards
// belong to the last window; a button, field or graphic to the last card, or to the last background when
// no card followed it (a background field's text is empty on every card but one whose "bgtext" line,
// right after the card's own objects, names that field of its background and gives the card's text).
// A button of a native-control style is a native control with its style's first range and value, as the
// button tool makes one. A "prop" line gives the button or field before it a user property ("|" in its text
// stands for a return). Objects of a layer are drawn in the order of their lines. Script files are read from
// the folder (line ends become returns). Buttons, fields and graphics are visible. A window without a rect is
// 400 wide and 300 high at top 60, left 100.
//
// The size of a background's cards (its backSize) is its cardsize, in pixels, each 1 to 32767; without
// one it is the size of the rect of the window of the background's first card (the first window when
// no card is on the background). A window smaller than its card shows part of it.
//
// Buttons and fields get what the button and field tools give a new one: a black one-pixel pen on a
// white fill, showName and autoHilite set; a button's text is 12 points, centred; a field shows its
// frame. A button's or field's style is its style code (buttons 200 to 232, fields 300 to 303); a
// field's textstyle gives its text one font, size and face. A window's cards are listed in pages of at most
// 100 cards, as the store keeps them.
//
// Graphics. STYLE is rectangle, roundRect, oval, line, polygon, bitmap, text, arc or group. A new graphic
// shows its pen, not its fill; its pen is 1 by 1, black (index 255) on white (index 0), its patterns are
// black, its fill colours 0 on 255, its mode 0 (copy). The options, each with one value:
//   rect T,L,B,R            the bounds; a line, a polygon and a group can do without
//   pen on|off, fill on|off the pen and the fill shown
//   penfore N, penback N, fillfore N, fillback N   colour indexes 0 to 255
//   penpat P, fillpat P     16 hex digits (top row first), or black, white, gray, ltgray, dkgray
//   pensize W,H             shadow N      mode N (the transfer mode code; -1 transparent for bitmaps)
//   themefill N, themepen N theme brushes, 0 none
//   visible, disabled, autodim, dontwrap, locked, focushilite   on|off
//   corner W,H              roundRect: the corner width and height
//   angles START,ARC        arc: degrees clockwise from twelve o'clock
//   oval T,L,B,R            arc: the oval the arc is part of (the rect when not given)
//   from V,H,V,H            line: its start and end points (the rect defaults to their box)
//   points V,H/V,H/...      polygon: its points (the rect defaults to their box)
//   text TEXT               text: its text ("|" a return); textstyle FONT,SIZE,FACE (3,12,0)
//   pixels FILE, depth 1|8  bitmap: its pixels (depth 1 when not given)
// A group's line is followed by its members' graphic lines (groups nest) and closed by "end"; without a
// rect the group covers its members' bounds.
//
// Bitmap files. A file ending in .pbm or .pgm is netpbm (P1, P4, P2 or P5): at depth 1 any non-zero
// value is a black pixel; at depth 8 each value is a colour index of the drawing colour table (a PBM's
// 1 is index 1). Any other file holds rows of hex digits, one row a line (spaces and '#' lines are
// ignored): at depth 1 each digit is four pixels, the leftmost in its high bit; at depth 8 each two digits
// are one pixel's colour index. The image must be as tall as the rect and at least as wide; columns past
// the rect's width are dropped.
#pragma once
#include "platform/memory/MacTypes.h"
#include "testing/project/projectbuilder.h"

#include <string>

namespace tvproject {

// Reads the manifest folder into a project. On a bad manifest or a missing script file answers false
// with `error` set to "FILE:LINE: what is wrong".
bool readmanifest(const std::string& folder, Project* project, std::string* error);

// Reads the folder and writes the project file at `path` (replacing it): 0, or non-zero with `error` set.
int buildmanifestproject(const std::string& folder, const std::string& path, std::string* error);

}  // namespace tvproject
