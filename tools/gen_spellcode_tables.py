#!/usr/bin/env python3
"""Writes framework/utils/SpellCodeTables.cpp: the second-level spell code lists.

Each list holds the characters whose reading starts with its letter, every character followed by
one blank:
  * the level-2 characters of GB2312 (GBK codes 0xD8A1-0xF7FE), by the initial of their first
    Mandarin reading;
  * the level-1 characters (0xB0A1-0xD7F9) that have a reading with another initial than the one
    their code range gives, in the list of each such initial.
Within a list the level-2 characters come first, then the level-1 ones; each part is ordered by
the toneless syllable of the reading that put the character there, then by GBK code.

Readings come from Unihan_Readings.txt (Debian package unicode-data): kMandarin first, then the
modern dictionaries kXHC1983 and kTGHZ2013. kHanyuPinyin is used only for a level-2 character
that has none of these; its classical readings are not used for alternatives.

Usage: python3 tools/gen_spellcode_tables.py [--unihan PATH] [-o framework/utils/SpellCodeTables.cpp]
"""

import argparse
import bz2
import collections
import os
import sys
import unicodedata

LETTERS = "abcdefghjklmnopqrstwxyz"

# First code of each letter's level-1 range; must match the table in SpellCode.cpp.
LEVEL1_STARTS = [
    (0xB0A1, "a"), (0xB0C5, "b"), (0xB2C1, "c"), (0xB4EE, "d"), (0xB6EA, "e"), (0xB7A2, "f"),
    (0xB8C1, "g"), (0xB9FE, "h"), (0xBBF7, "j"), (0xBFA6, "k"), (0xC0AC, "l"), (0xC2E8, "m"),
    (0xC4C3, "n"), (0xC5B6, "o"), (0xC5BE, "p"), (0xC6DA, "q"), (0xC8BB, "r"), (0xC8F6, "s"),
    (0xCBFA, "t"), (0xCDDA, "w"), (0xCEF4, "x"), (0xD1B9, "y"), (0xD4D1, "z"),
]
LEVEL1_LAST = 0xD7F9

PRIMARY_FIELDS = ("kMandarin", "kXHC1983", "kTGHZ2013", "kHanyuPinyin")
ALTERNATIVE_FIELDS = ("kMandarin", "kXHC1983", "kTGHZ2013")

CHARS_PER_LINE = 24


def level1_letter(code):
    if code < LEVEL1_STARTS[0][0] or code > LEVEL1_LAST:
        return None
    letter = None
    for start, candidate in LEVEL1_STARTS:
        if code >= start:
            letter = candidate
    return letter


def read_unihan(path):
    fields = collections.defaultdict(dict)
    date = ""
    opener = bz2.open if path.endswith(".bz2") else open
    with opener(path, "rt", encoding="utf-8") as stream:
        for line in stream:
            if line.startswith("# Date:"):
                date = line[len("# Date:"):].strip()
            if not line.startswith("U+"):
                continue
            code_point, field, value = line.rstrip("\n").split("\t", 2)
            if field in PRIMARY_FIELDS:
                fields[int(code_point[2:], 16)][field] = value
    return fields, date


def readings(value):
    """Readings of one field's value, in order; dictionary positions ('0121.040:') are dropped."""
    result = []
    for token in value.split():
        if ":" in token:
            token = token.split(":", 1)[1]
        result.extend(r for r in token.split(",") if r)
    return result


def syllable(reading):
    """The reading without tone marks, in plain ASCII letters (ü counts as u, ê as e)."""
    decomposed = unicodedata.normalize("NFD", reading.lower())
    return "".join(c for c in decomposed if "a" <= c <= "z")


def gb2312_char(code):
    try:
        return bytes([code >> 8, code & 0xFF]).decode("gb2312")
    except UnicodeDecodeError:
        return None


def build_lists(unihan):
    level2 = {letter: [] for letter in LETTERS}
    level1 = {letter: [] for letter in LETTERS}

    for lead in range(0xD8, 0xF8):
        for trail in range(0xA1, 0xFF):
            code = lead << 8 | trail
            char = gb2312_char(code)
            if char is None:
                continue
            entry = unihan.get(ord(char), {})
            first = next((readings(entry[f])[0] for f in PRIMARY_FIELDS if f in entry), None)
            if first is None:
                print(f"no reading for {char} ({code:04X})", file=sys.stderr)
                continue
            sound = syllable(first)
            if not sound or sound[0] not in LETTERS:
                print(f"no list for {char} ({code:04X}) read {first}", file=sys.stderr)
                continue
            level2[sound[0]].append((sound, code, char))

    for lead in range(0xB0, 0xD8):
        for trail in range(0xA1, 0xFF):
            code = lead << 8 | trail
            own = level1_letter(code)
            char = gb2312_char(code)
            if own is None or char is None:
                continue
            entry = unihan.get(ord(char), {})
            other = {}
            for field in ALTERNATIVE_FIELDS:
                for reading in readings(entry.get(field, "")):
                    sound = syllable(reading)
                    if sound and sound[0] in LETTERS and sound[0] != own:
                        other.setdefault(sound[0], sound)
            for letter, sound in other.items():
                level1[letter].append((sound, code, char))

    return {letter: sorted(level2[letter]) + sorted(level1[letter]) for letter in LETTERS}


def render(lists, date, source):
    total = sum(len(entries) for entries in lists.values())
    out = [
        "// Generated by tools/gen_spellcode_tables.py; do not edit.",
        "// Command: python3 tools/gen_spellcode_tables.py -o framework/utils/SpellCodeTables.cpp",
        f"// Source: {os.path.basename(source)} ({date}).",
        f"// {total} entries: " + ", ".join(f"{letter} {len(lists[letter])}" for letter in LETTERS[:12]) + ",",
        "// " + ", ".join(f"{letter} {len(lists[letter])}" for letter in LETTERS[12:]) + ".",
        "",
        '#include "SpellCodeTables.h"',
        "",
        "const std::array<SpellCodeList, 23> kSpellCodeLists = {{",
    ]
    for letter in LETTERS:
        chars = [char for _, _, char in lists[letter]]
        lines = [chars[i:i + CHARS_PER_LINE] for i in range(0, len(chars), CHARS_PER_LINE)] or [[]]
        for index, line in enumerate(lines):
            text = "".join(c + " " for c in line)
            head = f"    {{'{letter}', " if index == 0 else " " * 10
            tail = "}," if index == len(lines) - 1 else ""
            out.append(f'{head}"{text}"{tail}')
    out.append("}};")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan", default="/usr/share/unicode/Unihan_Readings.txt.bz2")
    parser.add_argument("-o", "--output", help="file to write (default: standard output)")
    args = parser.parse_args()

    unihan, date = read_unihan(args.unihan)
    text = render(build_lists(unihan), date, args.unihan)
    if args.output:
        with open(args.output, "w", encoding="utf-8") as stream:
            stream.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
