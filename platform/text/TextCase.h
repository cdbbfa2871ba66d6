// Case and diacritical folding of 8-bit text in place, byte by byte, as the search of the text engine
// maps its key and text: upper case, the base letter of an accented letter, or both; and lower case,
// as a case change of the text engine makes it.
//
// In the Roman script every byte is read as Mac Roman and folded to the Mac Roman byte of its folded
// character when there is one (ß and the ligatures, which fold to two letters, stay). In the two-byte
// scripts only the ASCII letters fold, since their upper-half bytes begin two-byte characters.
#pragma once
#include "platform/text/ScriptManager.h"

#include <cstdint>

void UppercaseText(uint8_t* text, int32_t length, ScriptCode script);
void LowercaseText(uint8_t* text, int32_t length, ScriptCode script);
void StripDiacritics(uint8_t* text, int32_t length, ScriptCode script);
void UppercaseStripDiacritics(uint8_t* text, int32_t length, ScriptCode script);
