// Graphics ports, offscreen worlds, devices, colour tables and the drawing state of a port (colours,
// patterns, pen). The registries of ports and devices live here.
#include "platform/quickdraw/QDInternal.h"
#include "platform/quickdraw/LayerState.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>

namespace qdi {
namespace {

using State = PlatQuickDrawState::Ports;
State& state() {
    return platquickdraw.ports.get();
}

// The entry's value field is its own index. The caller must have sized the table for i, since
// nothing is checked here. Entry 3 starts 24 bytes after the header.
void putentry(uint8_t* table, int16_t i, uint16_t r, uint16_t g, uint16_t b) {
    ColorSpec cs{i, RGBColor{r, g, b}};
    std::memcpy(table + kCTabHeader + 8 * i, &cs, 8);
}

// Makes a table of black entries, or nil when there is no memory. The word at offset 6 holds the
// last index and not the count, so 256 entries store 255; CTabCount adds the one back.
Handle maketable(int16_t count) {
    Handle h = NewHandleClear(kCTabHeader + 8 * count);
    if (!h) return h;
    uint8_t* p = HandlePtr(h);
    int32_t seed = GetCTSeed();
    int16_t size = int16_t(count - 1);
    std::memcpy(p, &seed, 4);
    std::memcpy(p + 6, &size, 2);
    for (int16_t i = 0; i < count; i++) putentry(p, i, 0, 0, 0);
    return h;
}

// The system's standard tables: 8-bit is the 6×6×6 cube (white first, black left out), then ramps of
// red, green, blue and grey, then black; 4-bit the sixteen standard colours; 2-bit four greys.
Handle standardtable(int16_t depth) {
    Handle h = maketable(int16_t(1 << depth));
    if (!h) return h;
    uint8_t* p = HandlePtr(h);
    if (depth == 1) {
        putentry(p, 0, 65535, 65535, 65535);
        putentry(p, 1, 0, 0, 0);
    } else if (depth == 2) {
        const uint16_t g[4] = {65535, 0xAAAA, 0x5555, 0};
        for (int i = 0; i < 4; i++) putentry(p, int16_t(i), g[i], g[i], g[i]);
    } else if (depth == 4) {
        static const uint16_t c[16][3] = {
            {0xFFFF, 0xFFFF, 0xFFFF}, {0xFC00, 0xF37D, 0x052F}, {0xFFFF, 0x648A, 0x028C},
            {0xDD6B, 0x08C2, 0x06A2}, {0xF2D7, 0x0856, 0x84EC}, {0x46E3, 0x0000, 0xA53E},
            {0x0000, 0x0000, 0xD400}, {0x0241, 0xAB54, 0xEAFF}, {0x1F21, 0xB793, 0x1431},
            {0x0000, 0x64AF, 0x11B0}, {0x5600, 0x2C9D, 0x0524}, {0x90D7, 0x7160, 0x3A34},
            {0xC000, 0xC000, 0xC000}, {0x8000, 0x8000, 0x8000}, {0x4000, 0x4000, 0x4000},
            {0x0000, 0x0000, 0x0000}};
        for (int i = 0; i < 16; i++) putentry(p, int16_t(i), c[i][0], c[i][1], c[i][2]);
    } else {
        const uint16_t cube[6] = {0xFFFF, 0xCCCC, 0x9999, 0x6666, 0x3333, 0x0000};
        const uint16_t ramp[10] = {0xEEEE, 0xDDDD, 0xBBBB, 0xAAAA, 0x8888,
                                   0x7777, 0x5555, 0x4444, 0x2222, 0x1111};
        // The cube gives 6 * 6 * 6 - 1 = 215 entries, with index r * 36 + g * 6 + b, so pure red
        // is 35. The four ramps of ten bring n to 255, where the last putentry places black.
        int16_t n = 0;
        for (int r = 0; r < 6; r++)
            for (int g = 0; g < 6; g++)
                for (int b = 0; b < 6; b++)
                    if (r < 5 || g < 5 || b < 5) putentry(p, n++, cube[r], cube[g], cube[b]);
        for (int i = 0; i < 10; i++) putentry(p, n++, ramp[i], 0, 0);
        for (int i = 0; i < 10; i++) putentry(p, n++, 0, ramp[i], 0);
        for (int i = 0; i < 10; i++) putentry(p, n++, 0, 0, ramp[i]);
        for (int i = 0; i < 10; i++) putentry(p, n++, ramp[i], ramp[i], ramp[i]);
        putentry(p, n, 0, 0, 0);
    }
    return h;
}

// Hands out one shared table per depth, made on first use and made again if its handle is no
// longer valid. A caller that wants to change or dispose of a table has to copy it first, as
// GetCTable and newworldport do. Depths other than 1, 2, 4 and 8 have none.
Handle standard(int16_t depth) {
    State& s = state();
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return nilhandle;
    if (!HandleValid(s.standard[depth])) s.standard[depth] = standardtable(depth);
    return s.standard[depth];
}

// Gives programs that configure no screens a single one, 1024 wide and 768 high at 32 bits. The
// flag is also set by QDConfigureScreens, so a configuration made earlier is not replaced by this
// default.
void initscreens() {
    State& s = state();
    if (s.screensmade) return;
    s.screensmade = true;
    Rect r{0, 0, 768, 1024};
    QDConfigureScreens(&r, 1, 32);
}

Port* newport() {
    State& s = state();
    auto p = std::make_unique<Port>();
    // Copied when the port is made, so a later LMSetHiliteRGB affects new ports and not this one.
    p->hilite = s.hilite;
    p->visRgn = NewRgn();
    p->clipRgn = NewRgn();
    SetRectRgn(p->clipRgn, -32767, -32767, 32767, 32767);
    std::memset(p->pnPat.pat, 0xFF, 8);
    std::memset(p->fillPat.pat, 0xFF, 8);
    std::memset(p->bkPat.pat, 0x00, 8);
    // The map owns the record from here on. The raw pointer stays good until the port is erased,
    // since adding other ports moves neither the record nor its owner's node.
    Port* raw = p.get();
    s.ports[s.nextport++] = std::move(p);
    return raw;
}

// Asks the kernel for the whole pages of a large new block at once, before they are first written: one
// call in place of a page fault for each page (a screen-sized world has hundreds). Where the kernel
// cannot, the pages come one by one as they are written, as before.
constexpr uintptr_t kFewestPrefaultPages = 16;  // a smaller block takes its few faults as it is written
void prefault(void* block, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down, so the range has just whole pages of the block.
    // With pages of 0x1000, a block at 0x1010 of 0x3000 bytes gives 0x2000 to 0x4000.
    const uintptr_t first = (uintptr_t(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(block) + bytes) & ~(page - 1);
    // For a small block the rounded end can lie below the start, so the two are compared before
    // they are subtracted. The result of madvise is not looked at, because the pages still arrive
    // when they are written.
    if (end > first + kFewestPrefaultPages * page)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)block, (void)bytes;
#endif
}

// The port of the id as it is, a new world's pixels not yet whitened; nullptr for an unknown id.
Port* findport(CGrafPtr id) {
    auto& ports = state().ports;
    auto it = ports.find(id);
    return it == ports.end() ? nullptr : it->second.get();
}

// Fills a new world's pixels with its white, once.
void whiten(Port* p) {
    // One byte value repeated must make white: 0xFF throughout at 16 and 32 bits, where readers
    // mask off the unused top bits, or a table index at 8 bits.
    p->unwhitened = false;
    prefault(p->pixels, p->pixelbytes);
    std::memset(p->pixels, p->white, p->pixelbytes);
}

// Searches through the ports from record back to id. Zero means the record is not registered, as
// with the fallback port.
uint32_t idof(const Port* p) {
    for (auto& [id, q] : state().ports)
        if (q.get() == p) return id;
    return 0;
}

void describe(PixMap* pm, uint8_t* base, int32_t rowbytes, const Rect& bounds, int16_t depth, CTabHandle t) {
    *pm = PixMap{};
    pm->baseAddr = base;
    // The 16-bit word can carry just a limited row length beside its flag. A longer row leaves the
    // length there 0, and rowBytesLong has the true number; PixRowBytes is the way to read it.
    pm->rowBytes = int16_t(kPixMapFlag | (rowbytes <= kRowBytesMask ? rowbytes : 0));
    pm->rowBytesLong = rowbytes;
    pm->bounds = bounds;
    pm->hRes = pm->vRes = 72 << 16;
    pm->pixelSize = depth;
    pm->pixelType = depth >= 16 ? 16 : 0;
    pm->cmpCount = depth >= 16 ? 3 : 1;
    // A direct pixel has three components, of 8 bits at depth 32 and 5 at depth 16. An indexed
    // pixel is a single component as wide as the depth.
    pm->cmpSize = depth == 32 ? 8 : depth == 16 ? 5 : depth;
    pm->pixelFormat = uint32_t(depth);
    pm->pmTable = t;
}

int32_t rowbytesfor(const Rect& b, int16_t depth) {
    int32_t w = int32_t(b.right) - b.left;
    int32_t bits = w * depth;
    // Rows are rounded up to whole 32-bit words: 5 pixels of 1 bit take 4 bytes, and 3 pixels of
    // 16 bits, 48 in all, take 8.
    return ((bits + 31) / 32) * 4;
}

}  // namespace

// Whitening is put off until this lookup, so code that is going to touch a world's pixels must get
// its port here and not from findport.
Port* port(CGrafPtr id) {
    Port* p = findport(id);
    if (p && p->unwhitened) whiten(p);
    return p;
}
// With no current port, or one that has been disposed of, drawing state goes to the fallback
// record. The result is not null, so callers use it unchecked.
Port* current() {
    Port* p = port(state().current);
    return p ? p : &state().fallback;
}
Device* device(GDHandle id) {
    initscreens();
    auto& d = state().devices;
    auto it = d.find(id);
    return it == d.end() ? nullptr : it->second.get();
}
// An unknown current device is replaced by the main one.
Device* currentdevice() {
    initscreens();
    Device* d = device(state().gdevice);
    return d ? d : device(state().main);
}

// A map without a live table of its own gets the standard one for its depth, and depths over 8 get
// the 8-bit table. The result may be shared and is not the caller's to dispose of.
CTabHandle tableof(const PixMap* pm) {
    if (HandleValid(pm->pmTable)) return pm->pmTable;
    return standard(pm->pixelSize <= 8 ? pm->pixelSize : 8);
}

// An index past the end of the handle reads as black, so pixel values need no check against the
// table before they come here.
RGBColor entry(CTabHandle ctab, uint32_t index) {
    const uint8_t* p = HandlePtr(ctab);
    Size size = GetHandleSize(ctab);
    if (!p || kCTabHeader + 8 * int32_t(index) + 8 > size) return RGBColor{0, 0, 0};
    ColorSpec cs;
    std::memcpy(&cs, p + kCTabHeader + 8 * index, 8);
    return cs.rgb;
}

// Looks for an exact entry first, then falls back on a coarse inverse table that divides colours
// into 4096 cells, 4 bits a component. The four most recently built inverse tables are kept and
// replaced in turn. One is reused while handle, seed and count agree.
uint32_t nearestindex(CTabHandle ctab, const RGBColor& c) {
    using Cache = PlatQuickDrawState::InverseTable;
    Cache* cache = platquickdraw.inversetables;
    int& victim = platquickdraw.inversevictim;
    const uint8_t* p = HandlePtr(ctab);
    if (!p) return 0;
    int32_t seed;
    std::memcpy(&seed, p, 4);
    int16_t count = CTabCount(ctab);
    if (count <= 0) return 0;
    // An exact entry wins.
    for (int16_t i = 0; i < count; i++) {
        RGBColor e = entry(ctab, uint32_t(i));
        if (e.red == c.red && e.green == c.green && e.blue == c.blue) return uint32_t(i);
    }
    Cache* hit = nullptr;
    for (Cache& k : std::span(cache, 4))
        if (k.table == ctab && k.seed == seed && k.count == count) hit = &k;
    if (!hit) {
        hit = &cache[victim];
        victim = (victim + 1) % 4;
        hit->table = ctab;
        hit->seed = seed;
        hit->count = count;
        hit->cells.assign(4096, 0);
        std::vector<RGBColor> es(static_cast<size_t>(count));
        for (int16_t i = 0; i < count; i++) es[size_t(i)] = entry(ctab, uint32_t(i));
        for (int cell = 0; cell < 4096; cell++) {
            // A 4-bit level times 0x1111 spreads 0 to 15 evenly over 0 to 65535. The 64-bit type
            // is needed for the distance, whose three squares can add up to 12884508675.
            int64_t r = ((cell >> 8) & 15) * 0x1111, g = ((cell >> 4) & 15) * 0x1111,
                    b = (cell & 15) * 0x1111;
            int64_t best = INT64_MAX;
            int bi = 0;
            for (int16_t i = 0; i < count; i++) {
                int64_t dr = r - es[size_t(i)].red, dg = g - es[size_t(i)].green, db = b - es[size_t(i)].blue;
                int64_t d = dr * dr + dg * dg + db * db;
                // The strict comparison keeps the lowest index when two entries are equally near.
                if (d < best) best = d, bi = i;
            }
            hit->cells[size_t(cell)] = uint8_t(bi);
        }
    }
    // The top four bits of each component pick the cell: red 0x1234, green 0xABCD, blue 0x0F0F
    // gives 0x1A0.
    int cell = ((c.red >> 12) << 8) | ((c.green >> 12) << 4) | (c.blue >> 12);
    return hit->cells[size_t(cell)];
}

// The bits of a stored pixel that carry colour: three times 5 at depth 16, three times 8 at depth
// 32.
uint32_t pixelmask(int16_t depth) {
    switch (depth) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 4:
        return 15;
    case 8:
        return 0xFF;
    case 16:
        return 0x7FFF;
    default:
        return 0xFFFFFF;
    }
}

uint32_t rgb2pixel(const PixMap* pm, const RGBColor& c) {
    switch (pm->pixelSize) {
    case 32:
        return uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
    case 16:
        // The low bits are dropped and not rounded: 0xFFFF >> 11 is 31, and so is 0xF800 >> 11.
        return uint32_t(c.red >> 11) << 10 | uint32_t(c.green >> 11) << 5 | uint32_t(c.blue >> 11);
    default:
        return nearestindex(tableof(pm), c);
    }
}

RGBColor pixel2rgb(const PixMap* pm, uint32_t v) {
    switch (pm->pixelSize) {
    // Multiplying by 0x101 repeats the byte, so 0xFF becomes 0xFFFF and 0x12 becomes 0x1212. Full
    // intensity comes back as full intensity.
    case 32:
        return RGBColor{uint16_t(((v >> 16) & 0xFF) * 0x101), uint16_t(((v >> 8) & 0xFF) * 0x101),
                        uint16_t((v & 0xFF) * 0x101)};
    case 16: {
        // The five bits are repeated until 16 are filled, so 31 becomes 0xFFFF, and 1 becomes
        // 0x0842.
        auto x = [](uint32_t f) { return uint16_t((f << 11) | (f << 6) | (f << 1) | (f >> 4)); };
        return RGBColor{x((v >> 10) & 31), x((v >> 5) & 31), x(v & 31)};
    }
    default:
        return entry(tableof(pm), v);
    }
}

// x and y count from the map's top left pixel, not in port coordinates, and are not checked;
// callers test them against the bounds first. memcpy reads the pixel wherever the row happens to
// be aligned.
uint32_t getpixel(const PixMap* pm, int32_t x, int32_t y) {
    const uint8_t* row = pm->baseAddr + int64_t(y) * PixRowBytes(pm);
    switch (pm->pixelSize) {
    case 32: {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v & 0xFFFFFF;
    }
    case 16: {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, 2);
        return v & 0x7FFF;
    }
    case 8:
        return row[x];
    default: {
        int16_t d = pm->pixelSize;
        int32_t bit = x * d;
        // The leftmost pixel sits in the highest bits. At depth 2, x = 5 starts at bit 10: byte 1,
        // shifted down by 8 - 2 - 2 = 4.
        return (row[bit >> 3] >> (8 - d - (bit & 7))) & pixelmask(d);
    }
    }
}

void setpixel(const PixMap* pm, int32_t x, int32_t y, uint32_t v) {
    uint8_t* row = pm->baseAddr + int64_t(y) * PixRowBytes(pm);
    switch (pm->pixelSize) {
    case 32: {
        uint32_t w = v & 0xFFFFFF;
        std::memcpy(row + 4 * x, &w, 4);
        break;
    }
    case 16: {
        uint16_t w = uint16_t(v & 0x7FFF);
        std::memcpy(row + 2 * x, &w, 2);
        break;
    }
    case 8:
        row[x] = uint8_t(v);
        break;
    default: {
        int16_t d = pm->pixelSize;
        int32_t bit = x * d;
        int sh = 8 - d - (bit & 7);
        uint8_t m = uint8_t(pixelmask(d) << sh);
        // Neighbouring pixels share the byte, so the mask replaces just this one's bits. At depth
        // 4, x = 3 changes the low half of byte 1.
        row[bit >> 3] = uint8_t((row[bit >> 3] & ~m) | ((v << sh) & m));
    }
    }
}

}  // namespace qdi

using namespace qdi;

// The long field wins when it is set. Otherwise the length is taken from the word, without the
// flag bits that share it.
int32_t PixRowBytes(const PixMap* pm) {
    return pm->rowBytesLong > 0 ? pm->rowBytesLong : (pm->rowBytes & kRowBytesMask);
}

// ---- devices ----

void QDConfigureScreens(const Rect* rects, int16_t count, int16_t depth) {
    State& s = state();
    s.screensmade = true;
    // Just the screens are thrown away; devices made by NewGDevice stay. erase returns the next
    // iterator, since the erased one can no longer be advanced.
    for (auto it = s.devices.begin(); it != s.devices.end();)
        it = it->second->screen ? s.devices.erase(it) : std::next(it);
    GDHandle prev = 0;
    s.main = 0;
    for (int16_t i = 0; i < count; i++) {
        auto d = std::make_unique<Device>();
        d->screen = true;
        d->rect = rects[i];
        describe(&d->pm, nullptr, 0, rects[i], depth, depth <= 8 ? standard(depth) : nilhandle);
        GDHandle id = s.nextdevice++;
        // The screens form a list in the order of rects, and the first becomes the main device.
        // Devices from NewGDevice are not linked in, so GetNextDevice does not lead to them.
        if (prev) s.devices[prev]->next = id;
        if (!s.main) s.main = id;
        prev = id;
        s.devices[id] = std::move(d);
    }
    // The current device may have been one of the screens just removed, and so it goes back to the
    // main one.
    s.gdevice = s.main;
}

GDHandle GetMainDevice() {
    initscreens();
    return state().main;
}
GDHandle GetDeviceList() {
    return GetMainDevice();
}
GDHandle GetNextDevice(GDHandle d) {
    Device* dev = device(d);
    return dev ? dev->next : 0;
}
GDHandle GetGDevice() {
    initscreens();
    return device(state().gdevice) ? state().gdevice : state().main;
}
void SetGDevice(GDHandle d) {
    if (device(d)) state().gdevice = d;
}
void GetDeviceRect(GDHandle d, Rect* r) {
    Device* dev = device(d);
    *r = dev ? dev->rect : Rect{};
}
// The pointer leads into the device's own record and is good until the device is removed.
PixMapHandle GetDevicePixMap(GDHandle d) {
    Device* dev = device(d);
    return dev ? &dev->pm : nullptr;
}
GDHandle NewGDevice(const PixMap* pm) {
    initscreens();
    State& s = state();
    auto d = std::make_unique<Device>();
    d->pm = *pm;
    if (HandleValid(pm->pmTable)) {
        // The device gets its own copy of the table, which DisposeGDevice releases. The pixels are
        // not copied and remain the caller's.
        Handle copy = pm->pmTable;
        if (HandToHand(&copy) == noErr) d->pm.pmTable = copy;
    }
    d->rect = pm->bounds;
    GDHandle id = s.nextdevice++;
    s.devices[id] = std::move(d);
    return id;
}
void DisposeGDevice(GDHandle d) {
    State& s = state();
    auto it = s.devices.find(d);
    // Screens cannot be disposed of here; they go when the screens are configured anew.
    if (it == s.devices.end() || it->second->screen) return;
    DisposeHandle(it->second->pm.pmTable);
    if (s.gdevice == d) s.gdevice = s.main;
    s.devices.erase(it);
}
void MakeITable(GDHandle d, int16_t res) {
    Device* dev = device(d);
    // Resolutions out of range are pulled in: 2 becomes 3 and 8 becomes 5.
    if (dev) dev->itab.res = std::clamp<int16_t>(res, 3, 5);
}

// ---- colour tables ----

CTabHandle NewCTable(int16_t count) {
    return count > 0 && count <= 256 ? maketable(count) : nilhandle;
}
CTabHandle GetCTable(int16_t id) {
    // Ids above 32 ask for a grey ramp of depth id - 32, so 34 is four greys and 40 is 256.
    int16_t depth = id > 32 ? int16_t(id - 32) : id;
    Handle src = standard(depth);
    if (!src) return nilhandle;
    Handle copy = src;
    if (HandToHand(&copy) != noErr) return nilhandle;
    if (id > 32) {
        int16_t n = CTabCount(copy);
        for (int16_t i = 0; i < n; i++) {
            // Runs from white at index 0 to black at the last one. Four entries give 65535, 43690,
            // 21845 and 0.
            uint16_t g = uint16_t(65535 - (65535 * i) / (n - 1));
            RGBColor c{g, g, g};
            SetCTabEntry(copy, i, &c);
        }
    }
    // The copy brought the shared table's seed with it. A new seed tells the two apart in the
    // inverse-table cache, which compares seeds.
    int32_t seed = GetCTSeed();
    std::memcpy(HandlePtr(copy), &seed, 4);
    return copy;
}
void DisposeCTable(CTabHandle ctab) {
    if (HandleIsLive(ctab)) DisposeHandle(ctab);
}
// Each call uses up a number, so it is made for marking a table and not for looking at the last
// seed.
int32_t GetCTSeed() {
    return ++state().seed;
}
int16_t CTabCount(CTabHandle ctab) {
    const uint8_t* p = HandlePtr(ctab);
    if (!p || GetHandleSize(ctab) < kCTabHeader) return 0;
    int16_t size;
    std::memcpy(&size, p + 6, 2);
    int32_t n = int32_t(size) + 1;
    // The stored count is not trusted beyond what the handle holds: a table claiming 256 entries
    // with room for 10 counts 10. A stored size of -1 means no entries.
    n = std::min<int32_t>(n, (GetHandleSize(ctab) - kCTabHeader) / 8);
    return int16_t(std::clamp<int32_t>(n, 0, 256));
}
bool CTabEntry(CTabHandle ctab, int16_t index, RGBColor* rgb) {
    if (index < 0 || index >= CTabCount(ctab)) return false;
    *rgb = entry(ctab, uint32_t(index));
    return true;
}
bool SetCTabEntry(CTabHandle ctab, int16_t index, const RGBColor* rgb) {
    if (index < 0 || index >= CTabCount(ctab)) return false;
    putentry(HandlePtr(ctab), index, rgb->red, rgb->green, rgb->blue);
    return true;
}
int16_t CTabNearest(CTabHandle ctab, const RGBColor* rgb) {
    return int16_t(nearestindex(ctab, *rgb));
}
// The answer belongs to the current port when that has pixels of 8 bits or fewer, and to the
// current device otherwise. On a direct device it is the packed pixel value and not an index.
int32_t Color2Index(const RGBColor* rgb) {
    Port* p = current();
    if (p->pm.baseAddr && p->pm.pixelSize <= 8) return int32_t(nearestindex(tableof(&p->pm), *rgb));
    Device* d = currentdevice();
    if (d->pm.pixelSize > 8) return int32_t(rgb2pixel(&d->pm, *rgb));
    return int32_t(nearestindex(tableof(&d->pm), *rgb));
}
void Index2Color(int32_t index, RGBColor* rgb) {
    Port* p = current();
    const PixMap* pm = p->pm.baseAddr ? &p->pm : &currentdevice()->pm;
    if (pm->pixelSize > 8) {
        // A direct map has no table to index. A copy posing as 8-bit with no table of its own
        // makes tableof choose the standard 8-bit table, and the low byte of the index is looked
        // up there.
        PixMap eight = *pm;
        eight.pixelSize = 8;
        eight.pmTable = nilhandle;
        *rgb = pixel2rgb(&eight, uint32_t(index) & 0xFF);
        return;
    }
    *rgb = entry(tableof(pm), uint32_t(index));
}

// ---- ports and worlds ----

CGrafPtr CreateNewPort() {
    Port* p = newport();
    Device* d = currentdevice();
    p->portRect = d->rect;
    // The port takes the device's size but starts at 0,0 wherever the screen lies. Its pixel map
    // has no memory behind it, and it borrows the device's table.
    OffsetRect(&p->portRect, int16_t(-d->rect.left), int16_t(-d->rect.top));
    describe(&p->pm, nullptr, 0, p->portRect, d->pm.pixelSize, d->pm.pmTable);
    RectRgn(p->visRgn, &p->portRect);
    return idof(p);
}

void DisposePort(CGrafPtr id) {
    State& s = state();
    auto it = s.ports.find(id);
    if (it == s.ports.end()) return;
    Port* p = it->second.get();
    DisposeRgn(p->visRgn);
    DisposeRgn(p->clipRgn);
    // Just a table copied for this port is released; one borrowed from a device or shared by depth
    // must survive. Likewise p->pixels is set for memory that NewGWorld allocated and not for a
    // caller's buffer.
    if (p->ownstable) DisposeHandle(p->pm.pmTable);
    if (p->pixels) DisposePtr(reinterpret_cast<Ptr>(p->pixels));
    // Clearing the current id sends later drawing calls to the fallback record. The erase comes
    // last, because it destroys p.
    if (s.current == id) s.current = 0;
    s.ports.erase(it);
}

bool IsValidPort(CGrafPtr id) {
    return findport(id) != nullptr;
}

void GetPort(GrafPtr* out) {
    *out = state().current;
}

void SetPort(GrafPtr id) {
    State& s = state();
    if (id == s.current) return;
    // The pen's point lives with the region recorder for the current port: hand it over.
    Point pen;
    ::GetPen(&pen);
    // This must run while s.current still names the old port, so that the pen is saved there. An
    // id that is not known then selects no port, and the pen is loaded from the fallback record.
    current()->pnLoc = pen;
    s.current = port(id) ? id : 0;
    Point next = current()->pnLoc;
    MoveTo(next.h, next.v);
}

void GetGWorld(CGrafPtr* p, GDHandle* d) {
    GetPort(p);
    if (d) *d = GetGDevice();
}

void SetGWorld(CGrafPtr p, GDHandle d) {
    SetPort(p);
    Port* q = port(p);
    // A world brings its own device, or the main one if it has none, and d is ignored. For a plain
    // port, d is used unless it is 0, which leaves the device as it was.
    if (q && q->world)
        SetGDevice(q->device ? q->device : GetMainDevice());
    else if (d)
        SetGDevice(d);
}

namespace {

// A new world's port over pixel rows: its own copy of the colour table at depths up to 8 (the
// depth's standard table when none is given), the bounds as its port rectangle and visible region.
Port* newworldport(int16_t depth, const Rect* bounds, CTabHandle ctab, GDHandle dev, GWorldFlags flags,
                   uint8_t* pixels, int32_t rowBytes) {
    Port* p = newport();
    CTabHandle t = nilhandle;
    if (depth <= 8) {
        t = HandleValid(ctab) ? ctab : standard(depth);
        // HandToHand replaces t by a copy, so the world may change and dispose of its table
        // freely. If the copy fails the world has no table, and tableof falls back on the standard
        // one.
        if (HandToHand(&t) != noErr) t = nilhandle;
        p->ownstable = HandleValid(t);
    }
    p->world = true;
    // A given device counts just with the noNewDevice flag; otherwise SetGWorld will choose the
    // main device.
    p->device = (flags & noNewDevice) ? dev : 0;
    describe(&p->pm, pixels, rowBytes, *bounds, depth, t);
    p->portRect = *bounds;
    RectRgn(p->visRgn, bounds);
    return p;
}

}  // namespace

OSErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle ctab, GDHandle dev,
                GWorldFlags flags) {
    *world = 0;
    if (depth == 0) depth = currentdevice()->pm.pixelSize;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 32) return cDepthErr;
    // Reversed bounds are refused, but empty ones are allowed; the byte count is raised to at
    // least 4 below, so even then there is a block to point to.
    if (bounds->right < bounds->left || bounds->bottom < bounds->top) return paramErr;
    int32_t rb = rowbytesfor(*bounds, depth);
    // Worked out in 64 bits: 65535 by 65535 at depth 32 comes to 17179344900 bytes, which is
    // refused below and would have wrapped in 32.
    int64_t bytes = int64_t(rb) * (int32_t(bounds->bottom) - bounds->top);
    // The pixels come first, from the memory layer (whose test switch can make them fail).
    bytes = std::max<int64_t>(bytes, 4);
    if (bytes > INT32_MAX) return memFullErr;
    Ptr pixels = NewPtr(Size(bytes));
    if (!pixels) return memFullErr;
    Port* p = newworldport(depth, bounds, ctab, dev, flags, reinterpret_cast<uint8_t*>(pixels), rb);
    // Recording the block here makes the port its owner, and DisposePort frees it.
    p->pixels = reinterpret_cast<uint8_t*>(pixels);
    p->pixelbytes = size_t(bytes);
    // A new world is white; its pixels are filled when the world is first looked up.
    uint8_t white = depth <= 8 ? 0 : 0xFF;
    if (const CTabHandle t = p->pm.pmTable; depth == 8 && HandleValid(t)) {
        // White is the table's entry nearest white, which need not be 0.
        RGBColor w{65535, 65535, 65535};
        white = uint8_t(nearestindex(t, w));
    }
    p->white = white;
    p->unwhitened = true;
    *world = idof(p);
    return noErr;
}

OSErr NewGWorldFromPtr(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle ctab, GDHandle dev,
                       GWorldFlags flags, uint8_t* pixels, int32_t rowBytes) {
    *world = 0;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 32) return cDepthErr;
    if (!pixels || bounds->right < bounds->left || bounds->bottom < bounds->top) return paramErr;
    // Every row must hold the width's pixels.
    const int64_t bits = (int64_t(bounds->right) - bounds->left) * depth;
    // The caller's rows need no rounding to 32 bits, just enough room: 10 pixels of 1 bit need 2
    // bytes.
    if (rowBytes <= 0 || int64_t(rowBytes) * 8 < bits) return paramErr;
    // The buffer stays the caller's: it is not recorded in p->pixels, so it is neither whitened
    // nor freed with the world, and it has to outlive it.
    Port* p = newworldport(depth, bounds, ctab, dev, flags, pixels, rowBytes);
    *world = idof(p);
    return noErr;
}

void DisposeGWorld(GWorldPtr world) {
    Port* p = findport(world);  // a world never drawn goes without being whitened
    if (p && p->world) DisposePort(world);
}

OSErr UpdateGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, CTabHandle ctab, GDHandle dev,
                   GWorldFlags flags) {
    Port* p = port(*world);
    if (!p || !p->world) return paramErr;
    if (depth == 0) depth = p->pm.pixelSize;
    GWorldPtr fresh = 0;
    // Depth 0 means keep the present depth, and a missing table means keep the present one. A
    // failure returns here before the old world has been touched.
    OSErr err = NewGWorld(&fresh, depth, bounds, HandleValid(ctab) ? ctab : p->pm.pmTable, dev, flags);
    if (err) return err;
    Port* q = port(fresh);
    p = port(*world);
    Rect common;
    // The part common to both bounds is carried over at the same coordinates and converted if the
    // depth changed. What the new bounds add stays white.
    if (SectRect(&p->pm.bounds, bounds, &common)) {
        const BitMap* from = reinterpret_cast<const BitMap*>(&p->pm);
        const BitMap* to = reinterpret_cast<const BitMap*>(&q->pm);
        CopyBits(from, to, &common, &common, srcCopy, nilhandle);
    }
    // The world keeps its id: move the new pixels into the old record.
    std::swap(p->pixels, q->pixels);
    std::swap(p->pixelbytes, q->pixelbytes);
    // Swapping contents keeps pointers from GetGWorldPixMap good, since the record itself stays
    // where it is. The old pixels and table end up in fresh, and disposing of fresh releases them.
    std::swap(p->pm, q->pm);
    std::swap(p->ownstable, q->ownstable);
    p->portRect = *bounds;
    RectRgn(p->visRgn, bounds);
    DisposePort(fresh);
    return noErr;
}

OSErr NewWhiteGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds) {
    if (const OSErr err = NewGWorld(world, depth, bounds, nilhandle, 0, 0)) return err;
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    // Erasing works on the current port, so the new world is made current for a moment and the
    // caller's port and device are put back. The world keeps white as its back colour.
    SetGWorld(*world, 0);
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    EraseRect(bounds);
    SetGWorld(saved, device);
    return noErr;
}

// Points into the port's record, so it is good until the world is disposed of. Asking also whitens
// a new world, because the caller may go straight to the pixels.
PixMapHandle GetGWorldPixMap(GWorldPtr world) {
    Port* p = port(world);
    return p ? &p->pm : nullptr;
}
// This is the raw word with its flag and not a usable length. It does not touch the pixels, so a
// new world stays unwhitened.
int16_t GetGWorldRowBytesWord(GWorldPtr world) {
    const Port* p = findport(world);
    return p ? p->pm.rowBytes : 0;
}
PixMapHandle GetPortPixMap(CGrafPtr id) {
    return GetGWorldPixMap(id);
}
// Locks nothing; the result just says whether there is pixel memory to work on.
bool LockPixels(PixMapHandle pm) {
    return pm && pm->baseAddr;
}
void UnlockPixels(PixMapHandle) {}
uint8_t* GetPixBaseAddr(PixMapHandle pm) {
    return pm ? pm->baseAddr : nullptr;
}
int16_t GetPixDepth(PixMapHandle pm) {
    return pm ? pm->pixelSize : 0;
}

void SetPortPix(PixMapHandle pm) {
    Port* p = current();
    if (!pm || pm == &p->pm) return;
    PixMap copy = *pm;
    // A plain bitmap passed through this type has no flag and no depth, and is taken as 1-bit.
    if (!(copy.rowBytes & kPixMapFlag) && copy.pixelSize == 0) copy.pixelSize = 1;
    if (copy.rowBytesLong == 0) copy.rowBytesLong = copy.rowBytes & kRowBytesMask;
    // Just the description changes. A block the port owns stays recorded in p->pixels, so
    // disposing of the port frees that and not the memory now drawn into.
    p->pm = copy;
}

const BitMap* GetPortBitMapForCopyBits(CGrafPtr id) {
    Port* p = port(id);
    if (!p) return nullptr;
    return reinterpret_cast<const BitMap*>(&p->pm);
}

void GetPortBounds(CGrafPtr id, Rect* r) {
    Port* p = port(id);
    *r = p ? p->portRect : Rect{};
}

void SetPortBounds(CGrafPtr id, const Rect* r) {
    if (Port* p = port(id)) p->portRect = *r;
}

// Moves the right and bottom edges alone; the pixel map and the visible region keep their size.
void PortSize(int16_t width, int16_t height) {
    Port* p = current();
    p->portRect.right = int16_t(p->portRect.left + width);
    p->portRect.bottom = int16_t(p->portRect.top + height);
}

void SetOrigin(int16_t h, int16_t v) {
    Port* p = current();
    int16_t dh = int16_t(h - p->portRect.left), dv = int16_t(v - p->portRect.top);
    if (!dh && !dv) return;
    OffsetRect(&p->portRect, dh, dv);
    // The bounds move with the port rectangle, so the same pixels stay under it with new
    // coordinates: after SetOrigin(10, 20) on a port at 0,0, point (10, 20) is the first pixel.
    // The clip region is not moved and keeps its old numbers.
    OffsetRect(&p->pm.bounds, dh, dv);
    OffsetRgn(p->visRgn, dh, dv);
}

void GetPortVisibleRegion(CGrafPtr id, RgnHandle rgn) {
    if (Port* p = port(id)) CopyRgn(p->visRgn, rgn);
}
void SetPortVisibleRegion(CGrafPtr id, RgnHandle rgn) {
    if (Port* p = port(id)) CopyRgn(rgn, p->visRgn);
}
void GetClip(RgnHandle rgn) {
    CopyRgn(current()->clipRgn, rgn);
}
void SetClip(RgnHandle rgn) {
    CopyRgn(rgn, current()->clipRgn);
}
void ClipRect(const Rect* r) {
    RectRgn(current()->clipRgn, r);
}
void GetPortClipRegion(CGrafPtr id, RgnHandle rgn) {
    if (Port* p = port(id)) CopyRgn(p->clipRgn, rgn);
}

// ---- colours ----

void RGBForeColor(const RGBColor* c) {
    current()->fg = *c;
}
void RGBBackColor(const RGBColor* c) {
    current()->bg = *c;
}
void GetForeColor(RGBColor* c) {
    *c = current()->fg;
}
void GetBackColor(RGBColor* c) {
    *c = current()->bg;
}
void OpColor(const RGBColor* c) {
    current()->op = *c;
}
void GetOpColor(RGBColor* c) {
    *c = current()->op;
}
void HiliteColor(const RGBColor* c) {
    current()->hilite = *c;
}
void GetHiliteColor(RGBColor* c) {
    *c = current()->hilite;
}
void LMSetHiliteRGB(const RGBColor* c) {
    state().hilite = *c;
}
void LMGetHiliteRGB(RGBColor* c) {
    *c = state().hilite;
}
void PmForeColor(int16_t index) {
    RGBColor c;
    Index2Color(index, &c);
    RGBForeColor(&c);
}
void PmBackColor(int16_t index) {
    RGBColor c;
    Index2Color(index, &c);
    RGBBackColor(&c);
}

// ---- patterns and the pen ----

void GetQDGlobalsBlack(Pattern* p) {
    std::memset(p->pat, 0xFF, 8);
}
void GetQDGlobalsWhite(Pattern* p) {
    std::memset(p->pat, 0, 8);
}
void GetQDGlobalsGray(Pattern* p) {
    // Alternating rows of 10101010 and 01010101 set half of the bits. The light grey below sets
    // two of eight and the dark grey six.
    for (int i = 0; i < 8; i++) p->pat[i] = (i & 1) ? 0x55 : 0xAA;
}
void GetQDGlobalsLightGray(Pattern* p) {
    for (int i = 0; i < 8; i++) p->pat[i] = (i & 1) ? 0x22 : 0x88;
}
void GetQDGlobalsDarkGray(Pattern* p) {
    for (int i = 0; i < 8; i++) p->pat[i] = (i & 1) ? 0xDD : 0x77;
}
void BackPat(const Pattern* p) {
    current()->bkPat = *p;
}
void PenPat(const Pattern* p) {
    current()->pnPat = *p;
}
void PenSize(int16_t w, int16_t h) {
    // Point holds v first, so the height goes in front. Negative sizes become 0.
    current()->pnSize = Point{std::max<int16_t>(h, 0), std::max<int16_t>(w, 0)};
}
void PenMode(int16_t mode) {
    current()->pnMode = mode;
}
// Resets size, mode and pattern. The colours, the pen's place and its visibility count are left
// alone.
void PenNormal() {
    Port* p = current();
    p->pnSize = Point{1, 1};
    p->pnMode = patCopy;
    GetQDGlobalsBlack(&p->pnPat);
}
void HidePen() {
    // A count and not a switch: two calls to HidePen need two to ShowPen.
    current()->pnVis--;
}
void ShowPen() {
    current()->pnVis++;
}
void GetPenState(PenState* st) {
    // The place is asked of GetPen, because the port's pnLoc is brought up to date just when
    // SetPort leaves the port. SetPenState goes through MoveTo for the same reason.
    Port* p = current();
    ::GetPen(&st->pnLoc);
    st->pnSize = p->pnSize;
    st->pnMode = p->pnMode;
    st->pnPat = p->pnPat;
}
void SetPenState(const PenState* st) {
    Port* p = current();
    MoveTo(st->pnLoc.h, st->pnLoc.v);
    p->pnSize = st->pnSize;
    p->pnMode = st->pnMode;
    p->pnPat = st->pnPat;
}
int16_t GetPortPenVisibility(CGrafPtr id) {
    Port* p = port(id);
    return p ? p->pnVis : 0;
}
void GetPortPenSize(CGrafPtr id, Point* size) {
    Port* p = port(id);
    *size = p ? Point{p->pnSize.v, p->pnSize.h} : Point{};
}
int16_t GetPortPenMode(CGrafPtr id) {
    Port* p = port(id);
    return p ? p->pnMode : 0;
}
void GetPortPenPat(CGrafPtr id, Pattern* pat) {
    Port* p = port(id);
    if (p) *pat = p->pnPat;
}

// ---- geometry ----

void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    *r = Rect{top, left, bottom, right};
}
void OffsetRect(Rect* r, int16_t dh, int16_t dv) {
    // Sums are cut back to 16 bits and wrap: 32767 moved by 1 becomes -32768.
    r->left = int16_t(r->left + dh);
    r->right = int16_t(r->right + dh);
    r->top = int16_t(r->top + dv);
    r->bottom = int16_t(r->bottom + dv);
}
void InsetRect(Rect* r, int16_t dh, int16_t dv) {
    r->left = int16_t(r->left + dh);
    r->right = int16_t(r->right - dh);
    r->top = int16_t(r->top + dv);
    r->bottom = int16_t(r->bottom - dv);
    // A rectangle inset to nothing becomes all zeros and loses its place: one 4 wide, inset by 2,
    // gives 0,0,0,0. Negative amounts enlarge it.
    if (r->left >= r->right || r->top >= r->bottom) *r = Rect{};
}
bool EmptyRect(const Rect* r) {
    return r->left >= r->right || r->top >= r->bottom;
}
bool SectRect(const Rect* a, const Rect* b, Rect* out) {
    // Built apart from out, so out may be a or b. Rectangles that just touch share an edge but no
    // pixels, and the result is false with an empty rectangle.
    Rect s{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
           std::min(a->right, b->right)};
    if (EmptyRect(&s)) {
        *out = Rect{};
        return false;
    }
    *out = s;
    return true;
}
void UnionRect(const Rect* a, const Rect* b, Rect* out) {
    // An empty rectangle adds nothing, even if its corner lies far away; without this test its
    // coordinates would stretch the union.
    if (EmptyRect(a)) {
        *out = *b;
        return;
    }
    if (EmptyRect(b)) {
        *out = *a;
        return;
    }
    *out = Rect{std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
                std::max(a->right, b->right)};
}
bool PtInRect(Point pt, const Rect* r) {
    // The right and bottom edges are outside, so two rectangles side by side do not both claim a
    // point.
    return pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}
void Pt2Rect(Point a, Point b, Rect* r) {
    *r = Rect{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}
bool EqualRect(const Rect* a, const Rect* b) {
    return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}

// ---- single pixels ----

uint32_t GetCPixelValue(int16_t h, int16_t v) {
    Port* p = current();
    const PixMap* pm = &p->pm;
    // Port coordinates become offsets from the map's top left pixel, as getpixel expects. Outside
    // the map the value is 0, which GetCPixel turns into black on a direct map and into entry 0 on
    // an indexed one.
    int32_t x = h - pm->bounds.left, y = v - pm->bounds.top;
    if (!pm->baseAddr || x < 0 || y < 0 || h >= pm->bounds.right || v >= pm->bounds.bottom) return 0;
    return getpixel(pm, x, y);
}
void GetCPixel(int16_t h, int16_t v, RGBColor* rgb) {
    *rgb = pixel2rgb(&current()->pm, GetCPixelValue(h, v));
}
void SetCPixel(int16_t h, int16_t v, const RGBColor* rgb) {
    Port* p = current();
    const PixMap* pm = &p->pm;
    int32_t x = h - pm->bounds.left, y = v - pm->bounds.top;
    if (!pm->baseAddr || x < 0 || y < 0 || h >= pm->bounds.right || v >= pm->bounds.bottom) return;
    // Writes straight into the map: clip region, visible region and pen mode have no say here, and
    // a point outside the bounds is dropped.
    setpixel(pm, x, y, rgb2pixel(pm, *rgb));
}
