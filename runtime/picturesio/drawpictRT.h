// Drawing an image spot's picture: the picture data of its picture list drawn into the current port at
// the destination its aspect mode gives (calcdestrect), clipped to the spot's rectangle; the repeat
// mode tiles the destination with the source. Pictures stored by path, the decoded-picture cache and
// the filters are not drawn here yet: such a spot draws nothing.
#pragma once
#include <cstdint>

// Draws the spot's picture; nothing for a spot without a picture list, without picture data, or whose
// picture is damaged.
void DrawPictureInfo(const uint8_t* spot);
