// For tests that need some of the start-up installs: runs those rows of the shell's table, by the
// names the table gives them, so that a test installs exactly what the shell does.
#pragma once
#include "runtime/core/mainglobals.h"
#include "testing/state/keepstate.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace startupkit {

// Runs the named rows in the table's order (not the list's); the first error, or 0. A name that is not
// in the table throws std::invalid_argument.
int16_t install(std::initializer_list<std::string_view> names);

// The value layer as a pass of the main loop finds it: the throwing fatal hook, the variables' services,
// the number formats and the bridge's hooks (those installed once for the process), smart precision
// on and the number format at its default. The bridge itself is bound by the caller.
void valueservices();

// The rows the drawing of cards, spots and field text reaches, as the shell installs them (the
// offscreen buffer's, the spots' pictures, the live controls' marks and the grow box, the field
// rulers, the field text extensions, RTF, the control builders, the mouse tools and the text
// engine's), except that a spot's picture and a run's extra underline are drawn by nothing: the
// drawing tests' images show neither. The hook records come back when it goes; a row that fails
// throws std::runtime_error.
class DrawingHooks {
  public:
    DrawingHooks();

  private:
    KeepState<OffscreenHooks, SpotPictureHooks, RenderShellHooks, FieldRulerHooks, FieldExtHooks, RTFHooks,
              SpotLiveHooks, ToolHooks, TextEngineHooks>
        keep_{mainglobals.hooks.offscreen,  mainglobals.hooks.spotpicture, mainglobals.hooks.rendershell,
              mainglobals.hooks.fieldruler, mainglobals.hooks.fieldext,    mainglobals.hooks.rtf,
              mainglobals.hooks.spotlive,   mainglobals.hooks.tools,       mainglobals.hooks.textengine};
};

}  // namespace startupkit
