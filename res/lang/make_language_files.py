#!/usr/bin/env python3
"""Writes the language files from texts.tsv: one UTF-8 INI file per column, section [Capturo]."""
import csv
import pathlib

FILES = {
    "English": "English1252.ini",
    "German": "German1252.ini",
    "Russian": "Russian1251.ini",
    "Chinese936": "Chinese936.ini",
    "Chinese950": "Chinese950.ini",
    "Japanese": "Japanese932.ini",
    "Korean": "Korean949.ini",
}

here = pathlib.Path(__file__).parent
with open(here / "texts.tsv", encoding="utf-8", newline="") as f:
    rows = list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
for column, name in FILES.items():
    lines = ["; Lumoscope interface texts. UTF-8. Generated from texts.tsv by make_language_files.py.", "[Capturo]"]
    for row in rows:
        text = row[column]
        assert text is not None and "\n" not in text, (column, row["key"])
        lines.append(f"{row['key']}={text}")
    (here / name).write_text("\r\n".join(lines) + "\r\n", encoding="utf-8")
