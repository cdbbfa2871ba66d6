/*
 * Checks the digest code at three levels: md5hex against fixed vectors and libgcrypt, the streamed
 * calls against md5hex, and fundigest on cells against md5hex of the expected text. The later
 * tests thus lean on the earlier ones, and a fault in md5hex is best looked for in the first two.
 * The cell tests also check that the argument keeps its value and type, since fundigest works
 * through a copy.
 */
#include "runtime/valuecore/md5RT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/valuecore/digest_testkit.h"
#include "runtime/valuecore/fred_testkit.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_store.h"
#include "testing/handles/handles.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {
std::string md5of(const std::string& s) {
    char hex[33];
    md5hex(reinterpret_cast<const uint8_t*>(s.data()), uint32_t(s.size()), hex);
    return hex;
}
using digestkit::oracle;
}  // namespace

TEST(Md5, StandardVectors) {
    struct {
        const char* in;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5of(c.in), c.digest) << c.in;
}

TEST(Md5, EveryLengthTo200AgainstOracle) {
    // The fixed seed gives the same bytes on every run, so a failing length can be reproduced.
    std::mt19937 rng(1321);
    std::vector<uint8_t> data(200);
    for (auto& b : data) b = uint8_t(rng());
    char hex[33];
    // The range crosses the lengths where padding changes shape: 55 bytes still fit one block with
    // the count, 56 need a second, and 119 and 120 repeat this one block later.
    for (size_t n = 0; n <= 200; n++) {
        md5hex(data.data(), uint32_t(n), hex);
        ASSERT_EQ(hex, oracle(GCRY_MD_MD5, data.data(), n)) << n;
    }
}

TEST(Md5, StreamedInBitsEqualsOneCall) {
    std::string text(1000, 'x');
    for (size_t i = 0; i < text.size(); i++) text[i] = char('a' + i % 23);
    MD5_CTX ctx;
    MD5Init(&ctx);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
    // The comma expression advances by the old step before choosing the next. Pieces run 1, 8, 15
    // and so on to 64 and 71, then start again at 8, so they cover partial fills, a full block's
    // length and more than a block; min cuts the last piece to what is left.
    for (uint32_t at = 0, step = 1; at < text.size(); at += step, step = step % 70 + 7)
        MD5Update(&ctx, p + at, std::min<uint32_t>(step, uint32_t(text.size()) - at));
    MD5Final(&ctx);
    std::string hex;
    char two[3];
    for (uint8_t b : ctx.digest) {
        snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    EXPECT_EQ(hex, md5of(text));
}

namespace {
using fredkit::celltext;
}  // namespace

TEST(Md5, DigestFunctionLeavesAVariableAsItWas) {
    setfatalhook(throwingfatalhook);
    for (const std::string& text : {std::string("abc"), std::string(40, 'v')}) {
        // A variable's own cell and the kind 7 copy of it that the evaluator passes as the argument.
        Handle var = DebugNewHandleClear(64);
        fred* own = handfred(var);
        own->kind = kFredBound;
        own->type = kFredShortText;
        own->target = var;
        Handle h = tvhandles::hand(text);
        ASSERT_EQ(handtofred(h, own), 0);
        DebugDisposeHandle(h);
        // The size matters only when the text is held in a handle; -1 marks the other storage and
        // skips the size check below.
        const Size before = own->type == kFredHandText ? GetHandleSize(own->texthand) : -1;

        fred arg = *own;
        fred result{};
        ASSERT_EQ(fundigest(&arg, &result), 0);
        EXPECT_EQ(celltext(result), md5of(text));
        disposfred(&arg);  // writes back into the variable
        disposfred(&result);
        // The cell is fetched from the variable again, so the checks see what the write-back left
        // there.
        own = handfred(var);
        EXPECT_EQ(celltext(*own), text);
        if (before >= 0) {
            EXPECT_EQ(GetHandleSize(own->texthand), before);  // no NUL added
        }
        killfred(var);
    }
    // A truth value is digested as its word.
    fred flag{};
    flag.kind = kFredOwner;
    flag.type = kFredBool;
    flag.flag = 1;
    fred result{};
    ASSERT_EQ(fundigest(&flag, &result), 0);
    EXPECT_EQ(celltext(result), md5of("true"));
    disposfred(&result);
    // The argument cell may also receive the answer.
    ASSERT_EQ(fundigest(&flag, &flag), 0);
    // The earlier call left flag a truth value, so this one again digested "true" before the
    // answer replaced it.
    EXPECT_EQ(celltext(flag), md5of("true"));
    disposfred(&flag);
    setfatalhook(nullptr);
}

TEST(Md5, DigestOfANumberIsOfItsText) {
    fredkit::bridgeup();
    fred n{};
    ASSERT_EQ(longtonewfred(-42, &n), 0);
    fred result{};
    ASSERT_EQ(fundigest(&n, &result), 0);
    // The digest covers the three characters of "-42", not the bytes of the stored integer.
    EXPECT_EQ(celltext(result), md5of("-42"));
    EXPECT_EQ(n.type, kFredInteger);  // the argument itself stays a number
    disposfred(&result);
    disposfred(&n);
}
