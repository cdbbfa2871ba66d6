// The pictures' own state between calls: what only this library's code reads and writes, reached
// through picturesioown() (the global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"

#include <cstdint>

struct SpotPictDraw;

struct PicturesIOOwn {
    // The record of defaults that the picture accessors read and write for a list without picture
    // information (refilled on each use; kPictInfoSize bytes, in host order).
    alignas(4) uint8_t pictscratch[kPictInfoSize] = {};
    // The Java class binding (javabindRT.h): the global reference that keeps the class alive (null
    // while unbound) and the identifiers of its two methods (-1 while unbound).
    void* javaclass = nullptr;
    intptr_t javasetlocation = -1, javaconstructor = -1;
    // The state of the picture being taken apart into spots (pictospotRT.cpp's Gather), set for the
    // length of one pass and null otherwise.
    void* gather = nullptr;
    // The image spot's draw that DrawPictureInfo is making, for the bits bottleneck (bitsRT.h); null
    // outside a draw.
    const SpotPictDraw* draw = nullptr;
};

// The record, made on first use.
inline PicturesIOOwn& picturesioown() {
    return mainglobals.own.picturesio.made();
}
