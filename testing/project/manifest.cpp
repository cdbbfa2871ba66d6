// Projects from a manifest folder (see manifest.h).
#include "testing/project/manifest.h"

#include "platform/files/Files.h"
#include "testing/project/manifest_graphics.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace tvproject {

namespace {

// A button or field line as read. The rect is top, left, bottom, right. The object has no id until
// makespots turns it into a spot.
struct ButtonSpec {
    std::string name, script;
    int16_t rect[4];
    bool field;
    std::string text;           // a card field's text
    int16_t style = 0;          // the SpotStyle; 0: a rectangle button or a plain field
    int16_t textstyle[3] = {};  // a field's font, size and face; size 0: the current text settings
    PropList props;             // its user properties ("prop" lines)
};
// One object of a layer in drawing order: a button or field, or a graphic whose record is made as it
// is read (its id, and its members' ids, are given when the layer is written).
struct ObjSpec {
    // Used only when graphic is empty; makespots looks at graphic first and then ignores this
    // part.
    ButtonSpec button;
    std::optional<Spot> graphic;
};
struct BackSpec {
    std::string name, script;
    std::vector<ObjSpec> buttons;
    int16_t size[2] = {0, 0};  // the cards' width and height; 0 until given or taken from a window
};
struct CardSpec {
    std::string name, script;
    // An index into Manifest::backs, not a pointer, so it stays good while that list grows. It is
    // found when the card line is read, so the background has to come earlier in the manifest.
    size_t back;
    std::vector<ObjSpec> buttons;
    std::vector<std::pair<std::string, std::string>> backtexts;  // (background field's name, text)
};
struct WindowSpec {
    std::string name, script;
    // Top, left, bottom, right for a window line without a rect: 400 wide and 300 high.
    int16_t rect[4] = {60, 100, 360, 500};
    std::vector<CardSpec> cards;
};
struct ItemSpec {
    std::string name, script;
    // The command character; 0 when the item has none.
    uint8_t key = 0;
    int32_t flags = 0;
};
struct MenuSpec {
    std::string name, script;
    int32_t flags = 0;
    std::vector<ItemSpec> items;
};
// Everything read from project.txt apart from the fork resources, which go straight into the
// Project. The order within these lists decides the record numbers and ids given later.
struct Manifest {
    std::string script;
    std::vector<BackSpec> backs;
    std::vector<WindowSpec> windows;
    std::vector<MenuSpec> menus;
    std::vector<ForkResource> resources;  // the project's own resources (its resource directory)
};

// The words of a line: bare words, and texts in double quotes (without the quotes).
bool words(const std::string& line, std::vector<std::string>* out) {
    // There is no escape for a quote inside a quoted text. The line: card "Main Page" background
    // Plain gives the four words card, Main Page, background and Plain, and "" gives an empty
    // word.
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            i++;
        } else if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            out->push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // A bare word runs to the next blank, so a quote in the middle of it is an ordinary
            // character.
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t') end++;
            out->push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

bool parserect(const std::string& text, int16_t* r) {
    int a, b, c, d;
    // Catches anything after the fourth number: "10,20,30,40x" converts five values instead of
    // four and is refused.
    char tail;
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &a, &b, &c, &d, &tail) != 4) return false;
    r[0] = int16_t(a), r[1] = int16_t(b), r[2] = int16_t(c), r[3] = int16_t(d);
    // The order is top, left, bottom, right, so an empty or inverted rectangle is refused:
    // "60,100,60,500" has no height.
    return a < c && b < d;
}

// "WIDTH,HEIGHT", each 1 to 32767.
bool parsesize(const std::string& text, int16_t* size) {
    int w, h;
    char tail;
    if (std::sscanf(text.c_str(), "%d,%d%c", &w, &h, &tail) != 2) return false;
    if (w < 1 || h < 1 || w > 32767 || h > 32767) return false;
    size[0] = int16_t(w), size[1] = int16_t(h);
    return true;
}

// Reads a whole file from the manifest folder. On failure the text is left as it was, and the
// caller turns the false into an error naming the file.
bool readscript(const std::string& folder, const std::string& file, std::string* text) {
    std::ifstream in(folder + "/" + file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    *text = ss.str();
    // Lines in stored scripts end in a carriage return, the same character that '|' stands for in
    // the manifest's texts.
    std::replace(text->begin(), text->end(), '\n', '\r');
    return true;
}

Bytes scriptbytes(const std::string& text) {
    return script(text);
}

constexpr int16_t kButtonTextSize = 12;  // the text size the button tool gives a new button

// Gives the graphic and its members (depth first) their ids.
void numbergraphic(Spot* s, int32_t* nextid) {
    // The graphic takes its number before its members do: a group of two plain graphics starting
    // at 5 becomes 5, its members 6 and 7, and the next free id is 8.
    s->set32(spotidoff, (*nextid)++);
    for (Spot& m : s->members) numbergraphic(&m, nextid);
}

// A field's text, which names no font, in the current text settings, as the field tool gives a new
// field.
Bytes newfieldtext(const std::string& text) {
    // The settings are read at the moment of the call, so the same manifest can give different
    // field records under different settings. A single style run starting at character 0 covers
    // the whole text.
    const RenderingState& r = mainglobals.rendering;
    return packedtext(text, {{0, r.textfont, r.textsize, uint8_t(r.textstyle)}});
}

// Makes exactly one spot for each object, in the same order, so spot k belongs to object k;
// readmanifest relies on this to find the ids of background fields. The id counter is the caller's
// and is carried from card to card and on to the backgrounds, which keeps ids distinct across the
// project.
std::vector<Spot> makespots(const std::vector<ObjSpec>& objects, int32_t* nextid, bool onbackground) {
    std::vector<Spot> spots;
    for (const ObjSpec& o : objects) {
        if (o.graphic) {
            // The copy is numbered, so the manifest's own graphic keeps no id.
            Spot g = *o.graphic;
            numbergraphic(&g, nextid);
            spots.push_back(g);
            continue;
        }
        const ButtonSpec& b = o.button;
        // The values the button and field tools give a new spot (a black one-pixel pen, a white
        // fill, visible), not selected.
        const int16_t style = b.style ? b.style : b.field ? int16_t(spotfield) : int16_t(spotrectbutton);
        Spot s(style, b.field ? int16_t(spotfieldkind) : int16_t(spotbutton), (*nextid)++);
        // The defaults go in before the settings below, which then replace the ones that differ.
        // Moved later, this call could overwrite them.
        defaultspot(s.rec.data());
        s.set16(spotselectoff, 0);
        s.bounds(b.rect[0], b.rect[1], b.rect[2], b.rect[3]);
        s.name = bytes(b.name);
        s.script = scriptbytes(b.script);
        if (b.field) {
            s.flags(s.flagword() | uint32_t(spotflagnewtext | spotflagshowframe));
            s.rec[spotshowpenoff] = 0;
            s.set32(spottextinstanceoff, 0);
            // A field on a background stores no text of its own. The text belongs to each card and
            // is kept in the card's record under the field's id, from the bgtext lines.
            if (onbackground)
                s.contents = Bytes();
            else if (b.textstyle[1])
                s.contents =
                    packedtext(b.text, {{0, b.textstyle[0], b.textstyle[1], uint8_t(b.textstyle[2])}});
            else
                s.contents = newfieldtext(b.text);
        } else {
            s.set16(spottextsizeoff, kButtonTextSize).set16(spottextalignoff, kAlignCenter);
            // The button tool makes the native-control styles native controls from the start.
            if (typeisversion4(style)) make4spot(s.rec.data());
        }
        // Without prop lines the spot's properties are left as they were made.
        if (!b.props.empty()) s.props = b.props;
        spots.push_back(s);
    }
    return spots;
}

}  // namespace

bool readmanifest(const std::string& folder, Project* project, std::string* error) {
    const std::string path = folder + "/project.txt";
    std::ifstream in(path);
    if (!in) {
        *error = path + ":0: the manifest cannot be read";
        return false;
    }
    Manifest manifest;
    // The object list of the latest background or card, which button, field, graphic and prop
    // lines add to. It points into vectors that move when they grow, so the branches that add a
    // window, background or card must set it again. Menu and item lines leave it alone.
    std::vector<ObjSpec>* buttons = nullptr;
    // The groups being read, innermost last: their members go there until their "end" line.
    std::vector<Spot> groups;
    // The manifest line that opened each group, kept in step with groups so that a missing "end"
    // can be reported where the group began.
    std::vector<int> grouplines;
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        // Returns false so that a check can set the message and leave in one statement. It is made
        // afresh for each line because it uses that line's number.
        auto fail = [&](const std::string& what) {
            *error = path + ":" + std::to_string(number) + ": " + what;
            return false;
        };
        // A manifest saved with CR LF line ends would otherwise keep the CR as part of its last
        // word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w;
        if (!words(line, &w)) return fail("a name in quotes has no closing quote");
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "end") {
            if (groups.empty()) return fail("\"end\" without a group to end");
            Spot g = std::move(groups.back());
            groups.pop_back();
            grouplines.pop_back();
            // The group is finished once its members are complete, and before it is moved into its
            // parent. With a group inside a group, the first "end" finishes the inner one and
            // makes it the outer one's last member; the second "end" puts the outer one in the
            // card's or background's list.
            if (std::string err = finishgroup(&g); !err.empty()) return fail(err);
            if (groups.empty())
                buttons->push_back({{}, std::move(g)});
            else
                groups.back().members.push_back(std::move(g));
            continue;
        }
        if (w[0] == "graphic") {
            if (!buttons) return fail("a graphic needs a card or background before it");
            Spot g;
            if (std::string err = readgraphic(folder, w, &g); !err.empty()) return fail(err);
            // A group waits on the stack until its "end" line. Any other graphic is complete
            // already and goes to the innermost open group, or to the card or background when none
            // is open.
            if (g.style() == spotgroup) {
                groups.push_back(std::move(g));
                grouplines.push_back(number);
            } else if (!groups.empty()) {
                groups.back().members.push_back(std::move(g));
            } else {
                buttons->push_back({{}, std::move(g)});
            }
            continue;
        }
        if (w[0] == "resource" || w[0] == "projectresource") {
            // resource TYPE ID FILE [name NAME]: FILE holds the bytes as hex digits ('#' lines and
            // spaces ignored). A resource goes into the file's resource fork, a projectresource into
            // the project's own resource directory.
            if (w.size() != 4 && !(w.size() == 6 && w[4] == "name"))
                return fail("a resource is: " + w[0] + " TYPE ID FILE [name NAME]");
            if (w[1].size() != 4) return fail("a resource type is four characters");
            // The type's four characters are packed with the first in the highest byte, so "ABCD"
            // becomes 0x41424344. Going through uint8_t keeps a character above 127 from spreading
            // its sign over the other bytes.
            ForkResource r{uint32_t(uint8_t(w[1][0])) << 24 | uint32_t(uint8_t(w[1][1])) << 16 |
                               uint32_t(uint8_t(w[1][2])) << 8 | uint8_t(w[1][3]),
                           int16_t(std::atoi(w[2].c_str())),
                           w.size() == 6 ? w[5] : std::string(),
                           {}};
            std::ifstream hex(folder + "/" + w[3]);
            if (!hex) return fail("the resource file " + w[3] + " cannot be read");
            std::string l, digits;
            while (std::getline(hex, l)) {
                // Only a '#' in the first column makes a comment; later in a line it is refused as
                // not a hex digit.
                if (!l.empty() && l[0] == '#') continue;
                for (char c : l)
                    if (std::isxdigit(static_cast<unsigned char>(c)))
                        digits += c;
                    else if (c != ' ' && c != '\t' && c != '\r')
                        return fail(w[3] + ": not a hex digit");
            }
            // The digits of all lines are joined before they are paired, so a byte may be split by
            // a space or a line end: "0A 1" followed by "B" gives 0A and 1B. Only the total has to
            // be even.
            if (digits.size() % 2) return fail(w[3] + ": an odd number of hex digits");
            for (size_t i = 0; i < digits.size(); i += 2)
                r.bytes.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
            (w[0] == "resource" ? project->fork : manifest.resources).push_back(std::move(r));
            continue;
        }
        // The kinds of line handled above, graphic, end and the two resource kinds, may stand
        // between a group and its "end". From here on an open group is an error.
        if (!groups.empty()) return fail("a group holds only graphics (\"end\" closes it)");
        if (w[0] == "prop") {
            if (w.size() != 3) return fail("prop needs a name and a text");
            // The property goes to the last object in the current list, which must be a button or
            // field; a graphic in between cuts the prop line off from the button before it.
            if (!buttons || buttons->empty() || buttons->back().graphic)
                return fail("a prop line belongs to the button or field before it");
            std::string t = w[2];
            std::replace(t.begin(), t.end(), '|', '\r');
            buttons->back().button.props.push_back({w[1], bytes(t)});
            continue;
        }
        if (w[0] == "bgtext") {
            if (w.size() != 3) return fail("bgtext needs a field name and a text");
            // The current list has to be that of the newest card. After a background or window
            // line it is not, and the text would have no clear owner. The field's name is checked
            // only after the background fields have ids.
            if (manifest.windows.empty() || manifest.windows.back().cards.empty() || buttons == nullptr ||
                buttons != &manifest.windows.back().cards.back().buttons)
                return fail("a bgtext line belongs to the card before it");
            std::string t = w[2];
            std::replace(t.begin(), t.end(), '|', '\r');
            manifest.windows.back().cards.back().backtexts.push_back({w[1], t});
            continue;
        }
        // The options after the object's name: rect, script, background, a field's text and a
        // background's card size.
        std::string script, rect, back, fieldtext, cardsize, key, mods, disabled, checked, style, textstyle;
        // A project line has no name, so its options start one word sooner than on the other
        // lines.
        const size_t first = w[0] == "project" ? 1 : 2;
        if (first == 2 && w.size() < 2) return fail(w[0] + " needs a name");
        // Each option, its value, and the kinds of line it belongs to (any line when none is named).
        const struct {
            const char* name;
            std::string* value;
            std::vector<std::string> kinds;
        } options[] = {
            {"script", &script, {}},
            {"rect", &rect, {}},
            {"background", &back, {}},
            {"text", &fieldtext, {"field"}},
            {"style", &style, {"button", "field"}},
            {"textstyle", &textstyle, {"field"}},
            {"cardsize", &cardsize, {"background"}},
            {"key", &key, {"item"}},
            {"mods", &mods, {"item"}},
            {"disabled", &disabled, {"item", "menu"}},
            {"checked", &checked, {"item"}},
        };
        // Options come in pairs of name and value, in any order. When one is repeated, the last
        // value stands.
        for (size_t i = first; i < w.size(); i += 2) {
            if (i + 1 >= w.size()) return fail("\"" + w[i] + "\" needs a value");
            // The kind of line is part of the match, so "key" on a button line is reported as an
            // unknown option instead of being dropped silently.
            const auto option = std::find_if(std::begin(options), std::end(options), [&](const auto& o) {
                return w[i] == o.name &&
                       (o.kinds.empty() || std::find(o.kinds.begin(), o.kinds.end(), w[0]) != o.kinds.end());
            });
            if (option == std::end(options)) return fail("unknown option \"" + w[i] + "\"");
            *option->value = w[i + 1];
        }
        std::string text;
        if (!script.empty() && !readscript(folder, script, &text))
            return fail("cannot read script file " + script);
        int16_t r[4] = {0, 0, 0, 0};
        if (!rect.empty() && !parserect(rect, r))
            return fail("bad rectangle \"" + rect + "\" (top,left,bottom,right)");
        int16_t size[2] = {0, 0};
        if (!cardsize.empty() && !parsesize(cardsize, size))
            return fail("bad card size \"" + cardsize + "\" (width,height, 1 to 32767)");
        if (w[0] == "project") {
            manifest.script = text;
        } else if (w[0] == "window") {
            WindowSpec ws;
            ws.name = w[1], ws.script = text;
            // Without a rect the window keeps the default from WindowSpec, not the zeros in r.
            if (!rect.empty()) std::copy(r, r + 4, ws.rect);
            manifest.windows.push_back(ws);
            // A window holds no objects itself. Clearing the list makes a button line before the
            // window's first card an error, where it would otherwise join an earlier card or
            // background.
            buttons = nullptr;
        } else if (w[0] == "background") {
            // A size of 0 marks a background without a cardsize; it is worked out once all windows
            // and cards are known.
            manifest.backs.push_back({w[1], text, {}, {size[0], size[1]}});
            buttons = &manifest.backs.back().buttons;
        } else if (w[0] == "card") {
            if (manifest.windows.empty()) return fail("a card needs a window before it");
            // The first background of that name wins. A card line without a background option
            // looks for one with an empty name and normally fails here.
            size_t b = 0;
            while (b < manifest.backs.size() && manifest.backs[b].name != back) b++;
            if (b == manifest.backs.size()) return fail("no background named \"" + back + "\"");
            manifest.windows.back().cards.push_back({w[1], text, b, {}, {}});
            buttons = &manifest.windows.back().cards.back().buttons;
        } else if (w[0] == "menu") {
            manifest.menus.push_back({w[1], text, disabled == "on" ? int32_t(menudisabled) : 0, {}});
        } else if (w[0] == "item") {
            if (manifest.menus.empty()) return fail("an item needs a menu before it");
            if (key.size() > 1) return fail("an item's key is one character");
            // An item named "-" is a dividing line: it is stored with an empty name and marked by
            // its flag instead.
            ItemSpec it{w[1] == "-" ? std::string() : w[1], text, key.empty() ? uint8_t(0) : uint8_t(key[0]),
                        0};
            if (w[1] == "-") it.flags |= itemdivideline;
            if (disabled == "on") it.flags |= itemdisabled;
            if (checked == "on") it.flags |= itemcheckmark;
            // The value is searched for each word, so the separator does not matter:
            // "shift+option" and "shift option" both set two flags.
            for (const char* m : {"shift", "option", "control"})
                if (mods.find(m) != std::string::npos)
                    it.flags |= m[0] == 's' ? itemshiftkey : m[0] == 'o' ? itemoptionkey : itemcontrolkey;
            manifest.menus.back().items.push_back(it);
        } else if (w[0] == "button" || w[0] == "field") {
            if (!buttons) return fail("a " + w[0] + " needs a card or background before it");
            if (rect.empty()) return fail("a " + w[0] + " needs a rect");
            std::replace(fieldtext.begin(), fieldtext.end(), '|', '\r');
            ButtonSpec bs{w[1], text, {r[0], r[1], r[2], r[3]}, w[0] == "field", fieldtext};
            if (!style.empty()) {
                // The allowed range depends on the kind of object, so a field cannot take a
                // button's style or a button a field's.
                const int first = w[0] == "field" ? spotfield : spotrectbutton,
                          last = w[0] == "field" ? 303 : 232;
                const int n = std::atoi(style.c_str());
                if (n < first || n > last)
                    return fail("a " + w[0] + "'s style is " + std::to_string(first) + " to " +
                                std::to_string(last));
                bs.style = int16_t(n);
            }
            if (!textstyle.empty()) {
                int f, z, face;
                char tail;
                // A size of 0 is refused because makespots reads it as "no textstyle given".
                if (std::sscanf(textstyle.c_str(), "%d,%d,%d%c", &f, &z, &face, &tail) != 3 || z < 1 ||
                    z > 32767 || f < 0 || f > 32767 || face < 0 || face > 255)
                    return fail("\"textstyle\" is FONT,SIZE,FACE");
                bs.textstyle[0] = int16_t(f), bs.textstyle[1] = int16_t(z), bs.textstyle[2] = int16_t(face);
            }
            buttons->push_back({bs, std::nullopt});
        } else {
            return fail("unknown object \"" + w[0] + "\"");
        }
    }
    // The innermost open group is the one reported.
    if (!groups.empty()) {
        *error = path + ":" + std::to_string(grouplines.back()) + ": the group has no \"end\" line";
        return false;
    }
    // The sizing of unused backgrounds below takes the first window without checking that there is
    // one.
    if (manifest.windows.empty()) {
        *error = path + ":0: the manifest names no window";
        return false;
    }
    for (const WindowSpec& ws : manifest.windows)
        if (ws.cards.empty()) {
            *error = path + ":0: window \"" + ws.name + "\" has no card";
            return false;
        }

    // A background without a card size takes the size of the window rect of its first card (of the
    // first window when no card is on it).
    for (size_t b = 0; b < manifest.backs.size(); b++) {
        BackSpec& bs = manifest.backs[b];
        // Testing the width is enough, because a given cardsize has both numbers at least 1.
        if (bs.size[0]) continue;
        const WindowSpec* owner = &manifest.windows[0];
        for (const WindowSpec& ws : manifest.windows)
            if (std::any_of(ws.cards.begin(), ws.cards.end(),
                            [&](const CardSpec& c) { return c.back == b; })) {
                owner = &ws;
                break;
            }
        // The rect is top, left, bottom, right, so the default window rect gives 500 - 100 = 400
        // wide and 360 - 60 = 300 high.
        bs.size[0] = int16_t(owner->rect[3] - owner->rect[1]);
        bs.size[1] = int16_t(owner->rect[2] - owner->rect[0]);
    }

    // Records: 0 head, 1 to 3 the directories, then the racks, windows, pages, backgrounds and cards.
    // A window's card list is paged as the store keeps it: full pages of pagemaxentries cards, then
    // the rest.
    Project& p = *project;
    // All records are numbered before any is built, because directories, racks and card lists
    // refer to others by number. One window with two cards on one page, one background and no
    // menus or resources gives window rack 4, menu rack 5, window 6, page 7, background 8 and
    // cards 9 and 10, with next ending at 11.
    int32_t next = 4;
    const int32_t nw = int32_t(manifest.windows.size());
    const int32_t windrack = next++, menurack = next++;
    std::vector<int32_t> windrecs, backrecs;
    std::vector<std::vector<int32_t>> pagerecs, cardrecs;
    for (int32_t i = 0; i < nw; i++) windrecs.push_back(next++);
    for (const WindowSpec& ws : manifest.windows) {
        // Division rounded up: exactly pagemaxentries cards need one page, and one card more needs
        // two.
        const size_t pages = (ws.cards.size() + size_t(pagemaxentries) - 1) / size_t(pagemaxentries);
        if (pages > size_t(INT16_MAX)) {
            *error = path + ":0: window \"" + ws.name + "\" has more cards than its card list can hold";
            return false;
        }
        pagerecs.emplace_back();
        for (size_t k = 0; k < pages; k++) pagerecs.back().push_back(next++);
    }
    for (size_t i = 0; i < manifest.backs.size(); i++) backrecs.push_back(next++);
    for (const WindowSpec& ws : manifest.windows) {
        cardrecs.emplace_back();
        for (size_t c = 0; c < ws.cards.size(); c++) cardrecs.back().push_back(next++);
    }
    std::vector<int32_t> menurecs;
    for (size_t m = 0; m < manifest.menus.size(); m++) menurecs.push_back(next++);
    const int32_t nm = int32_t(manifest.menus.size());
    const int32_t nr = int32_t(manifest.resources.size());
    // Stays 0 when the project has no resources of its own; then no rack record is made and
    // directory 3 is written empty.
    const int32_t resrack = nr ? next++ : 0;
    std::vector<int32_t> resrecs;
    for (int32_t i = 0; i < nr; i++) resrecs.push_back(next++);
    // The list gets its full size at once, so the numbers given above are valid indexes and the
    // records can be filled in any order.
    p.records.assign(size_t(next), Bytes());
    Record head = headrecord();
    head.blocks[offsetof(HeadObject, script)] = scriptbytes(manifest.script);
    p.records[0] = stored(head);
    // Windows get the ids 100, 101 and so on in manifest order, so 100 + nw is the first one free:
    // two windows use 100 and 101 and leave 102. Menus count from 300 in the same way.
    p.records[1] = librecord(nw, 100 + nw, {{int16_t(nw), windrack}});
    p.records[2] = librecord(nm, 300 + nm, {{int16_t(nm), menurack}});
    if (nr == 0) {
        p.records[3] = librecord(0, 128, {});
    } else {
        int32_t nextres = 128;
        std::vector<std::vector<int32_t>> resbooks;
        for (int32_t i = 0; i < nr; i++) {
            const ForkResource& r = manifest.resources[size_t(i)];
            // Ends one past the highest resource id but never below 128: ids 130 and 200 give 201,
            // and a single id 5 leaves 128.
            nextres = std::max(nextres, r.id + 1);
            resbooks.push_back({resrecs[size_t(i)], r.id, namekey(r.name), int32_t(r.type)});
            p.records[size_t(resrecs[size_t(i)])] = stored(xresrecord(r.name, r.bytes));
        }
        p.records[3] = librecord(nr, nextres, {{int16_t(nr), resrack}});
        p.records[size_t(resrack)] = rackrecord(resbooks);
    }
    std::vector<std::vector<int32_t>> books;
    // A window's row in the rack holds its record number, its id and the key of its name. The id
    // must follow the same count from 100 as the directory above.
    for (int32_t i = 0; i < nw; i++)
        books.push_back({windrecs[size_t(i)], 100 + i, namekey(manifest.windows[size_t(i)].name), 0});
    p.records[size_t(windrack)] = rackrecord(books);
    std::vector<std::vector<int32_t>> menubooks;
    for (int32_t i = 0; i < nm; i++)
        menubooks.push_back({menurecs[size_t(i)], 300 + i, namekey(manifest.menus[size_t(i)].name), 0});
    p.records[size_t(menurack)] = rackrecord(menubooks);
    for (int32_t i = 0; i < nm; i++) {
        const MenuSpec& ms = manifest.menus[size_t(i)];
        Record r = menurecord();
        r.set32(offsetof(MenuObject, flags), ms.flags);
        r.blocks[offsetof(MenuObject, name)] = bytes(ms.name);
        r.blocks[offsetof(MenuObject, script)] = scriptbytes(ms.script);
        // Item ids start again at 100 in each menu.
        int32_t itemid = 100;
        for (const ItemSpec& is : ms.items) {
            Item it;
            const int16_t key = is.key;  // the command character, a 16-bit word in host order
            std::memcpy(it.rec.data() + offsetof(MenuItemEntry, cmdchar), &key, 2);
            // The item's record is a plain run of bytes, so its fields are copied in at their
            // offsets, each with the width given here.
            std::memcpy(it.rec.data() + offsetof(MenuItemEntry, itemid), &itemid, 4);
            std::memcpy(it.rec.data() + offsetof(MenuItemEntry, flags), &is.flags, 4);
            itemid++;
            it.name = bytes(is.name);
            it.script = scriptbytes(is.script);
            r.items.push_back(it);
        }
        p.records[size_t(menurecs[size_t(i)])] = stored(r);
    }
    // Runs through the cards of all windows first and then through the backgrounds, so the objects
    // on cards have the lower ids.
    int32_t spotid = 1;
    // Card ids also run on from window to window; a background's id is 2000 plus its place in the
    // manifest.
    int32_t cardid = 1000;
    // Cards with texts of background fields are stored once the background fields have their ids.
    struct PendingCard {
        int32_t record;
        Record card;
        const CardSpec* source;  // its manifest lines
    };
    // The source pointers lead into the manifest, which must not change from here until the cards
    // are stored.
    std::vector<PendingCard> pending;
    // For each background, the names and spot ids of its fields, filled in when the background's
    // record is made.
    std::vector<std::vector<std::pair<std::string, int32_t>>> backfields(manifest.backs.size());
    for (size_t w = 0; w < manifest.windows.size(); w++) {
        const WindowSpec& ws = manifest.windows[w];
        // The rows of the page being filled; pages holds those already written, and used the
        // backgrounds met so far in this window, without repeats.
        std::vector<std::vector<int32_t>> entries;
        std::vector<std::pair<int16_t, int32_t>> pages;
        std::vector<size_t> used;
        int32_t highest = 0;  // the highest card or background id of the window
        for (size_t c = 0; c < ws.cards.size(); c++) {
            const CardSpec& cs = ws.cards[c];
            const int32_t backid = 2000 + int32_t(cs.back);
            // Must come before the next statement, which moves cardid on. Two cards 1000 and 1001
            // on the first background, 2000, give 2000, so the window's nextid becomes 2001.
            highest = std::max({highest, cardid, backid});
            entries.push_back({cardrecs[w][c], backrecs[cs.back], cardid++, backid, namekey(cs.name),
                               namekey(manifest.backs[cs.back].name), 0, 0});
            if (std::find(used.begin(), used.end(), cs.back) == used.end()) used.push_back(cs.back);
            Record card = cardrecord(cs.name);
            card.blocks[offsetof(CardObject, script)] = scriptbytes(cs.script);
            card.spots = makespots(cs.buttons, &spotid, false);
            if (cs.backtexts.empty())
                p.records[size_t(cardrecs[w][c])] = stored(card);
            else
                pending.push_back({cardrecs[w][c], std::move(card), &cs});
            // A page is written when it is full or when the last card is reached, so a card count
            // that fills its pages exactly leaves no empty page behind. The number of finished
            // pages is also the index of the one being filled.
            if (entries.size() == size_t(pagemaxentries) || c + 1 == ws.cards.size()) {
                const int32_t page = pagerecs[w][pages.size()];
                p.records[size_t(page)] = pagerecord(entries);
                pages.push_back({int16_t(entries.size()), page});
                entries.clear();
            }
        }
        Record r = windrecord(pages);
        r.set32(offsetof(WindObject, cards), int32_t(ws.cards.size()));
        r.set32(offsetof(WindObject, backgrounds), int32_t(used.size()));
        r.set32(offsetof(WindObject, nextid), highest + 1);
        // The four sides are 16-bit words in a row, at offsets 0, 2, 4 and 6 from the rect.
        for (int k = 0; k < 4; k++) r.set16(offsetof(WindObject, rect) + 2 * size_t(k), ws.rect[k]);
        r.blocks[offsetof(WindObject, name)] = bytes(ws.name);
        r.blocks[offsetof(WindObject, script)] = scriptbytes(ws.script);
        p.records[size_t(windrecs[w])] = stored(r);
    }
    for (size_t b = 0; b < manifest.backs.size(); b++) {
        const BackSpec& bs = manifest.backs[b];
        Record r = backrecord(bs.name);
        r.set16(offsetof(BackObject, width), bs.size[0]).set16(offsetof(BackObject, height), bs.size[1]);
        r.blocks[offsetof(BackObject, script)] = scriptbytes(bs.script);
        r.spots = makespots(bs.buttons, &spotid, true);
        // Object k and spot k are the same thing seen before and after makespots, which is how a
        // field's name is matched with the id it was given.
        for (size_t k = 0; k < bs.buttons.size() && k < r.spots.size(); k++)
            if (!bs.buttons[k].graphic && bs.buttons[k].button.field)
                backfields[b].push_back({bs.buttons[k].button.name, r.spots[k].id()});
        p.records[size_t(backrecs[b])] = stored(r);
    }
    for (PendingCard& pc : pending) {
        std::vector<std::pair<int32_t, Bytes>> entries;
        for (const auto& [field, text] : pc.source->backtexts) {
            const auto& fields = backfields[pc.source->back];
            // Before C++20 a lambda cannot capture a structured binding, so the name is passed on
            // through an ordinary reference.
            const std::string& wanted = field;
            const auto it =
                std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == wanted; });
            if (it == fields.end()) {
                *error = path + ":0: card \"" + pc.source->name +
                         "\" has a bgtext for no background field \"" + field + "\"";
                return false;
            }
            // Only the fields of the card's own background are searched, and the first of that
            // name is taken. The text is stored in the current text settings, not in the field's
            // textstyle.
            entries.push_back({it->second, newfieldtext(text)});
        }
        pc.card.blocks[offsetof(CardObject, backtexts)] = backtexts(entries);
        p.records[size_t(pc.record)] = stored(pc.card);
    }
    return true;
}

// Returns 0 when the project was written and 1 with a message in error otherwise. The manifest and
// the target folder are checked before the old file is touched, so a mistake in either leaves that
// file in place.
int buildmanifestproject(const std::string& folder, const std::string& path, std::string* error) {
    Project p;
    if (!readmanifest(folder, &p, error)) return 1;
    const size_t slash = path.rfind('/');
    // Splits the path at its last slash: "a/b/Demo" gives folder "a/b" and name "Demo", "/Demo"
    // gives "/", and a bare "Demo" gives the current folder.
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    // The classic Mac file system allows names of at most 31 characters, and the length has to fit
    // the single length byte below.
    if (leaf.empty() || leaf.size() > 31 || FSFolderForPath(dir.c_str(), &vrefnum, &dirid) != 0) {
        *error = path + ": the project file's folder or name cannot be used";
        return 1;
    }
    // The result is ignored, since usually there may be no earlier file to remove.
    std::remove(path.c_str());
    Str255 name;
    // A Pascal string: the length comes first, then the characters, with no zero at the end.
    name[0] = uint8_t(leaf.size());
    std::memcpy(name + 1, leaf.data(), leaf.size());
    if (int16_t err = writeproject(p, vrefnum, dirid, name)) {
        *error = path + ": the project cannot be written (error " + std::to_string(err) + ")";
        return 1;
    }
    // The fork is written only when the manifest had "resource" lines, and after the project file
    // itself.
    if (!p.fork.empty() && !writeresourcesidecar(path, makeresourcefork(p.fork))) {
        *error = path + ": the resource fork cannot be written";
        return 1;
    }
    return 0;
}

// Rebuilds the three lists from the records alone, so it works on any filled project and may be
// called again after a change. Each list comes out in rising record order.
void recordids(Project* project) {
    project->windows.clear(), project->backgrounds.clear(), project->cards.clear();
    // Records 0 to 3 are the head and the directories, so the search starts after them.
    for (size_t id = 4; id < project->records.size(); id++) {
        const Bytes& r = project->records[id];
        // A record too short to hold its kind, such as an empty one, is passed over.
        if (r.size() < 2) continue;
        int16_t kind;
        // The kind is the record's first 16-bit word in host order, copied out because the bytes
        // may not be aligned for a direct read.
        std::memcpy(&kind, r.data(), 2);
        if (kind == 4) project->windows.push_back(int32_t(id));
        if (kind == 7) project->cards.push_back(int32_t(id));
        if (kind == 8) project->backgrounds.push_back(int32_t(id));
    }
}

}  // namespace tvproject
