#!/usr/bin/env python3
"""Lists every text id that the program's windows use, with the sentence around it.

Developer tool for keeping the language files complete. It reads the Markdown
description files given on the command line and writes, into an output folder:
  by_id.txt   every id with the places that name it (about 300 characters each)
  lines.txt   every paragraph that names text ids, in document order
  loose.txt   numbers in text-related paragraphs that are not written as "text N"
              (to be checked by hand: they may be ids in lists or tables)
  summary.txt closing lists of ids ("The wording of texts 500 to 566 ...")
  sections.txt per section, every paragraph naming ids or numbers close to them
  candidates.txt every table row or text paragraph holding a possible id
  ids.txt     the sorted list of ids found as "text N" / "texts N to M" ...
Usage: extract_text_ids.py [--table lang/english.txt] OUTDIR FILE.md...
With --table it also prints the ids found as "text N" that the table has no text for.
"""
import os
import re
import sys
from collections import defaultdict

MAX_ID = 2917

NUM = r'(\d{1,4})(?![\d.,]\d)'
# "text 12", "texts 12 to 15", "texts 1 and 2", "texts 3, 4, 5 and 6", "texts 5-7"
STRICT = re.compile(r'\b(?:[Tt]exts?|T)\s+(?:id\s+)?' + NUM +
                    r'((?:\s*(?:,|and|or|to|-|–|\.\.\.?)\s*(?:text\s+)?\d{1,4}(?![\d.]\d))*)')
FOLLOW = re.compile(r'(,|and|or|to|-|–|\.\.\.?)\s*(?:text\s+)?(\d{1,4})')
ANYNUM = re.compile(r'(?<![\w.#])(\d{1,4})(?![\w.]|,\d)')
SUMMARY = re.compile(r'^- The wording')
TEXTISH = re.compile(r'text|caption|hint|:=|heading|head', re.I)


def strict_ids(line):
    found = []
    for m in STRICT.finditer(line):
        first = int(m.group(1))
        ids = [first]
        prev = first
        for f in FOLLOW.finditer(m.group(2)):
            n = int(f.group(2))
            if f.group(1) in ('to', '-', '–', '..', '...') and n > prev:
                ids.extend(range(prev + 1, n + 1))
            elif f.group(1) == ',' and n < 10:
                break  # "text 874, 3": a format argument, not an id
            else:
                ids.append(n)
            prev = n
        found.extend((i, m.start()) for i in ids if 1 <= i <= MAX_ID)
    return found


def write_section_view(outdir, paths, by_id, summary_ids):
    sections = []  # (title, [(where, line)])
    for path in paths:
        name = os.path.basename(path)
        with open(path, encoding='utf-8') as f:
            for no, line in enumerate(f, 1):
                line = line.rstrip('\n')
                if line.startswith('# ') or not sections:
                    sections.append((line, []))
                sections[-1][1].append((f'{name}:{no}', line))
    known = set(by_id) | summary_ids
    with open(os.path.join(outdir, 'sections.txt'), 'w', encoding='utf-8') as f:
        for title, lines in sections:
            strict = set()
            for _, line in lines:
                if not SUMMARY.match(line):
                    strict.update(i for i, _ in strict_ids(line))
            if not strict:
                continue
            near = lambda n: any(abs(n - s) <= 40 for s in strict) and n in known
            f.write(f'\n######## {title}  ids: {sorted(strict)}\n')
            for where, line in lines:
                if SUMMARY.match(line):
                    continue
                ids = {i for i, _ in strict_ids(line)}
                cand = {int(m.group(1)) for m in ANYNUM.finditer(line)}
                cand = {n for n in cand if n not in ids and near(n)}
                if ids or cand:
                    f.write(f'{where} ids={sorted(ids)} maybe={sorted(cand)}\n{line}\n')


def write_candidate_view(outdir, paths):
    """Every table row or text-related paragraph holding a number that could be an id."""
    kw = re.compile(r'text|caption|hint|:=|^\|', re.I)
    with open(os.path.join(outdir, 'candidates.txt'), 'w', encoding='utf-8') as f:
        for path in paths:
            name = os.path.basename(path)
            with open(path, encoding='utf-8') as src:
                for no, line in enumerate(src, 1):
                    line = line.rstrip('\n')
                    if line.startswith('# '):
                        f.write(f'\n######## {line}\n')
                        continue
                    if SUMMARY.match(line) or not kw.search(line):
                        continue
                    nums = [int(m.group(1)) for m in ANYNUM.finditer(line)]
                    if any(1 <= n <= MAX_ID for n in nums):
                        ids = sorted({i for i, _ in strict_ids(line)})
                        f.write(f'{no}{" ids=" + str(ids) if ids else ""}: {line}\n')


def table_ids(path):
    ids = set()
    with open(path, encoding='utf-8') as f:
        for line in f:
            m = re.match(r'(\d+)\t', line)
            if m:
                ids.add(int(m.group(1)))
    return ids


def main():
    table = None
    if len(sys.argv) > 2 and sys.argv[1] == '--table':
        table = sys.argv[2]
        del sys.argv[1:3]
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    by_id = defaultdict(list)
    lines_out = []
    loose_out = []
    summary_out = []
    summary_ids = set()
    for path in sys.argv[2:]:
        name = os.path.basename(path)
        section = ''
        with open(path, encoding='utf-8') as f:
            for no, line in enumerate(f, 1):
                line = line.rstrip('\n')
                if line.startswith('# '):
                    section = line[2:].split(':')[0]
                ids = strict_ids(line)
                if SUMMARY.match(line):
                    # a closing list of the ids a window uses: kept apart
                    summary_out.append(f'{name}:{no} [{section}] {line}')
                    summary_ids.update(i for i, _ in ids)
                    continue
                where = f'{name}:{no} [{section}]'
                seen = set()
                for i, pos in ids:
                    seen.add(i)
                    lo = max(0, pos - 150)
                    by_id[i].append(f'{where}: ...{line[lo:pos + 200]}...')
                if ids:
                    lines_out.append(f'{where} ids={sorted(seen)}\n{line}\n')
                if TEXTISH.search(line):
                    extra = []
                    for m in ANYNUM.finditer(line):
                        n = int(m.group(1))
                        if 1 <= n <= MAX_ID and n not in seen:
                            pre = line[max(0, m.start() - 60):m.start()]
                            post = line[m.end():m.end() + 40]
                            extra.append(f'  {n}: ...{pre}[{n}]{post}...')
                    if extra:
                        loose_out.append(f'{where}\n' + '\n'.join(extra) + '\n')
    with open(os.path.join(outdir, 'by_id.txt'), 'w', encoding='utf-8') as f:
        for i in sorted(by_id):
            f.write(f'=== {i}\n')
            for c in by_id[i]:
                f.write(c + '\n')
    with open(os.path.join(outdir, 'lines.txt'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines_out))
    with open(os.path.join(outdir, 'loose.txt'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(loose_out))
    with open(os.path.join(outdir, 'ids.txt'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(str(i) for i in sorted(by_id)) + '\n')
    # every paragraph of a section that names ids, with the numbers in it that
    # lie close to an id the section names (lists like "`Label2` 2456; ...")
    write_section_view(outdir, sys.argv[2:], by_id, summary_ids)
    write_candidate_view(outdir, sys.argv[2:])
    with open(os.path.join(outdir, 'summary.txt'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(summary_out) + '\n')
        only = sorted(summary_ids - set(by_id))
        f.write('ids named only in closing lists: ' + ' '.join(map(str, only)) + '\n')
    print(f'{len(by_id)} ids found; see {outdir}')
    if table:
        missing = sorted(set(by_id) - table_ids(table))
        print('ids without a text in the table: ' + (' '.join(map(str, missing)) or 'none'))


if __name__ == '__main__':
    main()
