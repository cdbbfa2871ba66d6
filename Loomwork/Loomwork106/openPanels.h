// The open panel's delegate, `OpenPanelTypeFilter`: which items a volume panel lets the user choose.
#pragma once
#include <cstdint>

struct OpenPanelTypeFilter {
    uint8_t answerVolumeMode = 0;  // only the root and the mounted volumes can be chosen
};

// panel:shouldEnableURL: the item at the path may be chosen (non-zero) only in volume mode, when it
// exists and is the root or a volume mounted in the volumes folder (/media, /run/media or /mnt, at any
// depth: a folder on a file system of its own), never an item inside a volume. No path: not enabled.
uint8_t shouldEnableURL(const OpenPanelTypeFilter* filter, const char* path);
