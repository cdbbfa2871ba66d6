// A pasted picture's colour table added as a resource of the project (see peditMP_pasteclut.h).
#include "editor/layout/peditMP_pasteclut.h"

#include "editor/browsers/pagedMP.h"
#include "editor/browsers/projMP_open.h"
#include "editor/core/fatalMP.h"
#include "editor/core/memoryMP.h"
#include "editor/core/utilMP_text.h"
#include "editor/layout/peditMP.h"
#include "editor/layout/peditMP_spotutil.h"
#include "editor/shell/clutMP.h"
#include "editor/shell/convMP.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/shell/screenMP.h"
#include "editor/store/cacheMP.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/types/layouts.h"

#include <cstring>
#include <string>

namespace pellamy::pedit {

namespace {

// Stores the colour table in st.clipclut as a named resource of the loaded window's project and
// makes it the edited layer's table. addpasteclut reserves a number in the resource directory,
// asks for the name and number, adds the record and its directory entry, then reloads the table
// and hands the old one to changecolor. The directory is held only between holddirectory and
// releasedirectory, so it is not held while the dialog is up.
constexpr const char* kStep = "addpasteclut";
constexpr OSType kClutType = FourCC("clut");

// The step name is the same for each helper, so the caller's __LINE__ is what tells the failures
// apart.
void fatal(int16_t err, int line) {
    checkerr(err, "peditMP", kStep, line);
}

Handle holddirectory(ProjectContext* project) {
    Handle dir{};
    fatal(getvir(project, kResourceDirectory, &dir), __LINE__);
    return dir;
}
// Ends the hold begun by holddirectory. Call it after the last write to the directory, since the
// change is noted before the hold is given up.
void releasedirectory(ProjectContext* project) {
    fatal(changevir(project, kResourceDirectory), __LINE__);
    fatal(putvir(project, kResourceDirectory), __LINE__);
}

// The name and number typed into the resource info dialog; false when it was cancelled.
bool askname(ProjectContext* project, int32_t number, Str255 name, int32_t* chosen) {
    InfoDialog d;
    if (!loadinfodialog(kResourceInfoDialog, &d)) return false;
    d.params[0] = "clut";
    d.params[1] = std::string(reinterpret_cast<const char*>(project->legacyname + 1), project->legacyname[0]);
    enableinfo(&d, kXresOpen, false);
    showinfo(&d, kXresArchitecture, false);
    setinfotext(&d, kXresId, std::to_string(number));
    setinfotext(&d, kXresName, "", true);
    const uint32_t menus = DisableMenuBar();
    int16_t item;
    // Items other than OK and Cancel leave the dialog up.
    do item = modalinfodialog(&d, nullptr, nullptr);
    while (item != kInfoOK && item != kInfoCancel);
    ReEnableMenuBar(menus);
    if (item != kInfoOK) return false;
    std::string typed = infotext(&d, kXresName);
    // The length byte holds at most 255; uncut, 300 characters would store a length of 44.
    if (typed.size() > 255) typed.resize(255);
    name[0] = uint8_t(typed.size());
    std::memcpy(name + 1, typed.data(), typed.size());
    *chosen = infonumber(&d, kXresId);
    return true;
}

// The resource object of the table: its name and a copy of the table in stored order.
Handle newclutobject(ConstStr255Param name, Handle table) {
    Handle obj = myNewHandleClear(Size(sizeof(XresObject)));
    Handle text = myNewHandle(0);
    Handle data = nilhandle;
    if (!obj || !text || handtonewh(table, &data) != noErr || !data) fatal(memFullErr, __LINE__);
    poke16(HandlePtr(obj), offsetof(XresObject, kind), int16_t(RecordKind::xres));
    pellamy::stringtohand(name, text);
    // The swap works in place on the copy, so the caller's table keeps its order.
    fatal(endianswapclut(HandlePtr(data), uint32_t(GetHandleSize(data)), 1), __LINE__);
    pokehandle(HandlePtr(obj), offsetof(XresObject, name), text);
    pokehandle(HandlePtr(obj), offsetof(XresObject, data), data);
    return obj;
}

}  // namespace

int16_t addpasteclut(Handle list, int16_t first) {
    EditorLayoutState& st = layoutstate();
    LayoutEditorData& d = mirror();
    ProjectContext* project = st.project;
    Handle old = nilhandle;
    // A copy is needed because the layer's table is disposed of below, before changecolor runs; it
    // stays nil when there was no live table.
    if (HandleIsLive(st.pen.clut)) handtonewh(st.pen.clut, &old);
    mySetThemeCursor(kThemeArrowCursor);

    Handle dir = holddirectory(project);
    const int32_t number = peek32(HandlePtr(dir), offsetof(LibRecord, nextid));
    // The number is taken before the dialog: with nextid 130 the dialog offers 130 and the
    // directory holds 131, even after a cancel.
    poke32(HandlePtr(dir), offsetof(LibRecord, nextid), number + 1);
    releasedirectory(project);

    Str255 name;
    int32_t chosen = number;
    if (!askname(project, number, name, &chosen)) {
        if (old) DisposeHandle(old);
        return 0;
    }

    int32_t recid = 0;
    fatal(addvir(project, &recid, newclutobject(name, st.clipclut)), __LINE__);
    // The entry goes at the end of the directory, in its last rack (the first rack made when there is
    // none yet).
    dir = holddirectory(project);
    const PagedList racks = racklist(project, dir, kResourceDirectory, kStep);
    const int32_t entries = peek32(HandlePtr(dir), offsetof(LibRecord, entries));
    uint32_t key = 0;
    getkey(name, &key);
    const BookEntry entry{recid, chosen, int32_t(key), kClutType};
    // The count doubles as the new row's index: with 5 entries the row goes in at 5 and the count
    // becomes 6.
    insertrow(racks, entries, &entry);
    poke32(HandlePtr(dir), offsetof(LibRecord, entries), entries + 1);
    releasedirectory(project);

    // The layer draws with the new table from now on.
    const bool back = d.layer == kLayerBackground;
    // A reference, so that assigning the new table below replaces the layer's own field.
    Handle& table = back ? d.backclut : d.cardclut;
    Handle record = back ? d.backrecord : d.cardrecord;
    Handle fresh = nilhandle;
    getclut(project, int16_t(chosen), &fresh);
    if (HandleIsLive(table)) DisposeHandle(table);
    table = fresh;
    // The pen state and the layer now share one handle, which must be disposed of only once.
    st.pen.clut = fresh;
    poke32(HandlePtr(record), back ? offsetof(BackObject, clutid) : offsetof(CardObject, clutid), chosen);
    fatal(changevir(project, d.layerid), __LINE__);
    st.clipfrompicture = 0;

    changecolor(list, 0, first, old);
    if (old) DisposeHandle(old);
    return 1;
}

}  // namespace pellamy::pedit
