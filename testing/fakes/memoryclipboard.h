// The system clipboard as flavours in memory, for the tests of copy and paste: what is put is kept,
// with the order the flavours were put in, and read back as it was put.
#pragma once
#include "testing/fakes/seamfakes.h"
#include "testing/handles/handles.h"

#include <map>
#include <string>
#include <vector>

namespace fakes {

class MemoryClipboard : public BlankClipboard {
  public:
    std::vector<OSType> order;
    std::map<OSType, std::string> flavours;
    int16_t ClearCurrentScrap() override {
        order.clear();
        flavours.clear();
        return 0;
    }
    int16_t PutScrapFlavor(OSType flavour, const void* data, int32_t size) override {
        order.push_back(flavour);
        flavours[flavour] = std::string(static_cast<const char*>(data), size_t(size));
        return 0;
    }
    int16_t GetScrapFlavor(OSType flavour, Handle* out) override {
        *out = nilhandle;
        const auto it = flavours.find(flavour);
        if (it == flavours.end()) return kErrNoScrapFlavor;
        *out = tvhandles::hand(it->second);
        return 0;
    }
};

}  // namespace fakes
