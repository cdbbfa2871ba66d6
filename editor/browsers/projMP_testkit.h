// The project browser's test set-up: the browsers' fixture project (browsers_testkit.h) shown in the
// project browser's working copy, the user's answers to the dialogs, and a saved project read back
// through the player's own store and unpacker.
#pragma once
#include "editor/browsers/browsers_testkit.h"
#include "editor/browsers/projMP_whole.h"
#include "editor/pellamy/startupMP.h"
#include "editor/store/starMP.h"
#include "editor/store/transMP.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"

#include <cstdio>
#include <string>
#include <vector>

namespace pellamy {

// A card of a window as the player reads it: its name, its background's record id and name.
struct PlayerCard {
    std::string name;
    int32_t back = 0;
    std::string backname;
};

struct ProjectBrowserFixture : BrowserFixture {
    FILE *typed = nullptr, *said = nullptr, *oldin = nullptr, *oldout = nullptr;
    std::string typedtext;

    void SetUp() override {
        BrowserFixture::SetUp();
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);
    }
    void TearDown() override {
        closebrowser();
        killfourclip();
        if (typed) {
            SetDialogTerminal(oldin, oldout);
            std::fclose(typed);
            std::fclose(said);
        }
        BrowserFixture::TearDown();
    }
    // Shows the project's windows list in the project browser's working copy, after releasing what the
    // working copy held.
    void browseproject(ProjectContext* ctx) {
        closebrowser();
        BrowserFixture::browseproject(ctx);
    }
    void closebrowser() {
        ProjectBrowserData& b = editorglobals.browsers.four;
        if (b.project && b.listmode) {
            EXPECT_EQ(putvir(b.project, b.listmode), 0);
        }
        if (ishandlevalid(b.selflags)) DisposeHandle(b.selflags);
        b = ProjectBrowserData{};
    }
    // Selects exactly the rows.
    void select(std::initializer_list<int32_t> rows) {
        clearfourflags();
        for (int32_t r : rows) HandlePtr(editorglobals.browsers.four.selflags)[r] = 1;
    }
    std::vector<uint8_t> selection() {
        const Handle f = editorglobals.browsers.four.selflags;
        return {HandlePtr(f), HandlePtr(f) + GetHandleSize(f)};
    }
    // The id numbers of the shown list's entries.
    static std::vector<int32_t> idnumbers() {
        std::vector<int32_t> ids;
        BookEntry e{};
        for (int32_t row = 0; getbook(row, &e) == 0; row++) ids.push_back(e.objectid);
        return ids;
    }
    int32_t workrecords() { return work->store.head.idcount - work->store.head.delcount; }
    // Records added to a project's cache since it was opened.
    static int32_t liverecords(ProjectContext* ctx) {
        int32_t n = 0;
        const auto* e = reinterpret_cast<const EditorVirEntry*>(HandlePtr(ctx->vircache));
        for (int32_t k = 0; k < ctx->vircount; k++) n += e[k].state == kVirNew;
        return n;
    }
    // A second project like the first, under another name.
    std::unique_ptr<ProjectContext> open(const char* name, bool make) {
        if (make) {
            EXPECT_EQ(tvproject::writeproject(sample(), folder.vrefnum, folder.dirid, PName(name)), 0);
        }
        return BrowserFixture::open(name);
    }
    std::unique_ptr<ProjectContext> open(const char* name) { return BrowserFixture::open(name); }
    static void shut(std::unique_ptr<ProjectContext>& ctx) {
        closevir(ctx.get());
        pellamy::closestar(ctx.get());
        ctx.reset();
    }

    // The user's answers to the dialogs that follow, a line each; and what the dialogs wrote.
    void answer(const std::string& lines) {
        typedtext = lines + "\n";
        if (typed) std::fclose(typed);
        if (!said) said = std::tmpfile();
        typed = fmemopen(typedtext.data(), typedtext.size(), "r");
        FILE *in = nullptr, *out = nullptr;
        SetDialogTerminal(typed, said, &in, &out);
        if (!oldin && !oldout) oldin = in, oldout = out;
    }
    std::string shown() {
        std::string all;
        std::rewind(said);
        for (int c; (c = std::fgetc(said)) != EOF;) all += char(c);
        return all;
    }

    // Saves and closes the project and reads the window at a row of its windows list with the player's
    // store and unpacker: its cards in order. The project's context is closed afterwards.
    std::vector<PlayerCard> savedwindow(std::unique_ptr<ProjectContext>& ctx, int32_t row) {
        BookEntry e{};
        EXPECT_EQ(getbook(row, &e), 0);
        closebrowser();
        EXPECT_EQ(savevir(ctx.get()), 0);
        closevir(ctx.get());
        Str255 name;
        std::memcpy(name, ctx->name, size_t(ctx->name[0]) + 1);
        pellamy::closestar(ctx.get());
        ctx = blank();

        std::vector<PlayerCard> cards;
        ::ProjectContext player{};
        EXPECT_EQ(::openstar(folder.vrefnum, folder.dirid, name, &player), 0);
        auto read = [&](int32_t id) {
            Handle h = NewHandle(0);
            EXPECT_EQ(::getstar(&player, id, h), 0) << id;
            EXPECT_EQ(::unpack(h), 0) << id;
            return h;
        };
        auto text = [](Handle obj, size_t slot) {
            Handle t = peekhandle(HandlePtr(obj), slot);
            return std::string(reinterpret_cast<const char*>(HandlePtr(t)), size_t(GetHandleSize(t)));
        };
        Handle wind = read(e.recordid);
        EXPECT_EQ(peek16(HandlePtr(wind), 0), int16_t(RecordKind::wind));
        const int16_t pages = peek16(HandlePtr(wind), offsetof(WindObject, pages));
        for (int16_t k = 0; k < pages; k++) {
            const size_t pair = offsetof(WindObject, pages) + 2 + sizeof(PageRef) * size_t(k);
            Handle page = read(peek32(HandlePtr(wind), pair + 2));
            const int32_t n = int32_t((GetHandleSize(page) - 2) / Size(sizeof(CardListEntry)));
            EXPECT_EQ(n, peek16(HandlePtr(wind), pair));
            for (int32_t c = 0; c < n; c++) {
                CardListEntry entry;
                std::memcpy(&entry, HandlePtr(page) + 2 + sizeof entry * size_t(c), sizeof entry);
                Handle card = read(entry.cardrecord);
                Handle back = read(entry.backrecord);
                EXPECT_EQ(peek16(HandlePtr(card), 0), int16_t(RecordKind::card));
                EXPECT_EQ(peek16(HandlePtr(back), 0), int16_t(RecordKind::back));
                cards.push_back({text(card, offsetof(CardObject, name)), entry.backrecord,
                                 text(back, offsetof(BackObject, name))});
                ::dump(card);
                ::dump(back);
            }
            ::dump(page);
        }
        EXPECT_EQ(peek32(HandlePtr(wind), offsetof(WindObject, cards)), int32_t(cards.size()));
        ::dump(wind);
        ::closestar(&player);
        return cards;
    }
};

}  // namespace pellamy
