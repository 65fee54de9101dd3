#!/usr/bin/env python3
"""Writes a program's manual page from its own --help text, gzipped as Debian installs them.

The help text is the program's flag table printed: one flag a line, two spaces, the flag and its
value's placeholder, two or more spaces, its help; further lines of the same help are indented
deeper. Reading the text the program prints keeps the page and the program from disagreeing,
for the game and the service alike, without a second printer of the table.

Usage: make_manpage.py PROGRAM NAME SECTION VERSION SUMMARY DESCRIPTION OUT.gz
"""
import gzip
import re
import subprocess
import sys

FLAG_LINE = re.compile(r"^  (--\S.*?)(?:\s{2,}(\S.*))?$")
MORE_LINE = re.compile(r"^\s{3,}(\S.*)$")


def parse_help(text):
    """The flags in order as (term, [help lines]); lines before the first flag are left out."""
    flags = []
    for line in text.splitlines():
        flag = FLAG_LINE.match(line)
        if flag:
            flags.append((flag.group(1), [flag.group(2)] if flag.group(2) else []))
            continue
        more = MORE_LINE.match(line)
        if more and flags:
            flags[-1][1].append(more.group(1))
        elif line.strip() and flags:
            raise ValueError("a help line that is neither a flag nor its help: " + repr(line))
    if not flags:
        raise ValueError("the help text names no flag")
    return flags


def roff(text):
    """Plain text as a roff text line: backslashes and minus signs escaped, no leading control."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def term_line(term):
    """The flags in bold, their values' placeholders in italics ("--frames N")."""
    words = []
    for word in term.split(" "):
        font = "B" if word.startswith("--") else "I"
        comma = word.endswith(",")
        words.append("\\f%s%s\\fR%s" % (font, roff(word.rstrip(",")), "," if comma else ""))
    return " ".join(words)


def page(name, section, version, summary, description, flags):
    lines = [
        '.TH "%s" "%s" "" "%s %s" "Games"' % (name.upper(), section, name, version),
        ".SH NAME",
        "%s \\- %s" % (roff(name), roff(summary)),
        ".SH SYNOPSIS",
        ".B %s" % roff(name),
        "[\\fIflags\\fR]",
        ".SH DESCRIPTION",
        roff(description),
        ".SH OPTIONS",
    ]
    for term, help_lines in flags:
        lines.append(".TP")
        lines.append(term_line(term))
        lines.extend(roff(line) for line in help_lines)
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) != 8:
        sys.exit(__doc__.strip().splitlines()[-1])
    program, name, section, version, summary, description, out = argv[1:]
    text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
    content = page(name, section, version, summary, description, parse_help(text))
    # mtime 0 and no file name inside: the same page always packs to the same bytes.
    with open(out, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as packed:
            packed.write(content.encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv)
