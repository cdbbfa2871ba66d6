// The spots of a card drawn into a PDF page. While the card of a window drawn through Quartz is exported
// or printed as a PDF (a window drawn through QuickDraw alone gives its card's image instead), the
// card's world is bound to the PDF context (platform/quartz QDVector.h) and `drawspot` hands each spot
// here: its drawing goes into the page as vectors (shapes as paths, the text of fields, buttons and graphics
// as text, pictures as images) when all of it has a vector form; a spot some of whose drawing has none
// (an inverting or patterned drawing, pixels copied past the drawing procedures) goes into the page as
// an image of the spot over its extent instead, with the coverage of what it drew. A graphic's crutch
// goes in as its recorded pages (crutchRT.h), and a rectangle or polygon button is drawn as in a
// QuickDraw window (buttonRT.h), so that its name stays text. A spot with focusHilite has its focus ring
// stroked into the page beneath it, a soft translucent line in the theme's focus colour, and its own
// drawing and image leave the ring out (`pdfringstroked`). The flag and the context live in
// mainglobals.rendering (`pdfexporting`, `pdfcontext`). Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

// Whether the spots drawn into the port go into a PDF page now: the PDF-export flag is up and the port
// is the one bound to the PDF context.
bool pdfexportingto(CGrafPtr port);
// Draws spot `index` of the list into the PDF page (see above); the mode and `update` as for
// lowdrawspots.
void pdfdrawspot(int16_t mode, Handle spots, int16_t index, RgnHandle update, CGrafPtr port);
