// The dialogs that the shell and the file layer show but the dialogs subsystem owns: choosing a project
// file, the runtime's numbered message alerts, a prompt with buttons, a typed answer, and the file,
// folder and save choosers (the requests of platform/toolbox/Dialogs.h, UTF-8).
//
// Every call is the implementation's to give. The player installs the dialogs subsystem's
// (`runtimedialogs`, runtime/dialogmenus/dialogRT.h); the not-available one (seams_pending.h) answers the
// choice with kErrDialogsNotAvailable and writes a message alert to standard error. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/toolbox/Dialogs.h"

#include <cstdint>
#include <string>

inline constexpr int16_t kUserCanceled = -128;  // the user cancelled the dialog

class DialogSeam {
  public:
    virtual ~DialogSeam() = default;
    // Asks the user for a project file with the prompt: 0 and the chosen file's path, or
    // kUserCanceled (or another error) with the path untouched.
    virtual int16_t myNavGetProjectDialogReply(const std::string& prompt, std::string* path) = 0;
    // Asks the user where to save a new project, offering the name: 0 and the chosen POSIX path, or
    // kUserCanceled (or another error) with the path untouched.
    virtual int16_t myNavPutProjectDialogReply(const std::string& prompt, const std::string& name,
                                               std::string* path) = 0;
    // Shows item `item` of message list `list`, "^0" replaced by the parameter.
    virtual void domessage(int16_t list, int16_t item, ConstStr255Param param) = 0;
    // A prompt with one to three buttons: 0 with *item the item pressed (1 the default, 2 the one named
    // before it, 3 the first of three), or an error with *item 0.
    virtual int16_t buttondialog(const ButtonDialog& dialog, int16_t* item) = 0;
    // A typed answer: 0 with *item 1 (OK, *answer the text) or 2 (Cancel), or an error.
    virtual int16_t askdialog(const AskDialog& dialog, int16_t* item, std::string* answer) = 0;
    // A chooser: 0 with the chosen path (POSIX), kUserCanceled with the path untouched, or an error.
    virtual int16_t choose(const Chooser& chooser, std::string* path) = 0;
};

// The installed dialogs (mainglobals.seams.dialog), else the not-available ones.
DialogSeam& dialogseam();
