// A card to draw for the tests and benchmarks of the card drawing: an offscreen world made the current
// port, a current card window record whose background and card spot lists the test fills, and graphic
// spots made with the project builder's records and blocks (polygons, packed texts, group members).
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/textengine/weseamRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "testing/project/manifest.h"
#include "testing/project/projectbuilder.h"
#include "testing/startup/startupkit.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cardkit {

inline Handle handleof(const tvproject::Bytes& b) {
    Handle h = NewHandle(Size(b.size()));
    if (!b.empty()) std::memcpy(HandlePtr(h), b.data(), b.size());
    return h;
}

// The spot's pen black, 1 by 1 and shown, and its pen and fill colours black (255).
inline void blackpen(SpotRecord* spot) {
    Pattern black;
    std::memset(black.pat, 0xFF, 8);
    setspotpenpat(spot, black);
    setspotpenwidth(spot, 1);
    setspotpenheight(spot, 1);
    setspotshowpen(spot, 1);
    setspotpenfore(spot, 255);
    setspotfillfore(spot, 255);
}

// A graphic spot of the style: visible, black pen 1 by 1 shown, white fill not shown, copy mode.
inline SpotRecord graphic(int16_t style, int32_t id, Rect r) {
    tvproject::Spot s(style, spotgraphic, id);
    s.flags(uint32_t(spotflagvisible)).bounds(r.top, r.left, r.bottom, r.right);
    SpotRecord spot;
    std::memcpy(&spot, s.rec.data(), sizeof spot);
    blackpen(&spot);
    Pattern black;
    std::memset(black.pat, 0xFF, 8);
    setspotfillpat(&spot, black);
    if (style == spotarc) setspotarcoval(&spot, r);
    if (style == spotline) {
        setspotlinestart(&spot, Point{r.top, r.left});
        setspotlineend(&spot, Point{int16_t(r.bottom - 1), int16_t(r.right - 1)});
    }
    return spot;
}

inline Handle polygondata(const std::vector<std::pair<int16_t, int16_t>>& points) {
    return handleof(tvproject::polygon(points));
}
inline Handle textdata(std::string_view text, int16_t font = 3, int16_t size = 12) {
    return handleof(tvproject::packedtext(text, {tvproject::Run{0, font, size, 0}}));
}

inline void append(Handle list, const SpotRecord& spot) {
    PtrAndHand(&spot, list, Size(sizeof spot));
}

// Disposes of the names of the list's buttons (the records' disposal leaves them).
inline void disposebuttonnames(Handle list) {
    for (int16_t i = 0; i < spotcount(list); i++) {
        SpotRecord s;
        if (getspotat(list, i, &s) && spotkind(&s) == spotbutton && HandleValid(spotname(&s))) {
            DisposeHandle(spotname(&s));
            setspotname(&s, nilhandle);
            putspotat(list, i, &s);
        }
    }
}

// The pixels of a 32-bit port, row after row.
inline std::vector<uint32_t> portpixels(CGrafPtr port) {
    PixMapHandle pm = GetPortPixMap(port);
    const int32_t w = pm->bounds.right - pm->bounds.left, h = pm->bounds.bottom - pm->bounds.top;
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; y++)
        std::memcpy(px.data() + size_t(y) * size_t(w), GetPixBaseAddr(pm) + y * PixRowBytes(pm),
                    size_t(w) * 4);
    return px;
}

// Disposes of the data handles of a list's spots (groups recursively) and the list.
inline void disposelist(Handle list) {
    const int16_t n = spotcount(list);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        getspotat(list, i, &s);
        if (spottype(&s) == spotgroup)
            disposelist(spotdata(&s));
        else if (HandleValid(spotdata(&s)))
            DisposeHandle(spotdata(&s));
    }
    if (HandleValid(list)) DisposeHandle(list);
}

// The card: a world of the size and depth as the current port, the current window record's lists, and
// the drawing's start-up rows with pictures and extra underlines drawn by nothing. A test that draws
// pictures installs the player's "spotpicturehooks" once the card is made.
struct Card {
    startupkit::DrawingHooks drawing;
    GWorldPtr world = 0;
    Handle windata{};
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;

    Card(int16_t width, int16_t height, int16_t depth, int16_t tool = 100) {
        GetGWorld(&savedport, &saveddevice);
        const Rect r{0, 0, height, width};
        NewGWorld(&world, depth, &r, nilhandle, 0, 0);
        SetGWorld(world, 0);
        EraseRect(&r);
        mainglobals.appshell.currwind = WindRecord{};
        windata = NewHandleClear(Size(sizeof(WindObject)));
        mainglobals.appshell.currwind.windata = windata;
        mainglobals.appshell.currwind.backspots = NewHandle(0);
        mainglobals.appshell.currwind.cardspots = NewHandle(0);
        mainglobals.appshell.currwind.thetool = tool;
        mainglobals.rendering.hascolor = 1;
        mainglobals.rendering.curclut = nilhandle;
        const uint32_t grey[2] = {0xAA55AA55u, 0xAA55AA55u};
        std::memcpy(mainglobals.appshell.graypattern, grey, 8);
        mainglobals.rendering.offscreen.gScreenDepth = 32;
        liveobjects() = LiveObjects{};
        mainglobals.seams.textengine = &weengine();
    }
    ~Card() {
        if (carddata || backdata) {
            dump(carddata);
            dump(backdata);
        } else {
            disposelist(mainglobals.appshell.currwind.backspots);
            disposelist(mainglobals.appshell.currwind.cardspots);
        }
        DisposeHandle(windata);
        mainglobals.appshell.currwind = WindRecord{};
        liveobjects() = LiveObjects{};
        mainglobals.seams.textengine = nullptr;
        SetGWorld(savedport, saveddevice);
        DisposeGWorld(world);
    }
    // Loads the first card of a manifest (and the files beside it) and its background into the window
    // record; "" or what went wrong.
    std::string load(const std::string& manifest, const std::map<std::string, std::string>& files = {}) {
        namespace fs = std::filesystem;
        char tmpl[] = "/tmp/tvcardkitXXXXXX";
        const fs::path dir = mkdtemp(tmpl);
        std::ofstream(dir / "project.txt") << manifest;
        for (const auto& [name, text] : files) std::ofstream(dir / name) << text;
        tvproject::Project p;
        std::string error;
        const bool ok = tvproject::readmanifest(dir.string(), &p, &error);
        fs::remove_all(dir);
        if (!ok) return error;
        // The first card record (kind 7) and the first background (kind 8) in id order.
        int32_t cardrec = -1, backrec = -1;
        for (size_t id = 4; id < p.records.size(); id++) {
            const tvproject::Bytes& r = p.records[id];
            if (r.size() < 2) continue;
            int16_t kind;
            std::memcpy(&kind, r.data(), 2);
            if (kind == 7 && cardrec < 0) cardrec = int32_t(id);
            if (kind == 8 && backrec < 0) backrec = int32_t(id);
        }
        if (cardrec < 0 || backrec < 0) return "no card";
        auto record = [&](int32_t id) {
            Handle h = handleof(p.records[size_t(id)]);
            if (unpack(h) != 0) {
                DisposeHandle(h);
                return nilhandle;
            }
            return h;
        };
        carddata = record(cardrec);
        backdata = record(backrec);
        if (!carddata || !backdata) return "the records do not unpack";
        DisposeHandle(mainglobals.appshell.currwind.cardspots);
        DisposeHandle(mainglobals.appshell.currwind.backspots);
        mainglobals.appshell.currwind.cardspots =
            peekhandle(HandlePtr(carddata), offsetof(CardObject, spots));
        mainglobals.appshell.currwind.backspots =
            peekhandle(HandlePtr(backdata), offsetof(BackObject, spots));
        return "";
    }
    Handle carddata{}, backdata{};

    Handle back() const { return mainglobals.appshell.currwind.backspots; }
    Handle card() const { return mainglobals.appshell.currwind.cardspots; }
    void setwindowflags(int32_t flags) {
        std::memcpy(HandlePtr(windata) + offsetof(WindObject, flags), &flags, sizeof flags);
    }
    // Erases the world and draws the whole card.
    void draw() {
        Rect r;
        GetPortBounds(world, &r);
        EraseRect(&r);
        backspot(0);
    }
    RGBColor pixel(int16_t h, int16_t v) const {
        RGBColor c;
        GetCPixel(h, v, &c);
        return c;
    }
    bool white(int16_t h, int16_t v) const {
        const RGBColor c = pixel(h, v);
        return c.red == 0xFFFF && c.green == 0xFFFF && c.blue == 0xFFFF;
    }
};

}  // namespace cardkit
