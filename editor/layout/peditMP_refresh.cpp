// The card list entry refresh (see peditMP_refresh.h).
#include "editor/layout/peditMP_refresh.h"

#include "editor/core/fatalMP.h"
#include "editor/layout/peditMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/hintMP.h"
#include "editor/store/transMP.h"
#include "runtime/types/layouts.h"

#include <cstring>

namespace pellamy::pedit {

namespace {

constexpr const char* kModule = "peditMP_refresh";
// A page record: its kind word, then its entries.
constexpr size_t kPageEntriesOffset = 2;

void fatal(int16_t err, int line) {
    checkerr(err, kModule, "updateword", line);
}

}  // namespace

int16_t updateword() {
    LayoutEditorData& d = mirror();
    ProjectContext* project = layoutstate().project;
    // A card looked at but not changed, on a background not changed, leaves its entry and its project
    // as they were: only a change marks the project modified.
    if (!virchanged(project, d.cardid) && !virchanged(project, d.backid)) return 0;
    uint8_t signature[kSearchHintBytes] = {};
    buildhash(signature, d.cardspots);
    buildhash(signature, d.backspots);
    // getsize counts everything an object owns, its spot list's objects among them.
    const int32_t size = getsize(d.cardrecord) + getsize(d.backrecord);

    Handle wind{};
    fatal(getvir(project, d.windrecord, &wind), __LINE__);
    const int16_t pages = peek16(HandlePtr(wind), offsetof(WindObject, pages));
    for (int16_t i = 0; i < pages; i++) {
        const size_t pageref = sizeof(WindObject) + sizeof(PageRef) * size_t(i);
        const int16_t entries = peek16(HandlePtr(wind), pageref + offsetof(PageRef, count));
        const int32_t pageid = peek32(HandlePtr(wind), pageref + offsetof(PageRef, recordid));
        Handle page{};
        fatal(getvir(project, pageid, &page), __LINE__);
        for (int16_t j = 0; j < entries; j++) {
            uint8_t* entry = HandlePtr(page) + kPageEntriesOffset + sizeof(CardListEntry) * size_t(j);
            if (peek32(entry, offsetof(CardListEntry, cardrecord)) != d.cardid) continue;
            // An entry that holds these values already is left unchanged. The entry follows its card:
            // a change of the card marked the project already, and a card that only keeps its window's
            // new rectangle is no change of the project, so the refresh leaves the project's
            // unsaved-changes flag as it was.
            if (peek32(entry, kCardEntrySizes) != size ||
                std::memcmp(entry + kCardEntryHint, signature, sizeof signature) != 0) {
                poke32(entry, kCardEntrySizes, size);
                std::memcpy(entry + kCardEntryHint, signature, sizeof signature);
                const int16_t unsaved = project->changed;
                fatal(changevir(project, pageid), __LINE__);
                project->changed = unsaved;
            }
            fatal(putvir(project, pageid), __LINE__);
            fatal(putvir(project, d.windrecord), __LINE__);
            return 0;
        }
        fatal(putvir(project, pageid), __LINE__);
    }
    fatal(putvir(project, d.windrecord), __LINE__);
    return 1;
}

}  // namespace pellamy::pedit
