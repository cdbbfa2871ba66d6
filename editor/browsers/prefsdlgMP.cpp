// The editor's preferences dialog (see prefsdlgMP.h).
#include "editor/browsers/prefsdlgMP.h"

#include "editor/browsers/pagedMP.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/core/fatalMP.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/shell/prefsMP.h"
#include "editor/shell/procsMP.h"
#include "editor/shell/runMP.h"
#include "editor/shell/screenMP.h"
#include "editor/store/cacheMP.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "platform/foundation/CFCore.h"
#include "platform/quickdraw/FontFamilies.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/types/layouts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace pellamy {

namespace {

// Limits applied to typed numbers when the dialog is accepted; the opacity is also limited when it
// is first shown.
constexpr int16_t kMinRecent = 5, kMaxRecent = 100, kMaxOpacity = 100;
// The preference key under which storeruntime keeps the chosen program's path.
constexpr char kRuntimeKey[] = "tranTVapplication";
// The defaults button's values.
constexpr int16_t kDefaultCardWidth = 420, kDefaultCardHeight = 280, kDefaultRecent = 10,
                  kDefaultOpacity = 100;
// A font family's id, as in qdfonts::kFamilies, not its position in a pop-up.
constexpr int32_t kDefaultCardFont = 3;
constexpr int16_t kDefaultCardSize = 12;
// A pop-up item counted from 1, so it stands for kCompressionValues[1].
constexpr int16_t kDefaultCompressionItem = 2;

// With the recent-files limits 5 and 100, a typed 3 becomes 5 and 250 becomes 100.
int32_t clamp(int32_t v, int32_t lo, int32_t hi) {
    return std::max(lo, std::min(hi, v));
}

// An id that no family has gives an empty string, which matches no pop-up line, so deftext then
// shows no choice for it.
std::string fontname(int32_t id) {
    for (const qdfonts::Family& f : qdfonts::kFamilies)
        if (f.id == id) return f.name;
    return std::string();
}

// The chooser's test for a file. The regular-file check is needed because directories usually
// carry the execute bit too and would pass access alone.
bool isprogram(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// The path is stored as raw bytes in a CFData, with no terminating zero, rather than as a
// CFString. The preferences keep their own reference to the value, so both objects created here
// are released at the end.
void storeruntime(const std::string& path) {
    CFStringRef key = CFStringCreateWithCString(nullptr, kRuntimeKey, kCFStringEncodingUTF8);
    CFDataRef data =
        CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>(path.data()), CFIndex(path.size()));
    CFPreferencesSetAppValue(key, data, editorprefsdomain());
    CFPreferencesAppSynchronize(editorprefsdomain());
    CFRelease(data);
    CFRelease(key);
}

}  // namespace

// Finds the pop-up item, from 1, for a stored compression value; the third value in the table
// gives item 3. An unlisted value gives 0, meaning nothing chosen.
int16_t compressiontypetopopup(int32_t value) {
    for (int16_t i = 0; i < 7; i++)
        if (kCompressionValues[i] == value) return int16_t(i + 1);
    return 0;
}

// The inverse of compressiontetopopup's lookup: item 3 gives the table's third value. Item 0, or
// one past 7, gives -1.
int32_t popuptocompression(int16_t item) {
    return item >= 1 && item <= 7 ? kCompressionValues[item - 1] : -1;
}

// Return, Enter or a double click on a row answers the dialog as the OK button would. For anything
// else it returns false and leaves the item unset.
bool filterclut(void*, InfoDialog* d, const InfoDialogEvent& e, int16_t* item) {
    if (e.kind == InfoDialogEvent::key) {
        if (e.character != kInfoReturn && e.character != kInfoEnter) return false;
        *item = kInfoOK;
        return true;
    }
    // Row 0 means that the point is on no row of the list, so a double click elsewhere in the
    // dialog does not accept it.
    const int16_t row = hitinfolist(d, kClutList, e.h, e.v);
    if (row == 0 || !e.doubleclick) return false;  // the click is the list's item hit
    *item = kInfoOK;
    return true;
}

bool filterfont(void*, InfoDialog*, const InfoDialogEvent& e, int16_t* item) {
    if (e.kind != InfoDialogEvent::key || (e.character != kInfoReturn && e.character != kInfoEnter))
        return false;
    *item = kInfoOK;
    return true;
}

// The four values come in as the current choice and are changed only on OK. On Cancel, or when the
// dialog cannot be loaded, they are left alone and the result is false.
bool deftext(int16_t* cardsize, int32_t* cardfont, int16_t* scriptsize, int32_t* scriptfont) {
    InfoDialog d;
    if (!loadinfodialog(kTextDefaultsDialog, &d)) return false;
    std::vector<std::string> fonts, sizes;
    // Both lists are filled in table order, so that a pop-up's value v can be turned back into
    // entry v - 1 of the same table below.
    for (const qdfonts::Family& f : qdfonts::kFamilies) fonts.push_back(f.name);
    for (const int16_t s : kTextSizes) sizes.push_back(std::to_string(s));
    // Each pop-up shows the first item whose text is the current value's.
    auto popup = [&](int16_t n, const std::vector<std::string>& lines, const std::string& current) {
        DialogItem* it = infoitem(&d, n);
        it->lines = lines;
        it->minimum = 1;
        it->maximum = int16_t(lines.size());
        const auto at = std::find(lines.begin(), lines.end(), current);
        // The value counts from 1: a match on the third line gives 3. With no match it is 0, which
        // the read-back below skips.
        it->value = at == lines.end() ? int16_t(0) : int16_t(at - lines.begin() + 1);
    };
    popup(kTextCardFont, fonts, fontname(*cardfont));
    popup(kTextScriptFont, fonts, fontname(*scriptfont));
    popup(kTextCardSize, sizes, std::to_string(*cardsize));
    popup(kTextScriptSize, sizes, std::to_string(*scriptsize));
    int16_t item = 0;
    // The call returns for other items too, such as a pop-up, so it is repeated until OK or Cancel
    // comes back.
    do item = modalinfodialog(&d, reinterpret_cast<InfoDialogFilter>(getproc(kFontFilterSlot)), nullptr);
    while (item != kInfoOK && item != kInfoCancel);
    if (item != kInfoOK) return false;
    auto font = [&](int16_t n, int32_t* out) {
        const int16_t v = infovalue(&d, n);
        // A pop-up still at 0 keeps the caller's value, so a font or size that is not in the lists
        // survives an OK.
        if (v >= 1 && size_t(v) <= fonts.size()) *out = qdfonts::kFamilies[v - 1].id;
    };
    auto size = [&](int16_t n, int16_t* out) {
        const int16_t v = infovalue(&d, n);
        if (v >= 1 && size_t(v) <= sizes.size()) *out = kTextSizes[v - 1];
    };
    font(kTextCardFont, cardfont);
    font(kTextScriptFont, scriptfont);
    size(kTextCardSize, cardsize);
    size(kTextScriptSize, scriptsize);
    return true;
}

// Changes the id only when OK is pressed with a row selected. OK with no selection, or with an
// empty list because there is no shared project, returns true and keeps the old id.
bool chooseclut(int32_t* clut) {
    InfoDialog d;
    if (!loadinfodialog(kClutDialog, &d)) return false;
    // The shared project's colour tables, by name.
    std::vector<std::pair<std::string, int32_t>> rows;
    if (ProjectContext* shared = editorglobals.shell.sharedproject)
        colourtables(shared, "prefsdlgMP", "chooseclut", &rows);
    // Sorted by name, then by id where names are equal. This must come before the list is filled,
    // since list line i is taken to be rows[i] when the selection is read.
    std::stable_sort(rows.begin(), rows.end());
    DialogItem* list = infoitem(&d, kClutList);
    list->definition = kControlListDefinition;
    for (const auto& [name, id] : rows) {
        list->lines.push_back(name);
        list->selected.push_back(id == *clut);
    }
    int16_t item = 0;
    do item = modalinfodialog(&d, reinterpret_cast<InfoDialogFilter>(getproc(kClutFilterSlot)), nullptr);
    while (item != kInfoOK && item != kInfoCancel);
    if (item != kInfoOK) return false;
    list = infoitem(&d, kClutList);
    // Should several rows be marked, the last one wins.
    for (size_t i = 0; i < list->selected.size(); i++)
        if (list->selected[i]) *clut = rows[i].second;
    return true;
}

// The path is both input and output: a program picked earlier sets where the chooser starts, and a
// new pick replaces it. A cancelled or empty choice returns false and leaves it alone.
bool chooseruntime(std::string* path) {
    Chooser c;
    c.kind = ChooserKind::file;
    c.prompt = kWhereIsRuntime;
    c.accept = isprogram;
    // The program chosen before in this run of the dialog, else the one the Run command would start,
    // shown selected in its folder.
    const std::string start = !path->empty() ? *path : findruntime();
    if (!start.empty()) {
        // The folder is the text before the last slash, so /a/b/tool starts the chooser in /a/b.
        c.startfolder = start.substr(0, start.rfind('/'));
        c.startfile = start;
    }
    std::string chosen;
    if (dialogseam().choose(c, &chosen) != 0 || chosen.empty()) return false;
    *path = chosen;
    return true;
}

// Fills the dialog from the preferences, then runs it until OK or Cancel. Choices live in the
// dialog's items and in local copies until OK moves them into the preferences and writes them out,
// so Cancel drops them.
void dlogprefs() {
    EditorPrefs& p = editorglobals.shell.prefs;
    EditorCoreState& core = editorglobals.core;
    InfoDialog d;
    if (!loadinfodialog(kPrefsDialog, &d)) return;
    setinfovalue(&d, kPrefAutoGenerate, p.autogenerate ? 1 : 0);
    setinfovalue(&d, kPrefAutoCompact, p.autocompact ? 1 : 0);
    setinfovalue(&d, kPrefHelp, p.helpinbackground ? 1 : 0);
    setinfovalue(&d, kPrefZoomRects, p.usezoomrects ? 1 : 0);
    // These two are cleared in the preferences themselves as the dialog opens, before OK or Cancel
    // is known, and their items are hidden.
    p.autonew = p.autoconvert = 0;
    showinfo(&d, kPrefAutoNew, false);
    showinfo(&d, kPrefAutoConvert, false);
    // Each radio group is stored as an offset from its first item, so a stored 2 turns on the
    // group's third button.
    doradio(&d, kPrefToolFirst, kPrefToolLast, int16_t(kPrefToolFirst + p.cardtool));
    doradio(&d, kPrefViewFirst, kPrefViewLast, int16_t(kPrefViewFirst + p.cardview));
    doradio(&d, kPrefSortFirst, kPrefSortLast, int16_t(kPrefSortFirst + p.sortrecentby));
    setinfotext(&d, kPrefRecent, std::to_string(p.maxrecentfiles));
    setinfotext(&d, kPrefCardWidth, std::to_string(p.cardwidth));
    setinfotext(&d, kPrefOpacity, std::to_string(clamp(p.inactiveopacity, 0, kMaxOpacity)));
    // Working copies for the values that the nested dialogs edit. Accepting a nested dialog
    // changes only these; the outer OK must still follow for them to be kept.
    int32_t cardfont = p.cardfont, scriptfont = core.scriptfont, clut = p.defaultclut;
    int16_t cardsize = p.cardtextsize, scriptsize = core.scripttextsize;
    DialogItem* popup = infoitem(&d, kPrefCompression);
    // The names must be in the same order as kCompressionValues, since the item number is the only
    // link between them.
    for (int16_t k = 1; k <= 7; k++) popup->lines.push_back(editortext(kCompressionNames, k));
    popup->maximum = 7;
    popup->value = compressiontypetopopup(p.picturecompression);
    setinfotext(&d, kPrefCardHeight, std::to_string(p.cardheight), true);
    // The returned state is handed back to ReEnableMenuBar at the end. The early return above
    // comes before this call, and both ways out of the loop lead to the restore.
    const uint32_t menus = DisableMenuBar();
    // Stays empty until a program is chosen in this run, which is how the OK branch knows whether
    // to store one.
    std::string runtime;
    int16_t item = 0;
    for (;;) {
        item = modalinfodialog(&d, nullptr, nullptr);
        if (item == kInfoOK || item == kInfoCancel) break;
        if (item == kPrefAutoGenerate || item == kPrefAutoCompact || item == kPrefAutoNew ||
            item == kPrefAutoConvert || item == kPrefHelp || item == kPrefZoomRects) {
            toggleinfo(&d, item);
        } else if (item >= kPrefToolFirst && item <= kPrefToolLast) {
            doradio(&d, kPrefToolFirst, kPrefToolLast, item);
        } else if (item >= kPrefViewFirst && item <= kPrefViewLast) {
            doradio(&d, kPrefViewFirst, kPrefViewLast, item);
        } else if (item >= kPrefSortFirst && item <= kPrefSortLast) {
            doradio(&d, kPrefSortFirst, kPrefSortLast, item);
        } else if (item == kPrefTextDefaults) {
            // The result can be ignored, because a cancelled dialog leaves the four copies as they
            // were.
            deftext(&cardsize, &cardfont, &scriptsize, &scriptfont);
        } else if (item == kPrefClut) {
            chooseclut(&clut);
        } else if (item == kPrefRuntime) {
            chooseruntime(&runtime);
        } else if (item == kPrefDefaults) {
            // Only the dialog's items and the local copies are reset, so the defaults still need
            // OK to take effect. A runtime program already chosen in this run is not affected.
            for (const int16_t n : {kPrefAutoGenerate, kPrefAutoCompact, kPrefAutoNew, kPrefAutoConvert,
                                    kPrefHelp, kPrefZoomRects})
                setinfovalue(&d, n, 1);
            setinfotext(&d, kPrefCardWidth, std::to_string(kDefaultCardWidth));
            setinfotext(&d, kPrefCardHeight, std::to_string(kDefaultCardHeight));
            doradio(&d, kPrefToolFirst, kPrefToolLast, kPrefToolFirst);
            doradio(&d, kPrefViewFirst, kPrefViewLast, kPrefViewFirst);
            scriptfont = kDefaultScriptFont, scriptsize = kDefaultScriptTextSize;
            cardfont = kDefaultCardFont, cardsize = kDefaultCardSize;
            setinfotext(&d, kPrefRecent, std::to_string(kDefaultRecent));
            doradio(&d, kPrefSortFirst, kPrefSortLast, kPrefSortFirst);
            setinfovalue(&d, kPrefCompression, kDefaultCompressionItem);
            setinfotext(&d, kPrefOpacity, std::to_string(kDefaultOpacity));
            clut = 0;
        }
    }
    if (item == kInfoOK) {
        p.cardtool = chosenradio(&d, kPrefToolFirst, kPrefToolLast);
        p.cardview = chosenradio(&d, kPrefViewFirst, kPrefViewLast);
        p.sortrecentby = chosenradio(&d, kPrefSortFirst, kPrefSortLast);
        p.maxrecentfiles = int16_t(clamp(infonumber(&d, kPrefRecent), kMinRecent, kMaxRecent));
        p.autogenerate = infovalue(&d, kPrefAutoGenerate);
        p.autocompact = infovalue(&d, kPrefAutoCompact);
        p.autonew = infovalue(&d, kPrefAutoNew);
        p.autoconvert = infovalue(&d, kPrefAutoConvert);
        p.helpinbackground = infovalue(&d, kPrefHelp);
        p.usezoomrects = infovalue(&d, kPrefZoomRects);
        // A width or height of zero or less is ignored and the previous one stays.
        if (const int32_t w = infonumber(&d, kPrefCardWidth); w > 0) p.cardwidth = int16_t(w);
        if (const int32_t h = infonumber(&d, kPrefCardHeight); h > 0) p.cardheight = int16_t(h);
        p.cardfont = cardfont, p.cardtextsize = cardsize;
        // The script font and size belong to the editor's core state, unlike the card's, which are
        // kept in the preferences.
        core.scriptfont = int16_t(scriptfont), core.scripttextsize = scriptsize;
        p.defaultclut = clut;
        p.inactiveopacity = int16_t(clamp(infonumber(&d, kPrefOpacity), 0, kMaxOpacity));
        // If no compression item is chosen, the pop-up's 0 is stored as -1.
        p.picturecompression = popuptocompression(infovalue(&d, kPrefCompression));
        // Called once every field above is set. The runtime path has its own preference key and is
        // written separately, and only if one was chosen.
        writeprefdata();
        if (!runtime.empty()) storeruntime(runtime);
    }
    ReEnableMenuBar(menus);
}

}  // namespace pellamy
