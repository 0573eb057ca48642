#!/usr/bin/env python3
"""Turns the Unihan readings (Debian's unicode-data) into the pinyin table compiled into Kandrelo.

Every Mandarin reading a character is given in kMandarin, kHanyuPinyin, kXHC1983 or kTGHZ2013
is kept, without tones, in lower case, with "ü" written "v" as pinyin keyboards type it.
Characters with the same set of readings share one list.

The double pinyin schemes come from the spelling maps of Debian's rime-data-double-pinyin
(build/*.prism.txt: a two-key code, a tab, the syllable it spells, ...): each syllable of the
table gets the codes its scheme gives it, in the order the schemes are named.

usage: pinyin_table.py Unihan_Readings.txt[.bz2] output.cpp [scheme.prism.txt ...]
"""
import bz2
import sys
import unicodedata

FIELDS = ("kMandarin", "kHanyuPinyin", "kXHC1983", "kTGHZ2013")
BMP_FIRST, BMP_LAST = 0x3400, 0x9FFF


def plain(reading):
    out = []
    for ch in unicodedata.normalize("NFD", reading):
        if ch == "\u0308":  # diaeresis: ü
            if out and out[-1] == "u":
                out[-1] = "v"
        elif not unicodedata.combining(ch):
            out.append(ch.lower())
    text = "".join(out)
    return text if text.isascii() and text.isalpha() else None


def readings_of(field, value):
    if field == "kMandarin":
        return value.split()
    found = []
    for entry in value.split():
        found.extend(entry.split(":", 1)[-1].split(","))
    return found


def double_pinyin_codes(prism, syllable_id):
    """Per syllable of the table, the two-key codes of one scheme that spell it."""
    codes = [[] for _ in syllable_id]
    with open(prism, encoding="utf-8") as lines:
        for line in lines:
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 2 or len(parts[0]) != 2 or not parts[0].isascii():
                continue
            code, syllable = parts[0].lower(), parts[1]
            if syllable in syllable_id and code not in codes[syllable_id[syllable]]:
                codes[syllable_id[syllable]].append(code)
    return codes


def main(source, target, schemes):
    opener = bz2.open if source.endswith(".bz2") else open
    readings = {}
    with opener(source, "rt", encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field not in FIELDS:
                continue
            cp = int(code[2:], 16)
            mine = readings.setdefault(cp, [])
            for r in readings_of(field, value):
                p = plain(r)
                if p and p not in mine:
                    mine.append(p)

    syllables = sorted({p for rs in readings.values() for p in rs})
    syllable_id = {s: i for i, s in enumerate(syllables)}
    # Lists: [count, id, id, ...]; entry 0 is the empty list.
    lists = [0]
    list_at = {(): 0}

    def list_index(rs):
        key = tuple(syllable_id[r] for r in rs)
        if key not in list_at:
            list_at[key] = len(lists)
            lists.append(len(key))
            lists.extend(key)
        return list_at[key]

    bmp = [0] * (BMP_LAST - BMP_FIRST + 1)
    others = []
    for cp in sorted(readings):
        if not readings[cp]:
            continue
        index = list_index(readings[cp])
        if BMP_FIRST <= cp <= BMP_LAST:
            bmp[cp - BMP_FIRST] = index
        else:
            others.append((cp, index))
    assert len(lists) < 65536 and len(syllables) < 65536

    text = ""
    starts = []
    for s in syllables:
        starts.append(len(text))
        text += s
    starts.append(len(text))

    # Per scheme, kSyllableCount + 1 starts into the codes, two keys each.
    code_text = ""
    code_starts = []
    for prism in schemes:
        codes = double_pinyin_codes(prism, syllable_id)
        for mine in codes:
            code_starts.append(len(code_text) // 2)
            code_text += "".join(mine)
        code_starts.append(len(code_text) // 2)
    assert len(code_text) // 2 < 65536 and all(c.isascii() and c not in '"\\' for c in code_text)

    def rows(values, per_line=16):
        values = [str(v) for v in values]
        return ",\n".join(", ".join(values[i:i + per_line]) for i in range(0, len(values), per_line))

    with open(target, "w", encoding="ascii") as out:
        out.write("// Made at build time by scripts/pinyin_table.py from the Unihan readings; not edited by hand.\n")
        out.write('#include "shortcuts/pinyin_table.h"\n\nnamespace pinyin_table {\n\n')
        out.write(f"const char kSyllableText[] = \"{text}\";\n")
        out.write(f"const std::uint16_t kSyllableStarts[] = {{\n{rows(starts)}\n}};\n")
        out.write(f"const int kSyllableCount = {len(syllables)};\n")
        out.write(f"const std::uint16_t kLists[] = {{\n{rows(lists)}\n}};\n")
        out.write(f"const int kListsSize = {len(lists)};\n")
        out.write(f"const std::uint16_t kBmp[] = {{\n{rows(bmp)}\n}};\n")
        out.write(f"const std::uint32_t kOtherCodes[] = {{\n{rows(c for c, _ in others)}\n}};\n")
        out.write(f"const std::uint16_t kOtherLists[] = {{\n{rows(i for _, i in others)}\n}};\n")
        out.write(f"const int kOtherCount = {len(others)};\n")
        out.write(f"const int kSchemeCount = {len(schemes)};\n")
        out.write(f"const char kCodeText[] = \"{code_text}\";\n")
        out.write(f"const std::uint16_t kCodeStarts[] = {{\n{rows(code_starts or [0])}\n}};\n")
        out.write("\n} // namespace pinyin_table\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
