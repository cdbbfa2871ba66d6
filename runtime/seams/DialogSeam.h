// The dialogs that the shell shows but the dialogs and file subsystems own: choosing a project file
// and the runtime's numbered message alerts.
//
// Until those subsystems install their own, the shell installs one over the platform's file chooser
// (`installdialogs`); with none installed the choice is cancelled and a message alert is written to
// standard error. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>
#include <string>

inline constexpr int16_t kUserCanceled = -128;  // the user cancelled the dialog

class DialogSeam {
  public:
    virtual ~DialogSeam() = default;
    // Asks the user for a project file with the prompt: 0 and the chosen file's path, or
    // kUserCanceled (or another error) with the path untouched.
    virtual int16_t myNavGetProjectDialogReply(const std::string& prompt, std::string* path);
    // Shows item `item` of message list `list`, "^0" replaced by the parameter.
    virtual void domessage(int16_t list, int16_t item, ConstStr255Param param);
};

DialogSeam* setdialogseam(DialogSeam* seam);  // nullptr: the default again; the previous one
DialogSeam& dialogseam();
