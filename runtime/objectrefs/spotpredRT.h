// Spot record predicates: the questions every caller asks of a spot (is it a list, does its style have
// a size setting, may it hold embedded objects, does it scroll), answered by one set of style codes and
// flag bits; and the helpers that keep a field's text-engine instance in step with its spot: the
// open-field bookkeeping, the drawing-changed-data flag, the clean-up of kept instances and the
// per-instance auto-indent and script-click settings.
//
// Predicates take a pointer to a 98-byte spot record (host order) and answer 1 or 0; a nil pointer is
// false. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// Button styles with settings of their own.
enum ButtonStyleCode : int16_t {
    buttonradio = 203,
    buttoncheckbox = 204,
    buttonbevel = 205,
    buttonpopupmenu = 206,
    buttonround = 207,
    buttonslider = 209,
    buttontabs = 210,
    buttonimagewell = 211,
    buttondisclosure = 212,
    buttonscrollbar = 213,
    buttonprogressbar = 214,
    buttonindeterminatebar = 215,
    buttonprimarygroup = 220,
    buttonsecondarygroup = 221,
    buttonpopuparrow = 222,
    buttondatabrowser = 229,
    buttonsegmented = 230,
    buttoncombobox = 231,
    buttonsearchfield = 232
};

// Flag bits of the flags word and of the second flags byte (`spotflags2off` in layouts.h).
inline constexpr int32_t spotflagdontwrap = 0x00000800;
inline constexpr int32_t spotflagmulticolumn = 0x40000000;
inline constexpr uint8_t spotflag2showruler = 0x02;
inline constexpr uint8_t spotflag2cantmodify = 0x04;
inline constexpr uint8_t spotflag2monostyle = 0x08;

// Per-instance settings in a text instance's user info.
inline constexpr OSType tagTSIZ = FourCC("TSIZ");
inline constexpr OSType tagEMSP = FourCC("EMSP");
inline constexpr OSType tagKLIK = FourCC("KLIK");

int16_t isversion4spot(const uint8_t* spot);
int16_t hascontentype(const uint8_t* spot);
int16_t hasize(const uint8_t* spot);
int16_t hasorientation(const uint8_t* spot);
int16_t hasbarsize(const uint8_t* spot);
// The list tests read the current card window's tool (through the window seam).
int16_t islist(const uint8_t* spot);
int16_t istable(const uint8_t* spot);
int16_t fieldcanscroll(const uint8_t* spot);
int16_t fieldhasruler(const uint8_t* spot);
int16_t allowsobjects(const uint8_t* spot);
int16_t fieldisreadonly(const uint8_t* spot);
int16_t fieldismonostyle(const uint8_t* spot);
int16_t fieldnowrap(const uint8_t* spot);

// When no field is open for editing, forgets the open field's instance and its text-changed flag.
void dumpfield();
// The flag through which drawing learns that it changed stored spot data.
void setdirtyflag(int16_t value);
int16_t getdirtyflag();

// The spot of a live native control: the spot list from the control's property 'DAVA'/'SHnd' and the
// index of the spot whose id is its 'DAVA'/'SpID' (-1 when none matches). 1, with nil and -1, for a nil
// or invalid control or one without those properties; else 0.
int16_t controltospot(ControlRef control, Handle* spots, int16_t* index);
inline constexpr OSType creatorDAVA = FourCC("DAVA");
inline constexpr OSType tagSHnd = FourCC("SHnd");
inline constexpr OSType tagSpID = FourCC("SpID");

// For a plain or scrolling field with a kept instance: whether the view rectangle its geometry gives
// now differs from the instance's (1 or 0).
int16_t fldrecthaschanged(const uint8_t* spot);
// Brings a plain or scrolling field's kept instance in line with the field's geometry: a field that only
// moved keeps its scroll position; a resized one is laid out again.
void resyncwerects(uint8_t* spot);
// The same for an instance the caller keeps (the editor's cache of its fields' records).
void resyncwerectsof(uint8_t* spot, WEReference we);
// Resets the modification count (and undo) of every kept instance of the open card windows but the
// open field's; 1 when any had changes.
int16_t cleanweundos();

// Disposes of the first kept instance of a plain or scrolling field of an open card window (card spots
// before background spots, windows in table order); with onlyclean set, only an instance without
// unsaved changes. A changed instance has its text packed into its spot first. 1 when one went, else 0.
int16_t cleanwerecs(int16_t onlyclean);

// The auto-indent bit of the instance's extra flag word.
inline constexpr uint32_t weautoindentflag = 0x00100000;
int16_t WEGetAutoIndentFlag(WEReference we);
// The user-info settings; a reader answers 0 when the tag was never set.
void SetAutoIndentSize(WEReference we, int16_t size);
int32_t GetAutoIndentSize(WEReference we);
int32_t GetAutoIndentSpaceWidth(WEReference we);
void SetScriptClickFlag(WEReference we, int32_t flag);
int32_t GetScriptClickFlag(WEReference we);
