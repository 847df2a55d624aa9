#!/usr/bin/env python3
"""Fails when a translatable text of the updater is missing from the English
catalogue, so a changed text cannot silently fall back to Russian."""
import glob, os, subprocess, sys, tempfile
import xml.etree.ElementTree as ET

lupdate, source_dir = sys.argv[1], sys.argv[2]


def messages(ts):
    out = set()
    for ctx in ET.parse(ts).getroot().iter('context'):
        name = ctx.find('name').text
        for m in ctx.iter('message'):
            out.add((name, m.find('source').text or ''))
    return out


with tempfile.TemporaryDirectory() as tmp:
    scanned = os.path.join(tmp, 'scan.ts')
    sources = sorted(glob.glob(os.path.join(source_dir, '*.cpp')) +
                     glob.glob(os.path.join(source_dir, '*.ui')))
    subprocess.run([lupdate, '-silent', '-locations', 'none', *sources, '-ts', scanned],
                   check=True)
    in_code = messages(scanned)
catalogue = messages(os.path.join(source_dir, 'lang', 'english.ts'))
missing = sorted(in_code - catalogue)
for ctx, text in missing:
    print(f'not in the catalogue: {ctx}: {text!r}')
sys.exit(1 if missing else 0)
