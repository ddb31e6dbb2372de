#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts as the search compares them: UTF-8 in NFKC with case folded ("ＧＩＴ" and "Git" as
// "git", "ｶﾞｲﾄﾞ" as "ガイド"), hiragana as katakana ("がいど" as "ガイド"), and a long vowel
// after a kana left out, however it was written: "ー", or a vowel that repeats the kana's own
// ("ラーメン", "らあめん" and "ラメン" as "ラメン"). Bytes that are no character of the code
// page stay as they are.

// Appends the folded form of text, which is in the system code page.
void AppendFolded(std::string_view text, std::string& folded);
// The same for a text in UTF-8.
void AppendFoldedUtf8(std::string_view utf8, std::string& folded);
// Appends the folded form of text, in the system code page, when folding changes it; whether
// it did.
bool AppendFoldedIfChanged(std::string_view text, std::string& folded);
// The folding in two steps, for a text also read as it was typed: NFKC with case folded,
// appended to folded; then the kana of text from byte `from` on, in place.
void AppendCaseFolded(std::string_view text, std::string& folded);
void FoldKana(std::string& text, std::size_t from = 0);

// A text's folded form, with the bytes of the original each of its bytes came from.
struct CFoldedText {
    std::string m_text;
    std::vector<std::uint32_t> m_begins; // by byte of m_text: [begin, end) in the original
    std::vector<std::uint32_t> m_ends;
};
CFoldedText FoldedWithOrigins(std::string_view text);
