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
//     word 12 -3             16-bit big-endian numbers
//     long 100000            32-bit big-endian numbers
//     pstring "text"         a length byte and the text
//     text "bytes"           the bytes of the text alone (text resources)
//   end
// Text must be ASCII; other MacRoman bytes are written as \xNN.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct Res {
    std::string type;
    int id = 0;
    std::string name;
    std::vector<uint8_t> data;
    std::vector<std::string> items;  // STR# items before assembly
    bool isList = false;
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& why) {
    std::cerr << file << ":" << line << ": " << why << "\n";
    std::exit(1);
}

// Reads a quoted string starting at s[i] == '"'; advances i past the closing quote.
std::string quoted(const std::string& s, size_t& i, const std::string& file, int line) {
    std::string out;
    if (s[i] != '"') fail(file, line, "expected a quoted text");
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
            if (i + 2 >= s.size() || !isxdigit(s[i + 1]) || !isxdigit(s[i + 2]))
                fail(file, line, "bad \\x escape");
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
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

void put16(std::vector<uint8_t>& d, long v) {
    d.push_back(uint8_t(v >> 8));
    d.push_back(uint8_t(v));
}
void put32(std::vector<uint8_t>& d, long long v) {
    for (int s = 24; s >= 0; s -= 8) d.push_back(uint8_t(v >> s));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: rezc OUT.cpp SOURCE...\n";
        return 2;
    }
    std::vector<Res> all;
    for (int a = 2; a < argc; a++) {
        std::string file = argv[a];
        std::ifstream in(file);
        if (!in) fail(file, 0, "cannot open");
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
                all.emplace_back();
                cur = &all.back();
                size_t q = rest.find('\'');
                if (q == std::string::npos || q + 5 >= rest.size() || rest[q + 5] != '\'')
                    fail(file, n, "type must be four characters in single quotes");
                cur->type = rest.substr(q + 1, 4);
                size_t p = q + 6;
                cur->id = std::stoi(rest.substr(p));
                size_t nq = rest.find('"', p);
                if (nq != std::string::npos) cur->name = quoted(rest, nq, file, n);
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
            std::istringstream words(rest);
            std::string kind;
            words >> kind;
            if (kind == "hex") {
                std::string w, digits;
                while (words >> w) digits += w;
                if (digits.size() % 2) fail(file, n, "odd number of hex digits");
                for (size_t k = 0; k < digits.size(); k += 2)
                    cur->data.push_back(uint8_t(std::stoi(digits.substr(k, 2), nullptr, 16)));
            } else if (kind == "word") {
                long v;
                while (words >> v) put16(cur->data, v);
            } else if (kind == "long") {
                long long v;
                while (words >> v) put32(cur->data, v);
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
        if (cur) fail(file, n, "missing end");
    }
    for (size_t i = 0; i < all.size(); i++)
        for (size_t j = i + 1; j < all.size(); j++)
            if (all[i].type == all[j].type && all[i].id == all[j].id)
                fail("rezc", 0, "duplicate resource '" + all[i].type + "' " + std::to_string(all[i].id));

    std::ostringstream out;
    out << "// Generated by tools/rezc from tools/resources; do not edit.\n"
           "#include \"platform/resources/AppResources.h\"\n\nnamespace {\n";
    for (size_t i = 0; i < all.size(); i++) {
        out << "const uint8_t kData" << i << "[] = {";
        for (size_t k = 0; k < all[i].data.size(); k++) {
            if (k % 16 == 0) out << "\n   ";
            out << " " << unsigned(all[i].data[k]) << ",";
        }
        if (all[i].data.empty()) out << "0";
        out << "\n};\n";
    }
    out << "}  // namespace\n\nconst AppResource kAppResources[] = {\n";
    for (size_t i = 0; i < all.size(); i++) {
        const std::string& t = all[i].type;
        char code[16];
        std::snprintf(code, sizeof code, "0x%02X%02X%02X%02Xu", unsigned(uint8_t(t[0])),
                      unsigned(uint8_t(t[1])), unsigned(uint8_t(t[2])), unsigned(uint8_t(t[3])));
        std::string name;
        for (char c : all[i].name) {
            if (c == '"' || c == '\\') name += '\\';
            name += c;
        }
        out << "    {" << code << ", " << all[i].id << ", \"" << name << "\", kData" << i << ", "
            << all[i].data.size() << "},\n";
    }
    out << "};\nconst int kAppResourceCount = " << all.size() << ";\n";
    std::string text = out.str();
    // Write only when changed so that dependants are not rebuilt for nothing.
    std::ifstream old(argv[1]);
    std::stringstream was;
    was << old.rdbuf();
    if (was.str() != text) std::ofstream(argv[1]) << text;
    return 0;
}
