// The text property setters: the text style setter of textFont, textSize, textStyle, textColor,
// textAlign and the other text properties (of the global defaults, menu items, buttons, fields and
// their chunks, and text graphics), the application of one such property to the selection of a text
// instance and to the stored text of a spot, and the setters that replace a field's text (text) and a
// text graphic's text (textData).
//
// Styled text goes through the text engine seam: stored text is loaded into an instance made for the
// change, changed, packed back and the instance disposed of; the field open for editing is changed in
// its own instance. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

struct ObjectDescriptor;

// The face bits of a list of style words (bold, italic, underline, outline, shadow, condense, extend,
// group; plain and commas add nothing): 0, or 83 for any other word with *face untouched.
int16_t stylewords(Handle value, int16_t* face);
// Applies one text property (its atom) to the instance's selection; the value is the set command's
// comma-joined value text, colours are 1-based indexes of the colour table (nil: the standard table).
// 0, or the error of the value or of the engine.
int16_t westyletorec(int16_t property, WEReference we, Handle value, Handle clut);
// The same for the stored text of a spot copy (a text field, list field or text graphic) over
// [start, end) of its characters: loaded into an instance, changed and packed back into the copy.
int16_t setspottextstyle(uint8_t* spot, int16_t property, Handle value, Handle clut, int32_t start,
                         int32_t end);

// *set [the] textFont (and the other text properties) [of object] to value*.
int16_t setextinfo(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t property);
// set the rtfText of a text field to an RTF text: the field's whole styled text read from it. A text
// the reader refuses leaves the field as it was (191).
int16_t setrtftext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t property);
// Reads the RTF (released here) into the text field the descriptor names as its whole styled text: the
// open field is put down first, the text packed into the field's record and redrawn; the descriptor is
// released. 0, 37 or 191 (the field as it was), or the error of putting the open field down.
int16_t rtfintofield(ObjectDescriptor* desc, Handle rtf);
// The same for the RTF text of an RTFD package whose folder (a POSIX path, UTF-8) holds its attachments.
int16_t rtfpackageintofield(ObjectDescriptor* desc, Handle rtf, const char* folder);

// The text-import codes: how the source of *set the text of field to ...* becomes field text, by its
// format word or its file's extension.
inline constexpr int16_t kImportPICT = 1;
inline constexpr int16_t kImportGIF = 2;
inline constexpr int16_t kImportJPEG = 3;
inline constexpr int16_t kImportText = 9;
inline constexpr int16_t kImportRTF = 10;
inline constexpr int16_t kImportRTFD = 11;
inline constexpr int16_t kImportHTML = 13;
inline constexpr int16_t kImportUTF16 = 14;
inline constexpr int16_t kImportUTF8 = 15;
inline constexpr int16_t kImportRaw = 17;
inline constexpr int16_t kImportWord = 18;
inline constexpr int16_t kImportWordXML = 19;
inline constexpr int16_t kImportWebArchive = 20;
inline constexpr int16_t kImportPDF = 23;
inline constexpr int16_t kImportOther = 25;

// *set [the] text of field to value*, *to the text of field*, *to none*, *to clipBoard*, or to
// *[format] file path* or *format data value* (format one of text, rtf, rtfd, html, utxt, utf8, raw,
// word_98, word_xml, webarchive, pdf): a file or a formatted value goes through the import hook.
int16_t setfieldtext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t property);
// *set [the] textData of text-graphic to field or value*.
int16_t setextdata(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t property);
