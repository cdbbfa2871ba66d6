// The global properties whose setting acts at once or reads its own words: the switches that change
// open windows or services, the cursor and the default cursor, the window limit; the printing, serial
// port and sound settings; the picture, transition and speech settings; the default folder, the file
// type and the editor name; and the backdrop (backdropRT.h).
//
// `setglobal` (globalsetRT.h) has found "to"; these setters read the value from the atoms after it
// themselves, because several of them take a point, a list or words of their own. What they need of
// the rendering and the shell they reach through the drawing seam; the printing and
// speech services that do not exist yet answer their "not available yet" error or, where the setting
// only fails softly, change nothing. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// Sets the property from the value at `value` (the atom after "to"): 0, or a script error.
int16_t seteffectglobal(HierSlot* context, Atom* value, const uint8_t* script, Handle vars, int16_t prop);

// set [the] colorMode [of] [monitor] n to mode: the depth of screen n. A depth the screen cannot show
// is no error: the result text says so.
int16_t setmonitor(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t prop);

// The least width and height of the window limit.
inline constexpr int32_t kWindowLimitMin = 20;
// The attention-free range of the sound volume.
inline constexpr int32_t kSoundVolumeMax = 256;
// The file type text's length and its unset value.
inline constexpr int32_t kFileTypeLength = 8;
inline constexpr char kFileTypeUnset[] = "????????";
