// What the RTF reader and writer share: their one exception type and the reader's error codes, the
// input streams the reader takes its bytes from, the language table between the text engine's locale
// strings and RTF's Windows language identifiers, and the unit conversions between twips and the
// engine's 16.16 fixed-point points.
//
// Inside the reader and the writer a failure travels as an RTFException with its code; the entry points
// turn every exception into a numeric result, so none leaves the field extensions. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
#include <exception>
#include <memory>

// The reader's error codes (beside them: the file, memory, text-engine and importer errors of the call
// that failed, unchanged).
inline constexpr int32_t kRTFErrGroups = -93700;        // "}" with no open group, or groups open at the end
inline constexpr int32_t kRTFErrHex = -93701;           // not a hexadecimal digit where hex data is expected
inline constexpr int32_t kRTFErrKeyword = -93702;       // a control word of a kind or code not handled
inline constexpr int32_t kRTFErrEndInKeyword = -93703;  // the input ends inside a control word or its data
inline constexpr int32_t kRTFErrLongKeyword = -93704;   // a control word of more than 29 letters
inline constexpr int32_t kRTFErrExporter = -93706;      // a picture attachment could not be exported
inline constexpr int32_t kRTFErrImporter = -93707;      // no importer takes a picture's data
inline constexpr int32_t kRTFErrUnGet = -93708;         // a byte put back at the start of the buffer
inline constexpr int32_t kRTFErrUnicode = -93709;       // the string of a Unicode character was not made
inline constexpr int32_t kRTFErrFileTooLarge = -1310;   // an RTF file of 2^31 bytes or more
// The entry points' answer for a failure that is not an RTFException, when reading.
inline constexpr int32_t kRTFErrReadOther = -1;

// The most letters of a control word, and the deepest nesting of groups the reader takes: a document
// nested deeper is refused as unbalanced (kRTFErrGroups) before it can exhaust memory.
inline constexpr int32_t kRTFMaxKeywordLength = 29;
inline constexpr int32_t kRTFMaxGroupDepth = 1000;

class RTFException : public std::exception {
  public:
    explicit RTFException(int32_t code) : code(code) {}
    const char* what() const noexcept override { return "RTF"; }
    // Throws an RTFException with the code when it is not 0.
    static void ThrowIfError(int32_t code) {
        if (code != 0) throw RTFException(code);
    }
    int32_t code;
};

// ---- input streams ----

// A byte source with one byte of look-back.
class RTFInputStream {
  public:
    virtual ~RTFInputStream() = default;
    // True when no byte is left.
    virtual bool AtEOF() const = 0;
    // The next byte; 0, without moving, at the end of the source.
    virtual char GetChar() = 0;
    // Steps back one byte; at the start of the buffer it fails with kRTFErrUnGet.
    virtual void UnGetChar() = 0;
};

// A stream that reads its source through a buffer refilled on demand.
class RTFBufferedInputStream : public RTFInputStream {
  public:
    bool AtEOF() const override { return position == bufferLength && fetched == sourceLength; }
    char GetChar() override;
    void UnGetChar() override;
    // The bytes not read yet (buffered and still in the source).
    uint32_t Remaining() const { return (bufferLength - position) + (sourceLength - fetched); }

  protected:
    // Copies `count` bytes of the source from `position` into `destination`.
    virtual void GetMoreBytes(uint32_t position, uint32_t count, uint8_t* destination) = 0;
    // Allocates the buffer (the smaller of the source length and the size limit) and fills it.
    void Init(uint32_t sourceLength, uint32_t bufferSize);
    void RefillBuffer();

    std::unique_ptr<uint8_t[]> buffer;
    uint32_t bufferLength = 0;  // bytes valid in the buffer; also the size of the next refill
    uint32_t position = 0;      // the next byte in the buffer
    uint32_t sourceLength = 0;
    uint32_t fetched = 0;  // bytes taken from the source so far
};

// The data fork of an open file, read from its start in blocks of up to `bufferSize` bytes. The stream
// neither opens nor closes the file.
class RTFFileInputStream : public RTFBufferedInputStream {
  public:
    RTFFileInputStream(int16_t forkRefNum, uint32_t bufferSize);

  protected:
    void GetMoreBytes(uint32_t position, uint32_t count, uint8_t* destination) override;

  private:
    int16_t forkRefNum;
};

// A handle's bytes, in blocks of up to 1,024. The size is taken once; the handle stays the caller's and
// must not change while the stream reads it.
class MyHandleStream : public RTFBufferedInputStream {
  public:
    explicit MyHandleStream(Handle handle);

  protected:
    void GetMoreBytes(uint32_t position, uint32_t count, uint8_t* destination) override;

  private:
    Handle source;
    uint32_t size;
};

inline constexpr uint32_t kRTFFileBufferSize = 65536, kRTFHandleBufferSize = 1024;

// ---- languages ----

// The Windows language identifier (primary language | sub-language << 10) of a NUL-terminated locale
// string such as "en_US"; 0 when it maps to nothing.
uint16_t MapMacLocaleStringToWindowsLangID(const char* locale);
// The locale string of an identifier into `out` (at least 32 bytes, NUL-terminated); empty for none.
void MapWindowsLangIDToMacLocaleString(uint16_t id, char* out);

// ---- units ----

// Twips (1/20 point) to 16.16 fixed points, exact below 131,072 twips; and back, to the nearest twip.
inline int32_t TwipsToFixed(int32_t twips) {
    return int32_t(uint32_t(twips) << 14) / 5;
}
inline int32_t FixedToTwips(int32_t fixed) {
    return int32_t(uint32_t(5) * uint32_t(fixed) + 0x2000u) >> 14;
}
