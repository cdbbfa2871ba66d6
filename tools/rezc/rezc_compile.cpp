// rezc: compiles the application's resource source (a text file) into a C++ table of resources in their
// stored big-endian form. Used at build time; the resources then need no file at run time.
//
// Source form, one resource a block:
//   # comment
//   resource 'STR#' 1001 "optional name"
//     "item text"            one string-list item a line (STR#); escapes \" \\ \r \n \t \xNN
//   end
//   resource 'STAT' 0
//     hex 0001 0000 00FF     raw bytes in hexadecimal, any grouping
//     word 12 -3             16-bit big-endian numbers (-32768 to 65535)
//     long 100000            32-bit big-endian numbers (-2147483648 to 4294967295)
//     pstring "text"         a length byte and the text
//     text "bytes"           the bytes of the text alone (text resources)
//   end
// Text must be ASCII; other MacRoman bytes are written as \xNN. Resource ids are 16-bit signed numbers.
// Anything else (a word that is no number, a number out of range, a digit that is not hexadecimal) is
// an error that names the file and line; the table is then not written.
#include "tools/rezc/rezc_compile.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <sstream>

namespace {

struct Res {
    std::string type;
    int id = 0;
    std::string name;
    std::vector<uint8_t> data;
    std::vector<std::string> items;  // STR# items before assembly
    bool isList = false;
};

// The error that ends a compilation; caught in rezccompile.
struct Failure {
    std::string message;
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& why) {
    throw Failure{file + ":" + std::to_string(line) + ": " + why};
}

int hexdigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A decimal number with an optional sign, the whole word, within lo .. hi.
bool number(const std::string& word, long long lo, long long hi, long long* value) {
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+' && ++first != last && *first == '-') return false;
    auto [end, ec] = std::from_chars(first, last, *value);
    return ec == std::errc() && end == last && *value >= lo && *value <= hi;
}

// Reads a quoted string starting at s[i] == '"'; advances i past the closing quote.
std::string quoted(const std::string& s, size_t& i, const std::string& file, int line) {
    std::string out;
    if (i >= s.size() || s[i] != '"') fail(file, line, "expected a quoted text");
    for (i++; i < s.size() && s[i] != '"'; i++) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) fail(file, line, "non-ASCII byte: write it as \\xNN");
        if (c != '\\') {
            out += char(c);
            continue;
        }
        if (++i >= s.size()) fail(file, line, "lone backslash");
        switch (s[i]) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            int hi = i + 1 < s.size() ? hexdigit(s[i + 1]) : -1;
            int lo = i + 2 < s.size() ? hexdigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) fail(file, line, "bad \\x escape");
            out += char(hi << 4 | lo);
            i += 2;
            break;
        }
        default:
            out += s[i];
        }
    }
    if (i >= s.size()) fail(file, line, "unclosed quote");
    i++;
    return out;
}

void put16(std::vector<uint8_t>& d, long long v) {
    d.push_back(uint8_t(v >> 8));
    d.push_back(uint8_t(v));
}
void put32(std::vector<uint8_t>& d, long long v) {
    for (int s = 24; s >= 0; s -= 8) d.push_back(uint8_t(v >> s));
}

// A C++ string literal of the bytes: printable ASCII as it is, every other byte (and the quote and the
// backslash) as a three-digit octal escape, which cannot run into the byte after it.
std::string literal(const std::string& bytes) {
    std::string out = "\"";
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += ch;
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", unsigned(c));
            out += esc;
        }
    }
    return out + "\"";
}

// The resource line after its keyword: 'TYPE' ID ["name"].
void header(Res* cur, const std::string& rest, const std::string& file, int n) {
    size_t q = rest.find('\'');
    if (q == std::string::npos || q + 5 >= rest.size() || rest[q + 5] != '\'')
        fail(file, n, "type must be four characters in single quotes");
    cur->type = rest.substr(q + 1, 4);
    size_t p = rest.find_first_not_of(" \t", q + 6);
    size_t idEnd = p == std::string::npos ? rest.size() : rest.find_first_of(" \t\"", p);
    if (idEnd == std::string::npos) idEnd = rest.size();
    std::string id = p == std::string::npos ? std::string() : rest.substr(p, idEnd - p);
    long long v = 0;
    if (!number(id, INT16_MIN, INT16_MAX, &v))
        fail(file, n, "resource id '" + id + "' is not a number from -32768 to 32767");
    cur->id = int(v);
    size_t nq = rest.find_first_not_of(" \t", idEnd);
    if (nq == std::string::npos) return;
    if (rest[nq] != '"') fail(file, n, "unexpected text after the resource's id");
    cur->name = quoted(rest, nq, file, n);
    if (rest.find_first_not_of(" \t", nq) != std::string::npos)
        fail(file, n, "unexpected text after the resource's name");
}

// One line of data inside a resource other than a string list.
void dataline(Res* cur, const std::string& rest, const std::string& file, int n) {
    std::istringstream words(rest);
    std::string kind, w;
    words >> kind;
    if (kind == "hex") {
        std::string digits;
        while (words >> w) digits += w;
        if (digits.size() % 2) fail(file, n, "odd number of hex digits");
        for (size_t k = 0; k < digits.size(); k += 2) {
            int hi = hexdigit(digits[k]), lo = hexdigit(digits[k + 1]);
            if (hi < 0 || lo < 0) fail(file, n, "not a hex digit in '" + digits.substr(k, 2) + "'");
            cur->data.push_back(uint8_t(hi << 4 | lo));
        }
    } else if (kind == "word" || kind == "long") {
        bool word = kind == "word";
        while (words >> w) {
            long long v = 0;
            if (word && !number(w, INT16_MIN, UINT16_MAX, &v))
                fail(file, n, "word '" + w + "' is not a number from -32768 to 65535");
            if (!word && !number(w, INT32_MIN, UINT32_MAX, &v))
                fail(file, n, "long '" + w + "' is not a number from -2147483648 to 4294967295");
            if (word)
                put16(cur->data, v);
            else
                put32(cur->data, v);
        }
    } else if (kind == "pstring") {
        size_t j = rest.find('"');
        if (j == std::string::npos) fail(file, n, "pstring needs a quoted text");
        std::string s = quoted(rest, j, file, n);
        if (s.size() > 255) fail(file, n, "pstring longer than 255 bytes");
        cur->data.push_back(uint8_t(s.size()));
        cur->data.insert(cur->data.end(), s.begin(), s.end());
    } else if (kind == "text") {
        // Raw bytes without a length (text resources); escapes as in quoted texts.
        size_t j = rest.find('"');
        if (j == std::string::npos) fail(file, n, "text needs a quoted text");
        std::string s = quoted(rest, j, file, n);
        cur->data.insert(cur->data.end(), s.begin(), s.end());
    } else {
        fail(file, n, "unknown line: " + kind);
    }
}

void compilesource(const RezSource& source, std::vector<Res>* all) {
    const std::string& file = source.file;
    std::istringstream in(source.text);
    std::string line;
    int n = 0;
    Res* cur = nullptr;
    while (std::getline(in, line)) {
        n++;
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        std::string rest = line.substr(i);
        if (rest.rfind("resource", 0) == 0) {
            if (cur) fail(file, n, "resource inside a resource");
            all->emplace_back();
            cur = &all->back();
            header(cur, rest, file, n);
            cur->isList = cur->type == "STR#";
            continue;
        }
        if (!cur) fail(file, n, "text outside a resource");
        if (rest == "end") {
            if (cur->isList) {
                put16(cur->data, long(cur->items.size()));
                for (auto& s : cur->items) {
                    if (s.size() > 255) fail(file, n, "string-list item longer than 255 bytes");
                    cur->data.push_back(uint8_t(s.size()));
                    cur->data.insert(cur->data.end(), s.begin(), s.end());
                }
            }
            cur = nullptr;
            continue;
        }
        if (cur->isList) {
            size_t j = 0;
            cur->items.push_back(quoted(rest, j, file, n));
            continue;
        }
        dataline(cur, rest, file, n);
    }
    if (cur) fail(file, n, "missing end");
}

std::string generate(const std::vector<Res>& all, const RezTable& table) {
    std::ostringstream out;
    out << "// Generated by tools/rezc from resource sources; do not edit.\n"
           "#include \"platform/resources/AppResources.h\"\n\n";
    if (table.name != RezTable{}.name)
        out << "extern const AppResource " << table.name << "[];\nextern const int " << table.count
            << ";\n\n";
    out << "namespace {\n";
    for (size_t i = 0; i < all.size(); i++) {
        out << "const uint8_t kData" << i << "[] = {";
        for (size_t k = 0; k < all[i].data.size(); k++) {
            if (k % 16 == 0) out << "\n   ";
            out << " " << unsigned(all[i].data[k]) << ",";
        }
        if (all[i].data.empty()) out << "0";
        out << "\n};\n";
    }
    out << "}  // namespace\n\nconst AppResource " << table.name << "[] = {\n";
    for (size_t i = 0; i < all.size(); i++) {
        const std::string& t = all[i].type;
        char code[16];
        std::snprintf(code, sizeof code, "0x%02X%02X%02X%02Xu", unsigned(uint8_t(t[0])),
                      unsigned(uint8_t(t[1])), unsigned(uint8_t(t[2])), unsigned(uint8_t(t[3])));
        out << "    {" << code << ", " << all[i].id << ", " << literal(all[i].name) << ", kData" << i << ", "
            << all[i].data.size() << "},\n";
    }
    out << "};\nconst int " << table.count << " = " << all.size() << ";\n";
    return out.str();
}

}  // namespace

bool rezccompile(const std::vector<RezSource>& sources, std::string* out, std::string* error,
                 const RezTable& table) {
    std::vector<Res> all;
    try {
        for (const RezSource& s : sources) compilesource(s, &all);
        for (size_t i = 0; i < all.size(); i++)
            for (size_t j = i + 1; j < all.size(); j++)
                if (all[i].type == all[j].type && all[i].id == all[j].id)
                    fail("rezc", 0, "duplicate resource '" + all[i].type + "' " + std::to_string(all[i].id));
    } catch (const Failure& f) {
        *error = f.message;
        return false;
    }
    *out = generate(all, table);
    return true;
}
