// The editor's messages and the core's plain alert.
#include "editor/core/messagesMP.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/resources/Resources.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/Dialogs.h"

#include <cstring>
#include <string>

namespace pellamy {

namespace {

constexpr uint8_t kReturn = 13;

std::string utf8(const uint8_t* s) {
    return s ? TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8, s + 1, s[0]) : std::string();
}

}  // namespace

void editorstring(int16_t list, int16_t item, StringPtr out) {
    out[0] = 0;
    GetIndString(out, list, item);
}

void setmessageparam(ConstStr255Param text) {
    std::memcpy(mainglobals.core.messageparam, text, size_t(text[0]) + 1);
}

void messagetext(int16_t list, int16_t item, StringPtr out) {
    Str255 text;
    editorstring(list, item, text);
    const uint8_t* param = mainglobals.core.messageparam;
    out[0] = 0;
    for (int i = 1; i <= text[0]; i++) {
        if (text[i] == '^' && i < text[0] && text[i + 1] == '0') {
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
    if (const void* at = text[0] ? std::memchr(text + 1, kReturn, text[0]) : nullptr) {
        const int k = int(static_cast<const uint8_t*>(at) - text);
        explanation[0] = uint8_t(text[0] - k);
        std::memcpy(explanation + 1, text + k + 1, explanation[0]);
        text[0] = uint8_t(k - 1);
    }
    mainglobals.hooks.core.alert(kDialogIconCaution, text, explanation, 1, none, none);
}

void showmessagewith(int16_t item, ConstStr255Param param) {
    setmessageparam(param);
    showmessage(item);
}

int16_t plainalert(int16_t icon, const uint8_t* text, const uint8_t* explanation, int16_t buttons,
                   const uint8_t* button1, const uint8_t* button2) {
    const std::string first = button1 && button1[0] ? utf8(button1) : "OK";
    const std::string second = button2 && button2[0] ? utf8(button2) : "Cancel";
    ButtonDialog d;
    d.prompt = utf8(text);
    d.explanation = utf8(explanation);
    d.icon = icon;
    d.title = "Pellamy";
    if (buttons >= 2) {
        d.count = 2;
        d.buttons[0] = second;
        d.buttons[1] = first;
    } else {
        d.count = 1;
        d.cancel = false;
        d.buttons[0] = first;
    }
    const int16_t item = RunButtonDialog(d);
    return item == kDialogItemCancel ? int16_t(2) : int16_t(1);
}

}  // namespace pellamy
