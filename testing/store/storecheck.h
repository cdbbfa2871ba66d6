// Test helpers for the project store: a checker of every store invariant, a scratch folder, record
// handles, and an in-memory model of a store's records for randomised runs.
#pragma once
#include "runtime/recordstore/starRT.h"
#include "testing/handles/handles.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

// Checks an open store against its file: the free list is sorted, never touching, 64-aligned and its
// total matches; the deleted-id chain holds distinct issued ids; every live id leads to its own slot;
// slots and free blocks tile the store exactly; the file ends at base + store size. Reads the file
// without touching the id-table page cache. Answers "" when sound, else the first fault found.
std::string checkstar(ProjectContext* ctx);

// The current id table: the file's entries with the cached pages laid over them.
std::vector<uint32_t> startable(ProjectContext* ctx);

// A scratch folder under /tmp, removed with everything in it when the object goes.
struct ScratchFolder {
    std::string path;
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// A short string from text.
struct PName {
    uint8_t s[256];
    explicit PName(const std::string& text);
    operator ConstStr255Param() const { return s; }
};

std::vector<uint8_t> readfile(const std::string& path);
void writefile(const std::string& path, const std::vector<uint8_t>& bytes);

// The file a fuzz input stands for. An input that begins with "RAW" is the file itself; any other damages
// `base`, read as 3-byte patches (16-bit offset, byte), the first patch's byte choosing how much of the
// file to keep (0: all of it). A nonzero first byte is handed to `beforecut`, when there is one, with the
// whole file before it is cut.
std::vector<uint8_t> fuzzedfile(const std::vector<uint8_t>& base, const uint8_t* data, size_t size,
                                void (*beforecut)(std::vector<uint8_t>& file, uint8_t byte) = nullptr);

// Handles made from bytes and read back, as every layer's tests make them.
using tvhandles::hand;
using tvhandles::handbytes;

// A rack record (kind 3) of `size` bytes (at least 2) in host order, its entries random.
std::vector<uint8_t> rackrecord(std::mt19937& rng, uint32_t size);
// A new handle with the record in file order, as addstar takes it.
Handle fileorderhand(const std::vector<uint8_t>& hostbytes);

// The records a store should hold, by id, in host order.
struct StoreModel {
    std::map<int32_t, std::vector<uint8_t>> records;
    std::vector<int32_t> deleted;  // ids deleted and not yet reissued
};

// Compares every record of the store with the model (and that deleted ids answer 100); "" when equal.
std::string comparestar(ProjectContext* ctx, const StoreModel& model);
