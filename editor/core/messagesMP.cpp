// The editor's messages (see messagesMP.h).
#include "editor/core/messagesMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/resourcesMP.h"
#include "platform/resources/Resources.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/Dialogs.h"

#include <cstring>

namespace pellamy {

namespace {

constexpr uint8_t kReturn = 13;

constexpr ResType kStringListType = FourCC("STR#");

}  // namespace

void editorstring(int16_t list, int16_t item, StringPtr out) {
    Size n = 0;
    const uint8_t* p = editorresourcedata(kStringListType, list, &n);
    GetIndStringOf(out, p, n, item);
}

int16_t editorcount(int16_t list) {
    Size n = 0;
    const uint8_t* p = editorresourcedata(kStringListType, list, &n);
    return CountIndStringsOf(p, n);
}

// A null or empty string gives an empty result without calling the converter.
std::string romantext(ConstStr255Param text) {
    return text && text[0] ? TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8, text + 1, text[0])
                           : std::string();
}

std::string editortext(int16_t list, int16_t item) {
    Str255 s;
    editorstring(list, item, s);
    return romantext(s);
}

// Copies the length byte and the text into the global record, where the parameter stays for later
// messages until it is set again.
void setmessageparam(ConstStr255Param text) {
    std::memcpy(editorglobals.core.messageparam, text, size_t(text[0]) + 1);
}

void messagetext(int16_t list, int16_t item, StringPtr out) {
    Str255 text;
    editorstring(list, item, text);
    const uint8_t* param = editorglobals.core.messageparam;
    out[0] = 0;
    for (int i = 1; i <= text[0]; i++) {
        // A '^' in the last position is copied as it stands, since the test never looks past the
        // string's length.
        if (text[i] == '^' && i < text[0] && text[i + 1] == '0') {
            // The inserted text is not scanned again, so a "^0" inside the parameter stays
            // literal; what would pass 255 bytes is dropped.
            for (int k = 1; k <= param[0] && out[0] < 255; k++) out[++out[0]] = param[k];
            i++;
        } else if (out[0] < 255) {
            out[++out[0]] = text[i];
        }
    }
}

void showmessage(int16_t item) {
    Str255 text, explanation = {0}, none = {0};
    messagetext(kEditorErrors, item, text);
    // The split comes after the substitution, so a return within the parameter can also divide the
    // message. "Disk full", a return and "Try again" make 19 bytes with k = 10: the explanation
    // gets 9 bytes and the text keeps 9.
    if (const void* at = text[0] ? std::memchr(text + 1, kReturn, text[0]) : nullptr) {
        const int k = int(static_cast<const uint8_t*>(at) - text);
        explanation[0] = uint8_t(text[0] - k);
        std::memcpy(explanation + 1, text + k + 1, explanation[0]);
        text[0] = uint8_t(k - 1);
    }
    editorglobals.hooks.core.alert(kDialogIconCaution, text, explanation, 1, none, none);
}

// The parameter must be stored first, because showmessage expands "^0" from the global record.
void showmessagewith(int16_t item, ConstStr255Param param) {
    setmessageparam(param);
    showmessage(item);
}

}  // namespace pellamy
