// The sort command (`comsort`): the cards of the current window put in the order of a key that an
// expression computes on each card, or the user properties of an object put in name order.
//
// A card sort visits every card once with messages locked and the window's drawing suppressed, keeps one
// 12-byte entry per card (its position before the sort and its key), sorts the entries and rewrites the
// window's card list in one pass. Every comparison ends with the positions, so cards with equal keys
// keep their order in both directions. The date reader and the objects' property lists belong to later
// subsystems and are reached through `mainglobals.hooks.command`. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// The room on the project's volume and in memory a sort wants before it starts.
inline constexpr uint32_t kSortRoomBytes = 40000;
inline constexpr int32_t kSortMemorySlack = 20000;

// The key kinds of a card sort.
enum SortKind : int16_t { sorttext = 0, sortnumeric = 1, sortdatetime = 2, sortinternational = 3 };

// One card of a card sort: its position before the sort (from 0) and its key: the date-time, the
// double, or (text and international) the key text's handle in the first four bytes.
struct SortEntry {
    int32_t position;
    uint8_t key[8];
};
static_assert(sizeof(SortEntry) == 12, "a sort entry is a position and an 8-byte key");

// The comparisons of two entries: negative, 0 or positive as a comes before, with or after b. The key
// order is reversed when descending; equal keys are ordered by position in both directions.
int32_t textcomp(const SortEntry* a, const SortEntry* b, bool descending);
int32_t numcomp(const SortEntry* a, const SortEntry* b, bool descending);
int32_t datecomp(const SortEntry* a, const SortEntry* b, bool descending);
int32_t intercomp(const SortEntry* a, const SortEntry* b, bool descending);
// Two user-property entries by name as the locale orders them; an entry without a name goes last.
int32_t compareprop(const UserPropEntry* a, const UserPropEntry* b);

int16_t comsort(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
