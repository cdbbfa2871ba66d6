// The two-level lists the browsers change: a project's directories (a LibRecord whose table names
// RackRecords of 16-byte BookEntry items) and a window's card list (the table after a WindObject's fixed
// part, naming PageRecords of 64-byte CardListEntry items). Both are a held record with a 16-bit count
// of (16-bit entries, 32-bit record id) pairs, and records of a kind word followed by the entries.
//
// Rows count from 0 across the parts in table order. Every record access goes through the record cache;
// a failure there is fatal (checkerr) under the caller's module and step.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pellamy {

struct ProjectContext;

struct PagedList {
    ProjectContext* project;
    Handle dir;          // the held directory or window record
    int32_t dirid;       // its record id
    size_t countoff;     // the 16-bit count of parts
    int32_t entrysize;   // bytes an entry
    int16_t partkind;    // the kind word of a part record
    int32_t limit;       // most entries a part holds once bumped
    const char* module;  // for checkerr
    const char* step;
};

// The rack or page list of a directory / of a window record.
PagedList racklist(ProjectContext* project, Handle lib, int32_t libid, const char* step);
PagedList pagelist(ProjectContext* project, Handle wind, int32_t windid, const char* step);

int16_t partcount(const PagedList& l);
int16_t partentries(const PagedList& l, int16_t part);
int32_t partrecord(const PagedList& l, int16_t part);

// 0 and the part and the position in it of a row; 1 when the row does not exist.
int16_t findrow(const PagedList& l, int32_t row, int16_t* part, int32_t* pos);
// Copies a row's entry out / in (in marks its part changed); 1 when the row does not exist.
int16_t getrow(const PagedList& l, int32_t row, void* entry);
int16_t putrow(const PagedList& l, int32_t row, const void* entry);
// Inserts an entry before row (0 to the entry count; a row equal to a part's count appends to that
// part), making the first part when there is none. The totals the directory keeps are the caller's.
void insertrow(PagedList l, int32_t row, const void* entry);
// Removes a row's entry from its part; the totals are the caller's. 1 when the row does not exist.
int16_t removerow(PagedList l, int32_t row);
// Brings every part back to at most `limit` entries (see the record's comment in pagedMP.cpp).
void bumpparts(PagedList l);

// The card id of card `n` (from 1) of the held window record, read from the card list's page through
// the record cache: 0 with the id; 1, the id left alone, when the number is outside the window's card
// list. A cache failure is fatal.
int16_t getcardwordusernum(ProjectContext* project, Handle windrecord, int32_t n, int32_t* id);

// The colour tables ('clut' resources) of the project's resources directory, in its order, appended to
// the rows: each record's name ("Untitled" when it has none) and its resource id. A cache failure is
// fatal under the module and step.
void colourtables(ProjectContext* project, const char* module, const char* step,
                  std::vector<std::pair<std::string, int32_t>>* rows);

}  // namespace pellamy
