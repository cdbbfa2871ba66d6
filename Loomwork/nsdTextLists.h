// The text lists of the number formatting: eleven UTF-8 texts among the application's resources (type
// 'txt ', found by name), read once into sorted fixed-width tables searched by bisection.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

template <int N> struct Field {
    char s[N + 1] = {};
};

struct CurrencyOverride {
    char key[64], decimalSeparator[64], groupingSeparator[64], currencySymbol[64];  // 63 bytes each
};
struct DecimalOverride {
    char key[64], decimalSeparator[64], groupingSeparator[64];
};
struct UnicodeSymbol {
    char symbol[16];       // 15 bytes
    char replacement[64];  // 63 bytes
};
struct CompoundSymbol {
    char symbol[64], replacement[64];
};

// The resource's text (UTF-8), or false when there is none (or it is empty).
bool LoadTextList(const char* name, std::string* text);
// Test switch: replaces the text of a list ("" makes it missing); an empty name clears all
// replacements. Tables already loaded stay as they are until ResetTextListTables.
void SetTextListOverride(const char* name, const char* text);
void ResetTextListTables();

// Sorted tables; each loads on first use.
bool ScientificOverrideListed(const char* identifier);
bool LatinLanguageListed(const char* identifier);
bool NumberNameLanguageListed(const char* language);  // "UTF # Name Languages" (+ double byte)
bool NonArabicDigitLanguageListed(const char* language);
const CurrencyOverride* FindCurrencyOverride(const char* key);  // exact, then by wildcard
const DecimalOverride* FindDecimalOverride(const char* key);
const UnicodeSymbol* FindUnicodeSymbol(const char* symbol);
const CompoundSymbol* FindCompoundSymbol(const char* symbol);
// The set of first characters of the Unicode currency symbols (empty when the list is missing).
const std::u16string& CurrencySymbolSet();

extern "C" int wildCardMatch(const char* key, const char* entry);
