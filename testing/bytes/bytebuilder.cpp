// Byte builder for test fixtures (see bytebuilder.h).
#include "testing/bytes/bytebuilder.h"

#include <cstring>
#include <stdexcept>

namespace tvbytes {

Builder& Builder::u8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
}

// The builder's order decides the layout: 0x1234 is written as 12 34 in big order and as 34 12
// otherwise.
Builder& Builder::u16(uint16_t v) {
    if (order_ == Order::big) {
        bytes_.push_back(uint8_t(v >> 8));
        bytes_.push_back(uint8_t(v));
    } else {
        bytes_.push_back(uint8_t(v));
        bytes_.push_back(uint8_t(v >> 8));
    }
    return *this;
}

// The halves are ordered here and the bytes within each by u16, so 0x01020304 becomes 04 03 02 01
// in little order.
Builder& Builder::u32(uint32_t v) {
    if (order_ == Order::big) {
        u16(uint16_t(v >> 16));
        u16(uint16_t(v));
    } else {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    return *this;
}

Builder& Builder::s16s(std::initializer_list<int16_t> vs) {
    for (int16_t v : vs) s16(v);
    return *this;
}

Builder& Builder::s32s(std::initializer_list<int32_t> vs) {
    for (int32_t v : vs) s32(v);
    return *this;
}

// Packs the first character into the top byte and writes a number, so little order stores "cicn"
// as "ncic".
Builder& Builder::fourcc(const char (&code)[5]) {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v = v << 8 | uint8_t(code[i]);
    return u32(v);
}

// Unlike fourcc, keeps the characters as they read in either order; the length 4 leaves out the
// terminating zero.
Builder& Builder::tag(const char (&code)[5]) {
    return raw(code, 4);
}

Builder& Builder::raw(std::string_view text) {
    return raw(text.data(), text.size());
}

Builder& Builder::raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return *this;
}

Builder& Builder::raw(std::initializer_list<uint8_t> bs) {
    bytes_.insert(bytes_.end(), bs.begin(), bs.end());
    return *this;
}

Builder& Builder::fill(size_t n, uint8_t v) {
    bytes_.insert(bytes_.end(), n, v);
    return *this;
}

// The length must fit its one byte; the check comes before any write, so a throw leaves the bytes
// unchanged.
Builder& Builder::pstr(std::string_view text) {
    if (text.size() > 255) throw std::length_error("short string longer than 255");
    u8(uint8_t(text.size()));
    return raw(text);
}

Builder& Builder::append(const Builder& other) {
    return raw(other.bytes_.data(), other.bytes_.size());
}

Builder& Builder::block(const Builder& data, uint8_t pad) {
    begin();
    append(data);
    return end(pad);
}

Builder& Builder::block(std::string_view rawdata, uint8_t pad) {
    begin();
    raw(rawdata);
    return end(pad);
}

// Reserves a four-byte length and remembers its position; positions are stacked, so blocks can
// nest.
Builder& Builder::begin() {
    open_.push_back(bytes_.size());
    return u32(0);
}

// Closes the innermost open block. With the length field at 10 and three data bytes, the size is
// 17 and the stored length 17 - 10 - 4 = 3; one pad byte follows because 3 is odd. The pad is not
// in this block's length but does count in that of an enclosing block.
Builder& Builder::end(uint8_t pad) {
    if (open_.empty()) throw std::logic_error("end() without begin()");
    size_t at = open_.back();
    open_.pop_back();
    size_t n = bytes_.size() - at - 4;
    patch32(at, uint32_t(n));
    if (n & 1) u8(pad);
    return *this;
}

// Overwrites bytes already written, in the builder's own order, by encoding through a temporary
// builder. The last valid position is size - 2.
void Builder::patch16(size_t at, uint16_t v) {
    if (at + 2 > bytes_.size()) throw std::out_of_range("patch16 past the end");
    Builder tmp(order_);
    tmp.u16(v);
    std::memcpy(&bytes_[at], tmp.bytes_.data(), 2);
}

void Builder::patch32(size_t at, uint32_t v) {
    if (at + 4 > bytes_.size()) throw std::out_of_range("patch32 past the end");
    Builder tmp(order_);
    tmp.u32(v);
    std::memcpy(&bytes_[at], tmp.bytes_.data(), 4);
}

// Big order regardless of any builder's setting.
std::vector<uint8_t> be16(uint16_t v) {
    return {uint8_t(v >> 8), uint8_t(v)};
}
std::vector<uint8_t> be32(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

}  // namespace tvbytes
