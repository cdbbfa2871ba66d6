// The editing seam over the shell's field and text-graphic editing, the renderer's painting and the
// find command's show.
#include "runtime/appshell/mainRT_editseam.h"

#include "platform/toolbox/Scrap.h"
#include "runtime/appshell/findRT_show.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_scrap.h"
#include "runtime/appshell/mainRT_textclip.h"
#include "runtime/commands/clipRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/bitsclipRT.h"
#include "runtime/rendering/lassoRT.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/seams/EditSeam.h"

namespace {

// Most methods hand straight over to the free function of the same name. The leading :: is needed
// there: without it the name would resolve to the method itself and the call would recurse without
// end.
class ShellEditing : public EditSeam {
  public:
    int16_t textedit(int16_t op, int16_t styled) override { return ::textedit(op, styled); }
    // Answers 1 when the operation was carried out on the painting and 0 when it was not, which
    // includes a negative paintspot, the mark of no painting being open.
    int16_t paintedit(int16_t op) override {
        const PaintState& p = mainglobals.rendering.paint;
        if (p.paintspot < 0) return 0;
        if (op == kTextPaste) {
            // A zero or negative answer refuses the paste before pastebits can touch the painting.
            if (ScrapHasFlavor(kScrapFlavorTypePicture) <= 0) return 0;
            pastebits();
            return 1;
        }
        if ((op != kTextCopy && op != kTextCut) || !(p.selecting || p.lassoing)) return 0;
        copybits();
        // The scrap is filled before clearbits runs, because a cut removes the very bits that
        // copybits has to read.
        SaveScrapSeed();
        if (op == kTextCut) clearbits();
        return 1;
    }
    int16_t putdownbmap() override { return ::putdownbmap(); }
    void putdowngraph() override { ::putdowngraph(); }
    int16_t putdownmodes() override { return ::putdownmodes(); }
    int16_t readisbmap(const ObjectDescriptor* desc) override { return ::readisbmap(desc); }
    int16_t readisgraph(const ObjectDescriptor* desc) override { return ::readisgraph(desc); }
    void packgraph() override { ::packgraph(); }
    void selview() override { ::selview(); }
    int16_t findputdown() override { return ::findputdown(); }
    void findshow(Handle list, int16_t index, int32_t begin, int32_t end) override {
        ::findshow(list, index, begin, end);
    }
};

ShellEditing gShellEditing;

}  // namespace

EditSeam& shellediting() {
    return gShellEditing;
}
