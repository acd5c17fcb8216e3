#!/usr/bin/env python3
"""make-mode3-workloads.py -- the regular-expression dictionaries and inputs of mode 3's rows.

usage: bench/make-mode3-workloads.py WORKLOADS [SEED]
  WORKLOADS  folder made by make-workloads.sh (reads corpus-20mb.txt and dict-1k.txt)
Writes into WORKLOADS (CP932 unless the name says utf8; dictionaries FIND<TAB>REPL CRLF):
  m3-nolit-1k.txt, m3-nolit-100.txt
      patterns without a literal that every match must hold, made of kanji that follow each
      other in the corpus (XY) and other frequent kanji (A, B): classes ([XA][YB]), with
      repeats ([XA]+[YB]), digits before a class of counters (\\d+[XY]), groups of
      alternatives ((XY|AB)[CD]) and katakana runs ([ァ-ヶ]+[XA]); the 100 are the first of
      the 1,000. Each entry wraps its match in
      brackets, so later entries see the line the earlier ones changed.
  m3-words-N.txt, m3-wordsws-N.txt  (N = 10, 100, 1k)
      the first N entries of dict-1k.txt as they are, and each find followed by \\s*
  m3-4byte-utf8-short.txt, m3-4byte-utf8-long-Kx.txt (K = 1, 2, 4, 8), m3-4byte-utf8-dict.txt
      UTF-8 text made mostly of 4-byte characters (CJK extension B and emoji) with a few
      Japanese words, digits and blanks: in lines of about 60 bytes, and the same bytes
      joined into lines of 256 KB times K (one file per K); the dictionary has 100 entries:
      92 words of two 4-byte characters and eight patterns of classes, digits and blanks
Deterministic per SEED (default 1). Every file is written only when missing.
"""
import collections
import os
import random
import sys

COUNTERS = '年月日個回行件枚本人分秒度倍'


def read_lines(path):
    with open(path, 'rb') as f:
        return [line for line in f.read().split(b'\r\n') if line]


def write_dict(path, entries, encoding='cp932'):
    if os.path.exists(path):
        return
    data = b''.join(f.encode(encoding) + b'\t' + r.encode(encoding) + b'\r\n' for f, r in entries)
    with open(path + '.tmp', 'wb') as f:
        f.write(data)
    os.replace(path + '.tmp', path)


def write_bytes(path, data):
    if os.path.exists(path):
        return
    with open(path + '.tmp', 'wb') as f:
        f.write(data)
    os.replace(path + '.tmp', path)


def is_kanji(c):
    return '\u4e00' <= c <= '\u9fff'


def no_literal_patterns(corpus_text, rng, count):
    """Patterns whose every item is a class, a group or a shorthand: no literal is required."""
    bigrams = collections.Counter()
    singles = collections.Counter()
    for line in corpus_text[:200000]:
        for a, b in zip(line, line[1:]):
            if is_kanji(a) and is_kanji(b):
                bigrams[a + b] += 1
        for c in line:
            if is_kanji(c):
                singles[c] += 1
    common = [bg for bg, _ in bigrams.most_common(4000)]
    chars = [c for c, _ in singles.most_common(600)]
    patterns = []
    seen = set()
    while len(patterns) < count:
        x, y = rng.choice(common)
        a, b = rng.choice(chars), rng.choice(chars)
        kind = rng.randrange(6)
        if kind == 0:
            p = f'[{x}{a}][{y}{b}]'
        elif kind == 1:
            p = f'[{x}{a}]+[{y}{b}]'
        elif kind == 2:
            p = '\\d+[' + ''.join(rng.sample(COUNTERS, 2)) + ']'
        elif kind == 3:
            c, d = rng.choice(common)
            p = f'({x}{y}|{a}{b})[{c}{d}]'
        elif kind == 4:
            p = f'[ァ-ヶ]+[{x}{a}]'
        else:
            p = f'[{x}{a}][{y}{b}]\\s*[0-9]'
        if p in seen:
            continue
        seen.add(p)
        patterns.append((p, '<$&>'))
    return patterns


FOUR_BYTE = [chr(c) for c in range(0x20000, 0x20040)] + [chr(c) for c in range(0x1F600, 0x1F620)]
WORDS = ['の', 'を', '日本', '東京', 'ファイル', '処理']


def four_byte_text(rng, lines):
    out = []
    for _ in range(lines):
        parts = []
        while sum(len(p.encode('utf-8')) for p in parts) < 56:
            r = rng.random()
            if r < 0.7:
                parts.append(''.join(rng.choice(FOUR_BYTE) for _ in range(rng.randint(1, 4))))
            elif r < 0.85:
                parts.append(rng.choice(WORDS))
            elif r < 0.95:
                parts.append(str(rng.randint(0, 999)))
            else:
                parts.append(' ')
        out.append(''.join(parts))
    return out


def four_byte_dict(rng):
    entries = []
    while len(entries) < 92:
        word = ''.join(rng.choice(FOUR_BYTE) for _ in range(2))
        if word not in (f for f, _ in entries):
            entries.append((word, rng.choice(FOUR_BYTE)))
    entries += [
        ('\\d+', '#'),
        ('[' + ''.join(FOUR_BYTE[:4]) + ']+', '$&$&'),
        ('(日本|東京)の', '$1:'),
        ('\\s+', ' '),
        ('ファイル.', 'file'),
        ('処理', '-'),
        ('[\\uD83D][\\uDE00-\\uDE07]', '?'),
        ('を+', 'を'),
    ]
    return entries


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    rng = random.Random(seed)

    def path(name):
        return os.path.join(folder, name)

    if not os.path.exists(path('m3-nolit-100.txt')):
        corpus = [line.decode('cp932', 'replace') for line in read_lines(path('corpus-20mb.txt'))]
        patterns = no_literal_patterns(corpus, rng, 1000)
        write_dict(path('m3-nolit-1k.txt'), patterns)
        write_dict(path('m3-nolit-100.txt'), patterns[:100])

    words = [line.split(b'\t', 1) for line in read_lines(path('dict-1k.txt'))]
    for name, n in (('10', 10), ('100', 100), ('1k', 1000)):
        write_bytes(path(f'm3-words-{name}.txt'), b''.join(f + b'\t' + r + b'\r\n' for f, r in words[:n]))
        write_bytes(path(f'm3-wordsws-{name}.txt'),
                    b''.join(f + b'\\s*\t' + r + b'\r\n' for f, r in words[:n]))

    rng = random.Random(seed * 31 + 4)
    short = four_byte_text(rng, 140000)
    write_bytes(path('m3-4byte-utf8-short.txt'), ''.join(line + '\r\n' for line in short).encode())
    base = ' '.join(short).encode()
    for k in (1, 2, 4, 8):
        size = 256 * 1024 * k
        lines = []
        i = 0
        while i < len(base):
            end = min(i + size, len(base))
            while end < len(base) and (base[end] & 0xC0) == 0x80:
                end -= 1  # no character cut in two
            lines.append(base[i:end])
            i = end
        write_bytes(path(f'm3-4byte-utf8-long-{k}x.txt'), b''.join(line + b'\r\n' for line in lines))
    write_dict(path('m3-4byte-utf8-dict.txt'), four_byte_dict(rng), 'utf-8')


if __name__ == '__main__':
    main()
