#!/usr/bin/env python3
"""Word and OpenDocument text through the player, checked against pandoc: a field's styled text exported
as a Word XML document (.docx) must read in pandoc to the same words and emphasis, and as a Word 97
document (.doc, which pandoc does not read) must come back into a field with its styles; a field set
from a .docx and an .odt that pandoc wrote, and from an HTML page, keeps bold, italic and underline;
a file named as a document that is none answers an error and leaves the field as it was.

    worddocs.py PLAYER PROJECTBUILDER PROJECTFOLDER

Exits 77 (skipped) when pandoc is not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from scriptkit import Failures

STYLES = 'the textStyle of word 1 of card field "Note" && the textStyle of word 2 of card field "Note" && ' \
         'the textStyle of word 3 of card field "Note" && word 4 of card field "Note"'
SOURCE = "**bold** *italic* [under]{.underline} plain\n"


def main():
    player, builder, project = sys.argv[1:4]
    if not shutil.which("pandoc"):
        print("pandoc is not installed")
        return 77
    failures = Failures()
    check = failures.check

    with tempfile.TemporaryDirectory() as scratch:
        built = os.path.join(scratch, "Notes")
        subprocess.run([builder, project, built], check=True)
        folder = os.path.dirname(built)
        source = os.path.join(scratch, "source.md")
        with open(source, "w") as f:
            f.write(SOURCE)
        for kind in ("docx", "odt"):
            subprocess.run(["pandoc", "-f", "markdown", source, "-o", os.path.join(folder, "pandoc." + kind)],
                           check=True)
        with open(os.path.join(folder, "page.html"), "w") as f:
            f.write("<html><body><p><b>bold</b> <i>italic</i> <u>under</u> plain</p></body></html>\n")
        with open(os.path.join(folder, "fake.odt"), "w") as f:
            f.write("just some words, no document\n")
        lines = [
            'put "bold italic under plain" into card field "Note"',
            'set the textStyle of word 1 of card field "Note" to bold',
            'set the textStyle of word 2 of card field "Note" to italic',
            'set the textStyle of word 3 of card field "Note" to underline',
            'export text of card field "Note" to word_xml file ":notes.docx"',
            'put the result',
            'export text of card field "Note" to word_98 file ":notes.doc"',
            'put the result',
        ]
        imports = ["notes.doc", "pandoc.docx", "pandoc.odt", "page.html"]
        for name in imports:
            lines += ['put empty into card field "Note"', 'set the text of card field "Note" to file "%s"' % name,
                      "put " + STYLES]
        lines += ['set the text of card field "Note" to file "fake.odt"', 'put card field "Note"']
        run = subprocess.run([player, "--headless", built], input="\n".join(lines) + "\n", capture_output=True,
                             text=True, timeout=120, cwd=folder)
        out = run.stdout.splitlines()
        check(run.returncode == 0, "the player exits %r" % run.returncode)
        check(out[:2] == ["", ""], "the exports answer nothing: %r" % out[:2])
        for name, got in zip(imports, out[2:]):
            check(got == "bold italic underline plain", "%s into a field: %r" % (name, got))
        check(out[2 + len(imports):] == ["bold italic under plain"], "fake.odt leaves the field: %r" % out)
        check(run.stderr.strip() == "Vedudaz Error Number 191: The text cannot be read or written as RTF.",
              "fake.odt answers an error: %r" % run.stderr)

        docx = os.path.join(folder, "notes.docx")
        if os.path.exists(docx):
            read = subprocess.run(["pandoc", docx, "-t", "markdown"], capture_output=True, text=True)
            check(read.returncode == 0 and read.stdout.strip() == "**bold** *italic* [under]{.underline} plain",
                  "pandoc reads notes.docx: %r %r" % (read.stdout, read.stderr))
        else:
            failures.append("no notes.docx")
        doc = os.path.join(folder, "notes.doc")
        with open(doc, "rb") as f:
            check(f.read(8) == bytes.fromhex("d0cf11e0a1b11ae1"), "notes.doc is a compound document")
    return failures.verdict()


if __name__ == "__main__":
    sys.exit(main())
