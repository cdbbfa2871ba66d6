// Recording a movie of the card (see PmovieRT.h): open movie makes the file and the recorder, record
// movie appends the card inside the recorded rectangle as one frame, close movie writes the movie out.
// One recording at a time; it is the media library's own (mediaown.h).
#include "runtime/media/PmovieRT.h"
#include "runtime/media/PmovieRT_ctl.h"
#include "runtime/media/mediaown.h"

#include "platform/files/Files.h"
#include "platform/media/MovieRecorder.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/picturesio/exportimageRT.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The frame rate of a recording: the compression settings' 15 frames a second.
constexpr int32_t kRecordFramesPerSecond = 15;
constexpr int32_t kDesktopFolder = 1;  // in mainglobals.appshell.folders

// Puts the item's text in the result and answers what stringtohand answered, not the item. A
// caller returning this reports the trouble as a result text rather than as a script error.
int16_t putresult(int16_t item) {
    return int16_t(stringtohand(resultstr(item), mainglobals.valuecore.resulttext));
}

void clearresult() {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
}

}  // namespace

// Reads the bytes in the current path encoding and answers UTF-8. When the recoding fails, the
// bytes come back unchanged.
std::string pathtext(Handle text) {
    std::string t(reinterpret_cast<const char*>(HandlePtr(text)), size_t(GetHandleSize(text)));
    std::string utf8;
    if (recodetext(reinterpret_cast<const uint8_t*>(t.data()), t.size(), current_path_encoding(),
                   kCFStringEncodingUTF8, &utf8))
        t = utf8;
    return t;
}

// Tries the forms in order: a leading / or ~ is a POSIX path, a colon makes it an HFS path, and
// any other slash is refused. So "clip.mov" lands in the desktop folder, while "Movies/clip.mov"
// gives an empty string. openmovie takes an empty answer as no usable file name.
std::string newfilepath(Handle text) {
    const std::string t = pathtext(text);
    if (t.empty()) return "";
    if (t[0] == '/' || t[0] == '~') return tildexpanded(t);
    std::string posix;
    if (t.find(':') != std::string::npos) return hfsutf8toposix(t, "/", &posix) == noErr ? posix : "";
    if (t.find('/') != std::string::npos) return "";
    const auto& desk = mainglobals.appshell.folders[kDesktopFolder];
    std::string folder;
    if (FSFolderPath(desk.vol, desk.dir, &folder) != noErr) return "";
    return folder + "/" + t;
}

// Syntax errors come back as error numbers. A missing QuickTime, a recording already open or an
// unusable file are told in the result text instead. The recording's state is written last, so a
// failed open leaves none behind.
int16_t openmovie(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    if (!mainglobals.appshell.hasquicktime) return putresult(kResultNoQuickTime);
    MovieRecording& rec = mediaown().recording;
    if (rec.open) return putresult(kResultTooManyFiles);
    Atom* a = nullptr;
    Handle path{};
    int16_t err = movieoperand(context, atom, text, vars, &a, &path);
    if (err) return err;
    Rect rect{};
    // The card window's interior is the recorded area unless an "at" rectangle replaces it.
    getinterior(&rect);
    int32_t used = 0;
    while (!err && !atomends(a)) {
        if (a->id == atom_at) {
            if ((err = getrect(context, a + 1, text, vars, &used, &rect)) != 0) break;
            if (rect.right <= rect.left || rect.bottom <= rect.top) err = kErrEmptyRect;
            // Steps over "at" itself and the atoms getrect used: a rectangle of one atom moves a
            // on by 2.
            a += 1 + used;
        } else if (a->id == atom_with) {
            // The compression settings are fixed here: no dialog is shown for them.
            if (a[1].id != atom_dialog) err = errorword(kErrExpectedDialog, a + 1, text);
            a += 2;
        } else {
            err = errorword(kErrBadParameter, a, text);
        }
    }
    // The path text must be read before its handle goes, and the handle goes on the error path
    // too.
    const std::string file = err ? std::string() : newfilepath(path);
    DebugDisposeHandle(path);
    if (err) return err;
    MovieRecorder recorder = 0;
    // The frame size comes from the rectangle: 10,20,330,260 records 320 by 240. An empty file
    // name stops the test before any recorder is made.
    if (file.empty() || NewMovieRecorder(file.c_str(), rect.right - rect.left, rect.bottom - rect.top,
                                         kRecordFramesPerSecond, &recorder) != 0)
        return putresult(kResultNoFileName);
    rec.open = 1;
    rec.recorder = recorder;
    rec.rect = rect;
    rec.path = file;
    return 0;
}

// Draws the card afresh into an offscreen world, packs its rows and hands them to the recorder.
// The rectangle is the one kept by openmovie, so the frame size stays the same through a
// recording.
int16_t recordmovie() {
    MovieRecording& rec = mediaown().recording;
    if (!rec.open) return putresult(kResultNoRecordingOpen);
    if (!mainglobals.appshell.hasquicktime) return putresult(kResultNoQuickTime);
    const int32_t w = rec.rect.right - rec.rect.left, h = rec.rect.bottom - rec.rect.top;
    // Eight bytes a pixel: four for the world and four for the packed copy. The product is taken
    // in 64 bits so that a large rectangle cannot overflow it.
    if (nomemoryfor(int64_t(w) * h * 8)) return kErrNoMemory;
    GWorldPtr world = 0;
    if (cardtogworld(&world, &rec.rect, 0) != 0) return kErrNoMemory;
    // The world's rows, one after the other without their padding.
    std::vector<uint32_t> frame(size_t(w) * size_t(h));
    PixMapHandle pm = GetGWorldPixMap(world);
    // Stays the answer if the pixels cannot be locked or the rows are too short for 32-bit pixels.
    int16_t err = kErrNoMemory;
    if (LockPixels(pm)) {
        const uint8_t* base = GetPixBaseAddr(pm);
        // The top two bits of a pixmap's row bytes are flags, not length.
        const int32_t rowbytes = GetGWorldRowBytesWord(world) & 0x3FFF;
        if (base && rowbytes >= w * 4) {
            // At a width of 100, 400 bytes are taken from each row; with 416 row bytes, the 16 of
            // padding are left out.
            for (int32_t y = 0; y < h; y++)
                std::memcpy(&frame[size_t(y) * size_t(w)], base + size_t(y) * size_t(rowbytes),
                            size_t(w) * 4);
            err = AddMovieRecorderFrame(rec.recorder, frame.data()) == 0 ? int16_t(0) : kErrNoMemory;
        }
        UnlockPixels(pm);
    }
    DisposeGWorld(world);
    return err;
}

// A finish of 0 closes the recorder without finishing and reports no error. The state is reset
// whether or not the close succeeded, so a new recording can be opened afterwards.
int16_t lowclosemovie(int16_t finish) {
    MovieRecording& rec = mediaown().recording;
    const int16_t err = CloseMovieRecorder(rec.recorder, finish != 0) == 0 ? int16_t(0) : kErrMovieNotWritten;
    rec = MovieRecording{};
    return finish ? err : int16_t(0);
}

// Without a context it works silently: the result is left alone, and having nothing to close is no
// error. The atom may be null too, which skips the syntax check.
int16_t closemovie(HierSlot* context, Atom* atom, const uint8_t* text) {
    if (context) clearresult();
    if (!mainglobals.appshell.hasquicktime) return context ? putresult(kResultNoQuickTime) : int16_t(0);
    if (mediaown().recording.open) {
        if (atom) {
            Atom* a = atom + 1;
            if (a->id == atom_file) a++;
            // Checked before closing, so a command with extra words leaves the recording open.
            if (!atomends(a)) return errorword(kErrExpectedEndOfLine, a, text);
        }
        return lowclosemovie(1);
    }
    return context ? putresult(kResultNoRecordingOpen) : int16_t(0);
}

int16_t closemoviecommand(HierSlot* context, Atom* atom, const uint8_t* text, Handle) {
    return closemovie(context, atom, text);
}
