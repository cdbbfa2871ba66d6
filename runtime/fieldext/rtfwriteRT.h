// The RTF writer: a range of a text-engine instance as RTF in the Macintosh character set.
//
// Every byte goes through an RTFOutputStream: appended to a handle, or buffered and written to an open
// file's data fork. `RTFWriter::Write` makes two passes over the range: the first numbers every font
// and colour in order of first appearance (the font and colour tables), the second writes the body,
// one group per paragraph run stating the paragraph's format and the font, size, colour and language of
// its first character, and inside it one group per character run that differs from that base. The
// document's information items, page record, print record and tab size come before the body.
// Embedded objects are written as pictures and hyperlink fields; objects of other kinds leave no trace.
// Main thread only.
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/fieldext/rtfRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// ---- output streams ----

// A byte sink, with the helpers that make every piece of RTF syntax in one place.
class RTFOutputStream {
  public:
    virtual ~RTFOutputStream() = default;
    virtual void Put(const void* data, uint32_t length) = 0;
    void PutChar(char c) { Put(&c, 1); }
    void PutCString(const char* s);
    void PutPString(ConstStr255Param p) { Put(p + 1, p[0]); }
    // Decimal, with a leading "-" when negative.
    void PutInt(int32_t n);
    // Two lowercase hexadecimal digits of the low byte.
    void PutHexChar(int32_t b);
    // A backslash and the name; the caller writes any delimiter.
    void PutKeyword(const char* name);
    // Every byte of the handle as two uppercase hexadecimal digits, in one Put.
    void PutHandleAsHex(Handle h) { PutHandleAsHexScalar(h); }
    void PutHandleAsHexScalar(Handle h);
};

// Bytes collected in a buffer of its own and handed to WriteOut whenever it fills.
class RTFBufferedOutputStream : public RTFOutputStream {
  public:
    explicit RTFBufferedOutputStream(uint32_t capacity);
    void Put(const void* data, uint32_t length) override;
    // Writes out what the buffer holds (also when it is empty); a failure raises RTFException.
    void Flush();

  protected:
    virtual void WriteOut(const void* data, uint32_t length) = 0;
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t capacity;
    uint32_t count = 0;
};

// Appends to a handle, which is emptied at construction and stays the caller's.
class RTFHandleOutputStream : public RTFOutputStream {
  public:
    explicit RTFHandleOutputStream(Handle target);
    void Put(const void* data, uint32_t length) override;

  private:
    Handle target;
};

// Writes to an open data fork at its mark; destroying it writes what is held and cuts the fork where
// the writing ended. The fork stays open.
class RTFFileOutputStream : public RTFBufferedOutputStream {
  public:
    RTFFileOutputStream(int16_t forkRefNum, uint32_t bufferSize);
    ~RTFFileOutputStream() override;

  protected:
    void WriteOut(const void* data, uint32_t length) override;

  private:
    int16_t fork;
};

// ---- the writer ----

class RTFWriter {
  public:
    // The range [start, end) of the instance; -1 for either takes the selection's end.
    RTFWriter(int32_t start, int32_t end, WEReference we);
    ~RTFWriter();
    RTFWriter(const RTFWriter&) = delete;
    RTFWriter& operator=(const RTFWriter&) = delete;

    // Raw RTF written after the document format, before the body; not copied, it must outlive Write.
    void SetFooter(const char* text) { footer = text; }
    // An RTFD package's folder (a POSIX path): pictures and image links are written into it as files,
    // the text refers to them. Without one they are written inline.
    void SetAttachmentFolder(const char* folder) { attachmentFolder = folder ? folder : ""; }
    // Writes the whole document; with finalParagraphMark a last paragraph that does not end in a
    // return gets "\par". Throws RTFException.
    void Write(RTFOutputStream& out, int16_t finalParagraphMark);

    // The class of a font name that picks its family word (0 fnil, 1 froman, 2 fswiss, 3 fmodern,
    // 4 fscript, 6 ftech).
    static int32_t ClassifyFont(const char* name);
    static uint32_t RGB48To24(const RGBColor& c) {
        return uint32_t(c.red >> 8) | uint32_t(c.green & 0xFF00) | ((uint32_t(c.blue) << 8) & 0xFF0000);
    }
    static void RGB24To48(uint32_t key, RGBColor* c) {
        c->red = uint16_t((key & 0xFF) * 257);
        c->green = uint16_t(((key >> 8) & 0xFF) * 257);
        c->blue = uint16_t(((key >> 16) & 0xFF) * 257);
    }
    static void WriteText(RTFOutputStream& out, const uint8_t* bytes, uint32_t length);

  private:
    struct ParagraphStyle {
        char language[32];
        int16_t font;
        int32_t size;
        RGBColor color;
        OSType alignment, direction;
        int32_t spacebefore, spaceafter, leftindent, rightindent, firstindent, linespacing;
        uint8_t keep, keepnext, pagebreak, widow, widowgiven, noline, nohyphen;
        uint8_t tabs[164];
        OSType bottomborder;
    };

    void WriteFontTable(RTFOutputStream& out);
    void WriteColorTable(RTFOutputStream& out);
    void WriteDocumentInfo(RTFOutputStream& out);
    void WriteDocumentProperty(RTFOutputStream& out, OSType tag, const char* word, bool starred);
    void WriteDocumentFormat(RTFOutputStream& out);
    void WriteBody(RTFOutputStream& out, int16_t finalParagraphMark);
    void WriteParagraphRun(RTFOutputStream& out, int32_t start, int32_t end);
    // Embedded objects: pictures inline ("\\pict\\macpict" with the scales of their shown size) or as
    // TIFF attachments; text links and image links as HYPERLINK fields whose result is the link's text
    // or image. The prefix answers whether it opened a link's field.
    bool WriteLinkPrefix(RTFOutputStream& out, WEObjectReference object);
    void WriteEmbeddedObject(RTFOutputStream& out, WEObjectReference object, bool linkopen);
    void WritePICTObject(RTFOutputStream& out, WEObjectReference object, const IotaHeader& rec);
    void WriteNeXTGraphics(RTFOutputStream& out, Handle pic, int32_t w, int32_t h);
    void WriteImageLink(RTFOutputStream& out, WEObjectReference object, const IotaHeader& rec);
    std::string NextAttachmentName();
    static void WriteAlignment(RTFOutputStream& out, OSType code);
    static void WriteDirection(RTFOutputStream& out, OSType code);
    static void WriteBottomBorderStyle(RTFOutputStream& out, OSType code);
    int32_t fontnumber(int16_t family);
    int32_t colournumber(const RGBColor& c);
    int32_t tabsize() const;

    int32_t rangeStart, rangeEnd;
    WEReference engine;
    std::map<int16_t, int32_t> fontIndex;
    std::map<uint32_t, int32_t> colorIndex;
    Handle runText = nilhandle;
    ParagraphStyle paragraphStyle{};
    const char* footer = nullptr;
    std::string attachmentFolder;
    uint32_t attachmentCounter = 0;  // the last generated attachment name's number
};

// ---- the entry points ----
// Every one answers 0 or the error of the failure: an RTFException's code, kRTFErrReadOther (reading)
// or kRTFErrWriteOther (writing) for any other. A failed read leaves the instance's text and selection
// as they were; the layout is recalculated after a read unless recalculation was already held off.

inline constexpr int32_t kRTFErrWriteOther = 118;

extern "C" {
// Kept for the card layout window, which calls it.
int32_t RTFReadFileCrutch(int32_t start, int32_t end, WEReference we, int16_t forkRefNum, const FSRef* base);
int32_t RTFReadHandleCrutch(int32_t start, int32_t end, WEReference we, Handle rtf);
int32_t RTFDReadHandleCrutch(int32_t start, int32_t end, WEReference we, Handle rtf, const FSRef* base);
// The RTF text of an RTFD package whose folder (a POSIX path; nil for none) holds its attachments.
int32_t RTFDReadHandleFolder(int32_t start, int32_t end, WEReference we, Handle rtf, const char* folder);
int32_t RTFWriteHandleCrutch(int32_t start, int32_t end, WEReference we, Handle out, const char* footer,
                             int16_t finalParagraphMark);
// The range as RTF into an open file at its mark (the file then ends there), the final paragraph
// marked; of type 'RTFD' its pictures go as attachment files into the base file's folder (the base
// itself when it is a folder).
int32_t RTFWriteFileCrutch(int32_t start, int32_t end, WEReference we, OSType type, int16_t forkRefNum,
                           const FSRef* base, const char* footer);
// The RTF text of an RTFD package into the handle, its pictures written as attachment files into the
// package's folder (a POSIX path that exists).
int32_t RTFDWriteHandleFolder(int32_t start, int32_t end, WEReference we, Handle out, const char* folder,
                              const char* footer);
}
