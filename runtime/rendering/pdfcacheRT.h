// The rendered-graphic cache: the PDF crutches (crutchRT.h) of the spots a Quartz window draws, kept
// by spot list and spot id so that a graphic, or a rectangle or polygon button, is recorded once and
// drawn from its recording afterwards.
//
// `mainglobals.rendering.pdqtable` is a handle of 8-byte PdqListEntry records (the spot list, its queue);
// each queue a handle of 8-byte PdqEntry records (the spot's id, a document holding one reference of
// its own, or none). Only the current card window's card and background lists are stored, and of
// those only graphics and the buttons of styles 200 and 202. Nothing is evicted by age or size: a
// rendering lives until a change drops it. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quartz/PDF.h"
#include "runtime/types/layouts.h"

#include <cstdint>

struct PdqListEntry {
    Handle list;   // the spot list, the key
    Handle queue;  // its PdqEntry records
};
struct PdqEntry {
    int32_t id;            // the spot's id
    CGPDFDocumentRef pdf;  // its rendering, or 0
};
static_assert(sizeof(PdqListEntry) == 8 && sizeof(PdqEntry) == 8);

// The stored rendering of that spot of the list, or 0; the cache keeps the reference. Entries with the
// id but no document are removed on the way.
CGPDFDocumentRef pdqgetbyid(Handle list, int32_t id);
// Stores the document for the spot (its own reference taken): 1, or 0 when refused (no document, a list
// that is neither the current card's nor the current background's, a spot that is no graphic and no
// rectangle or polygon button, no memory). The caller keeps and releases its own reference.
int16_t pdqput(Handle list, const SpotRecord* spot, CGPDFDocumentRef pdf);
// Drops the spot's rendering (the first entry of the id).
void pdqcut(Handle list, int32_t id);
// The property setters' test: drops the rendering unless setting that property leaves it valid (a
// button's disabled or hilite, a graphic's opacity or rotation).
void pdqcheck(Handle list, const SpotRecord* spot, int32_t property);
// Drops every rendering of the list and forgets the list.
void pdqdump(Handle list);
// Drops every rendering of the list, keeping its entry with an empty queue; with none, of every list.
void pdqclean(Handle list);
// The lookup and the clearing on one queue handle of PdqEntry records.
CGPDFDocumentRef pdfqgetbyid(Handle queue, int32_t id);
void pdfqclean(Handle queue);

// Whether the spot is of a kind the cache keeps: a graphic, or a button of style 200 or 202.
bool pdqcachable(const SpotRecord* spot);
