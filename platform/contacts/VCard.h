// vCards (versions 3.0 and 4.0) as content lines: the reader unfolds the text and splits each line
// into its group, name, parameters and value; the writer puts them back, folded at 75 bytes with CR LF
// line ends. A card written once reads back to the same lines, and writes again to the same bytes.
//
// The reader is bounded: a card of more than kVCardMostBytes, a line without a colon, a card that never
// ends, or a BEGIN without its END answer false, never a read past the text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The largest card the reader takes (a photo of a few megabytes fits).
inline constexpr size_t kVCardMostBytes = 16u << 20;

struct VCardLine {
    std::string group;  // "item1" of "item1.TEL", or empty
    std::string name;   // upper-cased: "TEL"
    // The parameters in their order, names upper-cased, each with its values unquoted.
    std::vector<std::pair<std::string, std::vector<std::string>>> params;
    std::string value;  // as written, escapes and all
};

struct VCard {
    std::vector<VCardLine> lines;  // between BEGIN and END, in their order
};

// Every card of the text, in order; false (and *cards as far as it got) when one is damaged.
bool VCardRead(const std::string& text, std::vector<VCard>* cards);
// The card's text: BEGIN:VCARD, its lines, END:VCARD.
std::string VCardWrite(const VCard& card);

// The first line of that name, or none; the values of one of its parameters ("" when absent).
const VCardLine* VCardFind(const VCard& card, const std::string& name);
std::vector<std::string> VCardParam(const VCardLine& line, const std::string& name);

// A value's text with its escapes undone (\n and \N a line feed, \, \; \\ themselves), and the text
// escaped to stand as a value.
std::string VCardUnescape(const std::string& value);
std::string VCardEscape(const std::string& text);
// The components of a structured value (N, ADR, ORG), split at the semicolons outside escapes, each
// with its escapes undone; and put back together.
std::vector<std::string> VCardComponents(const std::string& value);
std::string VCardJoin(const std::vector<std::string>& components);
