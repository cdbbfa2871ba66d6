// vCard content lines (see VCard.h).
#include "platform/contacts/VCard.h"

#include <algorithm>
#include <cctype>

namespace {

// Turns vCard text into cards and back. Reading joins folded lines first, then cuts each whole
// line at its first unquoted colon and its semicolons, and a small state machine gathers the lines
// between BEGIN and END. Values stay escaped in a card: reading and writing carry them as they
// are, so callers decode or encode them with the escape and component functions. No state outlives
// a call, and names are held in upper case so that later lookups can compare them exactly.
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The text's lines, unfolded: a line that starts with a space or a tab goes on the one before. A line
// ends at CR LF, LF or a lone CR (the line end of texts that scripts build).
std::vector<std::string> unfold(const std::string& text) {
    // Empty lines are dropped, so a continuation after a blank line still joins the last line
    // kept.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') end++;
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back() += line.substr(1);
        else if (!line.empty())
            lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// A name of a line, a group or a parameter: letters, digits and hyphens.
bool isname(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

// The text cut at each separator outside double quotes; the quotes stay in the pieces when
// `keepquotes`, else they are dropped.
std::vector<std::string> splitunquoted(const std::string& text, char separator, bool keepquotes) {
    // The result holds at least one piece, even for empty text, so callers may take the first
    // without a check.
    std::vector<std::string> pieces;
    std::string piece;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            if (!keepquotes) continue;
        }
        if (c == separator && !quoted) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.push_back(piece);
    return pieces;
}

bool parseline(const std::string& text, VCardLine* out) {
    // The name and parameters end at the first colon outside quotes.
    size_t colon = std::string::npos;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos || colon == 0) return false;
    out->value = text.substr(colon + 1);
    // Quotes are kept in this cut because the later cut at commas needs them: TYPE="a,b",c must
    // give the two values a,b and c.
    const std::vector<std::string> parts = splitunquoted(text.substr(0, colon), ';', true);
    std::string name = parts[0];
    // Only the first dot parts group from name; a second one stays in the name and fails the check
    // below.
    const size_t dot = name.find('.');
    if (dot != std::string::npos) {
        out->group = name.substr(0, dot);
        name = name.substr(dot + 1);
    }
    if (!isname(name) || (dot != std::string::npos && !isname(out->group))) return false;
    out->name = upper(name);
    for (size_t i = 1; i < parts.size(); i++) {
        const size_t eq = parts[i].find('=');
        // A bare parameter (vCard 2.1's "HOME") is a TYPE.
        std::string pname = eq == std::string::npos ? "TYPE" : upper(parts[i].substr(0, eq));
        if (!isname(pname)) return false;
        const std::string rest = eq == std::string::npos ? parts[i] : parts[i].substr(eq + 1);
        out->params.push_back({pname, splitunquoted(rest, ',', false)});
    }
    return true;
}

// Unquoted, these characters would end the value, the parameter or the whole name part when the
// line is read again.
bool needsquotes(const std::string& v) {
    return v.find_first_of(":;,") != std::string::npos;
}

// The line folded at 75 bytes, never inside a UTF-8 character.
void folded(const std::string& line, std::string* out) {
    size_t at = 0, limit = 75;
    while (line.size() - at > limit) {
        // The cut moves back over UTF-8 continuation bytes (10xxxxxx), but stays past `at` so that
        // malformed bytes cannot stall the loop. An ASCII line of 200 bytes comes out as 75, 74
        // and 51, plus the leading spaces.
        size_t cut = at + limit;
        while (cut > at + 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) cut--;
        *out += line.substr(at, cut - at);
        *out += "\r\n ";
        at = cut;
        limit = 74;  // the space that starts a continuation counts
    }
    *out += line.substr(at);
    *out += "\r\n";
}

}  // namespace

bool VCardRead(const std::string& text, std::vector<VCard>* cards) {
    cards->clear();
    // Bounds the whole text, at 64 MiB, before unfolding copies it; the limit for a single card is
    // checked below.
    if (text.size() > kVCardMostBytes * 4) return false;
    VCard card;
    bool open = false;
    size_t bytes = 0;
    for (const std::string& raw : unfold(text)) {
        // A fresh line each time, since parseline appends to the parameters and sets the group
        // only when there is one.
        VCardLine line;
        if (!parseline(raw, &line)) return false;
        if (line.name == "BEGIN" && upper(line.value) == "VCARD") {
            if (open) return false;
            open = true;
            card = VCard{};
            bytes = 0;
            continue;
        }
        // Nothing but cards may stand in the text: a stray line or an END without its BEGIN fails
        // the read.
        if (!open) return false;
        if (line.name == "END" && upper(line.value) == "VCARD") {
            cards->push_back(std::move(card));
            open = false;
            continue;
        }
        // Counts unfolded bytes, so line ends and folding spaces are not charged to the card.
        bytes += raw.size();
        if (bytes > kVCardMostBytes) return false;
        card.lines.push_back(std::move(line));
    }
    // Text without any lines is a success with no cards.
    return !open;
}

// A bare parameter comes back in its full form: TEL;HOME:1 is written as TEL;TYPE=HOME:1.
std::string VCardWrite(const VCard& card) {
    std::string out = "BEGIN:VCARD\r\n";
    for (const VCardLine& l : card.lines) {
        std::string line = l.group.empty() ? l.name : l.group + "." + l.name;
        for (const auto& [name, values] : l.params) {
            line += ";" + name + "=";
            for (size_t i = 0; i < values.size(); i++) {
                if (i) line += ",";
                line += needsquotes(values[i]) ? "\"" + values[i] + "\"" : values[i];
            }
        }
        line += ":" + l.value;
        folded(line, &out);
    }
    out += "END:VCARD\r\n";
    return out;
}

// The name must be given in upper case. The pointer leads into the card's own lines and holds only
// while they are unchanged.
const VCardLine* VCardFind(const VCard& card, const std::string& name) {
    for (const VCardLine& l : card.lines)
        if (l.name == name) return &l;
    return nullptr;
}

// Values of a repeated parameter are gathered in order: TYPE=HOME;TYPE=WORK gives HOME, then WORK.
std::vector<std::string> VCardParam(const VCardLine& line, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& [n, values] : line.params)
        if (n == name) out.insert(out.end(), values.begin(), values.end());
    return out;
}

std::string VCardUnescape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); i++) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char c = value[++i];
            out += c == 'n' || c == 'N' ? '\n' : c;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Carriage returns are dropped, so CR LF becomes a single \n escape.
std::string VCardEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == ',' || c == ';')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            continue;
        else
            out += c;
    }
    return out;
}

std::vector<std::string> VCardComponents(const std::string& value) {
    std::vector<std::string> out;
    std::string cur;
    for (size_t i = 0; i < value.size(); i++) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            // The escape pair is copied whole and undone only after the split, so a\;b;c gives a;b
            // and c.
            cur += value[i];
            cur += value[++i];
        } else if (value[i] == ';') {
            out.push_back(VCardUnescape(cur));
            cur.clear();
        } else {
            cur += value[i];
        }
    }
    out.push_back(VCardUnescape(cur));
    return out;
}

std::string VCardJoin(const std::vector<std::string>& components) {
    std::string out;
    for (size_t i = 0; i < components.size(); i++) {
        if (i) out += ";";
        out += VCardEscape(components[i]);
    }
    return out;
}
