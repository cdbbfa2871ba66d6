// Document text over libxml2's HTML parser and poppler-glib (see Documents.h). Poppler's library is
// loaded on the first PDF read, so that a program that never reads one does not load it (and the dozen
// libraries it needs) at start-up.
#include "platform/documents/Documents.h"
#include "platform/documents/BinaryPlist.h"
#include "platform/documents/LayerState.h"

#include "platform/documents/ZipArchive.h"
#include "platform/memory/DynamicLibrary.h"
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <plist/plist.h>
#include <poppler.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

constinit PlatDocumentsState platdocuments;

namespace {

PopplerCalls loadpoppler() {
    PopplerCalls calls;
    void* lib = openlibrary("libpoppler-glib.so.8");
    if (!lib) return calls;
    bindsymbol(lib, "poppler_document_new_from_bytes", &calls.documentfrombytes);
    bindsymbol(lib, "poppler_document_get_n_pages", &calls.pagecount);
    bindsymbol(lib, "poppler_document_get_page", &calls.page);
    bindsymbol(lib, "poppler_page_get_text", &calls.pagetext);
    if (!calls.documentfrombytes || !calls.pagecount || !calls.page || !calls.pagetext)
        calls = PopplerCalls{};
    return calls;  // the library stays loaded for the program's life
}

// Elements whose content is never shown.
constexpr const char* kHidden[] = {"script", "style", "head", "title", "noscript", "template"};
// Elements that end a line.
constexpr const char* kBlocks[] = {
    "p",  "div",        "br",      "li",      "h1",     "h2",     "h3",      "h4",     "h5",
    "h6", "tr",         "pre",     "ul",      "ol",     "dl",     "dt",      "dd",     "table",
    "hr", "blockquote", "section", "article", "header", "footer", "address", "caption"};

bool named(const xmlNode* n, const char* const* names, size_t count) {
    const char* name = reinterpret_cast<const char*>(n->name);
    for (size_t i = 0; i < count; i++)
        if (name && std::strcmp(name, names[i]) == 0) return true;
    return false;
}

// Ends the text's line unless it is empty or already ends one.
void endline(std::string* out) {
    while (!out->empty() && (out->back() == ' ' || out->back() == '\t')) out->pop_back();
    if (!out->empty() && out->back() != '\n') *out += '\n';
}

// Puts the characters a text node shows after `out` (a string or runs): under `pre` as they are, a
// carriage return as a line end; else each stretch of white space as one space, and none at a line's
// start or after a space.
template <typename Out, typename Put> void showntext(const xmlNode* n, bool pre, const Out& out, Put put) {
    for (const char* s = reinterpret_cast<const char*>(n->content); s && *s; s++) {
        const char c = *s;
        if (pre) {
            put(c == '\r' ? '\n' : c);
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            if (!out.empty() && out.back() != ' ' && out.back() != '\n') put(' ');
        } else {
            put(c);
        }
    }
}

// Appends the shown text of the node and its children; `pre` keeps white space as it is.
void walk(const xmlNode* node, bool pre, std::string* out, int depth) {
    // A page nested deeper than any reader shows is cut there rather than exhausting the stack.
    if (depth > 256) return;
    for (const xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            showntext(n, pre, *out, [out](char c) { *out += c; });
        } else if (n->type == XML_ELEMENT_NODE) {
            if (named(n, kHidden, std::size(kHidden))) continue;
            const char* name = reinterpret_cast<const char*>(n->name);
            const bool block = named(n, kBlocks, std::size(kBlocks));
            const bool cell = std::strcmp(name, "td") == 0 || std::strcmp(name, "th") == 0;
            if (block) endline(out);
            walk(n->children, pre || std::strcmp(name, "pre") == 0, out, depth + 1);
            if (block) endline(out);
            // The cells of a row are apart by a tab.
            if (cell && !out->empty() && out->back() != '\n') {
                while (!out->empty() && out->back() == ' ') out->pop_back();
                *out += '\t';
            }
        }
    }
}

// Word XML elements by their local name: the text of a run, and what a tab, a break and a paragraph's
// end add. Deleted text and field instructions are not shown.
constexpr const char* kWordSkipped[] = {"delText", "instrText", "del"};

bool local(const xmlNode* n, const char* name) {
    return n->name && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

void wordwalk(const xmlNode* node, std::string* out, int depth) {
    if (depth > 256) return;
    for (const xmlNode* n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (named(n, kWordSkipped, std::size(kWordSkipped))) continue;
        if (local(n, "t")) {
            for (const xmlNode* c = n->children; c; c = c->next)
                if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
                    *out += reinterpret_cast<const char*>(c->content);
        } else if (local(n, "tab")) {
            *out += '\t';
        } else if (local(n, "br") || local(n, "cr")) {
            *out += '\n';
        } else {
            wordwalk(n->children, out, depth + 1);
            if (local(n, "p")) *out += '\n';
        }
    }
}

// ---- styled runs ----

bool samestyle(const DocumentRun& r, const DocumentRun& s) {
    return r.bold == s.bold && r.italic == s.italic && r.underline == s.underline && r.size == s.size;
}

// Appends characters to a list of runs, a new run whenever the style changes; no run is left empty.
struct RunBuilder {
    std::vector<DocumentRun>* runs;
    bool empty() const { return runs->empty(); }
    char back() const { return runs->empty() ? '\0' : runs->back().text.back(); }
    void pop() {
        runs->back().text.pop_back();
        if (runs->back().text.empty()) runs->pop_back();
    }
    void put(char c, const DocumentRun& style) {
        if (runs->empty() || !samestyle(runs->back(), style)) {
            runs->push_back(style);
            runs->back().text.clear();
        }
        runs->back().text += c;
    }
    void put(const char* s, const DocumentRun& style) {
        for (; *s; s++) put(*s, style);
    }
    // Ends the line unless the text is empty or already ends one, as endline does.
    void endline(const DocumentRun& style) {
        while (!empty() && (back() == ' ' || back() == '\t')) pop();
        if (!empty() && back() != '\n') put('\n', style);
    }
};

// The value of an element's attribute (by local name, whatever its namespace), or null.
const char* attribute(const xmlNode* n, const char* name) {
    for (const xmlAttr* a = n->properties; a; a = a->next)
        if (a->name && std::strcmp(reinterpret_cast<const char*>(a->name), name) == 0)
            return a->children && a->children->content ? reinterpret_cast<const char*>(a->children->content)
                                                       : "";
    return nullptr;
}

// The point sizes of an HTML font element's sizes 1 to 7, and of the headings h1 to h6.
constexpr int32_t kFontSizes[] = {8, 10, 12, 14, 18, 24, 36};
constexpr int32_t kHeadingSizes[] = {24, 18, 14, 12, 10, 8};
constexpr const char* kBoldElements[] = {"b", "strong", "th"};
constexpr const char* kItalicElements[] = {"i", "em", "cite", "var", "dfn"};
constexpr const char* kUnderlineElements[] = {"u", "ins"};

// The style inside an HTML element, from the style around it.
DocumentRun htmlstyle(const xmlNode* n, DocumentRun style) {
    const char* name = reinterpret_cast<const char*>(n->name);
    if (named(n, kBoldElements, std::size(kBoldElements))) style.bold = true;
    if (named(n, kItalicElements, std::size(kItalicElements))) style.italic = true;
    if (named(n, kUnderlineElements, std::size(kUnderlineElements))) style.underline = true;
    if (name[0] == 'h' && name[1] >= '1' && name[1] <= '6' && name[2] == '\0') {
        style.bold = true;
        style.size = kHeadingSizes[name[1] - '1'];
    }
    // A font size in the element's own style ("font-size: 14pt", or in pixels at 96 to the inch).
    if (const char* css = attribute(n, "style"))
        if (const char* at = std::strstr(css, "font-size:")) {
            char* end = nullptr;
            const double given = std::strtod(at + 10, &end);
            while (end && *end == ' ') end++;
            if (end && given > 0 && given <= 1638) {
                if (std::strncmp(end, "pt", 2) == 0) style.size = int32_t(given + 0.5);
                if (std::strncmp(end, "px", 2) == 0) style.size = int32_t(given * 0.75 + 0.5);
            }
        }
    if (std::strcmp(name, "font") == 0)
        if (const char* size = attribute(n, "size")) {
            const bool relative = size[0] == '+' || size[0] == '-';
            if (relative || (size[0] >= '0' && size[0] <= '9')) {
                const long given = std::clamp(std::strtol(size, nullptr, 10), -10L, 10L);
                style.size = kFontSizes[std::clamp<long>(relative ? 3 + given : given, 1, 7) - 1];
            }
        }
    return style;
}

// As walk, with each character in the style its elements give; a list item begins with a bullet.
void walkruns(const xmlNode* node, bool pre, const DocumentRun& style, RunBuilder* out, int depth) {
    if (depth > 256) return;
    for (const xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            showntext(n, pre, *out, [out, &style](char c) { out->put(c, style); });
        } else if (n->type == XML_ELEMENT_NODE) {
            if (named(n, kHidden, std::size(kHidden))) continue;
            const char* name = reinterpret_cast<const char*>(n->name);
            const bool block = named(n, kBlocks, std::size(kBlocks));
            const bool cell = std::strcmp(name, "td") == 0 || std::strcmp(name, "th") == 0;
            const DocumentRun inner = htmlstyle(n, style);
            if (block) out->endline(style);
            if (std::strcmp(name, "li") == 0) out->put("\xE2\x80\xA2\t", inner);
            walkruns(n->children, pre || std::strcmp(name, "pre") == 0, inner, out, depth + 1);
            if (block) out->endline(style);
            if (cell && !out->empty() && out->back() != '\n') {
                while (!out->empty() && out->back() == ' ') out->pop();
                out->put('\t', style);
            }
        }
    }
}

// A Word XML on-off property: on unless its value is "0", "false", "off" or (underline) "none".
bool wordflag(const xmlNode* n) {
    const char* v = attribute(n, "val");
    return !v || !(std::strcmp(v, "0") == 0 || std::strcmp(v, "false") == 0 || std::strcmp(v, "off") == 0 ||
                   std::strcmp(v, "none") == 0);
}

// The style of a Word XML run: its run properties over the style around it.
DocumentRun wordstyle(const xmlNode* run, DocumentRun style) {
    for (const xmlNode* p = run->children; p; p = p->next) {
        if (p->type != XML_ELEMENT_NODE || !local(p, "rPr")) continue;
        for (const xmlNode* q = p->children; q; q = q->next) {
            if (q->type != XML_ELEMENT_NODE) continue;
            if (local(q, "b")) style.bold = wordflag(q);
            if (local(q, "i")) style.italic = wordflag(q);
            if (local(q, "u")) style.underline = wordflag(q);
            if (local(q, "sz"))
                if (const char* v = attribute(q, "val")) {
                    const long half = std::strtol(v, nullptr, 10);
                    if (half > 0 && half <= 3276) style.size = int32_t((half + 1) / 2);
                }
        }
    }
    return style;
}

// As wordwalk, each run's text in its run's style; property elements hold no text and are passed over.
void wordrunwalk(const xmlNode* node, const DocumentRun& style, RunBuilder* out, int depth) {
    if (depth > 256) return;
    for (const xmlNode* n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (named(n, kWordSkipped, std::size(kWordSkipped)) || local(n, "rPr") || local(n, "pPr")) continue;
        if (local(n, "t")) {
            for (const xmlNode* c = n->children; c; c = c->next)
                if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
                    out->put(reinterpret_cast<const char*>(c->content), style);
        } else if (local(n, "tab")) {
            out->put('\t', style);
        } else if (local(n, "br") || local(n, "cr")) {
            out->put('\n', style);
        } else {
            wordrunwalk(n->children, local(n, "r") ? wordstyle(n, style) : style, out, depth + 1);
            if (local(n, "p")) out->put('\n', DocumentRun{});
        }
    }
}

// ---- OpenDocument text ----

// The text properties of an OpenDocument style over the style around it.
DocumentRun odfproperties(const xmlNode* props, DocumentRun style) {
    if (const char* w = attribute(props, "font-weight")) style.bold = std::strcmp(w, "normal") != 0;
    if (const char* i = attribute(props, "font-style")) style.italic = std::strcmp(i, "normal") != 0;
    if (const char* u = attribute(props, "text-underline-style"))
        style.underline = std::strcmp(u, "none") != 0;
    if (const char* size = attribute(props, "font-size")) {
        char* end = nullptr;
        const double points = std::strtod(size, &end);
        if (end && std::strcmp(end, "pt") == 0 && points > 0 && points <= 1638)
            style.size = int32_t(points + 0.5);
    }
    return style;
}

using OdfStyles = std::vector<std::pair<std::string, const xmlNode*>>;

// The styles of the document's automatic and common styles, by name: each one's text properties.
void odfstyles(const xmlNode* node, OdfStyles* styles, int depth) {
    if (depth > 256) return;
    for (const xmlNode* n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (local(n, "style"))
            if (const char* name = attribute(n, "name"))
                for (const xmlNode* c = n->children; c; c = c->next)
                    if (c->type == XML_ELEMENT_NODE && local(c, "text-properties"))
                        styles->emplace_back(name, c);
        if (!local(n, "body")) odfstyles(n->children, styles, depth + 1);
    }
}

DocumentRun odfstyle(const xmlNode* n, const OdfStyles& styles, DocumentRun style) {
    if (const char* name = attribute(n, "style-name"))
        for (const auto& [styled, props] : styles)
            if (styled == name) return odfproperties(props, style);
    return style;
}

void odfwalk(const xmlNode* node, const OdfStyles& styles, const DocumentRun& style, RunBuilder* out,
             int depth) {
    if (depth > 256) return;
    for (const xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            // Only the text of paragraphs and spans counts; the layout between elements does not.
            if (n->content && n->parent &&
                (local(n->parent, "p") || local(n->parent, "h") || local(n->parent, "span") ||
                 local(n->parent, "a")))
                out->put(reinterpret_cast<const char*>(n->content), style);
            continue;
        }
        if (n->type != XML_ELEMENT_NODE) continue;
        if (local(n, "tab")) {
            out->put('\t', style);
        } else if (local(n, "line-break")) {
            out->put('\n', style);
        } else if (local(n, "s")) {
            const char* c = attribute(n, "c");
            for (long k = std::clamp(c ? std::strtol(c, nullptr, 10) : 1L, 1L, 1000L); k > 0; k--)
                out->put(' ', style);
        } else if (local(n, "p") || local(n, "h")) {
            odfwalk(n->children, styles, odfstyle(n, styles, DocumentRun{}), out, depth + 1);
            out->put('\n', DocumentRun{});
        } else if (!local(n, "note") && !local(n, "tracked-changes") && !local(n, "annotation")) {
            odfwalk(n->children, styles, odfstyle(n, styles, style), out, depth + 1);
        }
    }
}

// Trailing line ends (and, for a page, spaces and tabs) taken off the runs.
void trimruns(RunBuilder* out, bool spaces) {
    while (!out->empty() && (out->back() == '\n' || (spaces && (out->back() == ' ' || out->back() == '\t'))))
        out->pop();
}

// The runs `walkdoc` gives of a read document (null where it did not read), their trailing line ends
// (and with `spaces` their trailing spaces) trimmed; frees the document.
template <typename Walk>
bool documentruns(xmlDocPtr doc, std::vector<DocumentRun>* runs, bool spaces, Walk walkdoc) {
    if (!doc) return false;
    RunBuilder out{runs};
    walkdoc(xmlDocGetRootElement(doc), &out);
    xmlFreeDoc(doc);
    trimruns(&out, spaces);
    return true;
}

// An HTML document, read leniently and without the network.
htmlDocPtr readhtml(const uint8_t* bytes, size_t length) {
    return htmlReadMemory(reinterpret_cast<const char*>(bytes), int(length), nullptr, nullptr,
                          HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
}

// The XML document stored as `member` of a zip archive; null where the member is missing, too large or
// not XML. No network, no external entities or DTDs: the document's own bytes only.
xmlDocPtr readmember(const uint8_t* bytes, size_t length, const char* member) {
    std::string body;
    if (!ZipReadMember(bytes, length, member, &body) || body.size() > size_t(INT_MAX)) return nullptr;
    return xmlReadMemory(body.data(), int(body.size()), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

// A property list as XML; takes `root` (null where it did not read) and frees it.
bool plistxml(plist_t root, std::string* xml) {
    if (!root) return false;
    char* text = nullptr;
    uint32_t n = 0;
    plist_to_xml(root, &text, &n);
    plist_free(root);
    if (!text) return false;
    xml->assign(text, n);
    plist_to_xml_free(text);
    return true;
}

}  // namespace

bool DocumentHTMLToText(const uint8_t* bytes, size_t length, std::string* text) {
    text->clear();
    if (length > size_t(INT_MAX)) return false;
    if (length == 0) return true;
    htmlDocPtr doc = readhtml(bytes, length);
    if (!doc) return false;
    walk(xmlDocGetRootElement(doc), false, text, 0);
    xmlFreeDoc(doc);
    while (!text->empty() && (text->back() == '\n' || text->back() == ' ' || text->back() == '\t'))
        text->pop_back();
    return true;
}

bool DocumentPDFPages(const uint8_t* bytes, size_t length, std::vector<std::string>* pages) {
    pages->clear();
    if (length == 0) return false;
    const PopplerCalls& poppler = platdocuments.poppler.get(loadpoppler);
    if (!poppler.documentfrombytes) return false;
    GBytes* data = g_bytes_new(bytes, length);
    GError* error = nullptr;
    PopplerDocument* doc = poppler.documentfrombytes(data, nullptr, &error);
    g_bytes_unref(data);
    if (!doc) {
        if (error) g_error_free(error);
        return false;
    }
    const int count = poppler.pagecount(doc);
    for (int i = 0; i < count; i++) {
        pages->emplace_back();
        PopplerPage* page = poppler.page(doc, i);
        if (!page) continue;
        if (char* t = poppler.pagetext(page)) {
            pages->back() = t;
            g_free(t);
        }
        g_object_unref(page);
    }
    g_object_unref(doc);
    return true;
}

bool DocumentPDFToText(const uint8_t* bytes, size_t length, std::string* text) {
    text->clear();
    std::vector<std::string> pages;
    if (!DocumentPDFPages(bytes, length, &pages)) return false;
    for (const std::string& page : pages) {
        *text += page;
        endline(text);
    }
    while (!text->empty() && text->back() == '\n') text->pop_back();
    return true;
}

plist_t BinaryPlistRoot(const uint8_t* bytes, size_t length) {
    if (length < 8 || length > UINT32_MAX || std::memcmp(bytes, "bplist00", 8) != 0) return nullptr;
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes), uint32_t(length), &root);
    return root;
}

bool DocumentBinaryPlistToXML(const uint8_t* bytes, size_t length, std::string* xml) {
    xml->clear();
    return plistxml(BinaryPlistRoot(bytes, length), xml);
}

bool DocumentPlistToXML(const uint8_t* bytes, size_t length, std::string* xml) {
    xml->clear();
    if (length < 8 || length > UINT32_MAX) return false;
    if (std::memcmp(bytes, "bplist00", 8) == 0) return DocumentBinaryPlistToXML(bytes, length, xml);
    // The XML reader takes any XML document; only one whose root element is a plist is a property list.
    size_t i = 0;
    while (i < length && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) i++;
    if (i == length || bytes[i] != '<') return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes), length);
    if (text.find("<plist") == std::string_view::npos) return false;
    plist_t root = nullptr;
    plist_from_xml(text.data(), uint32_t(length), &root);
    return plistxml(root, xml);
}

bool DocumentWordXMLToText(const uint8_t* bytes, size_t length, std::string* text) {
    text->clear();
    xmlDocPtr doc = readmember(bytes, length, "word/document.xml");
    if (!doc) return false;
    wordwalk(xmlDocGetRootElement(doc), text, 0);
    xmlFreeDoc(doc);
    while (!text->empty() && text->back() == '\n') text->pop_back();
    return true;
}

bool DocumentHTMLToRuns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs) {
    runs->clear();
    if (length > size_t(INT_MAX)) return false;
    if (length == 0) return true;
    return documentruns(readhtml(bytes, length), runs, true, [](const xmlNode* root, RunBuilder* out) {
        walkruns(root, false, DocumentRun{}, out, 0);
    });
}

bool DocumentWordXMLToRuns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs) {
    runs->clear();
    return documentruns(
        readmember(bytes, length, "word/document.xml"), runs, false,
        [](const xmlNode* root, RunBuilder* out) { wordrunwalk(root, DocumentRun{}, out, 0); });
}

bool DocumentOpenDocumentToRuns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs) {
    runs->clear();
    return documentruns(readmember(bytes, length, "content.xml"), runs, false,
                        [](const xmlNode* root, RunBuilder* out) {
                            OdfStyles styles;
                            odfstyles(root, &styles, 0);
                            for (const xmlNode* n = root ? root->children : nullptr; n; n = n->next)
                                if (n->type == XML_ELEMENT_NODE && local(n, "body"))
                                    odfwalk(n->children, styles, DocumentRun{}, out, 0);
                        });
}
