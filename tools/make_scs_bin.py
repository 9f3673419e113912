#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the municipality master SCS.bin from data/src/municipalities/.

The file is a tree of three levels (prefecture > municipality > tax office).
Integers are 32-bit little-endian; a text is its byte length followed by its
bytes in CP932. A node record: stringCount (6), id, nameModeDefault (0), then
14 texts:
  0 organisation code, 1 second organisation code, 2 prefecture,
  3 municipality, 4 tax office, 5 addressee of the return, 6-13 empty.

Ids follow the local-government codes, so a rebuilt file keeps the
registrations that refer to it:
  prefecture    pref_code
  municipality  100000 + code5
  tax office    200000 + code5 (of the municipality, or of the ward)

The source lists no tax offices; they are derived:
  - a municipality is its own office (text 0 its code, 4 its name, 5 its
    name + "長");
  - a designated city (empty name_kana) has its wards as offices (text 0 the
    city's code, 1 the last three digits of the ward's code, 4 the ward's
    name, 5 the city's name + "長"); the wards are not municipalities here;
  - Tokyo's 23 special wards (13101-13123) are taxed by the metropolis: each
    ward's office is the metropolitan tax office of that ward ("千代田都税事務所"
    for 千代田区, addressee "千代田都税事務所長"); text 0 the metropolis's code
    13000, 1 the last three digits of the ward's code.
"""
import csv
import os
import struct
import sys

STRING_COUNT = 6
NAME_MODE_DEFAULT = 0
TEXTS = 14


def record(node_id, texts):
    out = struct.pack("<iii", STRING_COUNT, node_id, NAME_MODE_DEFAULT)
    texts = list(texts) + [""] * (TEXTS - len(texts))
    for t in texts:
        b = t.encode("cp932")
        out += struct.pack("<i", len(b)) + b
    return out


def special_ward(code5):
    return 13101 <= int(code5) <= 13123


def build(rows):
    designated = {r["code5"]: r for r in rows if r["name_kana"] == ""}
    wards = {}  # city code -> ward rows
    ward_codes = set()
    for city in designated.values():
        for r in rows:
            if r is not city and r["pref_code"] == city["pref_code"] and r["name"].startswith(city["name"]):
                wards.setdefault(city["code5"], []).append(r)
                ward_codes.add(r["code5"])

    prefs = []
    for r in rows:
        if not prefs or prefs[-1][0]["pref_code"] != r["pref_code"]:
            prefs.append((r, []))
        if r["code5"] not in ward_codes:
            prefs[-1][1].append(r)

    out = struct.pack("<i", len(prefs))
    for pref_row, cities in prefs:
        pref = pref_row["pref"]
        out += record(int(pref_row["pref_code"]), ["", "", pref])
        out += struct.pack("<i", len(cities))
        for c in cities:
            code, name = c["code5"], c["name"]
            out += record(100000 + int(code), ["", "", pref, name])
            if code in designated:
                offices = [(200000 + int(w["code5"]), [code, w["code5"][-3:], pref, name, w["name"], name + "長"])
                           for w in wards.get(code, [])]
            elif special_ward(code):
                # The organisation is the metropolis (prefecture code + "000"),
                # the office told apart by the ward's number, as for the
                # wards of a designated city.
                office = name[:-1] + "都税事務所" if name.endswith("区") else name
                org = pref_row["pref_code"].zfill(2) + "000"
                offices = [(200000 + int(code), [org, code[-3:], pref, name, office, office + "長"])]
            else:
                offices = [(200000 + int(code), [code, "", pref, name, name, name + "長"])]
            out += struct.pack("<i", len(offices))
            for node_id, texts in offices:
                out += record(node_id, texts)
    return out


def main(src, dst):
    with open(src, encoding="utf-8", newline="") as f:
        rows = sorted(csv.DictReader(f), key=lambda r: r["code5"])
    data = build(rows)
    os.makedirs(os.path.dirname(os.path.abspath(dst)), exist_ok=True)
    tmp = dst + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, dst)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_scs_bin.py municipalities.csv SCS.bin")
    main(sys.argv[1], sys.argv[2])
