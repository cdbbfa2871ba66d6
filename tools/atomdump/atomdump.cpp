// atomdump [-l] FILE...: lexes each file as a script and lists its atoms, one a line:
//   index id offset length link text
// preceded by the heads of the two handler chains ("slot on=N function=M") and followed by the built-in
// commands and functions that the script handles. With -l, line feeds are read as returns (script text
// proper ends its lines with CR only).
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/interpreter/lexRT_dump.h"
#include "runtime/interpreter/tokenRT.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int dumpfile(const char* path, bool linefeeds) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "atomdump: cannot read %s\n", path);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (linefeeds)
        for (char& c : text)
            if (c == '\n') c = '\r';
    text.push_back('\r');
    text.push_back('\0');

    Handle stop = NewHandle(Size(text.size()));
    Handle list = NewHandle(Size(64 * sizeof(Atom)));
    if (!stop || !list) {
        std::fprintf(stderr, "atomdump: out of memory\n");
        return 1;
    }
    std::memcpy(HandlePtr(stop), text.data(), text.size());
    std::memset(interpreterown().comhandlerflags, 0, sizeof interpreterown().comhandlerflags);
    std::memset(interpreterown().funhandlerflags, 0, sizeof interpreterown().funhandlerflags);
    HierSlot slot{};
    slot.firstcommand = slot.firstfunction = -1;
    int16_t err = atomize(stop, list, &slot);
    std::printf("%s", dumpatoms(list, stop, &slot).c_str());
    if (err) std::printf("lexer answered %d\n", err);
    for (int id = atom_firstcommand; id <= atom_lastcommand; id++)
        if (interpreterown().comhandlerflags[id - atom_firstcommand]) {
            ConstStringPtr s = tokentostring(int16_t(id));
            std::printf("handles command %d %.*s\n", id, s[0], reinterpret_cast<const char*>(s + 1));
        }
    for (int id = atom_firstfunction; id <= atom_lastfunction; id++)
        if (interpreterown().funhandlerflags[id - atom_firstfunction]) {
            ConstStringPtr s = tokentostring(int16_t(id));
            std::printf("handles function %d %.*s\n", id, s[0], reinterpret_cast<const char*>(s + 1));
        }
    DisposeHandle(stop);
    DisposeHandle(list);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool linefeeds = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "-l") == 0) {
        linefeeds = true;
        first = 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: atomdump [-l] FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = first; i < argc; i++) {
        if (argc - first > 1) std::printf("== %s\n", argv[i]);
        status |= dumpfile(argv[i], linefeeds);
    }
    return status;
}
