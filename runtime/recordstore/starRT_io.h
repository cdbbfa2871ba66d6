// Positioned reads and writes inside a project's store, shared by the two halves of starRT.
#pragma once
#include "runtime/recordstore/starRT.h"

// Reads or writes n bytes at base + offset of the open data fork; a short read answers eofErr.
int16_t starread(ProjectContext* ctx, uint32_t offset, void* buffer, uint32_t n);
int16_t starwrite(ProjectContext* ctx, uint32_t offset, const void* buffer, uint32_t n);
// Writes a file-order copy of an id-table page and clears its dirty flag.
int16_t starwritepage(ProjectContext* ctx, IdTablePage* page);
