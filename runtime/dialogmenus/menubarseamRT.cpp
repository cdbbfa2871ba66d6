// The menu bar seam over the menus and the message box window.
#include "runtime/dialogmenus/menubarseamRT.h"

#include "runtime/dialogmenus/menuRT.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/dialogmenus/msgboxRT.h"
#include "runtime/seams/MenuBarSeam.h"

namespace {

// Each override forwards to the free function of the same name, so callers that hold only the
// `MenuBarSeam` interface reach the menu and message box code.
class DialogMenuBar : public MenuBarSeam {
  public:
    // The leading `::` picks the free function. Without it the name would resolve to this member,
    // which would call itself without end; the same holds for the overrides below.
    void buildmenubar() override { ::buildmenubar(); }
    void drawmenubar() override { ::drawmenubar(); }
    void updatefontmenu() override { ::updatefontmenu(); }
    void rebuildfontmenu(const char* oldkey, const char* newkey) override {
        ::rebuildfontmenu(oldkey, newkey);
    }
    void showmenu() override { ::showmenu(); }
    void hidemenu() override { ::hidemenu(); }
    void showmes() override { ::showmes(); }
    void hidemes() override { ::hidemes(); }
    int16_t menuclear(ObjectDescriptor* desc) override { return ::menuclear(desc); }
    // The second argument is fixed at 1, so a caller through the seam cannot choose another value.
    void killprojmenus(ProjectContext* project) override { ::killprojmenus(project, 1); }
    void menuchanged(const MenuLine* line) override { ::menuchanged(line); }
    int16_t setmenuglobal(HierSlot* context, Atom* value, const uint8_t* script, Handle vars,
                          int16_t prop) override {
        return ::setmenuglobal(context, value, script, vars, prop);
    }
};

// The class adds no data members; what the calls change lives behind the free functions.
DialogMenuBar gMenuBar;

}  // namespace

MenuBarSeam& dialogmenubar() {
    return gMenuBar;
}
