#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the useful-life files of the program data folder from the CSVs of
耐用年数省令 別表第一〜第六 (data/src/statutory/life-v0.csv … life-v2.csv).

Usage: gen_life_tables.py source-folder output-folder

ultbl%05d.bin: int32 count, then per node int32 parent code (-1 for none),
code, attribute (the node's level: 0 table, 1 kind, 2 structure, 3 detail),
useful life (0 where the ordinance gives none), name length and the name in
CP932. sntbl%05d.bin: a 4-byte header (the record count) and no display
names: the ordinance's names are shown as they are. Little-endian; the
output depends only on the CSVs.
"""
import csv
import os
import struct
import sys


def read_tree(path):
    nodes = []
    with open(path, encoding='utf-8', newline='') as f:
        for rec in csv.DictReader(f):
            nodes.append({
                'code': int(rec['code']),
                'parent': int(rec['parent_code']) if rec['parent_code'] else -1,
                'level': int(rec['level']),
                'name': rec['name'],
                'life': int(rec['life']) if rec['life'] else 0,
            })
    seen = set()
    for n in nodes:
        if n['parent'] != -1 and n['parent'] not in seen:
            raise SystemExit('%s: parent %d of %d comes later or not at all' % (path, n['parent'], n['code']))
        if n['code'] in seen:
            raise SystemExit('%s: code %d twice' % (path, n['code']))
        seen.add(n['code'])
    return nodes


def write_ultbl(nodes, path):
    out = bytearray(struct.pack('<i', len(nodes)))
    for n in nodes:
        name = n['name'].encode('cp932')
        out += struct.pack('<iiiii', n['parent'], n['code'], n['level'], n['life'], len(name)) + name
    with open(path, 'wb') as f:
        f.write(out)


def main(src, dst):
    os.makedirs(dst, exist_ok=True)
    for version in range(3):
        nodes = read_tree(os.path.join(src, 'life-v%d.csv' % version))
        write_ultbl(nodes, os.path.join(dst, 'ultbl%05d.bin' % version))
        with open(os.path.join(dst, 'sntbl%05d.bin' % version), 'wb') as f:
            f.write(struct.pack('<i', 0))


if __name__ == '__main__':
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
