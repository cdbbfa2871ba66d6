/*
 * Exercises the growable buffer through its public functions: sizing, refusals, filling and
 * appending from handles, and splitting a shared block. Two helpers move text in and out of a
 * buffer, and both go by its size field, not by a terminator. The buffer has no destructor, so
 * each test ends by releasing the blocks and handles it made.
 */
#include "runtime/valuecore/xstringRT.h"

#include "runtime/valuecore/utilRT_memory.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <string>

namespace {
using tvhandles::hand;
// The length is passed explicitly, so zero bytes count in comparisons, as the six cleared bytes of
// the first test need.
std::string bytes(const xstring& x) {
    return std::string(reinterpret_cast<char*>(x.data), size_t(x.size));
}
// Expects a buffer without a block, because newxstring overwrites the data pointer without
// releasing what it held.
void fill(xstring* x, const std::string& t) {
    ASSERT_EQ(newxstring(x, int32_t(t.size())), 1);
    std::memcpy(x->data, t.data(), t.size());
}
}  // namespace

TEST(XString, CreateResizeAndFree) {
    xstring x;
    ASSERT_EQ(newxstringclear(&x, 6), 1);
    EXPECT_EQ(bytes(x), std::string(6, '\0'));
    std::memcpy(x.data, "abcdef", 6);
    errno = ENOMEM;  // an earlier, unrelated failure does not make the resize fail
    ASSERT_EQ(setxstringsize(&x, 3), 1);
    EXPECT_EQ(bytes(x), "abc");
    ASSERT_EQ(setxstringsize(&x, 0), 1);  // a size of 0 keeps a block
    EXPECT_NE(x.data, nullptr);
    EXPECT_EQ(getxstringsize(&x), 0);
    freexstring(&x);
    EXPECT_EQ(x.data, nullptr);
    EXPECT_EQ(x.size, 0);
    freexstring(&x);  // again: nothing to release
}

TEST(XString, RefusalsLeaveTheBufferAlone) {
    xstring x;
    x.size = 12;  // no block: the size field does not count
    EXPECT_EQ(getxstringsize(&x), 0);
    EXPECT_EQ(getxstringsize(nullptr), 0);
    EXPECT_EQ(setxstringsize(&x, 4), 0);
    EXPECT_EQ(setxstringsize(nullptr, 4), 0);
    EXPECT_EQ(newxstring(nullptr, 4), 0);
    // A negative size is refused before either field is written, which is why the size is still 12
    // below.
    EXPECT_EQ(newxstring(&x, -1), 0);
    EXPECT_EQ(x.size, 12);
    Handle h = hand("abc");
    EXPECT_EQ(handandxstring(h, &x), 0);  // the buffer needs a block
    EXPECT_EQ(handtoxstring(h, nullptr), 0);
    EXPECT_EQ(handtoxstring(nilhandle, &x), 0);
    EXPECT_EQ(handtoxstring(Handle{0xFFFFFFFFu}, &x), 0);
    // A disposed handle is no longer a live block, so it fails the validity rule though its id was
    // once good.
    Handle gone = hand("zz");
    DisposeHandle(gone);
    EXPECT_EQ(handtoxstring(gone, &x), 0);
    EXPECT_EQ(x.data, nullptr);
    EXPECT_EQ(x.size, 12);
    xstring y;
    EXPECT_EQ(xstringcat(&x, &y), 0);
    EXPECT_EQ(xstringtonewxstring(&x), 0);
    EXPECT_EQ(ptrandxstring("ab", 2, &y), 0);
    EXPECT_EQ(y.data, nullptr);
    DisposeHandle(h);
}

TEST(XString, FromHandlesAndAppends) {
    Handle empty = hand("");
    xstring x;
    ASSERT_EQ(handtoxstring(empty, &x), 1);
    EXPECT_NE(x.data, nullptr);
    EXPECT_EQ(getxstringsize(&x), 0);
    freexstring(&x);

    fill(&x, "12345");
    Handle three = hand("abc");
    ASSERT_EQ(handandxstring(three, &x), 1);
    EXPECT_EQ(bytes(x), "12345abc");
    EXPECT_EQ(GetHandleSize(three), 3);

    xstring src;
    fill(&src, "XY");
    xstring dst;
    fill(&dst, "wxyz");
    ASSERT_EQ(xstringcat(&src, &dst), 1);
    EXPECT_EQ(bytes(dst), "wxyzXY");
    EXPECT_EQ(bytes(src), "XY");
    // The source is offset 0 of the block being grown from 6 to 12 bytes, so the old address may
    // be stale by the time of the copy.
    ASSERT_EQ(xstringcat(&dst, &dst), 1);  // onto itself: the bytes are read after the block grew
    EXPECT_EQ(bytes(dst), "wxyzXYwxyzXY");
    freexstring(&x);
    freexstring(&src);
    freexstring(&dst);
    DisposeHandle(empty);
    DisposeHandle(three);
}

TEST(XString, CopyGetsItsOwnBlock) {
    xstring a;
    fill(&a, "shared");
    xstring b = a;  // by value: the block is shared
    // Only b's pointer is replaced and the shared block is not released, so a still owns it and
    // both need freeing.
    ASSERT_EQ(xstringtonewxstring(&b), 1);
    EXPECT_NE(a.data, b.data);
    b.data[0] = 'S';
    EXPECT_EQ(bytes(a), "shared");
    EXPECT_EQ(bytes(b), "Shared");
    freexstring(&a);
    freexstring(&b);
}
