// Dialog templates, item lists and the dialog model (see DialogItems.h).
#include "platform/toolbox/DialogItems.h"

#include <algorithm>
#include <cstdio>

namespace {

// Both template layouts are fixed-offset records ending in a counted title, so these offsets also
// give the size of the part before the length byte.
constexpr size_t kTemplateTitle = 20;  // the title's length byte
constexpr size_t kItemHeader = 14;     // handle, rectangle, type and length bytes
constexpr size_t kControlTitle = 22;   // a 'CNTL''s title length byte

// Big-endian and signed: bytes FF FE give -2. The result doesn't depend on the host's byte order,
// and p needs no alignment.
int16_t get16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}
int32_t get32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

// The stored order is top, left, bottom, right. An empty rectangle passes and an inverted one
// fails, but r is filled in either way, so callers read into a local object first.
bool readrect(const uint8_t* p, DialogRect* r) {
    r->top = get16(p);
    r->left = get16(p + 2);
    r->bottom = get16(p + 4);
    r->right = get16(p + 6);
    return r->top <= r->bottom && r->left <= r->right;
}

const char* kindname(int16_t kind) {
    switch (kind) {
    case kItemUser:
        return "user";
    case kItemHelp:
        return "help";
    case kItemButton:
        return "button";
    case kItemCheckBox:
        return "checkbox";
    case kItemRadio:
        return "radio";
    case kItemControl:
        return "control";
    case kItemStaticText:
        return "static";
    case kItemEditText:
        return "edit";
    case kItemIcon:
        return "icon";
    case kItemPicture:
        return "picture";
    default:
        return "?";
    }
}

}  // namespace

// Everything is parsed into a local template and copied at the end, so a false return leaves out
// untouched. Bytes after the title are ignored.
bool ReadDialogTemplate(const uint8_t* bytes, size_t length, DialogTemplate* out) {
    if (!bytes || length < kTemplateTitle) return false;
    DialogTemplate t;
    if (!readrect(bytes, &t.bounds)) return false;
    t.definition = get16(bytes + 8);
    t.visible = bytes[10] != 0;
    t.closebox = bytes[12] != 0;
    t.refcon = get32(bytes + 14);
    t.itemsid = get16(bytes + 18);
    // A template that ends before its title has an empty one.
    if (length > kTemplateTitle) {
        const size_t n = bytes[kTemplateTitle];
        // The title must fit whole: with a length byte of 4 the template needs at least 20 + 1 + 4
        // = 25 bytes.
        if (kTemplateTitle + 1 + n > length) return false;
        t.title.assign(reinterpret_cast<const char*>(bytes + kTemplateTitle + 1), n);
    }
    *out = t;
    return true;
}

// Items are collected in a local vector and moved to out only once the whole list has parsed, so
// one bad item rejects the list and leaves out as it was.
bool ReadDialogItems(const uint8_t* bytes, size_t length, std::vector<DialogItem>* out) {
    if (!bytes || length < 2) return false;
    // The list stores its count less one, so FFFF means no items and 0004 means five. Widening
    // before the addition keeps 7FFF from overflowing.
    const int32_t count = int32_t(get16(bytes)) + 1;
    if (count < 0 || count > kItemsMax) return false;
    std::vector<DialogItem> items;
    size_t at = 2;
    for (int32_t i = 0; i < count; i++) {
        if (at + kItemHeader > length) return false;
        DialogItem item;
        // The first four bytes of the header, the handle's place, are skipped.
        if (!readrect(bytes + at + 4, &item.rect)) return false;
        // The raw byte is kept, since DescribeScriptDialog later tests its kItemDisable bit; the
        // kind is always taken through ItemKind.
        item.type = bytes[at + 12];
        const size_t n = bytes[at + 13];
        at += kItemHeader;
        if (at + n > length) return false;
        const uint8_t* data = bytes + at;
        switch (ItemKind(item)) {
        case kItemUser:
            if (n != 0) return false;
            break;
        // Help data may have any length and is stepped over without being kept.
        case kItemHelp:
            break;
        case kItemButton:
        case kItemCheckBox:
        case kItemRadio:
        case kItemStaticText:
        case kItemEditText:
            item.text.assign(reinterpret_cast<const char*>(data), n);
            break;
        case kItemControl:
        case kItemIcon:
        case kItemPicture:
            // These kinds carry just a 16-bit resource number, so any other length means the list
            // is malformed.
            if (n != 2) return false;
            item.resource = get16(data);
            break;
        default:
            return false;
        }
        if (ItemKind(item) == kItemRadio || ItemKind(item) == kItemCheckBox) item.maximum = 1;
        // The selection ends after the last character. A length byte caps the text at 255, so the
        // cast can't overflow.
        if (ItemKind(item) == kItemEditText) item.selend = int16_t(item.text.size());
        items.push_back(std::move(item));
        // Data is padded to an even length: 5 bytes advance by 6, while 4 advance by 4.
        at += n + (n & 1);
        // The pad byte of the last item may be missing.
        if (at > length && i + 1 < count) return false;
    }
    *out = std::move(items);
    return true;
}

// Fills in an existing item, leaving its rectangle and type alone. Both length checks come before
// the first write, so a failure changes nothing. Unlike a dialog template, the title's length byte
// is required here.
bool ReadControlTemplate(const uint8_t* bytes, size_t length, DialogItem* item) {
    if (!bytes || length < kControlTitle + 1) return false;
    const size_t n = bytes[kControlTitle];
    if (kControlTitle + 1 + n > length) return false;
    item->value = get16(bytes + 8);
    item->maximum = get16(bytes + 12);
    item->minimum = get16(bytes + 14);
    // Raising the maximum keeps the range valid for SetItemValue: a minimum of 10 with a maximum
    // of 3 becomes 10 to 10.
    if (item->maximum < item->minimum) item->maximum = item->minimum;
    item->definition = get16(bytes + 16);
    item->refcon = get32(bytes + 18);
    item->text.assign(reinterpret_cast<const char*>(bytes + kControlTitle + 1), n);
    // Clamping has to wait until both limits are set; a stored value of 9 in a range of 0 to 5
    // becomes 5.
    SetItemValue(item, item->value);
    return true;
}

// Hiding moves the rectangle sideways by a fixed offset, so its width and old position survive for
// ShowDialogItem. The early return matters: a second shift could not be undone by a single show.
void HideDialogItem(DialogItem* item) {
    if (ItemHidden(*item)) return;
    item->rect.left = int16_t(item->rect.left + kItemHiddenOffset);
    item->rect.right = int16_t(item->rect.right + kItemHiddenOffset);
}

void ShowDialogItem(DialogItem* item) {
    if (!ItemHidden(*item)) return;
    item->rect.left = int16_t(item->rect.left - kItemHiddenOffset);
    item->rect.right = int16_t(item->rect.right - kItemHiddenOffset);
}

// The value is clamped while still 32 bits wide and narrowed afterwards, so 70000 with a maximum
// of 100 gives 100 instead of wrapping to 4464.
void SetItemValue(DialogItem* item, int32_t value) {
    if (value < item->minimum) value = item->minimum;
    if (value > item->maximum) value = item->maximum;
    item->value = int16_t(value);
}

// Searches the first count items, which must all exist in dialog->items. If none is a visible edit
// item, focus and selections stay as they are; a count of zero never reaches the modulo.
void FocusNextEditItem(ScriptDialogModel* dialog, int16_t count) {
    for (int16_t step = 1; step <= count; step++) {
        // Item numbers are 1-based and wrap. With focus 2 and count 3 the order is 3, 1, 2, so the
        // focused item itself is tried last. A focus of zero or less starts at item 1.
        const int16_t n = int16_t((std::max<int16_t>(dialog->focus, 0) + step - 1) % count + 1);
        DialogItem& item = dialog->items[size_t(n - 1)];
        if (ItemKind(item) == kItemEditText && !ItemHidden(item)) {
            dialog->focus = n;
            // The newly focused item has all its text selected.
            item.selstart = 0;
            item.selend = int16_t(item.text.size());
            return;
        }
    }
}

std::vector<std::string> DescribeScriptDialog(const ScriptDialogModel& d) {
    std::vector<std::string> lines;
    char buf[160];
    std::snprintf(buf, sizeof buf, "dialog \"%s\" %d,%d,%d,%d%s%s", d.dialog.title.c_str(),
                  d.dialog.bounds.top, d.dialog.bounds.left, d.dialog.bounds.bottom, d.dialog.bounds.right,
                  d.shown ? " shown" : "", d.modal ? " modal" : "");
    lines.push_back(buf);
    for (size_t i = 0; i < d.items.size(); i++) {
        const DialogItem& it = d.items[i];
        const int16_t kind = ItemKind(it);
        std::string line;
        std::snprintf(buf, sizeof buf, "%zu %s %d,%d,%d,%d%s%s", i + 1, kindname(kind), it.rect.top,
                      it.rect.left, it.rect.bottom, it.rect.right, ItemHidden(it) ? " hidden" : "",
                      (it.type & kItemDisable) ? " disabled" : "");
        line = buf;
        if (ItemIsControl(kind)) {
            std::snprintf(buf, sizeof buf, " value %d hilite %d", it.value, it.hilite);
            line += buf;
            if (kind == kItemControl && it.definition == kControlListDefinition) {
                std::snprintf(buf, sizeof buf, " rows %zu selected", it.lines.size());
                line += buf;
                std::string rows;
                // Rows are stored from 0 but printed from 1: flags set at 1 and 3 give "selected
                // 2,4". The empty check puts a space before the first number and commas before the
                // rest.
                for (size_t r = 0; r < it.selected.size(); r++)
                    if (it.selected[r]) rows += (rows.empty() ? " " : ",") + std::to_string(r + 1);
                line += rows.empty() ? " none" : rows;
            } else if (kind == kItemControl) {
                std::snprintf(buf, sizeof buf, " range %d-%d", it.minimum, it.maximum);
                line += buf;
            }
        }
        if (kind == kItemUser && it.procslot) {
            std::snprintf(buf, sizeof buf, " proc %d", it.procslot);
            line += buf;
        }
        // Zero stands for no resource here, so the field is left out, as an empty text is below.
        if (it.resource) {
            std::snprintf(buf, sizeof buf, " resource %d", it.resource);
            line += buf;
        }
        if (!it.text.empty()) line += " \"" + it.text + "\"";
        lines.push_back(line);
    }
    return lines;
}
