// A byte builder for test fixtures of stored records, resources and clipboard flavours.
//
// Numbers are written in the builder's byte order: big-endian by default (the order of project files,
// resources and the text engine's flavours), or little-endian to build the same fixture as it lies in
// host order on this system's processors. Raw bytes (text, pixels, reserved bytes) are written as they
// are in both orders, so one fixture function called with both orders gives the stored form and the
// form that converting it to host order must produce.
//
// Sub-blocks are the unit of variable-length data: a 32-bit length n, n bytes, one pad byte when n is
// odd. `block` writes one from another builder; `begin`/`end` write one around what is appended between
// them, so nested forms read top-down.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tvbytes {

enum class Order { big, little };

class Builder {
  public:
    explicit Builder(Order order = Order::big) : order_(order) {}

    Order order() const { return order_; }
    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

    Builder& u8(uint8_t v);
    Builder& s16(int16_t v) { return u16(uint16_t(v)); }
    Builder& u16(uint16_t v);
    Builder& s32(int32_t v) { return u32(uint32_t(v)); }
    Builder& u32(uint32_t v);
    Builder& s16s(std::initializer_list<int16_t> vs);
    Builder& s32s(std::initializer_list<int32_t> vs);
    // A four-character code as a 32-bit number (so it is reversed in little-endian order).
    Builder& fourcc(const char (&code)[5]);
    // A four-character code as four raw bytes in reading order, whatever the builder's order.
    Builder& tag(const char (&code)[5]);
    Builder& rect(int16_t top, int16_t left, int16_t bottom, int16_t right) {
        return s16s({top, left, bottom, right});
    }
    Builder& point(int16_t v, int16_t h) { return s16s({v, h}); }
    Builder& rgb(uint16_t r, uint16_t g, uint16_t b) { return u16(r).u16(g).u16(b); }

    // Raw bytes, the same in both orders.
    Builder& raw(std::string_view text);
    Builder& raw(const void* p, size_t n);
    Builder& raw(std::initializer_list<uint8_t> bs);
    Builder& fill(size_t n, uint8_t v = 0);
    // A short string: length byte and characters.
    Builder& pstr(std::string_view text);
    Builder& append(const Builder& other);

    // A sub-block holding other's bytes; the pad byte after odd data is `pad`.
    Builder& block(const Builder& data, uint8_t pad = 0);
    Builder& block(std::string_view rawdata, uint8_t pad = 0);
    // Opens a sub-block: its length is filled in by the matching end().
    Builder& begin();
    Builder& end(uint8_t pad = 0);

    // Position and patching, for fields whose value is known only later.
    size_t pos() const { return bytes_.size(); }
    void patch16(size_t at, uint16_t v);
    void patch32(size_t at, uint32_t v);

    // A builder of the same order, for the data of a nested block.
    Builder sub() const { return Builder(order_); }

  private:
    Order order_;
    std::vector<uint8_t> bytes_;
    std::vector<size_t> open_;
};

// The bytes of a number in an order, for expectations written by hand.
std::vector<uint8_t> be16(uint16_t v);
std::vector<uint8_t> be32(uint32_t v);

}  // namespace tvbytes
