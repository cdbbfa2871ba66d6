// The editing calls against a plain model: random sequences of puts, clears, style and paragraph
// changes, typed keys, backspaces, forward deletes, grouped puts, undos and redos applied both to an
// instance and to a text with one style a character and one alignment a paragraph. After every step
// the text, each character's style, each paragraph's alignment and the selection agree, and the run
// tables keep their invariants; undoing the whole sequence gives back the first state byte for byte.
// Random edits of two-byte text never leave half a character.
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace wetest;

constexpr uint32_t kReplaceFace = weDoFaceMerge | weDoReplaceFace;

struct Style {
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    bool operator==(const Style&) const = default;
};

struct State {
    std::string text;
    std::vector<Style> styles;   // one a character
    std::vector<int8_t> aligns;  // one a paragraph (returns + 1)
    int32_t selFrom = 0, selTo = 0;
};

struct Entry {
    State before;
    int16_t kind = 0;
    int32_t end = 0;  // where the action's range now ends (typing actions grow there)
};

int32_t paraof(const std::string& t, int32_t offset) {
    int32_t n = 0;
    for (int32_t i = 0; i < offset; i++) n += t[size_t(i)] == '\r';
    return n;
}

// The model of an instance with multiple undo.
struct Model {
    State s;
    bool typingValid = false;
    Style typing;
    std::vector<Entry> undo, redo;

    Style before(int32_t p) const { return s.styles[size_t(p > 0 ? p - 1 : 0)]; }
    void select(int32_t a, int32_t b) {
        if (a != s.selFrom || b != s.selTo) typingValid = false;
        s.selFrom = a;
        s.selTo = b;
    }
    bool multi = true;
    void record(int16_t kind) {
        redo.clear();
        if (!multi) undo.clear();  // single-level undo keeps the newest action only
        undo.push_back(Entry{s, kind, 0});
    }
    // Deletes [a, b): the first deleted character's style becomes the typing style; the paragraphs
    // from a's to b's become one with a's alignment, or with b's when a starts its paragraph (the
    // paragraphs before b went whole).
    void remove(int32_t a, int32_t b) {
        if (a >= b) return;
        typing = s.styles[size_t(a)];
        typingValid = true;
        const int32_t pa = paraof(s.text, a), pb = paraof(s.text, b);
        if (a == 0 || s.text[size_t(a - 1)] == '\r') s.aligns[size_t(pa)] = s.aligns[size_t(pb)];
        s.aligns.erase(s.aligns.begin() + pa + 1, s.aligns.begin() + pb + 1);
        s.text.erase(size_t(a), size_t(b - a));
        s.styles.erase(s.styles.begin() + a, s.styles.begin() + b);
    }
    // Inserts at p in the typing style when it is valid, else in the style of the run it joins; every
    // new paragraph takes the alignment of the one that received the text.
    void insert(int32_t p, const std::string& t) {
        if (t.empty()) return;
        const Style st = typingValid ? typing : before(p);
        const int32_t pp = paraof(s.text, p);
        for (char c : t)
            if (c == '\r') s.aligns.insert(s.aligns.begin() + pp, s.aligns[size_t(pp)]);
        s.text.insert(size_t(p), t);
        s.styles.insert(s.styles.begin() + p, t.size(), st);
    }
    void replay(std::vector<Entry>& from, std::vector<Entry>& to) {
        Entry e = from.back();
        from.pop_back();
        to.push_back(Entry{s, e.kind, e.end});
        s = e.before;
        typingValid = false;
    }
};

struct EditModel : EngineFixture {
    void sequences(bool multi, int32_t count, uint32_t seed);
    const Style kStyles[6] = {{kCourier, 12, 0}, {kMonaco, 12, 0},  {kCourier, 18, 1},
                              {kMonaco, 10, 2},  {kCourier, 12, 3}, {kMonaco, 18, 0}};

    static std::vector<RunStyle> charstyles(const WERec* r) {
        std::vector<RunStyle> out;
        for (int32_t i = 0; i < r->styleRunTotal; i++) {
            const RunEntry* run = _WEStyleRun(r, i);
            const int32_t end = std::min(_WEStyleRun(r, i + 1)->runStart, r->textByteCount);
            for (int32_t c = run->runStart; c < end; c++)
                out.push_back(_WEStyleEntry(r, run->index)->style.ts);
        }
        return out;
    }
    static std::vector<RulerRecord> pararulers(const WERec* r, WEReference we) {
        std::vector<RulerRecord> out;
        const std::string t(reinterpret_cast<const char*>(_WEText(r)), size_t(r->textByteCount));
        int32_t start = 0;
        for (;;) {
            WEParaInfo info{};
            WEGetParaInfo(start, &info, we);
            out.push_back(info.ruler);
            const size_t cr = t.find('\r', size_t(start));
            if (cr == std::string::npos) break;
            start = int32_t(cr) + 1;
        }
        return out;
    }

    // The invariants of one run table: `total` runs from 0 to the text's end in order, each of one of the
    // `entries` entries and of another than the next run's, and each entry's count of the runs that use
    // it; with `paragraphs`, every run starts a paragraph.
    static void checkruns(const WERec* r, const char* what, int32_t total,
                          RunEntry* (*run)(const WERec*, int32_t), int32_t entries,
                          int32_t (*refcount)(const WERec*, int32_t), bool paragraphs) {
        ASSERT_GE(total, 1);
        EXPECT_EQ(run(r, 0)->runStart, 0);
        EXPECT_EQ(run(r, total)->runStart, r->textByteCount + 1);
        std::vector<int32_t> uses(size_t(entries), 0);
        for (int32_t i = 0; i < total; i++) {
            const RunEntry* e = run(r, i);
            ASSERT_TRUE(e->index >= 0 && e->index < entries);
            uses[size_t(e->index)]++;
            if (paragraphs) {
                EXPECT_TRUE(_WEIsParaStart(r, e->runStart)) << what << " run " << i;
            }
            if (i + 1 < total) {
                EXPECT_LT(e->runStart, run(r, i + 1)->runStart) << what << " run " << i;
                EXPECT_NE(e->index, run(r, i + 1)->index) << what << " run " << i;
            }
        }
        for (int32_t i = 0; i < entries; i++) EXPECT_EQ(refcount(r, i), uses[size_t(i)]) << what << " " << i;
    }

    // The invariants of the run tables.
    static void checktables(const WERec* r, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NO_FATAL_FAILURE(checkruns(
            r, "style", r->styleRunTotal, _WEStyleRun, r->styleTotal,
            [](const WERec* rec, int32_t i) { return _WEStyleEntry(rec, i)->styleRefCount; }, false));
        ASSERT_NO_FATAL_FAILURE(checkruns(
            r, "paragraph", r->paraRunTotal, _WEParaRun, r->rulerTotal,
            [](const WERec* rec, int32_t i) { return _WERulerEntry(rec, i)->rulerRefCount; }, true));
        EXPECT_EQ(_WELine(r, 0)->lineStart, 0);
        for (int32_t i = 0; i + 1 < r->lineTotal; i++)
            EXPECT_LT(_WELine(r, i)->lineStart, _WELine(r, i + 1)->lineStart);
        EXPECT_LE(_WELine(r, r->lineTotal - 1)->lineStart, _WELine(r, r->lineTotal)->lineStart);
    }

    void agree(const Model& m, const WERec* r, WEReference we, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(_WEText(r)), size_t(r->textByteCount)), m.s.text);
        const std::vector<RunStyle> cs = charstyles(r);
        ASSERT_EQ(cs.size(), m.s.styles.size());
        for (size_t i = 0; i < cs.size(); i++) {
            const Style got{cs[i].fontFamily, cs[i].pointSize, cs[i].faceBits};
            ASSERT_EQ(got, m.s.styles[i]) << "character " << i;
        }
        const std::vector<RulerRecord> rs = pararulers(r, we);
        ASSERT_EQ(rs.size(), m.s.aligns.size());
        for (size_t i = 0; i < rs.size(); i++) ASSERT_EQ(rs[i].alignment, m.s.aligns[i]) << "paragraph " << i;
        EXPECT_EQ(r->selFrom, m.s.selFrom);
        EXPECT_EQ(r->selTo, m.s.selTo);
        checktables(r, when);
    }
};

// Random sequences against the model, with multiple or single-level undo (where undo toggles between
// undoing and redoing the last change), grouped changes among them; with multiple undo, undoing
// everything gives the first state.
void EditModel::sequences(bool multi, int32_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    const char alphabet[] = "ab .\r";
    for (int32_t sequence = 0; sequence < count; sequence++) {
        WEReference we = make("one two\rthree");
        WERec* r = rec(we);
        for (int16_t f : {featureUndo, featureNoRedraw}) WEFeatureFlag(f, weBitSet, we);
        if (multi) WEFeatureFlag(featureMultiUndo, weBitSet, we);
        Model m;
        m.multi = multi;
        m.s.text = "one two\rthree";
        // The instance's first style, given to the whole text first so the model knows it.
        WESetSelection(0, r->textByteCount, we);
        const RunStyle first = style(kStyles[0].font, kStyles[0].size, kStyles[0].face);
        ASSERT_EQ(WESetStyle(weDoFontFamily | weDoPointSize | kReplaceFace, &first, we), noErr);
        WEClearUndo(we);
        m.s.styles.assign(m.s.text.size(), kStyles[0]);
        m.s.aligns = {0, 0};
        m.s.selFrom = 0;
        m.s.selTo = r->textByteCount;
        const std::vector<uint8_t> firsttext(_WEText(r), _WEText(r) + r->textByteCount);
        const std::vector<RunStyle> firststyles = charstyles(r);
        const std::vector<RulerRecord> firstrulers = pararulers(r, we);
        std::string log;
        // The text put at x, the range there already removed from the model, in the model and the engine.
        auto putboth = [&](int32_t x, const std::string& t) {
            m.insert(x, t);
            m.typingValid = false;
            m.s.selFrom = m.s.selTo = x + int32_t(t.size());
            ASSERT_EQ(
                WEPut(-1, -1, t.data(), int32_t(t.size()), kWEEncodingOwnText, 0, 0, nullptr, nullptr, we),
                noErr);
        };
        for (int32_t step = 0; step < 24; step++) {
            const int32_t n = int32_t(m.s.text.size());
            int32_t a = pick(0, n), b = pick(0, n);
            if (a > b) std::swap(a, b);
            const int op = pick(0, 10);
            log += std::to_string(op) + "(" + std::to_string(a) + "," + std::to_string(b) + ") ";
            if (op == 0 || op == 1) {  // put
                std::string t;
                for (int32_t k = pick(b - a >= n ? 1 : 0, 4); k > 0; k--) t += alphabet[pick(0, 4)];
                m.select(a, b);
                WESetSelection(a, b, we);
                m.record(weAKUnspecified);
                // The put starts at the selection, so a valid typing style stays for an insertion.
                m.remove(a, b);
                ASSERT_NO_FATAL_FAILURE(putboth(a, t));
            } else if (op == 2) {  // clear
                if (a == b || b - a >= n) continue;
                m.select(a, b);
                WESetSelection(a, b, we);
                m.record(weAKClear);
                m.remove(a, b);
                m.s.selTo = a;
                ASSERT_EQ(WEDelete(we), noErr);
            } else if (op == 3) {  // a style over a range, or the typing style at an insertion point
                const Style& st = kStyles[pick(0, 5)];
                const uint32_t modes[] = {weDoFontFamily, weDoPointSize, kReplaceFace,
                                          weDoFontFamily | weDoPointSize | kReplaceFace};
                const uint32_t mode = modes[pick(0, 3)];
                m.select(a, b);
                WESetSelection(a, b, we);
                auto apply = [&](Style& x) {
                    if (mode & weDoFontFamily) x.font = st.font;
                    if (mode & weDoPointSize) x.size = st.size;
                    if (mode & weDoFaceMerge) x.face = st.face;
                };
                if (a == b) {
                    if (!m.typingValid) m.typing = m.before(a);
                    m.typingValid = true;
                    apply(m.typing);
                } else {
                    m.record(weAKSetStyle);
                    for (int32_t i = a; i < b; i++) apply(m.s.styles[size_t(i)]);
                }
                const RunStyle ts = style(st.font, st.size, st.face);
                ASSERT_EQ(WESetStyle(mode, &ts, we), noErr);
            } else if (op == 4) {  // the alignment of the selected paragraphs
                const int8_t align = int8_t(pick(-2, 2));
                m.select(a, b);
                WESetSelection(a, b, we);
                m.record(weAKSetRuler);
                const int32_t pa = paraof(m.s.text, a), pb = paraof(m.s.text, b > a ? b - 1 : a);
                // The empty paragraph after a final return shares the run of the paragraph before it
                // while their formats are equal, and changes with it.
                const size_t last = m.s.aligns.size() - 1;
                if (m.s.text.back() == '\r' && size_t(pb) + 1 == last &&
                    m.s.aligns[last] == m.s.aligns[size_t(pb)])
                    m.s.aligns[last] = align;
                for (int32_t i = pa; i <= pb; i++) m.s.aligns[size_t(i)] = align;
                ASSERT_EQ(WESetAlignment(align, we), noErr);
            } else if (op == 5 || op == 6) {  // a key, usually where the last one left the insertion point
                if (pick(0, 3) != 0) a = b = m.s.selFrom == m.s.selTo ? m.s.selFrom : a;
                const int which = pick(0, 2);
                const uint16_t key = which == 0 ? uint16_t(alphabet[pick(0, 4)]) : which == 1 ? 8 : 127;
                const int16_t kind = which == 0 ? weAKTyping : which == 1 ? weAKBackspace : weAKFwdDelete;
                int32_t p = a, q = b;
                if (a == b && which == 1 && a > 0) p = a - 1;
                if (a == b && which == 2 && a < n) q = a + 1;
                if (which != 0 && q - p >= n) continue;
                m.select(a, b);
                WESetSelection(a, b, we);
                if (!m.undo.empty() && m.undo.back().kind == kind && a == b && m.undo.back().end == a)
                    m.redo.clear();
                else
                    m.record(kind);
                m.remove(p, q);
                if (which == 0) {
                    if (!m.typingValid) m.typing = m.before(p);
                    m.typingValid = true;
                    m.insert(p, std::string(1, char(key)));
                    m.typingValid = false;
                    p++;
                }
                m.s.selFrom = m.s.selTo = p;
                m.undo.back().end = p;
                WEKey(key, 0, we);
            } else if (op == 10) {  // two puts grouped as one action
                m.select(a, b);
                WESetSelection(a, b, we);
                m.record(weAKDrag);
                ASSERT_EQ(WEBeginAction(we), noErr);
                for (int k = 0; k < 2; k++) {
                    const int32_t nn = int32_t(m.s.text.size());
                    int32_t x = a, y = b;
                    if (k == 1) {
                        x = pick(0, nn), y = pick(0, nn);
                        if (x > y) std::swap(x, y);
                    }
                    std::string t;
                    for (int32_t j = pick(y - x >= nn ? 1 : 0, 3); j > 0; j--) t += alphabet[pick(0, 4)];
                    m.select(x, y);
                    WESetSelection(x, y, we);
                    m.remove(x, y);
                    ASSERT_NO_FATAL_FAILURE(putboth(x, t));
                }
                ASSERT_EQ(WEEndAction(weAKDrag, we), noErr);
            } else if (op == 7 || op == 8) {  // undo
                const OSErr err = WEUndo(we);
                const bool back = multi || !m.undo.empty();
                if ((back ? m.undo : m.redo).empty()) {
                    ASSERT_EQ(err, kErrWENothingToUndo);
                    continue;
                }
                ASSERT_EQ(err, noErr);
                if (back)
                    m.replay(m.undo, m.redo);
                else
                    m.replay(m.redo, m.undo);
            } else {  // redo
                const OSErr err = WERedo(we);
                if (m.redo.empty()) {
                    ASSERT_EQ(err, kErrWENothingToUndo);
                    continue;
                }
                ASSERT_EQ(err, noErr);
                m.replay(m.redo, m.undo);
            }
            agree(m, r, we, log.c_str());
            if (HasFatalFailure() || HasFailure()) return;
        }
        if (!multi) {
            WEDispose(we);
            made.pop_back();
            continue;
        }
        while (WEUndo(we) == noErr) {
        }
        const std::vector<uint8_t> lasttext(_WEText(r), _WEText(r) + r->textByteCount);
        ASSERT_EQ(lasttext, firsttext) << log;
        const std::vector<RunStyle> laststyles = charstyles(r);
        ASSERT_EQ(laststyles.size(), firststyles.size());
        EXPECT_EQ(std::memcmp(laststyles.data(), firststyles.data(), laststyles.size() * sizeof(RunStyle)), 0)
            << log;
        const std::vector<RulerRecord> lastrulers = pararulers(r, we);
        ASSERT_EQ(lastrulers.size(), firstrulers.size());
        EXPECT_EQ(std::memcmp(lastrulers.data(), firstrulers.data(), lastrulers.size() * sizeof(RulerRecord)),
                  0)
            << log;
        checktables(r, log.c_str());
        if (HasFailure()) return;
        WEDispose(we);
        made.pop_back();
    }
}

TEST_F(EditModel, RandomEditsAgreeWithThePlainModelAndUndoGivesTheFirstStateBack) {
    sequences(true, 1500, 20261227);
}

TEST_F(EditModel, RandomEditsWithSingleLevelUndoAgreeWithThePlainModel) {
    sequences(false, 600, 1712);
}

// Whether the text is made of whole tokens: the one-byte characters and the two two-byte ones.
bool wholecharacters(const std::string& t) {
    for (size_t i = 0; i < t.size();) {
        const uint8_t c = uint8_t(t[i]);
        if ((c == 0x82 || c == 0x83) && i + 1 < t.size() && uint8_t(t[i + 1]) == (c == 0x82 ? 0xA0 : 0x41)) {
            i += 2;
        } else if (c == 'a' || c == 'b' || c == ' ' || c == '\r') {
            i++;
        } else {
            return false;
        }
    }
    return true;
}

TEST_F(EditModel, RandomEditsOfTwoByteTextNeverCutACharacter) {
    SetSystemScript(smJapanese);
    std::mt19937 rng(1227);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    // Two two-byte characters: the second's second byte is the letter A, which no case change may touch.
    const std::string tokens[] = {"a", "b", " ", "\r", "\x82\xA0", "\x83\x41"};
    for (int32_t sequence = 0; sequence < 400; sequence++) {
        std::string first;
        for (int k = 0; k < 8; k++) first += tokens[pick(0, 5)];
        WEReference we = make(first);
        WERec* r = rec(we);
        for (int16_t f : {featureUndo, featureMultiUndo, featureNoRedraw}) WEFeatureFlag(f, weBitSet, we);
        const RunStyle osaka = style(kOsaka, 12);
        ASSERT_EQ(_WESetStyleRange(0, r->textByteCount, weDoFontFamily, &osaka, we), noErr);
        r->statusWord |= statusTwoByteScript;
        std::string log;
        for (int32_t step = 0; step < 20; step++) {
            const int32_t n = r->textByteCount;
            const int32_t a = pick(0, n), b = pick(a, n);
            const int op = pick(0, 7);
            log += std::to_string(op) + "(" + std::to_string(a) + "," + std::to_string(b) + ") ";
            WESetSelection(a, b, we);
            std::string t;
            for (int k = pick(0, 3); k > 0; k--) t += tokens[pick(0, 5)];
            switch (op) {
            case 0:
                WEPut(-1, -1, t.data(), int32_t(t.size()), kWEEncodingOwnText, 0, 0, nullptr, nullptr, we);
                break;
            case 1:
                WEDelete(we);
                break;
            case 2:
                for (char c : tokens[pick(0, 5)]) WEKey(uint8_t(c), 0, we);
                break;
            case 3:
                WEKey(8, uint16_t(pick(0, 1) ? 0x800 : 0), we);
                break;
            case 4:
                WEKey(127, 0, we);
                break;
            case 5:
                WEChangeCase(0, we);
                break;
            case 6:
                WEUndo(we);
                break;
            default:
                WERedo(we);
                break;
            }
            const std::string now(reinterpret_cast<const char*>(_WEText(r)), size_t(r->textByteCount));
            ASSERT_TRUE(wholecharacters(now)) << log;
            checktables(r, log.c_str());
            if (HasFailure()) return;
        }
        while (WEUndo(we) == noErr) {
        }
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(_WEText(r)), size_t(r->textByteCount)), first)
            << log;
        WEDispose(we);
        made.pop_back();
    }
}

}  // namespace
