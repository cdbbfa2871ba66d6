// Hand-built stored records, resources and flavours for the byte-order tests.
//
// Each fixture is a function of the byte order: called with Order::big it gives the bytes as a project
// file, a resource or the clipboard holds them; called with Order::little it gives what converting them
// to host order must produce (numbers reversed, text and reserved bytes unchanged, and the few fields
// that stay as they are in both, like page hints and resource data, written as raw bytes).
#pragma once
#include "testing/bytes/bytebuilder.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fixtures {

using tvbytes::Builder;
using tvbytes::Order;
using Bytes = std::vector<uint8_t>;

// ---- building blocks ----
// A script block: the text and its 24-byte tail of twelve 16-bit numbers.
void script(Builder& b, const std::string& text, int16_t first = 13);
// The data of a packed text: style runs (one element per start offset), the characters, the trailer.
Builder packedtext(Order o, const std::vector<int32_t>& runstarts, const std::string& chars,
                   int16_t just = -2);
// A user-property block with the given names and values.
void userprops(Builder& b, const std::vector<std::pair<std::string, std::string>>& props);
// An alternate-data entry for `alternates`: its kind and its content (nullopt-like: absent when
// `present` is false).
struct Alt {
    int32_t kind;
    Builder content;
    bool present = true;
};
void alternates(Builder& b, const std::vector<Alt>& alts);

// Contents of the alternate-data kinds.
Builder pictinfo(Order o);
Builder pictfilters(Order o);
Builder matrix(Order o);
Builder fonttable(Order o);
Builder soup(Order o);
Builder formatunits(Order o, int units, int trailing);  // 'WEcf' and 'WEpf'
// 'WEst' with odd item lengths and an embedded object; with `oddend` the stream's length is odd.
Builder stream(Order o, bool oddend = false);
Builder printrecord(Order o);
Builder backtextextras(Order o);
Builder unsharedhilites(Order o);

// A spot record's fields; bytes the record store leaves alone are filled with a pattern.
struct Spot {
    int16_t style = 100;
    int16_t kind = 0;
    int32_t id = 1;
    uint32_t flags = 0;
    // presence of name, contents, script, object block, user properties, alternate data, second alternate
    bool name = false, contents = false, script = false, object = false, props = false, alt = false,
         alt2 = false;
};
void spotrecord(Builder& b, const Spot& s);

// ---- records ----
Bytes headrecord(Order o);
Bytes windowrecord(Order o);  // three card-list pages, script, alternate data, properties, name
Bytes menurecord(Order o);    // three items
Bytes cardrecord(Order o);    // nested groups, fields, polygon, image alternate data, card extras
Bytes backrecord(Order o);
Bytes librecord(Order o);
Bytes rackrecord(Order o);
Bytes pagerecord(Order o, int entries);
Bytes xresrecord(Order o);

// ---- resources ----
Bytes clut(Order o, int16_t countword);
Bytes cicon(Order o);
enum class Sound { eight, mono16, stereo16 };
Bytes sound(Order o, Sound kind);

// The bytes in a block of exactly their size, so that AddressSanitizer sees any access past the end.
struct Exact {
    explicit Exact(const Bytes& b) : n(uint32_t(b.size())), p(new uint8_t[b.size() ? b.size() : 1]) {
        if (n) std::memcpy(p.get(), b.data(), n);
    }
    Bytes bytes() const { return Bytes(p.get(), p.get() + n); }
    uint32_t n;
    std::unique_ptr<uint8_t[]> p;
};

}  // namespace fixtures
