#!/usr/bin/env python3
"""Builds a language file (.lng) of the program from its UTF-8 text table.

Table (default lang/english.txt, together with every lang/english-*.txt beside
it, one per area of the program): one text per line, "<id><TAB><text>". Empty
lines and lines starting with "#" are skipped. A text written in double quotes
("like this ") keeps the blanks at its ends; "" is an empty text. Ids that the
table does not list get "-".

Language file (default lang/english.lng): Windows-1250 text, every line ended
by CR LF: a comment line, the name line "#<name>", then one line "<id>=<text>"
for every id from 1 to the last id in order.

Usage: make_lng.py [--table FILE] [--out FILE] [--name NAME] [--last-id N]
       make_lng.py --check FILE     (only verifies an existing language file)
"""
import argparse
import os
import sys

LAST_ID = 2917
MAX_TEXT = 399          # characters after "=" (the CR is the 400th byte)
ENCODING = 'cp1250'
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))


def table_files(path):
    """The table and, beside it, its area fragments "<stem>-*.txt" in name order."""
    folder, name = os.path.split(path)
    stem, ext = os.path.splitext(name)
    fragments = sorted(f for f in os.listdir(folder or '.')
                       if f.startswith(stem + '-') and f.endswith(ext))
    return [path] + [os.path.join(folder, f) for f in fragments]


def read_tables(path, last_id):
    texts = {}
    errors = []
    for file in table_files(path):
        read_table(file, last_id, texts, errors)
    return texts, errors


def read_table(path, last_id, texts, errors):
    with open(path, encoding='utf-8') as f:
        for no, raw in enumerate(f, 1):
            line = raw.rstrip('\n').rstrip('\r')
            if not line.strip() or line.startswith('#'):
                continue
            key, sep, text = line.partition('\t')
            if not sep or not key.isdigit():
                errors.append(f'{path}:{no}: expected "<id><TAB><text>"')
                continue
            ident = int(key)
            if not 1 <= ident <= last_id:
                errors.append(f'{path}:{no}: id {ident} outside 1..{last_id}')
                continue
            if ident in texts:
                errors.append(f'{path}:{no}: id {ident} listed twice')
                continue
            if len(text) >= 2 and text.startswith('"') and text.endswith('"'):
                text = text[1:-1]
            if text != text.strip() and not line.endswith('"'):
                errors.append(f'{path}:{no}: id {ident}: blanks at the ends must be quoted')
            try:
                text.encode(ENCODING)
            except UnicodeEncodeError as e:
                errors.append(f'{path}:{no}: id {ident}: character {text[e.start]!r} is not in {ENCODING}')
            if len(text) > MAX_TEXT:
                errors.append(f'{path}:{no}: id {ident}: {len(text)} characters, at most {MAX_TEXT}')
            texts[ident] = text


def build(texts, name, last_id):
    lines = ['// VRX20 language file: ' + name + '. Generated from lang/english*.txt by scripts/lang/make_lng.py.',
             '#' + name]
    for ident in range(1, last_id + 1):
        lines.append(f'{ident}={texts.get(ident, "-")}')
    return ''.join(line + '\r\n' for line in lines).encode(ENCODING)


def check(data, last_id):
    """Returns a list of problems of a language file's bytes (empty when sound)."""
    problems = []
    if not data.endswith(b'\r\n'):
        problems.append('the last line has no CR LF')
    expected = 1
    for no, line in enumerate(data.split(b'\n')[:-1], 1):
        if not line.endswith(b'\r'):
            problems.append(f'line {no}: no CR before LF')
            continue
        body = line[:-1]
        if body.startswith(b'//') or body.startswith(b'#'):
            continue
        key, sep, text = body.partition(b'=')
        if not sep or not key.isdigit() or int(key) != expected:
            problems.append(f'line {no}: expected text line {expected}, found {body[:30]!r}')
            break
        if len(text) > MAX_TEXT:
            problems.append(f'line {no}: text of id {expected} is {len(text)} bytes long')
        expected += 1
    if expected - 1 != last_id:
        problems.append(f'{expected - 1} text lines, expected {last_id}')
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--table', default=os.path.join(ROOT, 'lang', 'english.txt'))
    ap.add_argument('--out', default=os.path.join(ROOT, 'lang', 'english.lng'))
    ap.add_argument('--name', default='English')
    ap.add_argument('--last-id', type=int, default=LAST_ID)
    ap.add_argument('--check', metavar='FILE')
    args = ap.parse_args()

    if args.check:
        with open(args.check, 'rb') as f:
            problems = check(f.read(), args.last_id)
        for p in problems:
            print(p, file=sys.stderr)
        return 1 if problems else 0

    texts, errors = read_tables(args.table, args.last_id)
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        return 1
    data = build(texts, args.name, args.last_id)
    problems = check(data, args.last_id)
    if problems:
        for p in problems:
            print(p, file=sys.stderr)
        return 1
    tmp = args.out + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, args.out)
    print(f'{args.out}: {args.last_id} texts, {len(texts)} written, {args.last_id - len(texts)} unused ("-")')
    return 0


if __name__ == '__main__':
    sys.exit(main())
