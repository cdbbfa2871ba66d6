// The system clipboard (the current scrap): flavours of data under four-character types, in the order
// they were put, each held as bytes or promised (its bytes made by the scrap's promise keeper the first
// time they are asked for). Every clear hands out a new scrap reference, and so does another program
// taking the clipboard, so a reference that differs from a remembered one means the clipboard was
// written since.
//
// Without a display the clipboard is this process's own. On a display the toolbox backend offers what
// the scrap holds to other programs and reads what they hold (the scrap calls of ToolboxBackend.h): our
// flavours travel under private targets, and the text, rich text, HTML, PNG, TIFF and PDF that other
// programs read and write are made from our flavours and into them by the conversions below, only
// when a program asks. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"

#include <string>
#include <vector>

using ScrapRef = uint32_t;
using ScrapFlavorType = uint32_t;
using ScrapFlavorFlags = uint32_t;

inline constexpr OSStatus noScrapErr = -100;     // no scrap reference of that number
inline constexpr OSStatus noTypeErr = -102;      // the scrap holds no flavour of that type
inline constexpr OSStatus badPromiseErr = -104;  // a promised flavour's keeper gave no data

inline constexpr ScrapFlavorFlags kScrapFlavorMaskNone = 0;
inline constexpr ScrapFlavorFlags kScrapFlavorMaskSenderOnly = 1;

// The flavours the conversions know.
inline constexpr ScrapFlavorType kScrapFlavorTypeText = FourCC("TEXT");     // MacRoman, return-ended lines
inline constexpr ScrapFlavorType kScrapFlavorTypeUnicode = FourCC("utxt");  // UTF-16 in host order
inline constexpr ScrapFlavorType kScrapFlavorTypeUTF8 = FourCC("utf8");
inline constexpr ScrapFlavorType kScrapFlavorTypeRTF = FourCC("RTF ");
inline constexpr ScrapFlavorType kScrapFlavorTypeHTML = FourCC("HTML");
inline constexpr ScrapFlavorType kScrapFlavorTypePicture = FourCC("PICT");
inline constexpr ScrapFlavorType kScrapFlavorTypePNG = FourCC("PNGf");
inline constexpr ScrapFlavorType kScrapFlavorTypeTIFF = FourCC("TIFF");
inline constexpr ScrapFlavorType kScrapFlavorTypePDF = FourCC("PDF ");

struct ScrapFlavorInfo {
    ScrapFlavorType flavorType;
    ScrapFlavorFlags flavorFlags;
};

// Called for a promised flavour when its bytes are first wanted: it puts them (PutScrapFlavor with data).
using ScrapPromiseKeeper = OSStatus (*)(ScrapRef scrap, ScrapFlavorType type, void* userData);

// The current scrap's reference.
OSStatus GetCurrentScrap(ScrapRef* scrap);
// Empties the clipboard and makes a new current scrap (this program holds the clipboard from now on).
OSStatus ClearCurrentScrap();
// Adds the flavour (replacing one of the type already there) with a copy of `size` bytes, or promises
// it when `data` is null (the keeper gives it later). noScrapErr for a scrap that is no longer current.
OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType type, ScrapFlavorFlags flags, Size size,
                        const void* data);
OSStatus SetScrapPromiseKeeper(ScrapRef scrap, ScrapPromiseKeeper keeper, void* userData);
// The size of a flavour's bytes, and the bytes (at most *byteCount, which receives the count copied);
// noTypeErr when the scrap holds none, badPromiseErr when a promise could not be kept.
OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType type, Size* byteCount);
OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType type, Size* byteCount, void* destination);
// The flavours in the scrap's own order: their count, and up to *count of them (*count receives the
// number filled).
OSStatus GetScrapFlavorCount(ScrapRef scrap, uint32_t* count);
OSStatus GetScrapFlavorInfoList(ScrapRef scrap, uint32_t* count, ScrapFlavorInfo info[]);
// A flavour's bytes whole (the same errors as GetScrapFlavorData).
OSStatus GetScrapFlavorBytes(ScrapRef scrap, ScrapFlavorType type, std::string* bytes);

// ---- the exchange with other programs (the backend's side) ----

// The private target that carries one of our flavours as it is.
std::string ScrapPrivateTarget(ScrapFlavorType type);
// The targets other programs are offered for what the scrap holds now: the private ones of its
// flavours in their order, then those made from them (UTF8_STRING and plain text from any text, text/rtf
// from rich text, text/html from HTML or else from the text, image/png and image/tiff from pictures,
// application/pdf from a PDF).
std::vector<std::string> ScrapExportTargets();
// The bytes of one of those targets, made now: false when it is not offered or cannot be made.
bool ScrapExportTarget(const std::string& target, std::string* bytes);
// The flavours a clipboard of another program's targets gives, in order: private targets as their
// flavours, then text, rich text, HTML, pictures and PDF from the standard targets.
std::vector<ScrapFlavorType> ScrapImportFlavors(const std::vector<std::string>& targets);
// One of those flavours made from another program's clipboard: `fetch` gives a target's bytes (false
// when the program gives none). False when the flavour cannot be made.
using ScrapFetch = bool (*)(const std::string& target, std::string* bytes, void* user);
bool ScrapImportFlavor(ScrapFlavorType type, const std::vector<std::string>& targets, ScrapFetch fetch,
                       void* user, std::string* bytes);

// The clipboard on a display (Scrap_gtk.cpp, part of the gtk module): the gtk backend answers its
// scrap calls with these.
void ScrapClaimGtk();
uint32_t ScrapForeignChangesGtk();
std::vector<std::string> ScrapForeignTargetsGtk();
bool ScrapForeignDataGtk(const std::string& target, std::string* bytes);

// A test's fresh start: an empty scrap of a new reference held by this program.
void ResetScrapForTesting();
