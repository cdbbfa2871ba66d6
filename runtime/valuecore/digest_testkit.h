// The digest tests' oracle: libgcrypt's hash of the bytes, as lowercase hex.
#pragma once
#include <gcrypt.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace digestkit {

inline std::string oracle(int algo, const uint8_t* p, size_t n) {
    static const bool ready = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)ready;
    std::vector<uint8_t> d(gcry_md_get_algo_dlen(algo));
    gcry_md_hash_buffer(algo, d.data(), p, n);
    std::string hex;
    char two[3];
    for (uint8_t b : d) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

}  // namespace digestkit
