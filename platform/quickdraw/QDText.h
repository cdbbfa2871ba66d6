// QuickDraw text: the port's font, face, size and mode, drawing and measuring MacRoman text, and the
// font names and numbers.
//
// Fonts come from fontconfig, are rendered by FreeType and shaped by HarfBuzz. The classic family
// numbers and names map to metric-compatible families installed from Debian packages (Liberation and
// DejaVu), so every machine draws the same glyphs; any other installed family gets a number from 1024
// up the first time its name is asked for. A size of 0 means 12 points; a point is a pixel.
//
// Faces: bold and italic take the family's bold and italic fonts (or embolden and slant the outlines
// when the family has none); underline draws a line one pixel under the baseline; outline draws the
// glyphs' edges only; shadow draws the outline with a copy moved one pixel right and down; condense
// and extend narrow and widen every character's advance by a pixel. Outline adds 1 to each advance,
// shadow 2, as the classic faces do.
//
// Text is drawn at the pen, baseline on the pen's point, and moves the pen by its width. On 16- and
// 32-bit pixels text is anti-aliased in the or and copy modes (srcCopy first fills the text's box with
// the background colour); every other case draws the glyphs as 1-bit shapes through the transfer mode.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <string>
#include <vector>

void TextFont(int16_t font);
void TextFace(uint8_t face);
void TextSize(int16_t size);
void TextMode(int16_t mode);
void GetPortTextStyle(CGrafPtr port, int16_t* font, int16_t* size, uint8_t* face);
int16_t GetPortTextMode(CGrafPtr port);

void DrawText(const void* text, int16_t first, int16_t count);
void DrawString(ConstStr255Param s);
void DrawChar(uint8_t c);
int16_t TextWidth(const void* text, int16_t first, int16_t count);
int16_t StringWidth(ConstStr255Param s);
int16_t CharWidth(uint8_t c);
void GetFontInfo(FontInfo* info);
// The width of a character in a given font, size and face (the current port untouched).
int16_t CharWidthIn(uint8_t c, int16_t font, int16_t size, uint8_t face);
// Measuring without a port, for layout code that keeps its own tables. FetchFontInfo: the ascent,
// descent, widest advance and leading of a font, size and face. CharWidthsIn: the width of each of
// the 256 MacRoman characters, so that the width of a text is the sum of its characters' widths, as
// TextWidth measures it. Both answer kFontNotFoundErr (the metrics zero) when no font can be loaded.
// UnicodeCharWidthIn: the width of one Unicode character (a two-byte script's characters are measured
// through it).
inline constexpr OSErr kFontNotFoundErr = -4101;
OSErr FetchFontInfo(int16_t font, int16_t size, uint8_t face, FontInfo* info);
OSErr CharWidthsIn(int16_t font, int16_t size, uint8_t face, int16_t widths[256]);
int16_t UnicodeCharWidthIn(uint32_t code, int16_t font, int16_t size, uint8_t face);

// Font numbers and names (Pascal strings); GetFNum answers 0 for an unknown name, GetFontName an empty
// name for an unknown number.
void GetFNum(ConstStr255Param name, int16_t* familyID);
void GetFontName(int16_t familyID, StringPtr name);
// The family numbers of the system font (Chicago) and the application font (Geneva), which the
// designators systemFont and applFont stand for.
int16_t GetSysFont();
int16_t GetAppFont();
// Whether the family's fonts are installed (the fallback family draws otherwise).
bool RealFont(int16_t familyID, int16_t size);
// The installed family (fontconfig's name, UTF-8) whose fonts draw the family number: what a toolkit
// widget is given to show text as the ports draw it.
std::string InstalledFontFamily(int16_t familyID);

// The fonts of this process beyond the installed ones (a project's own): each font's bytes (a whole
// TrueType or OpenType file) are held in a memory file of the process's own (opened by its
// /proc/self/fd path, seen by no other program, gone with the process) and drawn and listed as the
// installed fonts are, under the container's name, until the container is removed. AddProcessFonts:
// noErr when at least one of the fonts was taken (a container already added keeps its fonts),
// kFontNotFoundErr when none was (nothing is kept then). RemoveProcessFonts: false when nothing was
// added under the name; its fonts are no longer drawn or listed (their memory files stay until the
// process ends, so that their paths never name another font), and every family is matched anew. A family
// whose fonts went with it has no number by its name (GetFNum answers 0) until they are added again;
// its number keeps its name and draws in the fallback family meanwhile.
// ProcessFontFiles: the files of every container, for a font list made with a configuration of its own.
OSErr AddProcessFonts(const std::string& container, const std::vector<std::vector<uint8_t>>& fonts);
bool RemoveProcessFonts(const std::string& container);
std::vector<std::string> ProcessFontFiles();

// The glyphs the current port would draw for the bytes, for output that draws text as text: the font
// file and face index, the pixel size, each glyph's id and its pen offset in whole pixels from the
// text's start (as DrawText places it), the text's width, and what the face bits synthesise. 0, or
// kFontNotFoundErr when no font can be loaded.
struct TextGlyphs {
    struct Glyph {
        uint32_t gid;
        int32_t x;
    };
    std::string file;
    int32_t index = 0, size = 0, width = 0;
    bool fakebold = false, fakeitalic = false;
    std::vector<Glyph> glyphs;
};
OSErr TextGlyphRun(const void* text, int16_t count, TextGlyphs* run);
