// The window commands of the shell behind the window command seam (go, open, save, revert, close, zoom,
// quit on the window table; see runtime/seams/WindowCommandSeam.h), which the player installs. Main
// thread only.
#pragma once

class WindowCommandSeam;

WindowCommandSeam& shellwindowcommands();
