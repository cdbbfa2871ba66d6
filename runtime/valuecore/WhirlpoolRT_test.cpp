/*
 * Checks the Whirlpool digest through its three entry points: the byte-run form against fixed
 * digests and against libgcrypt, then the handle form, then the language function. The expected
 * digests of the last three tests come from the oracle helper, so they do not rest on the code
 * under test. The handle and cell tests install the throwing fatal hook first and remove it last,
 * which lets a failed allocation be caught as a FatalError.
 */
#include "runtime/valuecore/WhirlpoolRT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/valuecore/digest_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/handles/handles.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {
std::string oracle(const uint8_t* p, size_t n) {
    return digestkit::oracle(GCRY_MD_WHIRLPOOL, p, n);
}
}  // namespace

TEST(Whirlpool, StandardVectors) {
    struct {
        const char* in;
        const char* digest;
    } cases[] = {
        {"",
         "19fa61d75522a4669b44e39c1d2e1726c530232130d407f89afee0964997f7a73e83be698b288febcf88e3e03c4f0757"
         "ea8964e59b63d93708b138cc42a66eb3"},
        {"abc",
         "4e2448a4c6f486bb16b6562c73b4020bf3043e3a731bce721ae1b303d97e6d4c7181eebdb6c57e277d0e34957114cbd6"
         "c797fc9d95d8b582d225292076d4eef5"},
        {"The quick brown fox jumps over the lazy dog",
         "b97de512e91e3828b40d2b0fdce9ceb3c4a71f9bea8d88e75c4fa854df36725fd2b52eb6544edcacd6f8beddfea403cb"
         "55ae31f03ad62a5ef54e42ee82c3fb35"},
    };
    char hex[129];
    for (const auto& c : cases) {
        whirlpoolhex(reinterpret_cast<const uint8_t*>(c.in), uint32_t(strlen(c.in)), hex);
        EXPECT_EQ(std::string(hex), c.digest) << c.in;
    }
}

TEST(Whirlpool, EveryLengthTo200AgainstOracle) {
    std::mt19937 rng(10118);
    // The spare byte keeps the second pass, which starts one byte in, inside the vector at length
    // 200.
    std::vector<uint8_t> data(200 + 1);
    for (auto& b : data) b = uint8_t(rng());
    char hex[129];
    // The range crosses the padding's turning point in a block: 31 bytes and the 0x80 mark leave
    // room for the length field, 32 bytes need a further block. It also passes three whole blocks
    // (192 bytes).
    for (size_t n = 0; n <= 200; n++) {
        whirlpoolhex(data.data(), uint32_t(n), hex);
        ASSERT_EQ(hex, oracle(data.data(), n)) << n;
        // The same bytes at an odd address: blocks of unaligned data digest alike.
        whirlpoolhex(data.data() + 1, uint32_t(n), hex);
        ASSERT_EQ(hex, oracle(data.data() + 1, n)) << n;
    }
}

TEST(Whirlpool, HashOfAHandle) {
    setfatalhook(throwingfatalhook);
    // 1000 bytes are 15 whole blocks and 40 bytes over, so the padding spills into one more block.
    const std::string in(1000, 'w');
    Handle h = tvhandles::hand(in);
    Handle d = whirlpool_hash(h);
    ASSERT_TRUE(validhandle(d));
    EXPECT_EQ(tvhandles::text(d), oracle(reinterpret_cast<const uint8_t*>(in.data()), in.size()));
    EXPECT_EQ(tvhandles::text(h), in);  // the input is left as it was
    DebugDisposeHandle(d);

    DebugSetHandleSize(h, 0);
    d = whirlpool_hash(h);
    EXPECT_EQ(tvhandles::text(d), oracle(nullptr, 0));
    DebugDisposeHandle(d);
    DebugDisposeHandle(h);

    // No handle to be had: the wrapper's fatal path is taken and nothing is written.
    MemTestFailAllocation(1, 2);
    EXPECT_THROW(whirlpool_hash(nilhandle), FatalError);
    MemTestFailAllocation(0);
    setfatalhook(nullptr);
}

TEST(Whirlpool, WhirlpoolFunction) {
    setfatalhook(throwingfatalhook);
    const std::string text(50, 'k');
    fred arg{};
    newfred(&arg, kFredOwner, kFredHandText, Size(text.size()));
    std::memcpy(HandlePtr(arg.texthand), text.data(), text.size());
    fred result{};
    ASSERT_EQ(funwhirlpool(&arg, &result), 0);
    ASSERT_EQ(result.type, kFredHandText);  // 128 bytes: the cell keeps the handle
    EXPECT_EQ(tvhandles::text(result.texthand),
              oracle(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // The function digests a copy and disposes of that, so the argument must still hold its text.
    EXPECT_EQ(tvhandles::text(arg.texthand), text);
    disposfred(&result);
    disposfred(&arg);
    setfatalhook(nullptr);
}
