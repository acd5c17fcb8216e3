#!/usr/bin/env python3
"""make-big-dicts.py -- the 100,000 and 1,000,000-entry mode 1 dictionaries.

usage: bench/make-big-dicts.py WORKLOADS [SEED]
  WORKLOADS  folder made by make-workloads.sh (reads dict-max.txt from it)
Writes WORKLOADS/dict-100k.txt and WORKLOADS/dict-1m.txt: the entries of dict-max.txt
followed by random word pairs of JIS level-1 kanji (CP932, FIND<TAB>REPL CRLF), two to
four characters each side, until the dictionary has its size. Deterministic per SEED.
"""
import os
import random
import sys


def kanji(rng):
    # JIS level 1: lead 0x89-0x97 (full rows), trail 0x40-0x7E or 0x80-0xFC.
    lead = rng.randint(0x89, 0x97)
    trail = rng.choice([rng.randint(0x40, 0x7E), rng.randint(0x80, 0xFC)])
    return bytes([lead, trail])


def word(rng):
    return b''.join(kanji(rng) for _ in range(rng.randint(2, 4)))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    with open(os.path.join(folder, 'dict-max.txt'), 'rb') as f:
        base = [line for line in f.read().split(b'\r\n') if line]
    for name, size in (('dict-100k.txt', 100_000), ('dict-1m.txt', 1_000_000)):
        rng = random.Random(seed * 7919 + size)
        lines = list(base)
        while len(lines) < size:
            lines.append(word(rng) + b'\t' + word(rng))
        path = os.path.join(folder, name)
        with open(path + '.tmp', 'wb') as f:
            f.write(b'\r\n'.join(lines) + b'\r\n')
        os.replace(path + '.tmp', path)


if __name__ == '__main__':
    main()
