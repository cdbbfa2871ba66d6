// Converting a 1 MB RTF document to HTML and back to RTF (the bridge's conversions: the RTF read into
// styled runs, written as HTML, the HTML read into runs and written as RTF again), beside libxml2's
// HTML parser alone reading the same HTML, in the same run: the conversion's bytes per second over
// the parser's. The HTML is what the conversion writes, so the parser's time is the floor of the
// half of the trip that reads it.
#include "platform/documents/Documents.h"
#include "platform/documents/RichText.h"

#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kDocumentBytes = 1u << 20;

// Paragraphs of words in changing faces and sizes, with escapes and characters outside ASCII, until
// the document holds kDocumentBytes.
const std::string& document() {
    static const std::string rtf = [] {
        std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs24 ";
        static const char* const kWords[] = {"tolvane",      "card",       "field",      "button",
                                             "caf\\'e9",     "\\u8364?",   "{\\b bold}", "{\\i\\fs36 large}",
                                             "{\\ul under}", "\\{brace\\}"};
        for (unsigned n = 0; s.size() < kDocumentBytes; n++) {
            s += kWords[(n * 7) % std::size(kWords)];
            s += (n % 23 == 22) ? "\\par\n" : " ";
        }
        return s + "}";
    }();
    return rtf;
}

std::string html() {
    std::vector<DocumentRun> runs;
    DocumentRTFToRuns(reinterpret_cast<const uint8_t*>(document().data()), document().size(), &runs);
    return DocumentRunsToHTML(runs);
}

void BM_RTFToHTMLAndBack(benchmark::State& state) {
    const std::string& rtf = document();
    size_t out = 0;
    for (auto _ : state) {
        std::vector<DocumentRun> runs, back;
        DocumentRTFToRuns(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size(), &runs);
        const std::string page = DocumentRunsToHTML(runs);
        DocumentHTMLToRuns(reinterpret_cast<const uint8_t*>(page.data()), page.size(), &back);
        out = DocumentRunsToRTF(back).size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
    state.counters["rtf_out"] = double(out);
}
BENCHMARK(BM_RTFToHTMLAndBack)->Unit(benchmark::kMillisecond);

// The peer: libxml2 parsing the HTML of the same document, nothing more.
void BM_LibxmlParsesTheHTML(benchmark::State& state) {
    const std::string page = html();
    for (auto _ : state) {
        htmlDocPtr doc = htmlReadMemory(page.data(), int(page.size()), nullptr, "UTF-8",
                                        HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}
BENCHMARK(BM_LibxmlParsesTheHTML)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
