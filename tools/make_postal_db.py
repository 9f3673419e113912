#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the postal-code database KAIOP.mdb (an SQLite file, table KEN_ALL)
from data/src/postal/ken_all.csv.

Columns of KEN_ALL, in the order the lookup reads them by position:
  0 全国地方公共団体コード, 1 郵便番号, 2 都道府県名カナ, 3 市区町村名カナ,
  4 町域名カナ, 5 都道府県名, 6 市区町村名, 7 町域名
The general entry of a municipality carries the town area
"以下に掲載がない場合", as Japan Post's own file does.
"""
import csv
import os
import sqlite3
import sys

GENERAL = "以下に掲載がない場合"
GENERAL_KANA = "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ"


def main(src, dst):
    tmp = dst + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    db = sqlite3.connect(tmp)
    db.execute(
        "CREATE TABLE KEN_ALL (全国地方公共団体コード TEXT, 郵便番号 TEXT, 都道府県名カナ TEXT, "
        "市区町村名カナ TEXT, 町域名カナ TEXT, 都道府県名 TEXT, 市区町村名 TEXT, 町域名 TEXT)")
    rows = []
    with open(src, encoding="utf-8", newline="") as f:
        reader = csv.reader(f)
        next(reader)
        for r in reader:
            if len(r) != 8 or not r[1].isdigit():
                continue
            town, town_kana = r[7], r[4]
            if town == "":
                town, town_kana = GENERAL, GENERAL_KANA
            rows.append((r[0], r[1], r[2], r[3], town_kana, r[5], r[6], town))
    db.executemany("INSERT INTO KEN_ALL VALUES (?,?,?,?,?,?,?,?)", rows)
    db.execute("CREATE INDEX KEN_ALL_code ON KEN_ALL (郵便番号)")
    db.commit()
    db.close()
    os.replace(tmp, dst)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
