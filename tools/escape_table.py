#!/usr/bin/env python3
"""Writes purchase/escape_table.h: the code points that a quoted text shows
as \\u{XXXX}, and the combining marks, as merged ranges, from Unicode's own
data files.

    tools/escape_table.py [UNICODE_DIR [OUTPUT]]

UNICODE_DIR holds UnicodeData.txt, DerivedCoreProperties.txt and
PropList.txt (Debian's unicode-data package puts them in
/usr/share/unicode, the default); the table goes to OUTPUT, or to standard
output.

A code point is escaped where it can hide or pass for other text: controls
(Cc), format characters (Cf), line and paragraph separators (Zl, Zp),
spaces other than U+0020 (Zs), private use (Co), every default ignorable
code point (assigned or not), the noncharacters, U+2800, the blank Braille
pattern, which prints as a space, and the quotation marks
(Quotation_Mark), which could pass for the quotes around the text. Other
unassigned code points pass: a terminal shows them as a visible box. The
tables begin at U+0080: below it the quoting escapes each byte by itself.

The combining marks (Mn, Mc, Me) join the character before them, so the
quoting escapes one wherever that character is not the user's own.
"""
import re
import sys

ESCAPED_CATEGORIES = {"Cc", "Cf", "Zl", "Zp", "Zs", "Co"}
COMBINING_CATEGORIES = {"Mn", "Mc", "Me"}
FIRST = 0x80
LAST = 0x10FFFF


def categories(path):
    """The General_Category of every code point; Cn for those not listed."""
    category = ["Cn"] * (LAST + 1)
    first = None
    with open(path, encoding="utf-8") as data:
        for line in data:
            fields = line.split(";")
            code, name, general = int(fields[0], 16), fields[1], fields[2]
            # A range is given by its first and last code points alone.
            if name.endswith(", First>"):
                first = code
                continue
            start = first if name.endswith(", Last>") else code
            first = None
            for point in range(start, code + 1):
                category[point] = general
    return category


def with_property(path, wanted):
    """The code points with the property `wanted`, and the data's version."""
    points = set()
    version = None
    with open(path, encoding="utf-8") as data:
        for line in data:
            if version is None:
                match = re.match(r"# [A-Za-z]+-(\d+\.\d+\.\d+)\.txt", line)
                if match:
                    version = match.group(1)
            body = line.split("#")[0].strip()
            if not body:
                continue
            codes, prop = [part.strip() for part in body.split(";")[:2]]
            if prop != wanted:
                continue
            low, _, high = codes.partition("..")
            points.update(range(int(low, 16), int(high or low, 16) + 1))
    if version is None:
        sys.exit("escape_table.py: no version in the header of " + path)
    return points, version


def ranges(chosen):
    """The code points chosen as (first, last) ranges, merged."""
    merged = []
    for point in range(FIRST, LAST + 1):
        if not chosen(point):
            continue
        if merged and merged[-1][1] == point - 1:
            merged[-1][1] = point
        else:
            merged.append([point, point])
    return merged


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    category = categories(directory + "/UnicodeData.txt")
    ignorable, version = with_property(directory + "/DerivedCoreProperties.txt",
                                       "Default_Ignorable_Code_Point")
    quotation, listed = with_property(directory + "/PropList.txt", "Quotation_Mark")
    if listed != version:
        sys.exit("escape_table.py: PropList.txt is of Unicode %s, DerivedCoreProperties.txt of %s"
                 % (listed, version))

    def noncharacter(point):
        return 0xFDD0 <= point <= 0xFDEF or point & 0xFFFE == 0xFFFE

    def escaped(point):
        general = category[point]
        if general == "Zs" and point == 0x20:
            return False
        return (general in ESCAPED_CATEGORIES or point in ignorable or noncharacter(point)
                or point == 0x2800 or point in quotation)

    def combining(point):
        return category[point] in COMBINING_CATEGORIES

    lines = [
        "// The code points that a quoted text shows as \\u{XXXX}, and the combining",
        "// marks, which tools/escape_table.py chooses and makes these tables of from",
        "// the Unicode Character Database " + version + ": do not edit.",
        "#ifndef PURCHASE_ESCAPE_TABLE_H",
        "#define PURCHASE_ESCAPE_TABLE_H",
        "",
        "namespace purchase {",
        "",
        "struct CodePointRange {",
        "  char32_t first;",
        "  char32_t last;",
        "};",
        "",
        "// In order, and apart from one another; one a line, as made.",
        "// clang-format off",
        "constexpr CodePointRange kEscapedRanges[] = {",
    ]
    lines += ["    {0x%04x, 0x%04x}," % (first, last) for first, last in ranges(escaped)]
    lines += ["};", "constexpr CodePointRange kCombiningRanges[] = {"]
    lines += ["    {0x%04x, 0x%04x}," % (first, last) for first, last in ranges(combining)]
    lines += ["};", "// clang-format on", "", "}  // namespace purchase", "", "#endif  // PURCHASE_ESCAPE_TABLE_H", ""]
    text = "\n".join(lines)
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w", encoding="utf-8") as output:
            output.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
