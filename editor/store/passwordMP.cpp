// The project password.
#include "editor/store/passwordMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/store/cacheMP.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/core/fatalRT.h"
#include "runtime/objectrefs/namekeyRT.h"

#include <algorithm>
#include <cstring>

namespace pellamy {

namespace {
// The items the askpassword hook answers with; any other answer asks again without a beep.
constexpr int16_t kPasswordOK = 1, kPasswordCancel = 2;
}

uint32_t passwordkey(const std::string& typed) {
    Str255 text;
    // The limit counts bytes and also keeps the length within the string's single length byte.
    text[0] = uint8_t(std::min<size_t>(typed.size(), kPasswordKept));
    std::memcpy(text + 1, typed.data(), text[0]);
    uint32_t key = 0;
    getkey(text, &key);
    return key;
}

int16_t checkpassword(ProjectContext* ctx) {
    Handle head;
    int16_t err = getvir(ctx, 0, &head);
    uint32_t key = 0;
    // A head record too short to hold the key leaves it 0, which counts as no password.
    if (!err && GetHandleSize(head) >= kPasswordKeyAt + 4)
        std::memcpy(&key, HandlePtr(head) + kPasswordKeyAt, 4);
    // The key has been copied out, so the head record is given back before the question and the
    // loop needs only the copy.
    if (!err) err = putvir(ctx, 0);
    if (err) checkerr(err, "transMP", "checkpassword", __LINE__);
    if (key == 0) return 0;
    // The arrow, and the editor in front, for the question.
    SetThemeCursor(kThemeArrowCursor);
    notify(-1);
    for (;;) {
        std::string typed;
        const int16_t item = editorglobals.hooks.store.askpassword(&typed);
        if (item == kPasswordCancel) return 1;
        if (item != kPasswordOK) continue;
        // Keys are compared, not texts, so a different text with the same key is accepted too.
        if (passwordkey(typed) == key) return 0;
        PYBeep(2);
    }
}

}  // namespace pellamy
