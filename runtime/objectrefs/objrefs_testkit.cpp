// Helpers of the descriptor tests (see objrefs_testkit.h).
#include "runtime/objectrefs/objrefs_testkit.h"

#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/seams/FieldSeam.h"
#include "testing/startup/startupkit.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace tp = tvproject;

namespace reftest {

// Builds a project on disk for tests and opens it, then lets tests inspect the result. The spotted
// project is assembled in memory from the shared fixture, its card and background records are
// replaced by ones with spots, and the whole is written under the world's folder. Opening goes
// through that writer, then fills the background fields of window 1 from card 1. The remaining
// helpers just read, walking the global project list or a spot list.
Built writespotted(World& world, const std::string& name, const std::string& cardname,
                   const std::string& spotname) {
    ProjectSpec shape = fixture();
    shape.windows[0].cards[0].name = cardname;
    Built b = build(shape);
    auto named = [](tp::Spot s, const std::string& n) {
        // An empty name leaves the spot unnamed, so passing "" as spotname yields a button 1
        // without a name.
        if (!n.empty()) s.name = tp::bytes(n);
        return s;
    };
    tp::Spot field = named(tp::Spot(spotfield, spotfieldkind, 2), "Name");
    field.contents = tp::packedtext("card text");
    tp::Record c1 = tp::cardrecord(cardname);
    c1.spots = {named(tp::Spot(200, spotbutton, 1), spotname), field, tp::Spot(200, spotbutton, 3),
                named(tp::Spot(spotrectangle, spotgraphic, 4), "Logo")};
    c1.blocks[36] = tp::backtexts({{10, tp::packedtext("42")}});
    // The record number comes from the built project, so the new card takes the place of the one
    // the fixture made and references to it still hold.
    b.project.records[size_t(b.cardrecs[0][0])] = tp::stored(c1);
    tp::Record c2 = tp::cardrecord("two");
    c2.spots = {named(tp::Spot(200, spotbutton, 5), "Go")};
    c2.blocks[36] = tp::backtexts({{10, tp::packedtext("7")}});
    b.project.records[size_t(b.cardrecs[0][1])] = tp::stored(c2);
    tp::Record p = tp::backrecord("P");
    p.spots = {named(tp::Spot(spotfield, spotfieldkind, 10), "Total"),
               named(tp::Spot(spotscrollingfield, spotfieldkind, 11), "Notes")};
    b.project.records[size_t(b.backrecs[0])] = tp::stored(p);

    const std::filesystem::path full = std::filesystem::path(world.folder.path) / name;
    int16_t v;
    int32_t d;
    EXPECT_EQ(FSFolderForPath(full.parent_path().c_str(), &v, &d), 0);
    EXPECT_EQ(tp::writeproject(b.project, v, d, PName(full.filename().string())), 0);
    return b;
}

ProjectContext* openspotted(World& world, const std::string& name, const std::string& cardname,
                            const std::string& spotname) {
    // The bridge and the start-up rows are in place before the project is opened.
    EXPECT_EQ(bindbridgefortests(), 0);
    EXPECT_EQ(startupkit::install({"hashtokens", "lexhooks", "fieldseam"}), 0);
    writespotted(world, name, cardname, spotname);
    ProjectContext* ctx = world.open(name);
    world.openwindow(ctx, 1, 1);
    WindRecord& w = world.windows.table[0];
    EXPECT_EQ(putbacktext(w.backspots, peekhandle(HandlePtr(w.cardata), offsetof(CardObject, backtexts))), 0);
    // Assigned last, so the current window receives the record as opening and the text fill left
    // it.
    world.windows.current = w;
    return ctx;
}

void undoinstalls() {
    mainglobals.seams.field = nullptr;
}

Holds holds() {
    Holds h;
    for (const ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next) {
        for (int32_t i = 0; i < p->vircount; i++) {
            VirEntry e;
            std::memcpy(&e, HandlePtr(p->vircache) + size_t(i) * sizeof e, sizeof e);
            // Records with no hold are left out, so two snapshots compare equal when the same
            // records carry the same holds. The project is part of the key because ids are looked
            // up per project.
            if (e.hold) h[{p, e.id}] = e.hold;
        }
    }
    return h;
}

int32_t openprojects() {
    int32_t n = 0;
    for (const ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next) n++;
    return n;
}

// The index counts from 0 and must lie within the list: after openspotted, index 0 of the
// background spots is "Total" and gives "42".
std::string spottext(Handle spots, int16_t index) {
    const Handle text =
        peekhandle(HandlePtr(spots) + size_t(index) * sizeof(SpotRecord), offsetof(SpotRecord, contents));
    int32_t start = 0, end = 0;
    // A failed range lookup and an empty text both give "", so a caller cannot tell them apart.
    if (packedtextrange(text, &start, &end) != 0 || end <= start) return "";
    return std::string(reinterpret_cast<const char*>(HandlePtr(text)) + start, size_t(end - start));
}

}  // namespace reftest
