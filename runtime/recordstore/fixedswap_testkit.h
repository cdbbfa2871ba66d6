// The byte-order tests' check of a fixed-size converter: the record its layout builds, converted from
// the stored order into host order and back.
#pragma once
#include "testing/bytes/recordfixtures.h"

#include <gtest/gtest.h>

#include <cstddef>

// A converter of a fixed-size record, the record's layout (built in either order) and its size.
struct FixedSwapCase {
    const char* name;
    void (*convert)(void*);
    void (*layout)(fixtures::Builder&);
    size_t size;
};

// Converts the big-endian record in a block of exactly its size: it must become the host-order record,
// and converting it again must restore it.
inline void checkfixedswap(const FixedSwapCase& c) {
    using fixtures::Order;
    SCOPED_TRACE(c.name);
    fixtures::Builder big(Order::big), host(Order::little);
    c.layout(big);
    c.layout(host);
    ASSERT_EQ(big.bytes().size(), c.size);
    fixtures::Exact x(big.bytes());
    c.convert(x.p.get());
    EXPECT_EQ(x.bytes(), host.bytes());
    c.convert(x.p.get());
    EXPECT_EQ(x.bytes(), big.bytes());
}
