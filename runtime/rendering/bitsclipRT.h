// The bits clipboard: the paint selection copied to the clipboard as a picture ('PICT', framed by the
// selection's rectangle, holding the selected pixels; a lasso selection's picture starts with the
// picture comment kLassoComment and has white pixels outside the mask), and a picture pasted as a
// floating selection: into the rectangular selection, scaled to it, or else centred on the bitmap, a
// lasso selection when the picture carries the comment. Nothing happens while no bitmap is open.
// A TIFF of the same picture ('TIFF') follows the picture on the clipboard.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

// The picture comment that marks a lasso selection's picture, and the two ends of a paste.
inline constexpr int16_t kLassoComment = 12345;
inline constexpr int16_t kPastedRect = 312, kPastedLasso = 303;

// Puts the selection on the clipboard, which is emptied first.
void copybits();
// Pastes the clipboard's picture; nothing when it holds none.
void pastebits();
// The picture of the selection (the caller owns it); none without a selection.
Handle selectionpicture();
// Pastes the picture as a floating selection.
void pastepicture(Handle picture);
// The picture-comment procedure of a paste's drawing (for externals): the lasso comment makes the paste
// a lasso selection's.
void PpaintRTgathercom(int16_t kind, int16_t size, Handle data);
