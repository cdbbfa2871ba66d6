// The RTF reader: RTF bytes into a text-engine instance, as styled text with its paragraph formats,
// the document's information items, its page record and its print record.
//
// `RTFParser::Parse` is a byte-level state machine: a backslash starts a control word (looked up in a
// dictionary of the control words the reader knows; any other is ignored, and one marked with "*"
// makes its group skipped), braces open and close groups that save and restore the character and
// paragraph properties and the destination, and every other byte goes to the current destination: the
// document text, the font table, the colour table, an information item or the print record. Document
// text reaches the instance in puts of up to 256 bytes at the insertion point, each after the
// attributes of the properties in force were applied there, so formatting is set once per change and
// not per byte. Bytes are translated to MacRoman by the document's encoding and the font's character
// set.
//
// Input is bounded: control words of at most 29 letters, at most kRTFMaxGroupDepth open groups, a "\bin"
// claim no longer than the bytes left, numeric parameters wrapping at 32 bits and every conversion from
// them range-checked. "\ucN" sets how many fallback characters follow "\uN" (1 unless given), and those
// are skipped, so that a character is not inserted twice; they are read as text in place of a character
// the text's encoding has no equivalent for, so that nothing of the document disappears. In an instance that
// takes embedded objects a picture group (a picture, PNG or JPEG) becomes a picture object and a HYPERLINK
// field a text link object with its address and text; other fields, attachments, and every object of an
// instance that takes none, are skipped.
//
// `rtfreadinto` is the reader's whole use: the document replaces the instance's selection, or on any
// failure the instance keeps its text and selection as they were. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/fieldext/rtfRT.h"
#include "runtime/textengine/weRT.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RTFParser {
  public:
    struct KeywordDescription {
        int32_t kind;
        int32_t code;
        int32_t defaultValue;
        uint8_t forceDefault;
    };
    struct KeywordEntry {
        const char* word;
        KeywordDescription description;
    };
    // The control words the reader knows, ended by an entry with a null word.
    static const KeywordEntry* const cBootstrapTable;
    // The description of a control word (case-sensitive), or null.
    static const KeywordDescription* Lookup(const char* word);
    // The character classes: 0x20 upper-case, 0x10 lower-case letter, 0x40 decimal digit, 0x80
    // hexadecimal digit with its value in the low four bits.
    static const uint8_t cCharMap[256];
    static const uint8_t cWindows1252ToMacRoman[128];
    static const uint8_t cNextStepLatinToMacRoman[128];

    struct CharacterProperties {
        int16_t font = 1;
        int32_t size = 12 << 16;
        uint8_t bold = 0, italic = 0, strike = 0, outline = 0, shadow = 0, grouped = 0, doublestrike = 0,
                smallcaps = 0, allcaps = 0, hidden = 0, embossed = 0, engraved = 0, underline = 0;
        OSType underlinestyle = FourCC("deft");
        RGBColor color{0, 0, 0};
        RGBColor background{0xFFFF, 0xFFFF, 0xFFFF};
        int16_t transfermode = 1;  // 1 paints no background; 0 the background colour
        int32_t shift = 0;         // fixed points, up positive
        int32_t supersub = 0;      // 0 none, 1 superscript, 2 subscript
        uint8_t extended = 0, condensed = 0;
        char language[32] = {};
        int32_t charset = 0;  // the RTF character set of the current font
        void Reset(int16_t font, uint16_t language);
    };
    struct ParagraphProperties {
        OSType alignment = FourCC("left");
        OSType direction = FourCC("deft");
        int32_t spacebefore = 0, spaceafter = 0, linespacing = 0;
        int32_t leftindent = 0, rightindent = 0, firstindent = 0;
        uint8_t keep = 0, keepnext = 0, pagebreak = 0, widow = 0, widowgiven = 0, noline = 0, nohyphen = 0;
        uint8_t tabs[164] = {};  // the engine's tab list: the reader adds no tab stops
        OSType bottomborder = FourCC("NONE");
        void Reset() { *this = ParagraphProperties{}; }
    };

    explicit RTFParser(WEReference we);
    // Puts what the text buffer still holds, so that nothing read is lost (its failure is ignored here:
    // Parse reports its own).
    ~RTFParser();
    RTFParser(const RTFParser&) = delete;
    RTFParser& operator=(const RTFParser&) = delete;

    // Reads the whole stream into the instance at its selection; throws RTFException on failure.
    void Parse(RTFInputStream& stream);
    // The folder (a POSIX path) of an RTFD package, where its attachments are: without one attachments
    // are skipped.
    void SetBaseDirectory(const char* folder) { basefolder = folder ? folder : ""; }

    // What one control word does (exposed for tests).
    void HandleKeyword(const char* word, int32_t value, bool hasParameter);
    void ApplyTextProperty(int32_t code, int32_t value);
    void ApplyDocumentProperty(int32_t code, int32_t value);
    const CharacterProperties& characters() const { return chars; }
    const ParagraphProperties& paragraphs() const { return paras; }
    int32_t colourcount() const { return int32_t(colours.size()); }
    int16_t fontfamily(int32_t number) const;

    // One byte through the encodings: a character the target lacks becomes the lossy-conversion byte
    // (or "?" when that is 0).
    static uint8_t transcode(uint8_t byte, uint32_t from, uint32_t to);

    // The document's page record: paper width and height, left, top, right and bottom margins and
    // gutter in fixed points, then the first page number.
    struct PageRecord {
        int32_t paperwidth = 612 << 16, paperheight = 792 << 16;
        int32_t leftmargin = 54 << 16, topmargin = 54 << 16, rightmargin = 54 << 16, bottommargin = 54 << 16,
                gutter = 0;
        int32_t firstpage = 1;
    };
    static_assert(sizeof(PageRecord) == 32);

  private:
    enum Destination : int32_t {
        kDocument = 0,
        kSkip = 1,
        kPicture = 2,
        kFontTable = 3,
        kColourTable = 4,
        kInformation = 5,
        kInformationItem = 6,
        kPrintRecord = 7,
        kAttachment = 8,
        kField = 9,
        kFieldInstruction = 10,
        kFieldResult = 11,
    };
    enum InternalState : int32_t { kNormal = 0, kRaw = 1, kHexByte = 2, kHexStream = 3 };
    struct State {
        CharacterProperties chars;
        ParagraphProperties paras;
        int32_t destination;
        int32_t internal;
        int32_t unicodeskip;
    };

    void ParseKeyword(bool dispatch);
    void ParseSpecialKeyword(int32_t code, int32_t value);
    void PushState();
    void PopState();
    void ChangeDestination(int32_t code, int32_t value);
    void EndGroupAction(int32_t destination);
    void ParseChar(uint8_t c);
    void PutChar(uint8_t c);
    void FlushTextBuffer();
    void ResetProperties();
    void RegisterFont();
    bool PutUnicode(int32_t value);  // false when the character has no equivalent and nothing went in
    void PutItem(OSType tag);
    void AppendItem(uint8_t c);
    // Embedded objects, in an instance that takes them: a picture group's properties and its picture
    // at the group's end; a HYPERLINK field's instruction bytes, and its link at the field's end.
    bool TakesObjects() const;
    void ApplyPictureProperty(int32_t code, int32_t value);
    void PutPicture();
    void AddToInstruction(uint8_t c);
    void PutLink();
    void FreeLink();
    // An RTFD attachment at its group's end: a picture file of the package as a picture object named
    // after the file, or, as a link's visible result, an image link object holding the file.
    void PutNeXTGraphics();
    void PutImageLink(const std::string& lower, const std::string& path);
    // The picture of a hyperlink's result as the one image link of that hyperlink ('PICT' its image
    // type), which takes the picture; the field's end then makes no text link.
    void PutPictureLink(PicHandle pic);
    // Inserts an image link at the selection: a link record holding `content` (the image, which the
    // record takes), its image type, the link's address without its outer blanks and, when `name` is
    // given, the attachment's name. A handle it cannot make frees them all, content too: memFullErr.
    void InsertImageLink(Handle content, OSType type, const std::string* name);

    WEReference we;
    RTFInputStream* stream = nullptr;
    std::string basefolder;
    // The attachment group being read: its bytes (the file name, a space and the size words).
    static constexpr size_t kAttachmentNameMost = 255;
    std::vector<uint8_t> attachment;
    CharacterProperties chars;
    ParagraphProperties paras;
    int32_t destination = kDocument;
    int32_t internal = kNormal;
    std::vector<State> states;  // the saved groups, oldest first
    int32_t rawcount = 0;
    int32_t nibbles = 2;
    uint32_t accumulator = 0;
    bool ignorable = false;
    bool changed = false;
    int32_t unicodeskip = 1;  // fallback characters after "\u"
    int32_t pendingskip = 0;  // of them still to skip
    uint32_t encoding = 1280;
    uint8_t textbuffer[256] = {};
    int32_t textcount = 0;
    uint8_t namebuffer[256] = {};
    int32_t namecount = 0;
    std::map<int32_t, int16_t> fontmap;
    std::map<int32_t, int32_t> charsetmap;
    int32_t definingfont = -1;
    int32_t definingcharset = 0;
    int16_t fallbackfamily = 1;
    int32_t defaultfont = 0;
    uint16_t defaultlanguage = 0;
    std::vector<RGBColor> colours;
    RGBColor building{0, 0, 0};
    std::vector<uint8_t> item;
    OSType itemtag = 0;
    PageRecord page;
    // The picture group being read: its bytes, kind (6 a picture, 1 PNG, 2 JPEG; others are dropped),
    // size in points and scales in percent.
    std::vector<uint8_t> picture;
    int32_t picturekind = 0;
    int32_t pictureheight = 0, picturewidth = 0, scalex = 100, scaley = 100;
    // The field being read: the instruction word, the link's address and text, how far each came, and
    // the font and size in force where its result began.
    std::vector<uint8_t> instruction, linkaddress, linktext;
    bool wordcomplete = false, addresscomplete = false, textcomplete = false, inquotes = false;
    bool haveaddress = false, havetext = false;
    int16_t linkfont = 1;
    int32_t linksize = 12 << 16;
};

// Reads the RTF document of the stream into the instance in place of its selection: 0, or the reader's
// error (an RTFException's code, or kRTFErrReadOther), with the instance's text and selection then as
// they were before.
// With `folder` (a POSIX path) the document is an RTFD package's text and its attachments are the
// files of that folder.
int32_t rtfreadinto(RTFInputStream& stream, WEReference we, const char* folder = nullptr);
