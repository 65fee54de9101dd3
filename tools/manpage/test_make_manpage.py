#!/usr/bin/env python3
"""Checks that make_manpage.py reads the help texts as the flag tables print them and writes
pages that man renders with every flag and its help."""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_manpage  # noqa: E402

HELP = """Usage: prog [flags]
  --headless          run without a window
  --fixed-step        in a window, advance the game 1/60 s per frame however long a frame
                      takes (recordings come out the same)
  --frames N          stop after N frames
  --online-check-url URL  the page fetched to tell whether the device is online
  --relay-bytes-per-second N, --relay-idle S
                        each seat's caps and how long it may stay silent
  --help
"""


class ParseHelpTest(unittest.TestCase):
    def test_reads_every_flag_with_its_help_in_order(self):
        self.assertEqual(
            make_manpage.parse_help(HELP),
            [
                ("--headless", ["run without a window"]),
                ("--fixed-step", ["in a window, advance the game 1/60 s per frame however long a frame",
                                  "takes (recordings come out the same)"]),
                ("--frames N", ["stop after N frames"]),
                ("--online-check-url URL", ["the page fetched to tell whether the device is online"]),
                ("--relay-bytes-per-second N, --relay-idle S", ["each seat's caps and how long it may stay silent"]),
                ("--help", []),
            ])

    def test_refuses_a_text_it_cannot_read(self):
        for text in ["", "Usage: prog\n", "  --a  one\nstray words\n"]:
            with self.subTest(text=text):
                with self.assertRaises(ValueError):
                    make_manpage.parse_help(text)


class RoffTest(unittest.TestCase):
    def test_escapes(self):
        cases = [
            ("plain words", "plain words"),
            ("--data-dir", "\\-\\-data\\-dir"),
            ("a\\b", "a\\eb"),
            (".starts with a dot", "\\&.starts with a dot"),
            ("'starts with a quote", "\\&'starts with a quote"),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(make_manpage.roff(text), expected)

    def test_term_fonts(self):
        self.assertEqual(make_manpage.term_line("--frames N"), "\\fB\\-\\-frames\\fR \\fIN\\fR")
        self.assertEqual(make_manpage.term_line("--a N, --b S"), "\\fB\\-\\-a\\fR \\fIN\\fR, \\fB\\-\\-b\\fR \\fIS\\fR")


@unittest.skipUnless(shutil.which("man"), "man is not installed")
class RenderTest(unittest.TestCase):
    def test_the_written_page_renders_every_flag_and_its_help(self):
        with tempfile.TemporaryDirectory() as folder:
            program = os.path.join(folder, "prog")
            with open(program, "w") as script:
                script.write("#!/bin/sh\ncat <<'END'\n" + HELP + "END\n")
            os.chmod(program, 0o755)
            out = os.path.join(folder, "prog.6.gz")
            make_manpage.main(["make_manpage.py", program, "prog", "6", "1.2.3", "a test program",
                               "Does nothing.", out])
            with open(out, "rb") as packed:
                first = packed.read()
            make_manpage.main(["make_manpage.py", program, "prog", "6", "1.2.3", "a test program",
                               "Does nothing.", out])
            with open(out, "rb") as packed:
                self.assertEqual(packed.read(), first, "the same page must pack to the same bytes")
            self.assertIn(b".SH OPTIONS", gzip.decompress(first))
            shown = subprocess.run(["man", "--warnings", "-l", out], check=True, capture_output=True,
                                   text=True, env=dict(os.environ, MANWIDTH="200", LC_ALL="C"))
            self.assertEqual(shown.stderr, "")
            # Bold and underline come as overstrikes (a character, a backspace, the character).
            text = " ".join(re.sub(".\x08", "", shown.stdout).split())
            for term, help_lines in make_manpage.parse_help(HELP):
                self.assertIn(term, text)
                for line in help_lines:
                    self.assertIn(" ".join(line.split()), text)


if __name__ == "__main__":
    unittest.main()
