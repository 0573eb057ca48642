#pragma once

#include <cstddef>
#include <cstdint>

// The Mandarin readings of Han characters, made at build time from the Unihan readings by
// scripts/pinyin_table.py. Constant data: none of it is read before the first pinyin match.
namespace pinyin_table {

// Syllable i is kSyllableText[kSyllableStarts[i] .. kSyllableStarts[i + 1]): lower-case ASCII,
// no tones, "ü" written "v".
extern const char kSyllableText[];
extern const std::uint16_t kSyllableStarts[];
extern const int kSyllableCount;
// Reading lists: at a list's index, its length, then that many syllable numbers. Index 0 is the
// empty list.
extern const std::uint16_t kLists[];
extern const int kListsSize;
// The list of U+3400 to U+9FFF, by code point minus 0x3400.
inline constexpr char32_t kBmpFirst = 0x3400;
inline constexpr char32_t kBmpLast = 0x9FFF;
extern const std::uint16_t kBmp[];
// Every other character with readings, in code point order, and its list.
extern const std::uint32_t kOtherCodes[];
extern const std::uint16_t kOtherLists[];
extern const int kOtherCount;

// The double pinyin schemes: 小鹤, 自然码, 微软. Scheme k spells syllable s with the codes
// kCodeStarts[k * (kSyllableCount + 1) + s] up to the next start; code i is the two keys
// kCodeText[2 * i], kCodeText[2 * i + 1], lower-case letters or ";".
extern const int kSchemeCount;
extern const char kCodeText[];
extern const std::uint16_t kCodeStarts[];

// Bytes of all the tables together.
inline std::size_t tableBytes()
{
    const std::size_t codeStarts = std::size_t(kSchemeCount) * std::size_t(kSyllableCount + 1);
    return std::size_t(kSyllableStarts[kSyllableCount]) + 2 * std::size_t(kSyllableCount + 1) +
           2 * std::size_t(kListsSize) + 2 * std::size_t(kBmpLast - kBmpFirst + 1) +
           6 * std::size_t(kOtherCount) + 2 * codeStarts +
           (kSchemeCount > 0 ? 2 * std::size_t(kCodeStarts[codeStarts - 1]) : 0);
}

} // namespace pinyin_table
