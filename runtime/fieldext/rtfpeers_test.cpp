// Documents written by other programs read as they show there. The fixtures were written by pandoc
// (from styled.html) and by LibreOffice Writer (from styled.fodt); both sources sit beside them. Each is
// read into an instance that takes embedded objects and compared with a table of what the document
// shows: its text, paragraph by paragraph, and the styles of its words. Where pandoc or LibreOffice is
// installed the documents are written afresh from the sources and read the same way, so that a newer
// writer's output is held to the same table.
#include "runtime/fieldext/fieldobjects_testkit.h"
#include "runtime/fieldext/rtfreadRT.h"
#include "runtime/fieldext/rtfwriteRT.h"
#include "runtime/recordstore/transMP_lists.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace objectstest;

namespace {

using wetest::attr;
using wetest::text;

const std::string kDir = std::string(TV_QD_TESTDATA) + "/rtf/";

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// What a probe checks of the first character of its word.
enum class Check { Bold, Italic, Size, Red, Font, Align, LeftIndent, Link, Picture };
struct Probe {
    const char* word;
    Check check;
    int32_t value;               // the size, red component, alignment or indent in points; 1 or 0 for flags
    const char* name = nullptr;  // the font's name, or the link's address
};

struct RTFPeers : ObjectsFixture {
    WEReference read(const std::string& rtf) {
        const WEReference we = make("");
        _WERecOf(we)->refValue |= kRefObjectsAllowed;
        Handle h = tvhandles::hand(rtf);
        MyHandleStream s(h);
        EXPECT_EQ(rtfreadinto(s, we), 0);
        DisposeHandle(h);
        EXPECT_EQ(WECalText(we), noErr);
        return we;
    }
    // The table: the text with embedded objects shown as "@", then every probe.
    void expectdocument(const std::string& rtf, const std::string& shown, const std::vector<Probe>& probes,
                        const char* writer) {
        SCOPED_TRACE(writer);
        const WEReference we = read(rtf);
        std::string t = text(we);
        for (auto& c : t)
            if (c == '\x01') c = '@';
        EXPECT_EQ(t, shown);
        for (const Probe& p : probes) {
            const size_t at = t.find(p.word);
            ASSERT_NE(at, std::string::npos) << p.word;
            const int32_t off = int32_t(at);
            SCOPED_TRACE(p.word);
            WEExtRunInfo run{};
            _WEGetExtRunInfo(off, &run, we);
            const RunStyle& ts = run.style.ts;
            WEParaInfo para{};
            WEGetParaInfo(off, &para, we);
            switch (p.check) {
            case Check::Bold:
                EXPECT_EQ((ts.faceBits & bold) != 0, p.value != 0);
                break;
            case Check::Italic:
                EXPECT_EQ((ts.faceBits & italic) != 0, p.value != 0);
                break;
            case Check::Size:
                EXPECT_EQ(ts.pointSize, p.value);
                break;
            case Check::Red:
                EXPECT_EQ(ts.textColor.red >> 8, p.value);
                EXPECT_EQ(ts.textColor.green, 0);
                break;
            case Check::Font: {
                Str255 name{};
                GetFontName(ts.fontFamily, name);
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), p.name);
                break;
            }
            case Check::Align:
                EXPECT_EQ(para.ruler.alignment, p.value);
                break;
            case Check::LeftIndent:
                EXPECT_EQ(para.ruler.leftIndent, p.value << 16);
                break;
            case Check::Link:
            case Check::Picture: {
                WEObjectReference obj = 0;
                ASSERT_EQ(WEGetObjectAtOffset(off, &obj, we), noErr);
                const IotaHeader rec = record(obj);
                if (p.check == Check::Link) {
                    EXPECT_EQ(rec.subtype, kIotaKindLink);
                    EXPECT_EQ(textof(getaltdata(Handle{rec.altdata}, altlinktarget)), p.name);
                } else {
                    EXPECT_NE(rec.subtype, kIotaKindLink);
                }
                break;
            }
            }
        }
    }
};

// Both writers' documents show these words so.
const std::vector<Probe> kCommon = {
    {"bold", Check::Bold, 1},
    {"Plain", Check::Bold, 0},
    {"italic", Check::Italic, 1},
    {"Plain", Check::Size, 12},
    {"@ ends", Check::Link, 0, "https://example.org/"},
    {"@\r", Check::Picture, 0},
    {"Plain", Check::Align, -2},
};

// pandoc keeps no sizes, colours, fonts of spans, alignment or indents from HTML, and HTML folds the tab
// into a space; its title becomes a first paragraph of its own.
const char* const kPandocShown = "Styled\r\rPlain bold and italic text.\rBig red mono\rIndented paragraph.\r"
                                 "Tab here.\rCell one\r\rCell two\r\r\rPicture: @\rA @ ends.\r"
                                 "Unicode: ??? ? ?\r";
const std::vector<Probe> kPandoc = {
    {"Styled", Check::Size, 18},
    {"Styled", Check::Bold, 1},
    {"Styled", Check::Align, 1},
    {"Plain", Check::Font, 0, "Helvetica"},
};

const char* const kWriterShown = "Plain bold and italic text.\rBig red mono\rIndented paragraph.\r"
                                 "Tab\there.\rCell one\rCell two\rPicture: @\rA @ ends.\rUnicode: ??? ? ?\r";
const std::vector<Probe> kWriter = {
    {"Plain", Check::Font, 0, "Times"},
    {"Big", Check::Size, 18},
    {"red", Check::Red, 255},
    {"red", Check::Size, 12},
    {"mono", Check::Font, 0, "Courier"},
    {"Big", Check::Align, 1},
    {"Indented", Check::LeftIndent, 36},
    {"Indented", Check::Align, -2},
    {"Tab", Check::LeftIndent, 0},
};

std::vector<Probe> with(const std::vector<Probe>& own) {
    std::vector<Probe> all = kCommon;
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

TEST_F(RTFPeers, DocumentsWrittenByPandocAndLibreOfficeReadAsTheyShowThere) {
    expectdocument(slurp(kDir + "pandoc.rtf"), kPandocShown, with(kPandoc), "pandoc fixture");
    expectdocument(slurp(kDir + "libreoffice.rtf"), kWriterShown, with(kWriter), "LibreOffice fixture");
}

// The same table over documents the installed writers make now; each skips when its writer is absent.
TEST_F(RTFPeers, DocumentsTheInstalledWritersMakeNowReadTheSame) {
    const auto out = std::filesystem::temp_directory_path() / ("tv_rtfpeers_" + std::to_string(getpid()));
    std::filesystem::create_directories(out);
    std::filesystem::copy_file(kDir + "dot.png", out / "dot.png");
    int ran = 0;
    if (std::system("command -v pandoc >/dev/null 2>&1") == 0) {
        const std::string cmd =
            "cd '" + out.string() + "' && pandoc -s '" + kDir + "styled.html' -o pandoc.rtf";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        expectdocument(slurp((out / "pandoc.rtf").string()), kPandocShown, with(kPandoc), "pandoc now");
        ran++;
    }
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
        const std::string cmd = "HOME='" + out.string() +
                                "' soffice --headless --convert-to 'rtf:Rich Text Format' --outdir '" +
                                out.string() + "' '" + kDir + "styled.fodt' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        expectdocument(slurp((out / "styled.rtf").string()), kWriterShown, with(kWriter), "LibreOffice now");
        ran++;
    }
    std::filesystem::remove_all(out);
    if (ran == 0) GTEST_SKIP() << "neither pandoc nor LibreOffice is installed";
}

}  // namespace

namespace {

// Our RTF opens in the other programs as it looks here: a styled instance written by the writer and
// converted to HTML by each installed program shows the same text with the same bold, italic, size and
// colour runs.
TEST_F(RTFPeers, OurRTFOpensInTheOtherProgramsAsItLooksHere) {
    const std::string text = "Plain bold italic big red caf\x8E.";
    const WEReference we = make(text);
    const int16_t times = 20;
    const int32_t twelve = 12 << 16, eighteen = 18 << 16;
    const uint8_t on = 1;
    const RGBColor red{0xFFFF, 0, 0};
    const auto span = [&](const char* word) {
        const int32_t at = int32_t(text.find(word));
        return std::pair<int32_t, int32_t>(at, at + int32_t(std::strlen(word)));
    };
    WESetOneAttribute(0, int32_t(text.size()), FourCC("font"), &times, 2, we);
    WESetOneAttribute(0, int32_t(text.size()), FourCC("ptsz"), &twelve, 4, we);
    WESetOneAttribute(span("bold").first, span("bold").second, FourCC("bold"), &on, 1, we);
    WESetOneAttribute(span("italic").first, span("italic").second, FourCC("ital"), &on, 1, we);
    WESetOneAttribute(span("big").first, span("big").second, FourCC("ptsz"), &eighteen, 4, we);
    WESetOneAttribute(span("red").first, span("red").second, FourCC("colr"), &red, 6, we);
    Handle h = NewHandle(0);
    ASSERT_EQ(RTFWriteHandleCrutch(0, int32_t(text.size()), we, h, nullptr, 1), 0);
    const std::string rtf = tvhandles::text(h);
    DisposeHandle(h);

    const auto out = std::filesystem::temp_directory_path() / ("tv_rtfpeers_out_" + std::to_string(getpid()));
    std::filesystem::create_directories(out);
    std::ofstream(out / "ours.rtf", std::ios::binary) << rtf;
    const std::string file = (out / "ours.rtf").string();
    // Every needle appears in the program's HTML (after its spaces and line breaks are folded).
    const auto expecthtml = [&](const std::string& html, const std::vector<std::string>& needles,
                                const char* who) {
        std::string folded;
        for (char c : html) {
            if (c == '\n' || c == '\r') c = ' ';
            if (c == ' ' && !folded.empty() && folded.back() == ' ') continue;
            folded += c;
        }
        for (const std::string& n : needles)
            EXPECT_NE(folded.find(n), std::string::npos) << who << ": " << n << "\n" << folded;
    };
    int ran = 0;
    if (std::system("command -v pandoc >/dev/null 2>&1") == 0) {
        ASSERT_EQ(
            std::system(
                ("pandoc -f rtf -t html '" + file + "' -o '" + (out / "pandoc.html").string() + "'").c_str()),
            0);
        // pandoc keeps faces but no sizes or colours.
        expecthtml(slurp((out / "pandoc.html").string()),
                   {"Plain <strong>bold</strong> <em>italic</em> big red café."}, "pandoc");
        ran++;
    }
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
        const std::string cmd = "cd '" + out.string() + "' && HOME='" + out.string() +
                                "' soffice --headless --convert-to html --outdir '" + out.string() + "' '" +
                                file + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const std::string html = slurp((out / "ours.html").string());
        expecthtml(html,
                   {"<b>bold</b>", "<i>italic</i>", "font-size: 18pt\">big</font>",
                    "<font color=\"#ff0000\"><font face=\"Times, serif\"><font size=\"3\" style=\"font-size: "
                    "12pt\">red<",
                    "café."},
                   "LibreOffice");
        ran++;
    }
    std::filesystem::remove_all(out);
    if (ran == 0) GTEST_SKIP() << "neither pandoc nor LibreOffice is installed";
}

}  // namespace
