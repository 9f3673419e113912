#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the default data files of the depreciation module's tables from the readable
sources in data/src/defaults (account attributes, journal-entry accounts, loss accounts),
checked against the charts of accounts in data/src/templates and the useful-life tables in
data/src/statutory.

usage: gen_module_defaults.py SRC_DIR OUT_DIR
"""
import csv
import os
import struct
import sys

CORPORATE_SYSTEMS = [1, 10, 11, 12]
KOJIN_SYSTEMS = [1, 13]
FILE_NUMBERS = [0, 1] + list(range(10, 20))


def rows(path):
    with open(path, encoding='utf-8') as f:
        return list(csv.DictReader(line for line in f if not line.startswith('#')))


def systems_of(text):
    return None if text == 'all' else {int(s) for s in text.split('|')}


def chart_codes(src, kind, system):
    codes = set()
    for r in rows(os.path.join(src, 'templates', f'accounts-{kind}.csv')):
        s = systems_of(r['systems'])
        if s is None or system in s:
            codes.add((int(r['code3']), int(r['code4'])))
    return codes


def life_kinds(src, version):
    """(table, kind name) -> kind code of one version of the useful-life tables."""
    kinds = {}
    with open(os.path.join(src, 'statutory', f'life-v{version}.csv'), encoding='utf-8') as f:
        for r in csv.DictReader(f):
            if r['level'] == '1':
                kinds.setdefault((int(r['table']), r['name']), int(r['code']))
    return kinds


def attribute_file(src, kind, system, version, kinds):
    chart = chart_codes(src, kind, system)
    records = []
    for r in rows(os.path.join(src, 'defaults', 'attributes.csv')):
        s = systems_of(r['systems'])
        if r['kind'] != kind or (s is not None and system not in s):
            continue
        codes = (int(r['code3']), int(r['code4']))
        if codes not in chart:
            sys.exit(f'attributes.csv: account {codes} is not in the {kind} chart of system {system}')
        syurui = -1
        if r['kind_table']:
            syurui = kinds.get((int(r['kind_table']), r['kind_name']), -1)
        houhou = int(r[f'houhou_v{version}'])
        bunrui = int(r['bunrui'])
        # Residual value of a tangible asset under 定額法 or 定率法: an asset of the rules before
        # 2007-04-01 keeps 10 % of its cost (耐用年数省令 別表第十一), depreciates to 5 % of it and
        # then over 60 months to 1 yen (法人税法施行令 第61条第1項第1号, 第2項); a later one to 1 yen
        # (第61条第1項第2号). A company of any table version holds assets of both rules, and the
        # residual rates reach only the old rules' assets, so every version carries all three.
        # Intangible and deferred assets, and the other methods, depreciate to 0.
        if bunrui == 1 and houhou in (1, 2):
            zanzon, gendo, bibou = 10, 5, 1
        else:
            zanzon, gendo, bibou = 0, 0, 0
        records.append((len(records) + 1, 0, codes[0], codes[1], bunrui, syurui, houhou, zanzon, gendo, bibou))
    data = struct.pack('<i', len(records))
    for rec in records:
        data += struct.pack('<10i', *rec)
    return data


def by_file_number(path, number):
    for r in rows(path):
        if number in systems_of(r['files']):
            yield r


def journal_file(src, number):
    values = {}
    for r in by_file_number(os.path.join(src, 'defaults', 'journal.csv'), number):
        n = 0 if r['numbering'] == '3' else 1
        values[(n, int(r['class']))] = [int(r['p' + c]) for c in '0123456789ABCDE']
    out = []
    for n in (0, 1):
        for cls in (0, 1, 2):
            out += values.get((n, cls), [-1] * 15)
    return struct.pack('<90i', *out)


def loss_file(src, number):
    for r in by_file_number(os.path.join(src, 'defaults', 'loss.csv'), number):
        names = ['inc3', 'inc4', 'hanbai3', 'hanbai4', 'seizou3', 'seizou4',
                 'fudousan3', 'fudousan4', 'nougyou3', 'nougyou4']
        return struct.pack('<10i', *[int(r[k]) for k in names])
    return struct.pack('<10i', *([-1] * 10))


def write(path, data):
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    src, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    kinds = [life_kinds(src, v) for v in range(3)]
    for flag, kind, systems in ((0, 'corporate', CORPORATE_SYSTEMS), (1, 'kojin', KOJIN_SYSTEMS)):
        for system in systems:
            for version in range(3):
                write(os.path.join(out, f'kmatr{flag}{system:03d}{version:03d}.bin'),
                      attribute_file(src, kind, system, version, kinds[version]))
    for number in FILE_NUMBERS:
        write(os.path.join(out, f'tvrswkdata{number:04d}.bin'), journal_file(src, number))
        write(os.path.join(out, f'tvrswksnkdata{number:04d}.bin'), loss_file(src, number))


if __name__ == '__main__':
    main()
