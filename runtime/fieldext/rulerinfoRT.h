// The ruler-info property of text fields: the paragraph format at a text instance's selection written
// as the text of "rulerInfo" (nine lines of name=value) or of one of its single properties
// ("textAlign", "textDirection", "borderStyle", "leftIndent", "rightIndent", "firstLineIndent",
// "lineSpacing", "spaceBefore", "spaceAfter"), and a parsed paragraph-format request (RulerInfo)
// applied to an instance's selection or to the field an object reference names, on its whole text or
// on the paragraphs of a chunk.
//
// Both directions share one vocabulary, so the text read can be set back unchanged. Indents and
// spaces read as the integral part of their 16.16 value (rounded toward minus infinity), the line
// spacing as the spacing plus one with four decimals; a field that differs over the selected
// paragraphs reads "mixed". Main thread only; no state.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/rulerinfo.h"

#include <cstdint>

// The mask of WEContinuousRuler that covers the nine fields the property shows.
inline constexpr uint32_t kRulerInfoFields = 0x4FF;

// Appends the property's text (by atom; nothing for another atom) for the instance's selection to the
// handle, without a final return: the status of that final resize (0 when nothing was written).
OSErr GetRulerInfoFromWERec(WEReference we, Handle text, int16_t property);
// The request's given fields applied to the instance's selection (nothing without a request); marks
// the instance changed in every case. True when the request gave any field.
bool ApplyRulerInfoToWERec(WEReference we, const RulerInfo* info);
// The request applied to the text field the reference names: to the paragraphs of its chunk, else to
// the open field's selection or a closed field's whole text; the open field keeps its selection, a
// field without a live instance gets its text packed back. 0; 11 no spot; 210 a spot that is not a
// field of style 300 or 301; 1 no instance for the open field, or none could be made.
int16_t ApplyRulerInfoToRead(const ObjectDescriptor* desc, const RulerInfo* info);
// The hook form of GetRulerInfoFromWERec (the getters' slot, which passes the instance as its id).
void rulerinfotext(uint32_t we, Handle text, int16_t property);
