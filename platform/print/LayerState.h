// The print layer's state: one record, `platprint`, valid when default-constructed.
#pragma once
#include "platform/memory/FirstUse.h"
#include "platform/print/PrintDialogs.h"
#include "platform/print/PrintSession.h"
#include "platform/quickdraw/QuickDraw.h"
#include <cairo.h>
#include <cups/cups.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct PlatPrintState {
    // The client library's calls; all null when it cannot be loaded.
    struct CupsCalls {
        decltype(&cupsGetDests2) getdests = nullptr;
        decltype(&cupsGetOption) getoption = nullptr;
        decltype(&cupsFreeDests) freedests = nullptr;
        decltype(&cupsPrintFile) printfile = nullptr;
        decltype(&cupsAddOption) addoption = nullptr;
        decltype(&cupsFreeOptions) freeoptions = nullptr;
        // The destination information of the papers; null when the library has none.
        decltype(&cupsCopyDestInfo) copydestinfo = nullptr;
        decltype(&cupsFreeDestInfo) freedestinfo = nullptr;
        decltype(&cupsGetDestMediaCount) mediacount = nullptr;
        decltype(&cupsGetDestMediaByIndex) mediabyindex = nullptr;
        decltype(&cupsLocalizeDestMedia) localizemedia = nullptr;
    };

    // ---- the print jobs (PrintSession.cpp) ----
    // One piece of text drawn on a page: where, in what, and its bytes (Mac Roman).
    struct TextRun {
        Point pen;
        int16_t font, size;
        uint8_t face;
        RGBColor color;
        std::string bytes;
    };

    // A PDF document placed on a page: where, and the rectangle it is cut to (paper coordinates).
    struct Placement {
        CGPDFDocumentRef doc;
        Rect dest, clip;
    };

    // A font of the PDF's text: the installed family's face, opened once a session.
    struct PageFont {
        FT_Face face = nullptr;
        cairo_font_face_t* cairo = nullptr;
    };

    struct Session {
        std::string path;
        std::map<std::pair<int16_t, uint8_t>, PageFont> fonts;  // by family and bold/italic face bits
        cairo_surface_t* pdf = nullptr;
        cairo_t* cr = nullptr;
        OSStatus error = 0;
        int32_t pages = 0;
        // The open page: its port, its paper and its text.
        GWorldPtr world = 0;
        int32_t width = 0, height = 0;
        std::vector<TextRun> runs;
        std::vector<Placement> placed;
    };

    struct Registry {
        std::map<PMPrintSession, std::unique_ptr<Session>> sessions;
        PMPrintSession next = 1;
        // The session whose page port is the current port's, for the text procedure.
        std::map<CGrafPtr, Session*> byport;
        // The FreeType library of the PDF text's faces: made on the first text, kept for the process,
        // since cairo may release a face after its session.
        FT_Library freetype = nullptr;
    };

    FirstUse<Registry> sessions;  // the platform layer's own registry of open print jobs
    // The print dialogs' module's calls: loaded once, kept for the life of the program (nullptr when it
    // cannot be).
    FirstUse<const PMDialogCalls*> dialogs;
    FirstUse<CupsCalls> cups;  // the client library's calls, loaded on first use
};
extern constinit PlatPrintState platprint;
