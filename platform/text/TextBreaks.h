// Word and line-break positions of text in a script's encoding, found by ICU's break iterators.
//
// The text is bytes in a text encoding (MacRoman or a two-byte script's encoding, TextEncoding.h);
// positions are byte offsets that always fall on character boundaries. Line breaks follow the Unicode
// line-breaking rules (a line may start after white space, between ideographs, after a hyphen ...);
// word breaks follow the Unicode word rules. Both answer within the bytes given: a caller that breaks a
// long text passes the stretch around the position it asks about.
#pragma once
#include "platform/text/TextEncoding.h"

#include <cstdint>

// The last position in (0, offset] at which a line may begin (a break opportunity; the text's end
// counts as one), or 0 when there is none. An offset inside a two-byte character stands for that
// character's start. `offset` is pinned to [0, length].
int32_t TextLineBreakBefore(const uint8_t* text, int32_t length, TextEncoding encoding, int32_t offset);

// The word around a position: *start and *end the boundaries of the word (or the run of spaces or
// punctuation) that holds the character at `offset`; with `leadingEdge` false the character before the
// offset is taken instead (the offset is the end of a selection). Both pinned to [0, length].
void TextWordBreaks(const uint8_t* text, int32_t length, TextEncoding encoding, int32_t offset,
                    bool leadingEdge, int32_t* start, int32_t* end);
