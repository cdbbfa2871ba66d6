// Styled runs to and from RTF, and into HTML and Word XML (see RichText.h).
#include "platform/documents/RichText.h"
#include "platform/documents/ZipArchive.h"
#include "platform/text/UTF8.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// ---- writing RTF ----

constexpr char kRTFHead[] = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0";
// What a document's text is written in unless a run gives its own size: 12 points, in half points.
constexpr int32_t kDefaultHalfPoints = 24;

// One UTF-16 unit as "\uN?" (N signed, as RTF gives it).
void putunit(uint32_t unit, std::string* out) {
    *out += "\\u";
    *out += std::to_string(int32_t(int16_t(uint16_t(unit))));
    *out += '?';
}

// Decodes one UTF-8 character at p[i]; answers its length (0 for a byte that begins none).
size_t utf8char(const uint8_t* p, size_t n, size_t i, uint32_t* cp) {
    // The lead byte gives the count of continuation bytes; 0xC0, 0xC1 and 0xF5 upwards give none
    // and are refused. For E2 82 AC the lead leaves 2, then 2 << 6 | 0x02 is 0x82, and 0x82 << 6 |
    // 0x2C is 0x20AC, the euro sign, with length 3.
    const uint8_t c = p[i];
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    const size_t extra = c >= 0xC2 && c < 0xE0   ? 1
                         : c >= 0xE0 && c < 0xF0 ? 2
                         : c >= 0xF0 && c < 0xF5 ? 3
                                                 : 0;
    if (extra == 0) return 0;
    uint32_t v = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : c & 0x1Fu;
    for (size_t k = 1; k <= extra; k++) {
        // A character cut off by the end of the text is refused before the missing byte is read.
        if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return 0;
        v = v << 6 | (p[i + k] & 0x3Fu);
    }
    // Refuses values written in more bytes than they need (E0 80 80 would be 0), values past
    // 0x10FFFF, and surrogates, which are no characters by themselves.
    if ((extra == 2 && v < 0x800) || (extra == 3 && (v < 0x10000 || v > 0x10FFFF)) ||
        (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *cp = v;
    return extra + 1;
}

// The run's text: RTF's own characters escaped, line ends as paragraphs, tabs as tabs, other control
// characters dropped, and every character past ASCII as its Unicode value (a byte that is no UTF-8
// as "?").
void puttext(const std::string& text, std::string* out) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        uint32_t cp = 0;
        const size_t used = utf8char(p, n, i, &cp);
        if (used == 0) {
            *out += '?';
            // Going on by a single byte lets decoding pick up again at the next valid character,
            // so one bad byte costs one "?".
            i++;
            continue;
        }
        i += used;
        if (cp < 0x80) {
            if (cp == '\\' || cp == '{' || cp == '}') {
                *out += '\\';
                *out += char(cp);
            } else if (cp == '\n') {
                *out += "\\par\n";
            } else if (cp == '\t') {
                *out += "\\tab ";
            } else if (cp >= 0x20 && cp != 0x7F) {
                *out += char(cp);
            }
        } else if (cp >= 0x10000) {
            putunit(0xD800 + ((cp - 0x10000) >> 10), out);
            putunit(0xDC00 + ((cp - 0x10000) & 0x3FF), out);
        } else {
            putunit(cp, out);
        }
    }
}

// ---- reading RTF ----

// The characters 0x80 to 0x9F of code page 1252 (0 where it has none); the others are Latin-1's.
constexpr uint16_t kCP1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The destinations whose text is not shown.
constexpr const char* kSkipped[] = {"fonttbl", "colortbl",  "stylesheet", "info",      "pict",
                                    "object",  "header",    "footer",     "headerl",   "headerr",
                                    "footerl", "footerr",   "footnote",   "listtable", "listoverridetable",
                                    "rsidtbl", "generator", "themedata",  "datastore", "latentstyles",
                                    "filetbl", "revtbl"};
// Control words that stand for one character.
struct Symbol {
    const char* word;
    uint32_t cp;
};
// Looked up by the word alone, so a parameter after one of these words has no effect.
constexpr Symbol kSymbols[] = {{"par", '\n'},         {"line", '\n'},      {"tab", '\t'},
                               {"emdash", 0x2014},    {"endash", 0x2013},  {"bullet", 0x2022},
                               {"lquote", 0x2018},    {"rquote", 0x2019},  {"ldblquote", 0x201C},
                               {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}};

struct GroupState {
    DocumentRun style;
    bool skip = false;
    int32_t uc = 1;
};

// Gathers characters into runs in the caller's vector. A run is begun when a character arrives
// whose style differs from the last run's, so style changes with no text between them leave no
// empty run.
struct Reader {
    std::vector<DocumentRun>* runs;
    uint32_t high = 0;  // a high surrogate waiting for its low one
    void put(uint32_t cp, const DocumentRun& style) {
        // The first half of a pair is held back, since it has no UTF-8 form alone. If a character
        // other than a low surrogate follows, the half is dropped.
        if (cp >= 0xD800 && cp < 0xDC00) {
            high = cp;
            return;
        }
        if (cp >= 0xDC00 && cp < 0xE000) {
            if (!high) return;
            // Puts the halves together again: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200,
            // which is 0x1F600.
            cp = 0x10000 + ((high - 0xD800) << 10) + (cp - 0xDC00);
        }
        high = 0;
        if (cp == 0) return;
        if (runs->empty() || runs->back().bold != style.bold || runs->back().italic != style.italic ||
            runs->back().underline != style.underline || runs->back().size != style.size) {
            runs->push_back(style);
            runs->back().text.clear();
        }
        TextAppendUTF8(cp, &runs->back().text);
    }
};

}  // namespace

std::string DocumentRunsToRTF(const std::vector<DocumentRun>& runs) {
    std::string out = kRTFHead;
    out += "\\fs";
    out += std::to_string(kDefaultHalfPoints);
    out += ' ';
    for (const DocumentRun& r : runs) {
        out += '{';
        if (r.bold) out += "\\b";
        if (r.italic) out += "\\i";
        if (r.underline) out += "\\ul";
        // RTF counts font sizes in half points, so 18 points become "\fs36".
        if (r.size > 0) out += "\\fs" + std::to_string(r.size * 2);
        // A run without styles has "{" as its last character here and gets no space, because a
        // space there would be read back as text.
        if (out.back() != '{') out += ' ';  // the space ends the last control word
        puttext(r.text, &out);
        out += '}';
    }
    out += "}";
    return out;
}

bool DocumentRTFToRuns(const uint8_t* p, size_t n, std::vector<DocumentRun>* runs) {
    runs->clear();
    if (n < 5 || std::memcmp(p, "{\\rtf", 5) != 0) return false;
    // The bottom entry stands for the space outside all groups and is not popped, so
    // `stack.back()` is valid even after surplus closing braces.
    std::vector<GroupState> stack(1);
    Reader reader{runs};
    int32_t skipchars = 0;  // the characters still to pass over after a "\uN"
    auto text = [&](uint32_t cp) {
        if (skipchars > 0) {
            skipchars--;
            return;
        }
        if (!stack.back().skip) reader.put(cp, stack.back().style);
    };
    for (size_t i = 0; i < n;) {
        const uint8_t c = p[i];
        if (c == '{') {
            // The bottom entry is counted in the size, so 256 open groups are accepted and the
            // 257th "{" is refused.
            if (stack.size() > size_t(kRTFDepthMost)) return false;
            stack.push_back(stack.back());
            i++;
        } else if (c == '}') {
            if (stack.size() > 1) stack.pop_back();
            skipchars = 0;
            i++;
        } else if (c == '\r' || c == '\n' || (c < 0x20 && c != '\t') || c == 0x7F) {
            i++;  // raw line ends and control bytes are no text
        } else if (c != '\\') {
            // Bytes from 0x80 to 0x9F go through the table, and the rest have their own value as
            // the character. An "\ansicpg" in the document does not change this.
            text(c < 0x80 ? c : c >= 0xA0 ? c : kCP1252High[c - 0x80]);
            i++;
        } else if (i + 1 >= n) {
            break;
        } else if (std::isalpha(p[i + 1])) {
            // A control word is at most 32 letters here; letters after that are read as text.
            size_t j = i + 1;
            while (j < n && j - i <= 32 && std::isalpha(p[j])) j++;
            const std::string word(reinterpret_cast<const char*>(p + i + 1), j - i - 1);
            bool hasparam = false;
            long param = 0;
            bool negative = false;
            if (j < n && p[j] == '-') {
                negative = true;
                j++;
            }
            // Stopping once the value reaches 100000000 keeps it at 999999999 or less, which fits
            // a 32-bit long. The loop after it passes over the remaining digits so that they do
            // not show up as text.
            while (j < n && std::isdigit(p[j]) && param < 100000000) {
                param = param * 10 + (p[j] - '0');
                hasparam = true;
                j++;
            }
            while (j < n && std::isdigit(p[j])) j++;
            if (negative) param = -param;
            // One space after a control word belongs to it; a second one is text.
            if (j < n && p[j] == ' ') j++;
            i = j;
            GroupState& g = stack.back();
            if (word == "b") {
                // "\b" and "\b1" switch on, "\b0" switches off; italic and underline follow the
                // same rule.
                g.style.bold = !hasparam || param != 0;
            } else if (word == "i") {
                g.style.italic = !hasparam || param != 0;
            } else if (word == "ul") {
                g.style.underline = !hasparam || param != 0;
            } else if (word == "ulnone") {
                g.style.underline = false;
            } else if (word == "plain") {
                g.style = DocumentRun{};
            } else if (word == "fs" && hasparam && param > 0 && param <= 3276) {
                // Half points become whole points, rounded up: "\fs24" gives 12 and "\fs25" gives
                // 13. Zero, negative and larger values than 3276 leave the size as it was.
                g.style.size = int32_t((param + 1) / 2);
            } else if (word == "uc" && hasparam && param >= 0 && param <= 8) {
                g.uc = int32_t(param);
            } else if (word == "u" && hasparam) {
                // Undoes the signed form: -10179 + 65536 is 55357, or 0xD83D.
                const uint32_t cp = uint32_t(param < 0 ? param + 65536 : param) & 0xFFFF;
                if (skipchars > 0) skipchars = 0;
                if (!g.skip) reader.put(cp, g.style);
                skipchars = g.uc;
            } else if (std::find_if(std::begin(kSkipped), std::end(kSkipped),
                                    [&](const char* s) { return word == s; }) != std::end(kSkipped)) {
                // Marks the current group, and groups opened within it copy the mark. Text shows
                // again once the group that carries the word is closed.
                g.skip = true;
            } else {
                // Words found in none of the lists are passed over by themselves; the text after
                // them in the group still shows.
                for (const Symbol& s : kSymbols)
                    if (word == s.word) {
                        text(s.cp);
                        break;
                    }
            }
        } else {
            const uint8_t s = p[i + 1];
            // Steps over the backslash and its symbol together, so a symbol not handled below
            // disappears without leaving a character.
            i += 2;
            if (s == '\\' || s == '{' || s == '}') {
                text(s);
            } else if (s == '\'') {
                // Without two hex digits, just the "\'" is dropped and what follows is read as
                // ordinary input. The check also ensures that stoi below gets digits it can
                // convert.
                if (i + 2 > n || !std::isxdigit(p[i]) || !std::isxdigit(p[i + 1])) continue;
                const unsigned v =
                    unsigned(std::stoi(std::string(reinterpret_cast<const char*>(p + i), 2), nullptr, 16));
                i += 2;
                // "\'e9" is 0xE9 and stays as it is, while "\'80" is looked up and becomes 0x20AC.
                text(v < 0x80 ? v : v >= 0xA0 ? v : kCP1252High[v - 0x80]);
            } else if (s == '*') {
                // A "\*" group is skipped whatever word follows, even one this reader would
                // otherwise know.
                stack.back().skip = true;
            } else if (s == '~') {
                text(0xA0);
            } else if (s == '_') {
                text(0x2011);
            } else if (s == '\r' || s == '\n') {
                // A backslash before a raw line end is a line end of the text, unlike a raw line
                // end alone.
                text('\n');
            }
        }
    }
    return true;
}

uint32_t DocumentCP1252Char(uint8_t c) {
    // For 0x93 the index is 19, which gives 0x201C, the left double quotation mark.
    return c < 0x80 || c >= 0xA0 ? c : kCP1252High[c - 0x80];
}

void DocumentPutUTF8(uint32_t cp, std::string* out) {
    TextAppendUTF8(cp, out);
}

std::string DocumentRunsText(const std::vector<DocumentRun>& runs) {
    std::string out;
    for (const DocumentRun& r : runs) out += r.text;
    return out;
}

namespace {

// Text as XML character data: "&", "<", ">" and '"' escaped; control characters other than tab and
// line end left out.
void putxml(const std::string& s, std::string* out) {
    // Works on bytes as unsigned values, so the bytes of a UTF-8 character, all 0x80 or more, pass
    // through unchanged and are not taken for control characters.
    for (const char ch : s) {
        const auto c = uint8_t(ch);
        if (c == '&')
            *out += "&amp;";
        else if (c == '<')
            *out += "&lt;";
        else if (c == '>')
            *out += "&gt;";
        else if (c == '"')
            *out += "&quot;";
        else if (c >= 0x20 || c == '\t' || c == '\n')
            *out += ch;
    }
}

// Each line of the runs in turn: f(segment, run) for the pieces of one line, then line() between lines.
template <class Piece, class Line>
void eachline(const std::vector<DocumentRun>& runs, Piece piece, Line line) {
    // A line may span several runs, and a run may hold several lines. A run "a\n\nb" gives piece
    // "a", two calls of line() and piece "b"; pieces are not empty, so an empty line shows as two
    // line() calls in a row.
    for (const DocumentRun& r : runs) {
        size_t at = 0;
        for (size_t nl; (nl = r.text.find('\n', at)) != std::string::npos; at = nl + 1) {
            if (nl > at) piece(r.text.substr(at, nl - at), r);
            line();
        }
        if (at < r.text.size()) piece(r.text.substr(at), r);
    }
}

}  // namespace

std::string DocumentRunsToHTML(const std::vector<DocumentRun>& runs) {
    // The first paragraph is opened here and the last closed after the loop, with line() closing
    // one and opening the next in between. No runs at all therefore still give one empty
    // paragraph.
    std::string out =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title></title></head><body>\n<p>";
    eachline(
        runs,
        [&out](const std::string& s, const DocumentRun& r) {
            if (r.size > 0) out += "<span style=\"font-size:" + std::to_string(r.size) + "pt\">";
            if (r.bold) out += "<b>";
            if (r.italic) out += "<i>";
            if (r.underline) out += "<u>";
            putxml(s, &out);
            // The elements close in the reverse of the order they were opened in, as nesting
            // requires.
            if (r.underline) out += "</u>";
            if (r.italic) out += "</i>";
            if (r.bold) out += "</b>";
            if (r.size > 0) out += "</span>";
        },
        [&out] { out += "</p>\n<p>"; });
    out += "</p>\n</body></html>\n";
    return out;
}

std::string DocumentRunsToWordXML(const std::vector<DocumentRun>& runs) {
    std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p>";
    eachline(
        runs,
        [&body](const std::string& s, const DocumentRun& r) {
            body += "<w:r>";
            if (r.bold || r.italic || r.underline || r.size > 0) {
                body += "<w:rPr>";
                if (r.bold) body += "<w:b/>";
                if (r.italic) body += "<w:i/>";
                if (r.underline) body += "<w:u w:val=\"single\"/>";
                // Word's size is in half points, like RTF's: 18 points are written as 36.
                if (r.size > 0) body += "<w:sz w:val=\"" + std::to_string(r.size * 2) + "\"/>";
                body += "</w:rPr>";
            }
            // Tabs are elements of their own between the run's texts.
            size_t at = 0;
            for (size_t tab; (tab = s.find('\t', at)) != std::string::npos; at = tab + 1) {
                if (tab > at) {
                    // Without xml:space="preserve", a reader may drop the spaces at the ends of
                    // the text, and words in neighbouring runs would join.
                    body += "<w:t xml:space=\"preserve\">";
                    putxml(s.substr(at, tab - at), &body);
                    body += "</w:t>";
                }
                body += "<w:tab/>";
            }
            if (at < s.size()) {
                body += "<w:t xml:space=\"preserve\">";
                putxml(s.substr(at), &body);
                body += "</w:t>";
            }
            body += "</w:r>";
        },
        [&body] { body += "</w:p><w:p>"; });
    body += "</w:p></w:body></w:document>\n";
    // A .docx reader finds the body through two parts: this one gives the media type of the parts,
    // and the relationships below name word/document.xml as the main document. The names in both
    // must match those given to ZipWrite.
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>\n";
    const std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>\n";
    return ZipWrite({{"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"word/document.xml", body}});
}

std::string DocumentRunsToOpenDocument(const std::vector<DocumentRun>& runs) {
    // One automatic style for each combination of styles the runs use.
    std::vector<DocumentRun> styles;
    // Answers the number of the run's style, counted from 1, adding it if new. Bold, italic, then
    // bold again give 1, 2 and 1. The text of the stored run plays no part.
    auto stylenumber = [&styles](const DocumentRun& r) {
        for (size_t i = 0; i < styles.size(); i++)
            if (styles[i].bold == r.bold && styles[i].italic == r.italic &&
                styles[i].underline == r.underline && styles[i].size == r.size)
                return i + 1;
        styles.push_back(r);
        return styles.size();
    };
    std::string body;
    eachline(
        runs,
        [&](const std::string& s, const DocumentRun& r) {
            const bool plain = !r.bold && !r.italic && !r.underline && r.size == 0;
            if (!plain) body += "<text:span text:style-name=\"T" + std::to_string(stylenumber(r)) + "\">";
            // Tabs and runs of spaces are elements of their own.
            for (size_t i = 0; i < s.size(); i++) {
                if (s[i] == '\t') {
                    body += "<text:tab/>";
                } else if (s[i] == ' ' && (i == 0 || s[i - 1] == ' ' || i + 1 == s.size())) {
                    body += "<text:s/>";
                } else {
                    // Passing one byte at a time does not harm characters of several bytes, since
                    // putxml copies their bytes as they are.
                    putxml(std::string(1, s[i]), &body);
                }
            }
            if (!plain) body += "</text:span>";
        },
        [&body] { body += "</text:p><text:p>"; });
    // The styles come before the text in content.xml but are known once the runs have been walked,
    // so the body is built first and joined on below.
    std::string content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
        "<office:automatic-styles>";
    for (size_t i = 0; i < styles.size(); i++) {
        const DocumentRun& r = styles[i];
        // The index plus 1 gives the same name that stylenumber gave the spans, so the order of
        // `styles` must not change.
        content += "<style:style style:name=\"T" + std::to_string(i + 1) +
                   "\" style:family=\"text\"><style:text-properties";
        if (r.bold) content += " fo:font-weight=\"bold\"";
        if (r.italic) content += " fo:font-style=\"italic\"";
        if (r.underline)
            content += " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" "
                       "style:text-underline-color=\"font-color\"";
        if (r.size > 0) content += " fo:font-size=\"" + std::to_string(r.size) + "pt\"";
        content += "/></style:style>";
    }
    content += "</office:automatic-styles><office:body><office:text><text:p>" + body +
               "</text:p></office:text></office:body></office:document-content>\n";
    const std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>\n";
    // The document's common styles: none of its own, but readers require the part.
    const std::string stylespart =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
        "<office:styles/></office:document-styles>\n";
    // The media type has to stay the first member, because readers look for it at the start of the
    // archive. The names of the two XML parts must match those in the manifest.
    return ZipWrite({{"mimetype", "application/vnd.oasis.opendocument.text"},
                     {"META-INF/manifest.xml", manifest},
                     {"content.xml", content},
                     {"styles.xml", stylespart}});
}
