// The result texts: the items of string list 1007, which a command or function leaves in "the result"
// when it ends without a script error but did not do all that was asked (a cancelled dialog, a file not
// found, a device missing). `resultstr` (utilRT_strings.h) reads an item; every library names the items
// it leaves from this one table, in the list's order, each after its text.
#pragma once
#include <cstdint>

inline constexpr int16_t kResultList = 1007;

inline constexpr int16_t kResultCancel = 1;                // "Cancel"
inline constexpr int16_t kResultNoOpenFile = 2;            // no file is open under that name
inline constexpr int16_t kResultNoSuchFilm = 3;            // no film is open under that name
inline constexpr int16_t kResultNoRecordingOpen = 4;       // no movie recording is open
inline constexpr int16_t kResultNoPicsOpen = 5;            // no picture sequence is open
inline constexpr int16_t kResultNoFilePlay = 7;            // sound files cannot be played
inline constexpr int16_t kResultNotADate = 8;              // the text is empty or not a date
inline constexpr int16_t kResultNotFound = 9;              // "Not found."
inline constexpr int16_t kResultNoFileName = 10;           // the new file cannot be named
inline constexpr int16_t kResultTooManyFiles = 11;         // too many files are open
inline constexpr int16_t kResultFileBusy = 12;             // the file is busy, locked or not permitted
inline constexpr int16_t kResultCannotOpen = 13;           // the file cannot be opened
inline constexpr int16_t kResultProjectOld = 14;           // the file must be converted first
inline constexpr int16_t kResultNoResource = 15;           // no such resource
inline constexpr int16_t kResultRecordingBlocksPlay = 17;  // a movie cannot play while one is recorded
inline constexpr int16_t kResultPicsBlocksPlay = 18;       // a picture sequence is being recorded
inline constexpr int16_t kResultSoundQueueFull = 20;       // too many sounds are queued
inline constexpr int16_t kResultNoSuchSound = 21;          // no such sound, or no device to play it
inline constexpr int16_t kResultSoundNotPlayable = 22;     // the sound cannot be played
inline constexpr int16_t kResultVolumeOff = 23;            // the sound volume is off
inline constexpr int16_t kResultNoDepth = 24;              // the display cannot show that many colours
inline constexpr int16_t kResultNoEvent = 28;              // no event is being handled
inline constexpr int16_t kResultEventNotHandled = 29;      // the program did not handle the event
inline constexpr int16_t kResultEventTimedOut = 30;        // the program did not answer in time
inline constexpr int16_t kResultSendError = 31;            // the event could not be sent (%d)
inline constexpr int16_t kResultBadNumberStyle = 32;       // the number style is not one of 0 to 5
inline constexpr int16_t kResultNotSaved = 34;             // the project (the file) cannot be written
inline constexpr int16_t kResultNoProgram = 35;            // no such program is running
inline constexpr int16_t kResultNoQuickTime = 36;          // movies cannot be played here
inline constexpr int16_t kResultSoundFileNotFound = 37;    // the sound file was not found
inline constexpr int16_t kResultNoSoundInput = 39;         // sounds cannot be recorded here
inline constexpr int16_t kResultNoInputDevice = 40;        // no sound input device
inline constexpr int16_t kResultSoundNotStored = 42;       // the recorded sound cannot be stored
inline constexpr int16_t kResultNoSpeech = 43;             // speech is not available
inline constexpr int16_t kResultNoSuchVoice = 44;          // no installed voice has that name or gender
inline constexpr int16_t kResultNoPicture = 46;            // no picture was found there
inline constexpr int16_t kResultNoClipboardText = 51;      // (empty) the clipboard holds no text
inline constexpr int16_t kResultAlreadyDefined = 48;       // that user property is already defined
inline constexpr int16_t kResultNotDefined = 49;           // that user property is not defined
inline constexpr int16_t kResultPictureMissing = 56;       // the picture file was not found
inline constexpr int16_t kResultTooLong = 57;              // the text is too long
inline constexpr int16_t kResultNotAProject = 58;          // the file is not a project that can be opened
inline constexpr int16_t kResultNoRecognition = 61;        // speech recognition cannot be started
inline constexpr int16_t kResultPhrasesRefused = 62;       // the recognizer refused the phrases
inline constexpr int16_t kResultRecognitionOff = 63;       // speech recognition is off
inline constexpr int16_t kResultNoHelpMenu = 64;           // the system Help menu is not available
inline constexpr int16_t kResultHelpSubmenu = 65;          // a submenu cannot hang from the Help menu
inline constexpr int16_t kResultPictureUnreadable = 66;    // the picture file cannot be read
inline constexpr int16_t kResultNoDragManager = 67;        // drag and drop is not available
inline constexpr int16_t kResultNoVRInstance = 68;         // the movie is not a panorama
inline constexpr int16_t kResultNoVRSupport = 69;          // panoramic movies cannot be played here
inline constexpr int16_t kResultBehindDuringDrop = 70;     // a dialog is not shown behind during a drop
inline constexpr int16_t kResultIdInUse = 71;              // that id is already in use
inline constexpr int16_t kResultTuneNotPlayed = 76;        // the tune cannot be played
inline constexpr int16_t kResultMovieError = 77;           // the movie reported an error (%d)
inline constexpr int16_t kResultNoRecordToFile = 78;       // a sound is recorded into the project only
inline constexpr int16_t kResultNoVolume = 79;             // the volume could not be found
inline constexpr int16_t kResultSystemVolume = 80;         // the system volume cannot be unmounted
inline constexpr int16_t kResultNoPictureData = 81;        // no picture data, or damaged
inline constexpr int16_t kResultNoPrinter = 82;            // no printer is available
inline constexpr int16_t kResultUnknownPaper = 83;         // the printer has no paper of that size
inline constexpr int16_t kResultNoSuchInstrument = 87;     // no instrument of that number can play it
inline constexpr int16_t kResultProtectedMenu = 107;       // a protected menu stays in the menu bar
inline constexpr int16_t kResultPrintError = 109;          // "Printing error"
inline constexpr int16_t kResultFileSystemError = 110;     // a file system error occurred (%d)
inline constexpr int16_t kResultExtensionHidden = 111;     // the extension of the file's name is hidden
inline constexpr int16_t kResultExtensionShown = 112;      // the extension of the file's name is shown
inline constexpr int16_t kResultBadEscape = 113;           // the text holds a malformed percent escape
inline constexpr int16_t kResultNoFolder = 114;            // no such folder
inline constexpr int16_t kResultVolumeBusy = 115;          // the volume is busy
inline constexpr int16_t kResultFolderInTheWay = 116;      // something else of that name is in the way
inline constexpr int16_t kResultPrefsNotWritten = 118;     // the preferences cannot be written
inline constexpr int16_t kResultNotANumber = 123;          // the text is not a number of that kind
inline constexpr int16_t kResultWindowNotOpen = 130;       // the window is not open
inline constexpr int16_t kResultTimedOut = 133;            // the command timed out (a note follows)
inline constexpr int16_t kResultWrittenElsewhere = 134;    // open for writing elsewhere: read-only here
inline constexpr int16_t kResultNothingCaptured = 135;     // no display or window matched a capture
inline constexpr int16_t kResultPictureNotWritten = 136;   // a captured picture's file was not written
