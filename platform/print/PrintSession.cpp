// Print jobs into PDF files (see PrintSession.h).
#include "platform/print/PrintSession.h"
#include "platform/print/LayerState.h"

#include "platform/quickdraw/FontFamilies.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/text/TextEncoding.h"
#include "platform/text/UTF8.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

using TextRun = PlatPrintState::TextRun;
using Placement = PlatPrintState::Placement;
using PageFont = PlatPrintState::PageFont;
using Session = PlatPrintState::Session;
using Registry = PlatPrintState::Registry;

// The state is shared through platprint. The sessions map owns each Session by id; byport leads
// from an open page's port to its session with a plain pointer, so its entry must go before the
// port or the session does.
Registry& registry() {
    return platprint.sessions.get();
}

// The pointer still belongs to the registry and holds until PMRelease erases the entry. An unknown
// or released id gives nullptr, which callers must test.
Session* find(PMPrintSession id) {
    auto it = registry().sessions.find(id);
    return it == registry().sessions.end() ? nullptr : it->second.get();
}

// Passes err through, so a call can return it directly. Only the first one is stored:
// kPMPageNotOpen followed by kPMInvalidParameter leaves PMSessionError answering kPMPageNotOpen. A
// null session is allowed.
OSStatus fail(Session* s, OSStatus err) {
    if (s && s->error == 0) s->error = err;
    return err;
}

// The page port's text procedure: the text is noted for the PDF and the pen moves past it, as if it
// had been drawn.
void notetext(int16_t count, const void* text, Point, Point) {
    GrafPtr port;
    GetPort(&port);
    // A text procedure is handed no session, so the current port has to lead to it.
    auto it = registry().byport.find(port);
    if (count <= 0 || !text || it == registry().byport.end()) return;
    TextRun run;
    // Read before the Move below, because the run starts where the pen stood. With the pen at 72
    // and text 30 wide, this run is noted at 72 and the next one starts at 102.
    GetPen(&run.pen);
    GetPortTextStyle(port, &run.font, &run.size, &run.face);
    GetForeColor(&run.color);
    run.bytes.assign(static_cast<const char*>(text), size_t(count));
    it->second->runs.push_back(run);
    Move(TextWidth(text, 0, count), 0);
}

std::string utf8(const std::string& macroman) {
    std::u16string units;
    // Text that cannot be decoded is passed on byte for byte rather than dropped.
    if (!TextDecodeToUTF16(kTextEncodingMacRoman, reinterpret_cast<const uint8_t*>(macroman.data()),
                           macroman.size(), &units))
        return macroman;
    return TextUTF16ToUTF8(units.data(), units.size());
}

const char* installedfamily(int16_t font) {
    for (const qdfonts::Family& f : qdfonts::kFamilies)
        if (f.id == font) return f.installed;
    return "DejaVu Sans";
}

// The cairo face of a family and face, found through fontconfig and opened with FreeType; nullptr when
// none can be opened (the text then goes in cairo's default face).
cairo_font_face_t* pagefont(Session* s, int16_t family, uint8_t face) {
    // Only bold and italic choose a font file, so a bold underlined run shares the entry of a bold
    // one.
    const std::pair<int16_t, uint8_t> key{family, uint8_t(face & (bold | italic))};
    auto it = s->fonts.find(key);
    if (it != s->fonts.end()) return it->second.cairo;
    // The entry is made before anything is opened. A failure leaves nullptr in it, and later runs
    // in this font return at the lookup above instead of searching again.
    PageFont& pf = s->fonts[key];
    FT_Library& freetype = registry().freetype;
    // FreeType is started by the first font needed and then shared by all sessions through the
    // registry.
    if (!freetype && FT_Init_FreeType(&freetype) != 0) return nullptr;
    FcPattern* want = FcPatternCreate();
    FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(installedfamily(family)));
    FcPatternAddInteger(want, FC_WEIGHT, (face & bold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(want, FC_SLANT, (face & italic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch, which picks the nearest installed font and
    // may answer with another family than the one asked for.
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, want, &result);
    FcPatternDestroy(want);
    if (!found) return nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // The file name belongs to the pattern found, so the face is opened before that pattern is
    // destroyed. The index picks a face inside a font collection and stays 0 when the pattern has
    // none.
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        if (FT_New_Face(freetype, reinterpret_cast<const char*>(file), index, &pf.face) != 0)
            pf.face = nullptr;
    }
    FcPatternDestroy(found);
    if (!pf.face) return nullptr;
    // cairo may keep the face after the session's last use of it: the FreeType face goes with it.
    static const cairo_user_data_key_t kFaceKey{};
    pf.cairo = cairo_ft_font_face_create_for_ft_face(pf.face, 0);
    // Once this succeeds, cairo closes the FreeType face when its last reference to the font face
    // goes. If it fails, nobody would, so both are freed here by hand.
    if (cairo_font_face_set_user_data(pf.cairo, &kFaceKey, pf.face, [](void* face) {
            FT_Done_Face(static_cast<FT_Face>(face));
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(pf.cairo);
        FT_Done_Face(pf.face);
        pf.cairo = nullptr;
    }
    // The face is now cairo's to close; keeping the pointer here would invite a second
    // FT_Done_Face.
    pf.face = nullptr;
    return pf.cairo;
}

void closefonts(Session* s) {
    // Drops only the session's own references; cairo counts any others.
    for (auto& [key, pf] : s->fonts)
        if (pf.cairo) cairo_font_face_destroy(pf.cairo);
    s->fonts.clear();
}

// Puts the open page into the PDF: its pixels when it has any, then its text.
void emitpage(Session* s) {
    // Must come before any drawing on the page, as cairo fixes a PDF page's size then. Pages of
    // one job may differ in size.
    cairo_pdf_surface_set_size(s->pdf, s->width, s->height);
    PixMapHandle pm = GetGWorldPixMap(s->world);
    uint8_t* base = GetPixBaseAddr(pm);
    const int32_t stride = PixRowBytes(pm);
    bool inked = false;
    // Looks for the first pixel that is not white, ignoring the unused top byte. A page holding
    // only noted text stays white here, and no image is put in the PDF.
    for (int32_t y = 0; base && y < s->height && !inked; y++) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(base + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < s->width; x++)
            if ((px[x] & 0xFFFFFF) != 0xFFFFFF) {
                inked = true;
                break;
            }
    }
    if (inked) {
        // A copy the PDF surface owns: it writes the image when it likes, after the page's port is gone.
        cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s->width, s->height);
        if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
            // Cairo wants a flush before its pixels are written directly and a mark_dirty after.
            cairo_surface_flush(img);
            uint8_t* to = cairo_image_surface_get_data(img);
            const int32_t tostride = cairo_image_surface_get_stride(img);
            // Copied row by row, since the two images may pad their rows differently.
            for (int32_t y = 0; y < s->height; y++)
                std::memcpy(to + size_t(y) * size_t(tostride), base + size_t(y) * size_t(stride),
                            size_t(s->width) * 4);
            cairo_surface_mark_dirty(img);
            cairo_set_source_surface(s->cr, img, 0, 0);
            // One point one pixel: the page's pixels as they are, never smoothed by the reader.
            cairo_pattern_set_filter(cairo_get_source(s->cr), CAIRO_FILTER_NEAREST);
            cairo_paint(s->cr);
            cairo_set_source_rgb(s->cr, 0, 0, 0);
        }
        cairo_surface_destroy(img);
    }
    for (const Placement& p : s->placed) {
        // A cairo clip can only shrink, so without the save and restore one placement's clip would
        // also cut the later ones and the text.
        cairo_save(s->cr);
        cairo_rectangle(s->cr, p.clip.left, p.clip.top, p.clip.right - p.clip.left,
                        p.clip.bottom - p.clip.top);
        cairo_clip(s->cr);
        CGPDFDocumentDrawPageToCairo(p.doc, 1, s->cr, p.dest.left, p.dest.top, p.dest.right - p.dest.left,
                                     p.dest.bottom - p.dest.top);
        cairo_restore(s->cr);
    }
    for (const TextRun& run : s->runs) {
        if (cairo_font_face_t* f = pagefont(s, run.font, run.face)) cairo_set_font_face(s->cr, f);
        cairo_set_font_size(s->cr, run.size > 0 ? run.size : 12);
        // QuickDraw colours run from 0 to 65535 and cairo's from 0 to 1, so 65535 becomes 1.0.
        cairo_set_source_rgb(s->cr, run.color.red / 65535.0, run.color.green / 65535.0,
                             run.color.blue / 65535.0);
        cairo_move_to(s->cr, run.pen.h, run.pen.v);
        cairo_show_text(s->cr, utf8(run.bytes).c_str());
    }
    cairo_show_page(s->cr);
}

// Does nothing without an open page, so PMRelease can call it at any time. The page is emitted
// first because that reads the world's pixels, the noted runs and the placed documents, all of
// which are let go afterwards.
void closepage(Session* s) {
    if (!s->world) return;
    emitpage(s);
    registry().byport.erase(CGrafPtr(s->world));
    DisposeGWorld(s->world);
    s->world = 0;
    s->runs.clear();
    for (const Placement& p : s->placed) CGPDFDocumentRelease(p.doc);
    s->placed.clear();
    s->pages++;
}

}  // namespace

// The edges are widths, turned into coordinates here. Paper of 595 by 842 with edges of 18 gives
// the page rectangle top 18, left 18, bottom 824, right 577.
PMPageFormatRecord PMPaperPageFormat(double width, double height, double top, double left, double bottom,
                                     double right) {
    return PMPageFormatRecord{PMRect{0, 0, height, width}, PMRect{top, left, height - bottom, width - right}};
}

std::string PMMacRomanToUTF8(const std::string& macroman) {
    return utf8(macroman);
}

PMPageFormatRecord PMLetterPageFormat(double top, double left, double bottom, double right) {
    const PMRect paper{0, 0, 792, 612};
    return PMPageFormatRecord{paper, PMRect{top, left, 792 - bottom, 612 - right}};
}

OSStatus PMCreatePDFSession(const std::string& path, PMPrintSession* session) {
    if (!session || path.empty()) return kPMInvalidParameter;
    auto s = std::make_unique<Session>();
    s->path = path;
    // The size is only a starting value, as each page sets its own.
    s->pdf = cairo_pdf_surface_create(path.c_str(), 612, 792);
    // Cairo answers failure with a surface in an error state, not with a null pointer, and that
    // surface is destroyed like any other.
    if (cairo_surface_status(s->pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s->pdf);
        return kPMCannotWrite;
    }
    s->cr = cairo_create(s->pdf);
    Registry& r = registry();
    *session = r.next++;
    r.sessions[*session] = std::move(s);
    return 0;
}

OSStatus PMRelease(PMPrintSession session) {
    Session* s = find(session);
    if (!s) return kPMNoSession;
    closepage(s);
    cairo_destroy(s->cr);
    // Finishing writes out the rest of the PDF, so the status is read after it and before the
    // surface is destroyed; a failed write shows up only then.
    cairo_surface_finish(s->pdf);
    const OSStatus err = cairo_surface_status(s->pdf) == CAIRO_STATUS_SUCCESS ? 0 : kPMCannotWrite;
    cairo_surface_destroy(s->pdf);
    closefonts(s);
    // This frees the Session, so s must not be used past this line.
    registry().sessions.erase(session);
    return err;
}

OSStatus PMSessionError(PMPrintSession session) {
    Session* s = find(session);
    return s ? s->error : kPMNoSession;
}

OSStatus PMGetAdjustedPaperRect(PMPageFormat format, PMRect* rect) {
    if (!format || !rect) return kPMInvalidParameter;
    *rect = format->paper;
    return 0;
}

OSStatus PMGetAdjustedPageRect(PMPageFormat format, PMRect* rect) {
    if (!format || !rect) return kPMInvalidParameter;
    *rect = format->page;
    return 0;
}

OSStatus PMGetFirstPage(PMPrintSettings settings, uint32_t* page) {
    if (!settings || !page) return kPMInvalidParameter;
    *page = settings->firstPage;
    return 0;
}

// The answer may be kPMPrintAllPages, the default, so a caller must bound it by its own number of
// pages.
OSStatus PMGetLastPage(PMPrintSettings settings, uint32_t* page) {
    if (!settings || !page) return kPMInvalidParameter;
    *page = settings->lastPage;
    return 0;
}

OSStatus PMSessionBeginPage(PMPrintSession session, PMPageFormat format, const PMRect*) {
    Session* s = find(session);
    if (!s) return kPMNoSession;
    if (!format) return fail(s, kPMInvalidParameter);
    if (s->world) return fail(s, kPMPageAlreadyOpen);
    // Whole pixels are needed: a paper width of 595.28 points becomes 595.
    s->width = int32_t(std::lround(format->paper.right - format->paper.left));
    s->height = int32_t(std::lround(format->paper.bottom - format->paper.top));
    // QuickDraw rectangles hold 16-bit coordinates; a larger side would not survive the casts
    // below.
    if (s->width <= 0 || s->height <= 0 || s->width > 32767 || s->height > 32767)
        return fail(s, kPMInvalidParameter);
    const Rect bounds{0, 0, int16_t(s->height), int16_t(s->width)};
    CGrafPtr savedport;
    GDHandle saveddevice;
    GetGWorld(&savedport, &saveddevice);
    if (OSErr err = NewGWorld(&s->world, 32, &bounds, nilhandle, 0, 0)) {
        s->world = 0;
        return fail(s, err);
    }
    SetGWorld(s->world, 0);
    // Starts the page white, which emitpage takes to mean that nothing was drawn.
    EraseRect(&bounds);
    CQDProcs procs;
    // The standard procedures stay in place for everything but text, so shapes and images still
    // reach the pixels.
    SetStdCProcs(&procs);
    procs.textProc = notetext;
    SetPortGrafProcs(s->world, &procs);
    // The caller's port is current again; to draw on the page it must fetch the page's port and
    // set it.
    SetGWorld(savedport, saveddevice);
    registry().byport[CGrafPtr(s->world)] = s;
    return 0;
}

OSStatus PMSessionGetGraphicsContext(PMPrintSession session, const char* type, CGrafPtr* port) {
    Session* s = find(session);
    if (!s) return kPMNoSession;
    if (!port || !type || std::string(type) != kPMGraphicsContextQuickDraw)
        return fail(s, kPMInvalidParameter);
    if (!s->world) return fail(s, kPMPageNotOpen);
    *port = s->world;
    return 0;
}

OSStatus PMSessionEndPage(PMPrintSession session) {
    Session* s = find(session);
    if (!s) return kPMNoSession;
    if (!s->world) return fail(s, kPMPageNotOpen);
    closepage(s);
    return 0;
}

// A page counts once closepage has run, so an open one is not included. An unknown session gives
// 0.
int32_t PMSessionPageCount(PMPrintSession session) {
    Session* s = find(session);
    return s ? s->pages : 0;
}

OSStatus PMSessionDrawPDFDocument(PMPrintSession session, CGPDFDocumentRef doc, const Rect* dest,
                                  const Rect* clip) {
    Session* s = find(session);
    if (!s) return kPMNoSession;
    if (!dest || !clip || CGPDFDocumentGetNumberOfPages(doc) < 1) return fail(s, kPMInvalidParameter);
    if (!s->world) return fail(s, kPMPageNotOpen);
    // Only noted here and drawn by emitpage, in the order placed. The reference taken is released
    // in closepage, so the caller may release its own at once.
    s->placed.push_back(Placement{CGPDFDocumentRetain(doc), *dest, *clip});
    return 0;
}
