// Resource forks for tests, as a file's fork holds them: the resources' data, then the map that lists
// them by type with their ids and names.
#pragma once
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace resforktest {

inline void put16(std::vector<uint8_t>* b, uint32_t v) {
    b->push_back(uint8_t(v >> 8));
    b->push_back(uint8_t(v));
}
inline void put32(std::vector<uint8_t>* b, uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

struct Res {
    ResType type;
    int16_t id;
    std::string bytes;
    std::string name = {};  // none when empty
};

// A resource fork of the resources, grouped by type in the order given.
inline std::vector<uint8_t> fork(const std::vector<Res>& resources) {
    std::vector<uint8_t> data;
    std::vector<uint32_t> offsets;
    for (const Res& r : resources) {
        offsets.push_back(uint32_t(data.size()));
        put32(&data, uint32_t(r.bytes.size()));
        data.insert(data.end(), r.bytes.begin(), r.bytes.end());
    }
    std::vector<ResType> types;
    for (const Res& r : resources)
        if (std::find(types.begin(), types.end(), r.type) == types.end()) types.push_back(r.type);
    std::vector<uint8_t> typelist, refs, names;
    put16(&typelist, types.empty() ? 0xFFFF : uint32_t(types.size() - 1));
    const size_t refsat = 2 + types.size() * 8;
    for (ResType t : types) {
        std::vector<size_t> mine;
        for (size_t i = 0; i < resources.size(); i++)
            if (resources[i].type == t) mine.push_back(i);
        put32(&typelist, t);
        put16(&typelist, uint32_t(mine.size() - 1));
        put16(&typelist, uint32_t(refsat + refs.size()));
        for (size_t i : mine) {
            put16(&refs, uint16_t(resources[i].id));
            const std::string& name = resources[i].name;
            put16(&refs, name.empty() ? 0xFFFF : uint32_t(names.size()));
            if (!name.empty()) {
                names.push_back(uint8_t(name.size()));
                names.insert(names.end(), name.begin(), name.end());
            }
            put32(&refs, offsets[i]);
            put32(&refs, 0);
        }
    }
    std::vector<uint8_t> map(16, 0);
    put32(&map, 0);                                             // the next map's handle
    put16(&map, 0);                                             // the file's reference number
    put16(&map, 0);                                             // the attributes
    put16(&map, 28);                                            // the type list
    put16(&map, uint32_t(28 + typelist.size() + refs.size()));  // the name list
    map.insert(map.end(), typelist.begin(), typelist.end());
    map.insert(map.end(), refs.begin(), refs.end());
    map.insert(map.end(), names.begin(), names.end());
    std::vector<uint8_t> out;
    put32(&out, 256);
    put32(&out, uint32_t(256 + data.size()));
    put32(&out, uint32_t(data.size()));
    put32(&out, uint32_t(map.size()));
    out.resize(256, 0);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), map.begin(), map.end());
    return out;
}

}  // namespace resforktest
