#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the asset-kind code conversion files xchgultbl00000001.bin
(version 0 -> 1) and xchgultbl00000002.bin (version 1 -> 2) from the
useful-life CSVs: little-endian int32 pairs (old code, new code), no header.

Usage: gen_xchg_tables.py source-folder output-folder

A node of the older tree is paired with the node of the newer tree that has
the same place in the ordinance: the same table (old 別表第八 became 別表第六
in the 平成20年度 reform) and the same chain of names below the table node.
Nodes without such a node get no pair. The old 別表第二 (390 machine
categories) was regrouped into 55 categories by the reform; the sources hold
no category-to-category correspondence, so only its table and kind nodes
are paired. Output order follows the older file; a rerun gives the same bytes.
"""
import csv
import os
import struct
import sys

# Table number of the older version -> table number of the newer version.
TABLE_MAP = {0: {1: 1, 2: 2, 3: 3, 8: 6}, 1: {t: t for t in range(1, 7)}}


def read_tree(path):
    nodes = []
    by_code = {}
    with open(path, encoding='utf-8', newline='') as f:
        for rec in csv.DictReader(f):
            n = {
                'code': int(rec['code']),
                'parent': int(rec['parent_code']) if rec['parent_code'] else -1,
                'level': int(rec['level']),
                'table': int(rec['table']),
                'name': rec['name'],
            }
            nodes.append(n)
            by_code[n['code']] = n
    for n in nodes:
        path_names = []
        p = n
        while p['level'] > 0:
            path_names.append(p['name'])
            p = by_code[p['parent']]
        n['key'] = (n['table'], tuple(reversed(path_names)))
    return nodes


def pairs_for(old_version, src):
    old = read_tree(os.path.join(src, 'life-v%d.csv' % old_version))
    new = read_tree(os.path.join(src, 'life-v%d.csv' % (old_version + 1)))
    new_by_key = {}
    for n in new:
        new_by_key.setdefault(n['key'], n['code'])
    table_map = TABLE_MAP[old_version]
    pairs = []
    for n in old:
        table, names = n['key']
        if table not in table_map:
            continue
        code = new_by_key.get((table_map[table], names))
        if code is not None:
            pairs.append((n['code'], code))
    return pairs


def main(src, dst):
    os.makedirs(dst, exist_ok=True)
    for version in (1, 2):
        pairs = pairs_for(version - 1, src)
        with open(os.path.join(dst, 'xchgultbl%08d.bin' % version), 'wb') as f:
            for old_code, new_code in pairs:
                f.write(struct.pack('<ii', old_code, new_code))


if __name__ == '__main__':
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
