// The main bundle's information property list: "Info.plist" in the folder of the running program, read
// once (XML or binary form) into a tree of values.
#pragma once
#include <string>
#include <vector>

struct CFInfoEntry;

struct CFInfoValue {
    enum Kind { kString, kBoolean, kNumber, kDate, kDictionary, kArray, kOther };
    Kind kind = kOther;
    std::string text;  // a string's UTF-8; a number's or a date's text
    bool boolean = false;
    std::vector<CFInfoEntry> entries;   // a dictionary's, in the file's order
    std::vector<CFInfoValue> elements;  // an array's
};

// One key of a dictionary and its value.
struct CFInfoEntry {
    std::string key;
    CFInfoValue value;
};

// A dictionary's entries as one text: "key:value" for a string, boolean or date value; for an array with
// elements "key[count]:" and its string, boolean and date elements and its dictionaries (flattened the
// same way), each element that gives text followed by "," unless it is the array's last; other values
// are left out. The entries are sorted ignoring case and joined by TAB.
std::string CFDictionaryCopyKeysAndValues(const CFInfoValue& dictionary);

// Reads a property list file (XML or binary form) whose top is a dictionary: false when it cannot be
// read or its top is no dictionary (then *dictionary is unchanged).
bool CFReadInfoFile(const std::string& path, CFInfoValue* dictionary);
// The information dictionary; nullptr when there is no readable list or its top is no dictionary.
const CFInfoValue* CFBundleGetInfoDictionary();
// The value of a key of the information dictionary, or nullptr.
const CFInfoValue* CFBundleGetValueForInfoDictionaryKey(const std::string& key);
// The bundle's folder: the one that holds the information list (the program's own folder unless a
// path was set), without a closing "/". The text stays valid until the next CFBundleSetInfoPath.
const char* CFBundleGetBundlePath();
// Reads the information list from this file instead, at the next use (empty: the program's own).
void CFBundleSetInfoPath(const std::string& path);
