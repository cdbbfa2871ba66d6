// The user's current locale as the desktop environment gives it (LC_ALL, then LC_MESSAGES, then LANG).
#pragma once

// Fills the language code ("ja", "zh" ...), the script code ("Hans", "Hant", or empty when the locale
// names none and its region implies none) and the region code ("TW", or empty), each NUL-ended in a
// buffer of 16 bytes; nullptr skips a part. "C" and "POSIX" read as "en". False when no locale can be
// read (every part empty).
bool TextCurrentLocaleCodes(char* language, char* script, char* region);
// The same for a locale identifier such as "zh_TW.UTF-8" or "zh-Hant".
bool TextLocaleCodes(const char* identifier, char* language, char* script, char* region);
