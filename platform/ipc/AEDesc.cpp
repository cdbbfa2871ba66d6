// Descriptors and their D-Bus form (see AppleEvents.h).
//
// The decoder walks a value once, counting its bytes and items against the limits, so that a caller
// cannot make this program hold more than a bounded copy of what it sent; texts are converted from
// UTF-8 on the way. The encoder writes what the runtime puts into replies.
#include "platform/ipc/AppleEvents.h"

#include "platform/text/TextEncoding.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

namespace {

void putbig(std::vector<uint8_t>* out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; i--) out->push_back(uint8_t(v >> (8 * i)));
}

uint64_t getbig(const std::vector<uint8_t>& data) {
    uint64_t v = 0;
    for (uint8_t b : data) v = v << 8 | b;
    return v;
}

AEDesc scalar(DescType type, uint64_t v, int bytes) {
    AEDesc d;
    d.descriptorType = type;
    putbig(&d.data, v, bytes);
    return d;
}

// What one decode may still take.
struct Budget {
    size_t bytes = kAEMaxBytes;
    size_t items = kAEMaxItems;
    bool take(size_t b, size_t i) {
        if (b > bytes || i > items) return false;
        bytes -= b, items -= i;
        return true;
    }
};

OSErr decode(GVariant* v, AEDesc* out, int32_t depth, Budget* budget);

OSErr decodearray(GVariant* v, AEDesc* out, int32_t depth, Budget* budget) {
    const size_t n = g_variant_n_children(v);
    if (!budget->take(0, n)) return errAEEventTooLarge;
    // An array of dictionary entries keyed by texts is a record; any other array a list.
    const char* signature = g_variant_get_type_string(v);
    const bool record = signature[1] == '{';
    if (record && signature[2] != 's') return errAEWrongDataType;
    out->descriptorType = record ? typeAERecord : typeAEList;
    out->items.reserve(n);
    for (size_t i = 0; i < n; i++) {
        GVariant* child = g_variant_get_child_value(v, i);
        OSErr err = 0;
        AEDesc item;
        if (record) {
            GVariant* key = g_variant_get_child_value(child, 0);
            GVariant* value = g_variant_get_child_value(child, 1);
            OSType code = 0;
            if (!AECodeFromText(g_variant_get_string(key, nullptr), &code)) err = errAEWrongDataType;
            if (!err) err = decode(value, &item, depth + 1, budget);
            // A keyword given twice keeps its last value, as putting a parameter again does.
            if (!err) AEPutParamDesc(out, code, std::move(item));
            g_variant_unref(key);
            g_variant_unref(value);
        } else {
            err = decode(child, &item, depth + 1, budget);
            if (!err) out->items.push_back(std::move(item));
        }
        g_variant_unref(child);
        if (err) return err;
    }
    return 0;
}

OSErr decode(GVariant* v, AEDesc* out, int32_t depth, Budget* budget) {
    if (depth > kAEMaxDepth) return errAENotAEDesc;
    *out = AEDesc{};
    switch (g_variant_classify(v)) {
    case G_VARIANT_CLASS_STRING: {
        gsize length = 0;
        const gchar* s = g_variant_get_string(v, &length);
        if (!budget->take(length, 0)) return errAEEventTooLarge;
        // A text Mac OS Roman holds whole is a 'TEXT' in it; any other keeps its UTF-8 as it came.
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(s);
        const std::string roman = TextConvert(kTextEncodingUTF8, kTextEncodingMacRoman, bytes, length);
        const std::string back = TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                                             reinterpret_cast<const uint8_t*>(roman.data()), roman.size());
        if (back.size() == length && std::memcmp(back.data(), s, length) == 0)
            *out = AETextDesc(reinterpret_cast<const uint8_t*>(roman.data()), roman.size());
        else
            *out = AEUTF8Desc(bytes, length);
        return 0;
    }
    case G_VARIANT_CLASS_VARIANT: {
        GVariant* inner = g_variant_get_variant(v);
        const OSErr err = decode(inner, out, depth + 1, budget);
        g_variant_unref(inner);
        return err;
    }
    case G_VARIANT_CLASS_ARRAY:
        return decodearray(v, out, depth, budget);
    default:
        break;
    }
    if (!budget->take(8, 0)) return errAEEventTooLarge;
    switch (g_variant_classify(v)) {
    case G_VARIANT_CLASS_BOOLEAN:
        *out = scalar(typeBoolean, g_variant_get_boolean(v) ? 1 : 0, 1);
        return 0;
    case G_VARIANT_CLASS_BYTE:
        *out = scalar(typeSInt16, g_variant_get_byte(v), 2);
        return 0;
    case G_VARIANT_CLASS_INT16:
        *out = scalar(typeSInt16, uint16_t(g_variant_get_int16(v)), 2);
        return 0;
    case G_VARIANT_CLASS_UINT16:
        *out = scalar(typeSInt32, g_variant_get_uint16(v), 4);
        return 0;
    case G_VARIANT_CLASS_INT32:
        *out = scalar(typeSInt32, uint32_t(g_variant_get_int32(v)), 4);
        return 0;
    case G_VARIANT_CLASS_UINT32:
        *out = scalar(typeSInt64, g_variant_get_uint32(v), 8);
        return 0;
    case G_VARIANT_CLASS_INT64:
        *out = scalar(typeSInt64, uint64_t(g_variant_get_int64(v)), 8);
        return 0;
    case G_VARIANT_CLASS_DOUBLE: {
        const double d = g_variant_get_double(v);
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        *out = scalar(typeIEEE64BitFloatingPoint, bits, 8);
        return 0;
    }
    default:
        // Unsigned 64-bit numbers (which no descriptor number holds), handles, object paths,
        // signatures, structures and maybe-values.
        return errAEWrongDataType;
    }
}

GVariant* textvariant(const std::vector<uint8_t>& data) {
    const std::string utf8 = TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8, data.data(), data.size());
    return g_variant_new_string(utf8.c_str());
}

// A 'utf8' text as it is; bytes that are no UTF-8 (a text put together with Mac OS Roman ones) are
// taken as Mac OS Roman. A NUL ends a bus text, as it ends a Mac OS Roman one.
GVariant* utf8variant(const std::vector<uint8_t>& data) {
    const char* text = reinterpret_cast<const char*>(data.data());
    const size_t n = std::find(data.begin(), data.end(), uint8_t(0)) - data.begin();
    if (!g_utf8_validate(text, gssize(n), nullptr)) return textvariant(data);
    return g_variant_new_string(std::string(text, n).c_str());
}

}  // namespace

AEDesc AETextDesc(const uint8_t* bytes, size_t length) {
    AEDesc d;
    d.descriptorType = typeChar;
    if (length) d.data.assign(bytes, bytes + length);
    return d;
}

AEDesc AEUTF8Desc(const uint8_t* bytes, size_t length) {
    AEDesc d = AETextDesc(bytes, length);
    d.descriptorType = typeUTF8Text;
    return d;
}

AEDesc AEShortDesc(int16_t n) {
    return scalar(typeSInt16, uint16_t(n), 2);
}

void AEPutParamDesc(AEDesc* record, AEKeyword key, AEDesc desc) {
    for (size_t i = 0; i < record->keys.size(); i++)
        if (record->keys[i] == key) {
            record->items[i] = std::move(desc);
            return;
        }
    record->keys.push_back(key);
    record->items.push_back(std::move(desc));
}

const AEDesc* AEGetParamDesc(const AEDesc* record, AEKeyword key) {
    for (size_t i = 0; i < record->keys.size() && i < record->items.size(); i++)
        if (record->keys[i] == key) return &record->items[i];
    return nullptr;
}

OSErr AECoerceToText(const AEDesc* desc, std::string* text) {
    const uint64_t v = getbig(desc->data);
    switch (desc->descriptorType) {
    case typeChar:
    case typeUTF8Text:
        text->assign(desc->data.begin(), desc->data.end());
        return 0;
    case typeBoolean:
        *text = v ? "true" : "false";
        return 0;
    case typeSInt16:
        *text = std::to_string(int16_t(v));
        return 0;
    case typeSInt32:
        *text = std::to_string(int32_t(v));
        return 0;
    case typeSInt64:
        *text = std::to_string(int64_t(v));
        return 0;
    case typeIEEE64BitFloatingPoint: {
        double d = 0;
        std::memcpy(&d, &v, sizeof d);
        char s[40];
        std::snprintf(s, sizeof s, "%.17g", d);
        *text = s;
        return 0;
    }
    default:
        return errAECoercionFail;
    }
}

OSErr AECoerceToUTF8(const AEDesc* desc, std::string* text) {
    if (desc->descriptorType == typeUTF8Text) {
        text->assign(desc->data.begin(), desc->data.end());
        return 0;
    }
    std::string roman;
    if (OSErr err = AECoerceToText(desc, &roman)) return err;
    *text = TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8,
                        reinterpret_cast<const uint8_t*>(roman.data()), roman.size());
    return 0;
}

OSErr AEDescFromVariant(GVariant* value, AEDesc* desc) {
    Budget budget;
    return decode(value, desc, 0, &budget);
}

GVariant* AEDescToVariant(const AEDesc* desc) {
    const uint64_t v = getbig(desc->data);
    switch (desc->descriptorType) {
    case typeChar:
        return textvariant(desc->data);
    case typeUTF8Text:
        return utf8variant(desc->data);
    case typeBoolean:
        return g_variant_new_boolean(v != 0);
    case typeSInt16:
        return g_variant_new_int16(int16_t(v));
    case typeSInt32:
        return g_variant_new_int32(int32_t(v));
    case typeSInt64:
        return g_variant_new_int64(int64_t(v));
    case typeIEEE64BitFloatingPoint: {
        double d = 0;
        std::memcpy(&d, &v, sizeof d);
        return g_variant_new_double(d);
    }
    case typeAEList: {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("av"));
        for (const AEDesc& item : desc->items)
            g_variant_builder_add_value(&b, g_variant_new_variant(AEDescToVariant(&item)));
        return g_variant_builder_end(&b);
    }
    case typeAERecord: {
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
        for (size_t i = 0; i < desc->keys.size() && i < desc->items.size(); i++) {
            const OSType k = desc->keys[i];
            const char key[5] = {char(k >> 24), char(k >> 16), char(k >> 8), char(k), 0};
            g_variant_builder_add_value(
                &b, g_variant_new_dict_entry(g_variant_new_string(key),
                                             g_variant_new_variant(AEDescToVariant(&desc->items[i]))));
        }
        return g_variant_builder_end(&b);
    }
    default:
        // Another type's bytes, as a text of them: what a reply holds is meant to be read.
        return textvariant(desc->data);
    }
}

OSErr AEDescFromBytes(const uint8_t* bytes, size_t length, AEDesc* desc) {
    // The bytes are copied: GVariant wants its data aligned, and keeps it for the value's life.
    GBytes* data = g_bytes_new(bytes, length);
    GVariant* v = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE("a{sv}"), data, FALSE));
    // A value of bytes not in normal form reads as the type's default; the normal form is checked.
    GVariant* normal = g_variant_get_normal_form(v);
    const OSErr err = AEDescFromVariant(normal, desc);
    g_variant_unref(normal);
    g_variant_unref(v);
    g_bytes_unref(data);
    return err;
}

bool AECodeFromText(const char* text, OSType* code) {
    if (!text || std::strlen(text) != 4) return false;
    uint32_t c = 0;
    for (int i = 0; i < 4; i++) {
        const uint8_t b = uint8_t(text[i]);
        if (b < 0x20 || b > 0x7E) return false;
        c = c << 8 | b;
    }
    *code = c;
    return true;
}
