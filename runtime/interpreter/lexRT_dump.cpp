// The atom listing.
#include "runtime/interpreter/lexRT_dump.h"

#include <cstdio>
#include <cstring>

// Lists the optional slot first, then reads the atoms one by one from the list handle and quotes
// their source bytes from the text handle, until the end atom or the end of the list.
std::string dumpatoms(Handle list, Handle text, const HierSlot* slot) {
    std::string out;
    char line[160];
    if (slot) {
        std::snprintf(line, sizeof line, "slot on=%d function=%d\n", slot->firstcommand, slot->firstfunction);
        out += line;
    }
    Size listsize = HandleValid(list) ? GetHandleSize(list) : 0;
    Size textsize = HandleValid(text) ? GetHandleSize(text) : 0;
    int32_t count = int32_t(listsize / Size(sizeof(Atom)));
    for (int32_t i = 0; i < count; i++) {
        Atom a;
        std::memcpy(&a, HandlePtr(list) + size_t(i) * sizeof(Atom), sizeof a);
        std::snprintf(line, sizeof line, "%d %d %d %d %d ", i, a.id, a.offset, a.length, a.link);
        out += line;
        const uint8_t* bytes = HandlePtr(text);
        // The end atom of a bare text stands at the text's end, so without the textsize test this
        // would read past the handle.
        for (int32_t k = 0; k < a.length && k < 24 && a.offset + k < textsize; k++) {
            uint8_t c = bytes[a.offset + k];
            if (c == 13)
                out += "\\r";
            else if (c == 0)
                out += "\\0";
            else if (c >= 32 && c < 127 && c != '\\')
                out += char(c);
            else {
                // A backslash comes here too, as \x5C, so a backslash in the listing always opens
                // an escape.
                std::snprintf(line, sizeof line, "\\x%02X", c);
                out += line;
            }
        }
        if (a.length > 24) out += "...";
        out += '\n';
        if (a.id == atom_endofhand) break;
    }
    return out;
}
