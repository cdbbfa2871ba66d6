// The menu bar seam over the menus and the message box window.
#include "runtime/dialogmenus/menubarseamRT.h"

#include "runtime/dialogmenus/menuRT.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/dialogmenus/msgboxRT.h"
#include "runtime/seams/MenuBarSeam.h"

namespace {

class DialogMenuBar : public MenuBarSeam {
  public:
    void buildmenubar() override { ::buildmenubar(); }
    void drawmenubar() override { ::drawmenubar(); }
    void updatefontmenu() override { ::updatefontmenu(); }
    void showmenu() override { ::showmenu(); }
    void hidemenu() override { ::hidemenu(); }
    void showmes() override { ::showmes(); }
    void hidemes() override { ::hidemes(); }
    int16_t menuclear(ObjectDescriptor* desc) override { return ::menuclear(desc); }
};

DialogMenuBar gMenuBar;

}  // namespace

MenuBarSeam& dialogmenubar() {
    return gMenuBar;
}
