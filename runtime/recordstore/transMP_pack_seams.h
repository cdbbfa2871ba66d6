// What the record packer asks of the subsystems above it: the legacy bitmap codec, picture information,
// text instances, live lists and native controls, and the default text style. Each is a hook that its
// owning subsystem installs at start-up; until then a default stands in that loses nothing:
//   - the bitmap coders copy the data through unchanged (a bitmap reads back exactly as it was stored);
//   - picture information is a 102-byte record of zeros (storage mode 0, the picture embedded) with the
//     picture itself as kind 2;
//   - text instances are disposed and live lists reloaded through the text engine and list seams
//     (runtime/seams), which do nothing until their subsystems install themselves; there are no live
//     controls, and a copy keeps the field's stored text;
//   - the default text style is the settings' default font (word 6 of 'STAT' 0, else 3), size 12, plain.
// Every setter answers the hook it replaces; nullptr restores the default.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

// The legacy row-coded bitmaps: encode and decode into a new handle; nil when it cannot be made.
using BitmapCoder = Handle (*)(const Rect* bounds, Handle data);
struct BitmapCodec {
    BitmapCoder packcolor, packimage, unpackcolor, unpackimage;
};
BitmapCodec setbitmapcodec(BitmapCodec codec);
Handle packcolor(const Rect* bounds, Handle data);
Handle packimage(const Rect* bounds, Handle data);
Handle unpackcolor(const Rect* bounds, Handle packed);
Handle unpackimage(const Rect* bounds, Handle packed);

// Picture information of an image spot (its second alternate data): New_PictInfoHandle creates it when
// missing (kind 1, 102 bytes, and an empty kind 2) and answers 1, or 0 when it cannot; SetPictInfoHandle
// stores the picture as kind 2 (the list owns it from then on) and answers 0, or an error when the
// picture stays the caller's.
struct PictInfoHooks {
    int16_t (*newpictinfo)(uint8_t* spot);
    int16_t (*setpictinfo)(uint8_t* spot, Handle picture, int16_t mode);
};
PictInfoHooks setpictinfohooks(PictInfoHooks hooks);
int16_t New_PictInfoHandle(uint8_t* spot);
int16_t SetPictInfoHandle(uint8_t* spot, Handle picture, int16_t mode);

// Run-time objects a spot refers to while a card is shown.
struct SpotLiveHooks {
    // Disposes a text field's text instance (the reference at byte 78).
    void (*disposetext)(uint32_t instance);
    // setlistmode(spot, 0, 0): a list field disposes its live list and clears the reference at 78.
    void (*setlistmode)(uint8_t* spot, int16_t a, int16_t b);
    // Hides and disposes a live native control (reference at 46) with the menus it carries.
    void (*disposecontrol)(uint8_t* spot);
    // forcelistload(spot, 1): a list field rebuilds its live list from its text.
    void (*forcelistload)(uint8_t* spot, int16_t flag);
    // wenewpacktext: the current text of a field's live instance as a new packed text; answers 0 with
    // *packed set (nil: keep the stored contents) or an error.
    int16_t (*packlivetext)(const uint8_t* spot, Handle* packed);
};
SpotLiveHooks setspotlivehooks(SpotLiveHooks hooks);
void setlistmode(uint8_t* spot, int16_t a, int16_t b);
void forcelistload(uint8_t* spot, int16_t flag);

// The default text font, size and face written into a text trailer (bytes 4, 6 and 8).
using DefaultTailHook = void (*)(uint8_t* trailer);
DefaultTailHook setdefaulttailhook(DefaultTailHook hook);
void writedefaultail(uint8_t* trailer);

// Used by the packer's own code; exposed for the tests.
void disposespotlivetext(uint32_t instance);
void disposespotcontrol(uint8_t* spot);
int16_t packspotlivetext(const uint8_t* spot, Handle* packed);
