// Inside the documents layer: the tree of a binary property list, for the readers of property lists
// and web archives (Documents.cpp, WebArchive.cpp).
#pragma once
#include <plist/plist.h>

#include <cstddef>
#include <cstdint>

// The root of the bytes' binary property list ("bplist00"), which the caller frees with plist_free;
// null when they are not one or do not read.
plist_t BinaryPlistRoot(const uint8_t* bytes, size_t length);
