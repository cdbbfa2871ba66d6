// The pictureInfo text and picture change requests (see pictextRT.h).
#include "runtime/picturesio/pictextRT.h"

#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/filtersRT.h"
#include "runtime/picturesio/importRT.h"
#include "runtime/picturesio/pictgeomRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/pathformRT.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const SpotRecord* asspot(const uint8_t* spot) {
    return reinterpret_cast<const SpotRecord*>(spot);
}

bool picturespot(const uint8_t* spot) {
    const SpotRecord* s = asspot(spot);
    return spotkind(s) == spotgraphic || spottype(s) == kImageWellStyle;
}

void append(Handle text, const std::string& s) {
    if (!s.empty()) PtrAndHand(s.data(), text, Size(s.size()));
}

// One line: the key and "=" with `withkey`, the value, a return.
void line(Handle text, bool withkey, const char* key, const std::string& value) {
    append(text, (withkey ? std::string(key) + "=" : std::string()) + value + "\r");
}

// Writes left, top, right, bottom, while a Rect is initialised as top, left, bottom, right:
// Rect{10, 10, 42, 74} reads "10,10,74,42".
std::string rectstring(const Rect& r) {
    char b[64];
    std::snprintf(b, sizeof b, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return b;
}

// Each corner is written h first, then v, the reverse of the order in which a Point holds them.
std::string quadstring(const Point q[4]) {
    char b[96];
    std::snprintf(b, sizeof b, "%d,%d,%d,%d,%d,%d,%d,%d", q[0].h, q[0].v, q[1].h, q[1].v, q[2].h, q[2].v,
                  q[3].h, q[3].v);
    return b;
}

// Indexed by the aspect mode's number, so the order here must follow the mode constants; a mode
// without a name reads "unknown".
const char* const kAspectNames[] = {"clip", "fit", "fill", "reset", "center", "repeat"};

std::string aspectstring(Handle list) {
    const int16_t a = GetAspectMode(list);
    return a >= 0 && a < int16_t(std::size(kAspectNames)) ? kAspectNames[a] : "unknown";
}

// Empty for a spot without a picture list, "embedded" for a list without a path, else the path
// itself.
std::string pathstring(const uint8_t* spot, Handle list) {
    if (!picturespot(spot) || !list) return "";
    const Handle path = GetPictPathHandle(list);
    if (!path || !HandlePtr(path)) return "embedded";
    const std::string kept(reinterpret_cast<const char*>(HandlePtr(path)), size_t(GetHandleSize(path)));
    // A path kept in UTF-8 reads in the system encoding; one kept in the system encoding (flagged so,
    // or kept so by earlier versions whatever the flag said) as it is.
    const PictInfo* info = getinfoptr(list, nullptr);
    // When recodetext refuses the bytes, as for a path flagged UTF-8 that holds system encoding
    // text, control falls through to the bytes as kept.
    std::string shown;
    if (info && info->pathEncoding != 0 &&
        recodetext(reinterpret_cast<const uint8_t*>(kept.data()), kept.size(), kCFStringEncodingUTF8,
                   systemencoding(), &shown))
        return shown;
    return kept;
}

// The opacity property: the picture record's when the spot has a picture list, else its opacity block.
// A spot that cannot show a picture reads 0, as one without a picture list does.
int16_t opacityof(const uint8_t* spot, Handle list) {
    if (!picturespot(spot)) return 0;
    if (list) return GetOpacity(list);
    const Handle props = spotaltdata(asspot(spot));
    if (!props || !HandleValid(props)) return kOpacityFull;
    const Handle b = getaltdata(props, alttransparency);
    // Only a block of exactly four bytes is read as a transparency; a missing or odd-sized one
    // counts as fully opaque. A stored 70 reads as an opacity of 30.
    if (!b || !HandlePtr(b) || GetHandleSize(b) != 4) return kOpacityFull;
    return GetSpotOpacity(props);
}

struct Quality {
    int16_t value;
    const char* name;
};
// Matched by exact value only: 512 reads "normal", while 300 matches no entry and stays a number.
const Quality kQualities[] = {{0, "minimum"}, {256, "low"},      {512, "normal"},
                              {768, "high"},  {1023, "maximum"}, {1024, "lossless"}};

// The zero byte is counted in the handle's size, so a reader can take the contents as a C string,
// and GetPictureInfo can cut that byte off as it cuts a line's return.
int16_t replacetext(Handle text, const std::string& s) {
    std::string z = s;
    z.push_back('\0');
    return PtrToXHand(z.data(), text, Size(z.size()));
}

}  // namespace

// Codecs other than JPEG and TIFF are spelled by their four bytes, high byte first, with blanks
// kept: 'png ' at 1023 gives "png  maximum", with two spaces.
int16_t compressionName(OSType codec, int16_t quality, Handle text) {
    std::string c;
    if (codec == FourCC("jpeg"))
        c = "JPEG";
    else if (codec == FourCC("tiff"))
        c = "TIFF";
    else
        for (int shift = 24; shift >= 0; shift -= 8) c.push_back(char((codec >> shift) & 0xFF));
    std::string q = std::to_string(quality);
    for (const Quality& k : kQualities)
        if (k.value == quality) q = k.name;
    return replacetext(text, (c + " " + q).substr(0, 255));
}

// Names a codec only for a list of storage mode 0 whose picture data is present, not empty and
// recognised as JPEG or TIFF. Everything else, a null list included, ends at "none".
int16_t GetPictCompressionHandle(Handle list, Handle text) {
    if (list && HandleValid(list) && getStorageMode(list) == 0) {
        const Handle data = getaltdata(list, altpicture);
        OSType codec = kRawCodec;
        int16_t quality = -1;
        if (data && HandlePtr(data) && GetHandleSize(data) > 0 &&
            GetPICTCompression(data, &codec, &quality) &&
            (codec == FourCC("jpeg") || codec == FourCC("tiff")))
            return compressionName(codec, quality, text);
    }
    return replacetext(text, "none");
}

// Each property is read through a getter that is also called with a null list and then gives its
// default, so a spot without a picture still yields a full record, with a magnify of 1.000000 for
// instance.
void GetPictureInfo(const uint8_t* spot, Handle text, int16_t property) {
    Handle list = picturespot(spot) ? spotpictalt(asspot(spot)) : nilhandle;
    if (list && !HandleValid(list)) list = nilhandle;
    // The whole record is written as "key=value" lines, a single property as its bare value:
    // "aspect=fill" against "fill".
    const bool all = property == atom_pictinfo;
    auto want = [&](int16_t atom) { return all || property == atom; };
    // The compression name is answered only when asked for by itself and is not part of the whole
    // record. Unlike the lines below, it replaces what the handle held instead of being appended.
    if (property == atom_pictcompression) {
        GetPictCompressionHandle(list, text);
    } else {
        if (want(atom_dontcachebits))
            line(text, all, "dontCacheBits", GetDontCacheMode(list) ? "true" : "false");
        if (want(atom_destrect)) line(text, all, "destRect", rectstring(GetDestRect(list)));
        if (want(atom_imagerect)) line(text, all, "imageRect", rectstring(GetImageRect(list)));
        if (want(atom_magnify)) {
            char b[48];
            std::snprintf(b, sizeof b, "%f", double(GetMag(list)));
            line(text, all, "magnify", b);
        }
        if (want(atom_opcolor)) {
            RGBColor c;
            GetOpColor(list, &c);
            char b[48];
            std::snprintf(b, sizeof b, "%d,%d,%d", c.red, c.green, c.blue);
            line(text, all, "opColor", b);
        }
        if (want(atom_pictdata)) line(text, all, "pictureData", list ? "true" : "false");
        if (want(atom_pictpath)) line(text, all, "picturePath", pathstring(spot, list));
        if (want(atom_sourcerect)) line(text, all, "sourceRect", rectstring(GetSourceRect(list)));
        if (want(atom_rotation)) {
            // Rotation is read straight from the record, so a missing list or record has to be
            // caught here; it then reads 0.
            const PictInfo* p = list ? getinfoptr(list, nullptr) : nullptr;
            line(text, all, "rotation", std::to_string(p ? p->rotation : 0));
        }
        if (want(atom_quad)) {
            Point q[4] = {};
            GetQuad(list, q);
            line(text, all, "quad", quadstring(q));
        }
        if (want(atom_filters)) getfilterstring(text, all, "filters", GetPictFilterHandle(list));
        if (want(atom_clickthrough))
            line(text, all, "clickThrough", GetClickThrough(list) ? "true" : "false");
        if (want(atom_clickthroughlevel))
            line(text, all, "clickThroughLevel", std::to_string(GetClickThroughThreshold(list)));
        if (want(atom_aspect)) line(text, all, "aspect", aspectstring(list));
        if (want(atom_opacity)) line(text, all, "opacity", std::to_string(opacityof(spot, list)));
    }
    // The last line's return (or the compression name's zero byte) is dropped.
    if (GetHandleSize(text) > 0) SetHandleSize(text, GetHandleSize(text) - 1);
}

// Applies the masked fields in a fixed order. The record pointer p is fetched again after calls
// that may refill or change the record, so a step added here must not use a p taken before such a
// call.
bool SetAltToPicInfo(uint8_t* spot, const PictInfo* request) {
    const Handle list = spotpictalt(asspot(spot));
    if (!list || !HandleValid(list)) return false;
    const uint32_t mask = request->changeMask;
    bool applied = false;
    PictInfo* p = getinfoptr(list, nullptr);
    if (mask & kChangeDontCache) {
        killpictbuffer(asspot(spot));
        // Only the don't-cache bit is taken from the request; the record's other flags keep their
        // values.
        if (p) p->flags = (p->flags & ~kPictFlagDontCache) | (request->flags & kPictFlagDontCache);
        applied = true;
    }
    if (mask & kChangeAspect) {
        if (p) {
            // The aspect goes into the record before calcdestrect runs, since that call is given
            // only the spot and has no other way to learn the new mode.
            p->aspect = request->aspect;
            Rect dest;
            calcdestrect(spot, &dest);
            p = getinfoptr(list, nullptr);  // calcdestrect may have refilled the record of defaults
            if (p) p->destRect = dest;
        }
        applied = true;
    }
    if (mask & kChangeOpColor) {
        SetOpColor(list, &request->opColor);
        applied = true;
    }
    if (mask & kChangeMagnify) {
        SetMag(list, request->magnify);
        applied = true;
    }
    // Fetched again because the setters above work on the list themselves; the three steps that
    // follow write through this pointer.
    p = getinfoptr(list, nullptr);
    if (mask & kChangeSourceRect) {
        if (p) {
            // The setter may leave the current source as it is, so the rectangle asked for is
            // stored separately afterwards. On a 64 x 32 image, a source with bottom 40 leaves
            // sourceRect at 32 and puts 40 in requestedSourceRect.
            SetSource1Rect(list, &request->sourceRect);
            p = getinfoptr(list, nullptr);
            if (p) p->requestedSourceRect = request->sourceRect;
        }
        applied = true;
    }
    if (mask & kChangeRotation) {
        // The remainder keeps the sign of the request: 725 is stored as 5 and -725 as -5, so the
        // record holds -359 to 359.
        if (p) p->rotation = int16_t(request->rotation % 360);
        applied = true;
    }
    if (mask & kChangeQuad) {
        if (p) std::memcpy(p->quad, request->quad, sizeof p->quad);
        applied = true;
    }
    if (mask & kChangeClickThrough) {
        SetClickThrough(list, (request->flags & kPictFlagClickThrough) ? 1 : 0);
        applied = true;
    }
    if (mask & kChangeClickThroughLevel) {
        SetClickThroughThreshold(list, request->clickThroughLevel);
        applied = true;
    }
    if (mask & kChangeOpacity) {
        // The request's transparency field carries an opacity here: 40 ends up in the record as a
        // transparency of 60, and 100 as 0 with the translucent flag clear.
        SetOpacity(list, request->transparency);
        applied = true;
    }
    // A change of what is drawn drops the decoded picture.
    if (applied) killpictbuffer(asspot(spot));
    return applied;
}
