// The shell's implementation of the editing seam (runtime/seams/EditSeam.h): the text and text graphic
// being edited, the painting, and the find command's show in the current card window.
#pragma once

class EditSeam;

// The one implementation, for the player's start-up table.
EditSeam& shellediting();
