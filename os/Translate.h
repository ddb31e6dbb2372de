#pragma once

#include <string>

// The program's texts in the user's language. The Japanese text in the code is the key of
// its translation in the catalogue (GNU gettext, text domain "quivermark"); without a
// catalogue for the desktop's language, or before StartTranslation, it is the text itself.

// Takes the language from the environment as gettext does (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG) and the catalogues from the installed tree beside the program, or the build tree's.
void StartTranslation();

// Marks a text for the catalogue where it stands in a table; Tr translates it where used.
#define N_(text) text

const char* Tr(const char* text) __attribute__((format_arg(1)));
// The form for the count n: one Japanese form stands for both.
const char* TrN(const char* singular, const char* plural, unsigned long n)
    __attribute__((format_arg(1))) __attribute__((format_arg(2)));

// A text made from a translated format and its parts, as printf makes it, so that a
// translation may put the parts in another order ("%2$s ... %1$s").
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The language of the catalogue in use ("en"), or "ja" when the texts are the program's own.
std::string TranslationLanguage();
