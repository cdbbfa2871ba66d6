// The graphic info dialog, its picture data options, the reading of a graphic file into a picture and
// the passing of a drawing mode to a group's members (see peditMP_info.h).
#include "editor/browsers/prefsdlgMP.h"
#include "editor/canvas/pictinfoMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_info.h"
#include "editor/layout/peditMP_info_own.h"
#include "editor/layout/peditMP_select.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/screenMP.h"
#include "editor/store/transMP.h"
#include "platform/toolbox/NavServices.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/types/errors.h"
#include "runtime/recordstore/transMP_pack_seams.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace pellamy::pedit {

namespace {

constexpr int16_t kGraphicRect = 4, kGraphicMode = 5, kGraphicPicture = 6, kGraphicProps = 7,
                  kGraphicName = 14;
// Each pair ties a check box item to its bit in the object's flags.
constexpr FlagCheck kGraphicFlags[] = {{10, 0x1}, {11, 0x8000000}, {12, 0x10000}, {13, 0x20000}};
constexpr int16_t kLineStyle = 103, kBitmapStyle = 105, kGroupStyle = 108, kFirstGraphicStyle = 100,
                  kLastGraphicStyle = 108;
// The styles that take a picture: rectangle, round rectangle, oval, polygon, text and arc.
constexpr int16_t kPictureStyles[] = {100, 101, 102, 104, 106, 107};
constexpr int16_t kMaskMode = -1, kSrcCopy = 0;
constexpr uint16_t kColourBitmap = 0x8000;

// The picture data options' items and their qualities.
constexpr int16_t kKeepPath = 3, kFirstQuality = 4, kLastQuality = 10;
// Indexed by the radio's item less kFirstQuality: item 4 gives -1 and item 7 gives 768. The table
// needs one entry for each item from 4 to 10.
constexpr int32_t kQualities[] = {-1, 1024, 1023, 768, 512, 256, 0};
constexpr int16_t kEmbed = 1, kKeepFilePath = 0;
constexpr int32_t kPictHeader = 512;

// The popup position counts from 1, so position 1 is item 4 and position 3 is item 6.
int16_t qualityradio(int32_t quality) {
    const int16_t k = compressiontypetopopup(quality);
    // A quality none of the radios names presets the first, not the check box before them.
    return k >= 1 ? int16_t(kKeepPath + k) : kFirstQuality;
}

// Colour takes a byte a pixel with rows rounded up to 4 bytes; otherwise a bit a pixel with rows
// rounded up to 2 bytes. At 33 wide and 10 high that is 36 * 10 = 360 bytes against 6 * 10 = 60.
int32_t bitmapbytes(const Rect& r, bool colour) {
    const int32_t width = r.right - r.left, height = r.bottom - r.top;
    const int32_t rowbytes = colour ? (width + 3) & ~3 : ((width + 15) >> 4) * 2;
    return rowbytes * height;
}

Rect boundsof(const SpotRecord& s) {
    return Rect{s.bounds.top, s.bounds.left, s.bounds.bottom, s.bounds.right};
}

// What the dialog keeps of the picture data until it is confirmed.
struct PictureChoice {
    int16_t storage = kEmbed;
    int32_t quality = kNoPictCompression;
    // This struct owns the handle until storepicture hands it on. Choosing another file or
    // dropping the dialog disposes of it.
    Handle picture{};
    std::string path;
    // Set once a file has been picked. Without it, storepicture would take an empty path for a
    // choice and delete the object's picture data.
    bool chosen = false;
};

void choosepicture(PictureChoice* p, Handle list) {
    int16_t storage = kEmbed;
    int32_t quality = kNoPictCompression;
    const bool confirmed = pdataoptionsdlog(&storage, &quality);
    p->storage = storage;
    p->quality = quality;
    if (!confirmed) return;
    std::string path;
    // Leaving the file chooser without a file returns before the disposal below, so a picture held
    // from an earlier choice survives.
    if (NavChooseFile("Choose a picture", &path) != 0) return;
    if (HandleIsLive(p->picture)) DisposeHandle(p->picture);
    p->picture = nilhandle;
    p->chosen = true;
    if (storage == kKeepFilePath) {
        p->path = path;
        return;
    }
    p->picture = getpicture(path, std::string());
    // Room is asked for twice the picture and the layer together. If it is refused, the picture is
    // let go here and storepicture finds none to embed.
    if (HandleIsLive(p->picture) && nomemory(2 * (GetHandleSize(p->picture) + sizespot(list, 2)))) {
        DisposeHandle(p->picture);
        p->picture = nilhandle;
        domessage(kBrowserMessages, kNoMemoryForPicture, kStopAlert);
    }
}

// The rectangle dialog on a second copy: a change goes to the object in the layer at once.
void changerect(SpotRecord* copy, Handle list, int32_t index) {
    SpotRecord second = *copy;
    dlogrect(&second, copy->style == kLineStyle ? 0 : 1);
    const Rect old = boundsof(*copy), now = boundsof(second);
    // Rect is four 16-bit fields with no padding, so comparing the bytes compares the coordinates.
    // An unchanged rectangle leaves the layer alone.
    if (std::memcmp(&old, &now, sizeof old) == 0) return;
    const bool resized =
        now.right - now.left != old.right - old.left || now.bottom - now.top != old.bottom - old.top;
    // A bitmap that only moves needs no new bits, so just the working copy's bounds change: from
    // 0, 0, 100, 100 to 10, 10, 110, 110 both sides stay 100. A new size must first pass the
    // memory check.
    if (copy->style == kBitmapStyle) {
        if (!resized) {
            copy->bounds = second.bounds;
            return;
        }
        if (nomemory(bitmapbytes(now, (uint16_t(copy->depth70) & kColourBitmap) != 0))) {
            domessage(kLayoutMessages, kNoMemoryForBitsText, kStopAlert);
            return;
        }
    }
    // The layer's object takes the working copy's edits so far but its own name, which mapspot carries.
    mapspot(list, index, now, 0);
    // The record is read back whole from the layer, which would replace the working copy's name
    // handle, so that is taken out before and put back after. HandlePtr is called after mapspot,
    // since a handle's block can move when memory is allocated.
    Handle name = spotslot(*copy, offsetof(SpotRecord, name));
    std::memcpy(copy, HandlePtr(list) + index * int32_t(sizeof(SpotRecord)), sizeof *copy);
    setspotslot(*copy, offsetof(SpotRecord, name), name);
}

// Stores the picture chosen: false when there is no memory for it (the dialog stays).
bool storepicture(SpotRecord* copy, Handle list, PictureChoice* p) {
    uint8_t* raw = reinterpret_cast<uint8_t*>(copy);
    if (HandleIsLive(p->picture)) {
        ::mainglobals.hooks.refs.killpict(copy);
        if (!HandleIsLive(spotslot(*copy, offsetof(SpotRecord, altdata2)))) New_PictInfoHandle(raw);
        // What the object's picture data already takes is subtracted. With 10,000 for the layer,
        // 50,000 for the picture and 20,000 held, the need is 2 * 40,000 = 80,000 bytes.
        const int32_t need = 2 * (sizespot(list, 2) + GetHandleSize(p->picture) -
                                  sizealt(spotslot(*copy, offsetof(SpotRecord, altdata2))));
        if (nomemory(need)) {
            // The picture is dropped with the message, so the next confirmation does not meet the
            // same one again.
            DisposeHandle(p->picture);
            p->picture = nilhandle;
            domessage(kBrowserMessages, kNoMemoryForPicture, kStopAlert);
            return false;
        }
        // The picture is compressed at the dialog's quality.
        if (SetPictInfoHandle(raw, p->picture, 1, p->quality) == 0) p->picture = nilhandle;
        // A result of 0 is taken to mean that the handle now belongs to the object, and it was
        // cleared above. Only a refused picture is still live here and is disposed of.
        if (HandleIsLive(p->picture)) DisposeHandle(p->picture);
        p->picture = nilhandle;
    } else if (p->storage == kKeepFilePath && p->chosen) {
        ::mainglobals.hooks.refs.killpict(copy);
        if (p->path.empty()) {
            DeletePictInfo(raw);
        } else {
            if (!HandleIsLive(spotslot(*copy, offsetof(SpotRecord, altdata2)))) New_PictInfoHandle(raw);
            // The path is stored as bare characters with no length byte or closing zero, so the
            // handle's size is its length.
            Handle path = NewHandle(int32_t(p->path.size()));
            if (HandleIsLive(path)) {
                std::memcpy(HandlePtr(path), p->path.data(), p->path.size());
                if (SetPictInfoHandle(raw, path, 0, kNoPictCompression) != 0) DisposeHandle(path);
            }
        }
    }
    // With no picture held and no path chosen, nothing above has run: the object's picture data
    // stays and the dialog may close.
    return true;
}

void membermode(SpotRecord* m, int16_t mode) {
    if (m->style == kGroupStyle) {
        // A nested group passes the mode down to its own members, to any depth, and its own mode
        // field is not written.
        groupmode(spotslot(*m, offsetof(SpotRecord, contents)), mode);
        return;
    }
    // The condition covers both tests before the choice is made: mask (-1) reaches a bitmap as -1
    // and a rectangle as 0, and other modes go to either unchanged.
    poke16(m, spotmodeoff, m->style == kBitmapStyle || mode != kMaskMode ? mode : kSrcCopy);
}

}  // namespace

// Each record is edited in a local copy and written back, with the address taken afresh each time,
// so no pointer into the block is held during the recursion. A group without members is left
// alone.
void groupmode(Handle members, int16_t mode) {
    if (!HandleIsLive(members)) return;
    const int32_t n = GetHandleSize(members) / int32_t(sizeof(SpotRecord));
    for (int32_t i = 0; i < n; i++) {
        SpotRecord m;
        std::memcpy(&m, HandlePtr(members) + i * int32_t(sizeof m), sizeof m);
        membermode(&m, mode);
        std::memcpy(HandlePtr(members) + i * int32_t(sizeof m), &m, sizeof m);
    }
}

bool pdataoptionsdlog(int16_t* storage, int32_t* quality) {
    *storage = kEmbed;
    *quality = kNoPictCompression;
    // The quality is kept apart from the radios, which show the first one while a path is kept.
    // The results are written only on OK, so cancelling leaves the embed and no-compression
    // defaults set above.
    int32_t working = editorglobals.shell.prefs.picturecompression;
    InfoDialog d;
    if (!loadinfodialog(kPictureDataDialog, &d)) return false;
    doradio(&d, kFirstQuality, kLastQuality, qualityradio(working));
    for (;;) {
        const int16_t item = modalinfodialog(&d, nullptr, nullptr);
        if (item == kInfoOK) {
            *storage = infovalue(&d, kKeepPath) ? kKeepFilePath : kEmbed;
            *quality = working;
            return true;
        }
        if (item == kInfoCancel) return false;
        if (item == kKeepPath) {
            toggleinfo(&d, kKeepPath);
            const bool keep = infovalue(&d, kKeepPath) != 0;
            // Checking the box shows the first radio and disables them all but does not touch
            // working. After a click on item 7 (768), checking and unchecking the box brings back
            // the radio for 768.
            doradio(&d, kFirstQuality, kLastQuality, keep ? kFirstQuality : qualityradio(working));
            for (int16_t n = kFirstQuality; n <= kLastQuality; n++) enableinfo(&d, n, !keep);
        } else if (item >= kFirstQuality && item <= kLastQuality) {
            doradio(&d, kFirstQuality, kLastQuality, item);
            working = kQualities[item - kFirstQuality];
        }
    }
}

// The caller owns the handle returned; nil means no picture. Not every failure shows a message: an
// empty name, a file that does not open and a picture file without data after its header return
// nil silently.
Handle getpicture(const std::string& name, const std::string& directory) {
    if (name.empty()) return nilhandle;
    const std::string path = directory.empty() ? name : directory + "/" + name;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nilhandle;
    std::string bytes;
    char buffer[8192];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    // The length test keeps size() - 5 from wrapping below zero, which would make compare throw.
    // The endings are matched by case, so a name in .PCT goes to the importers instead.
    const bool pict = path.size() > 4 && (path.compare(path.size() - 4, 4, ".pct") == 0 ||
                                          path.compare(path.size() - 5, 5, ".pict") == 0);
    if (pict) {
        // A picture file: the picture after its 512-byte header.
        if (int32_t(bytes.size()) <= kPictHeader) return nilhandle;
        const int32_t size = int32_t(bytes.size()) - kPictHeader;
        // Three times the picture's size must be free: a file of 2,560 bytes holds 2,048 of
        // picture and asks for 6,144.
        if (nomemory(3 * size)) {
            domessage(kBrowserMessages, kNoMemoryForPicture, kStopAlert);
            return nilhandle;
        }
        Handle h = NewHandle(size);
        if (HandleIsLive(h)) std::memcpy(HandlePtr(h), bytes.data() + kPictHeader, size_t(size));
        return h;
    }
    Handle data = NewHandle(int32_t(bytes.size()));
    if (!HandleIsLive(data)) {
        domessage(kBrowserMessages, kNoMemoryForPicture, kStopAlert);
        return nilhandle;
    }
    std::memcpy(HandlePtr(data), bytes.data(), bytes.size());
    Handle picture{};
    const int16_t err = importpicturebytes(data, 0, &picture);
    if (err != 0) {
        DisposeHandle(data);
        // What went wrong: no importer for the kind of file, no memory, or a file that holds no
        // picture that can be read.
        if (err == kErrNoMemory)
            domessage(kImportMessages, kNoMemoryForImport, kStopAlert);
        else
            domessage(kBrowserMessages, err == kErrNoImageImporter ? kNoImporter : kNoPictureInFile,
                      kStopAlert);
        return nilhandle;
    }
    // A result of 10 bytes or fewer counts as no picture even though the import reported success.
    if (!HandleIsLive(picture) || GetHandleSize(picture) <= 10) {
        if (HandleIsLive(picture)) DisposeHandle(picture);
        domessage(kBrowserMessages, kNoPictureInFile, kStopAlert);
        return nilhandle;
    }
    return picture;
}

int16_t dlograph(SpotRecord* copy, int32_t number, Handle list, int32_t index) {
    InfoDialog d;
    // A dialog that cannot be loaded is answered like a drop, before anything is copied or the
    // menus are disabled.
    if (!loadinfodialog(kGraphicInfoDialog, &d)) return kInfoDrop;
    std::string style;
    // The range guards the message number derived from the style; an object of another style is
    // shown with an empty style text.
    if (copy->style >= kFirstGraphicStyle && copy->style <= kLastGraphicStyle) {
        Str255 text{};
        editorstring(kLayoutMessages, int16_t(copy->style - kGraphicStyleText), text);
        style.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    infoparams(&d, *copy, number, style);
    shownname(&d, kGraphicName, copy);
    const uint32_t flags = uint32_t(copy->flags);
    showchecks(&d, kGraphicFlags, flags);
    bool takespicture = false;
    for (const int16_t s : kPictureStyles) takespicture = takespicture || s == copy->style;
    showinfo(&d, kGraphicPicture, takespicture);
    // The mode is edited in this local and reaches the record only on confirmation, so a drop
    // discards it.
    int16_t mode = peek16(copy, spotmodeoff);
    bool moderun = false;
    // This copy must be released on both ways out, after takeprops when the dialog is confirmed.
    Handle props = copyprops(*copy);
    PictureChoice picture;
    picture.quality = editorglobals.shell.prefs.picturecompression;
    const uint32_t menus = DisableMenuBar();

    int16_t item = 0;
    for (;;) {
        item = modalinfodialog(&d, nullptr, nullptr);
        if (item == kInfoDrop) break;
        if (item == kInfoConfirm || item == kInfoScript) {
            // The picture is stored before anything else: without memory for it the dialog stays.
            if (storepicture(copy, list, &picture)) break;
            continue;
        }
        switch (item) {
        case kGraphicRect:
            // Unlike the mode and the flags, which wait for confirmation, a new rectangle may
            // already be in the layer when this returns.
            changerect(copy, list, index);
            break;
        case kGraphicMode:
            dlogmode(&mode, copy->style);
            moderun = true;
            break;
        case kGraphicPicture:
            if (takespicture) choosepicture(&picture, list);
            break;
        case kGraphicProps:
            editprops(copy, props);
            dropemptyname(copy);
            break;
        default:
            // Only items listed in kGraphicFlags are toggled; other items fall through and the
            // dialog runs on.
            for (const FlagCheck& c : kGraphicFlags)
                if (c.item == item) toggleinfo(&d, item);
            break;
        }
    }
    if (item == kInfoDrop) {
        // A picture chosen but never stored still belongs to the dialog. The confirmed way out
        // needs no such step, as storepicture leaves the handle nil.
        if (HandleIsLive(picture.picture)) DisposeHandle(picture.picture);
        dropemptyname(copy);
        releaseprops(props);
        ReEnableMenuBar(menus);
        return item;
    }
    // The boxes are applied to the flags as they are now, not to those read on opening, because
    // changerect may have reloaded the record in between.
    copy->flags = int32_t(takechecks(&d, kGraphicFlags, uint32_t(copy->flags)));
    takename(&d, kGraphicName, copy);
    takeprops(copy, props);
    releaseprops(props);
    poke16(copy, spotmodeoff, mode);
    // The members are written only if the mode button was used; otherwise confirming the dialog
    // would overwrite modes they hold individually.
    if (copy->style == kGroupStyle && moderun)
        groupmode(spotslot(*copy, offsetof(SpotRecord, contents)), mode);
    ReEnableMenuBar(menus);
    return item;
}

}  // namespace pellamy::pedit
