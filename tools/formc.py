#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Form layout sources to layout files, and layout files back to text.

  formc.py compile SOURCE OUT.bin    one source file to a PFE1 layout file
  formc.py build SRCDIR OUTDIR       every *.form in SRCDIR (OUT name from its "file" line)
  formc.py dump FILE.bin             a layout file as source lines, for review

Source lines (coordinates in 0.1 mm from the page's top-left corner; every
number may be an expression of integers and names: + - * // ( )):

  file NAME.bin                      output file name (build)
  face NAME                          next face index (0, 1, ...)
  let NAME = EXPR                    a name for later expressions
  set KEY=VALUE ...                  defaults for the items that follow
  line X1 Y1 X2 Y2 [KEY=VALUE ...]   type 0
  rect / fill / roundrect / ellipse / wavy  L T R B [...]   types 1, 2, 3, 4, 21
  text L T R B "TEXT" [...]          type 7; {EXPR} or {EXPR:0N} in TEXT is
                                     the expression's value (N digits)
  field L T R B NUMBER [...]         type 10; its text is the number, its
                                     face and size those of its value
  repeat NAME FROM TO ... end        the lines between, once per value

Keys: pen (pen code), size (points), narrow, wide, bold, rotate (flags of
the size word), align=left|centre|right|spread, valign=top|middle|bottom|
vertical, angle, face, layer, medium, colour=RRGGBB. Keys that take no
value are switched off with NAME=0. "#" starts a comment outside quotes.
"""
import ast
import os
import re
import shlex
import struct
import sys

TYPES = {"line": 0, "rect": 1, "fill": 2, "roundrect": 3, "ellipse": 4, "text": 7, "field": 10, "wavy": 21}
NAMES = {v: k for k, v in TYPES.items()}
ALIGN = {"left": 0, "centre": 1, "right": 2, "spread": 3}
VALIGN = {"top": 0, "middle": 1, "bottom": 2, "vertical": 3}
FLAGS = {"rotate": 0x100, "narrow": 0x200, "wide": 0x400, "bold": 0x800}
DEFAULTS = {"pen": 1, "size": 9, "align": "left", "valign": "top", "angle": 0, "face": 0,
            "layer": 0, "medium": 0, "colour": "000000", "rotate": 0, "narrow": 0, "wide": 0, "bold": 0}


class SourceError(Exception):
    pass


def evaluate(expr, names):
    def walk(node):
        if isinstance(node, ast.Expression):
            return walk(node.body)
        if isinstance(node, ast.Constant) and isinstance(node.value, int):
            return node.value
        if isinstance(node, ast.Name):
            if node.id not in names:
                raise SourceError("unknown name %s" % node.id)
            return names[node.id]
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
            return -walk(node.operand)
        if isinstance(node, ast.BinOp):
            a, b = walk(node.left), walk(node.right)
            ops = {ast.Add: lambda: a + b, ast.Sub: lambda: a - b, ast.Mult: lambda: a * b,
                   ast.FloorDiv: lambda: a // b}
            for op, fn in ops.items():
                if isinstance(node.op, op):
                    return fn()
        raise SourceError("bad expression %r" % expr)
    return walk(ast.parse(expr, mode="eval"))


def split(line):
    lexer = shlex.shlex(line, posix=True)
    lexer.whitespace_split = True
    lexer.commenters = "#"
    return list(lexer)


def expand(lines, names, out, faces, settings, meta):
    i = 0
    while i < len(lines):
        lineno, raw = lines[i]
        i += 1
        try:
            words = split(raw)
        except ValueError as e:
            raise SourceError("line %d: %s" % (lineno, e))
        if not words:
            continue
        cmd = words[0]
        try:
            if cmd == "repeat":
                depth, j = 1, i
                while j < len(lines) and depth:
                    w = split(lines[j][1])
                    if w and w[0] == "repeat":
                        depth += 1
                    elif w and w[0] == "end":
                        depth -= 1
                    j += 1
                if depth:
                    raise SourceError("repeat without end")
                body = lines[i:j - 1]
                for v in range(evaluate(words[2], names), evaluate(words[3], names) + 1):
                    inner = dict(names)
                    inner[words[1]] = v
                    expand(body, inner, out, faces, dict(settings), meta)
                i = j
            elif cmd == "file":
                meta["file"] = words[1]
            elif cmd == "face":
                faces.append(" ".join(words[1:]))
            elif cmd == "let":
                names[words[1]] = evaluate("".join(words[3:]), names)
            elif cmd == "set":
                settings.update(keyvalues(words[1:]))
            elif cmd in TYPES:
                out.append(make_item(cmd, words[1:], names, settings))
            else:
                raise SourceError("unknown command %s" % cmd)
        except SourceError as e:
            raise SourceError("line %d: %s" % (lineno, e))


def keyvalues(words):
    kv = {}
    for w in words:
        if "=" in w:
            k, v = w.split("=", 1)
        else:
            k, v = w, "1"
        if k not in DEFAULTS:
            raise SourceError("unknown key %s" % k)
        kv[k] = v
    return kv


def interpolate(text, names):
    def value(m):
        width = m.group(2)
        v = evaluate(m.group(1), names)
        return ("%0" + width + "d") % v if width else str(v)
    return re.sub(r"\{([^{}:]+)(?::(\d+))?\}", value, text)


def make_item(cmd, args, names, settings):
    kind = TYPES[cmd]
    box = [evaluate(a, names) for a in args[:4]]
    rest = args[4:]
    text = ""
    if kind == 7:
        text, rest = interpolate(rest[0], names), rest[1:]
    elif kind == 10:
        text, rest = str(evaluate(rest[0], names)), rest[1:]
    s = dict(DEFAULTS)
    s.update(settings)
    s.update(keyvalues(rest))
    num = lambda k: evaluate(str(s[k]), names)
    if kind in (7, 10):
        # a field carries the face and size its value is written in
        size = num("size") | sum(f for k, f in FLAGS.items() if num(k))
    else:
        size = num("pen")
    align = ALIGN[s["align"]] | (VALIGN[s["valign"]] << 8)
    rgb = int(str(s["colour"]), 16)
    colour = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16)
    type_word = kind | (num("medium") << 16) | (num("layer") << 24)
    return dict(type=type_word, box=box, colour=colour, face=num("face") if kind in (7, 10) else 0,
                size=size, align=align, text=text, angle=num("angle"))


def encode_item(item):
    raw = item["text"].encode("cp932")
    if len(raw) > 255:
        raise SourceError("text too long: %s" % item["text"])
    return struct.pack("<9i256si4x16x", item["type"], *item["box"], item["colour"], item["face"],
                       item["size"], item["align"], raw, item["angle"])


def compile_source(path):
    with open(path, encoding="utf-8") as f:
        lines = list(enumerate(f.read().splitlines(), 1))
    items, faces, meta = [], [], {}
    expand(lines, {}, items, faces, {}, meta)
    for it in items:
        if (it["type"] & 0xFFFF) in (7, 10) and not 0 <= it["face"] < len(faces):
            raise SourceError("%s: face %d not declared" % (path, it["face"]))
    data = b"PFE1" + struct.pack("<i", len(faces))
    for face in faces:
        data += face.encode("cp932").ljust(30, b"\0")[:29] + b"\0"
    data += struct.pack("<i", len(items)) + b"".join(encode_item(it) for it in items)
    return meta.get("file"), data


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def dump(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, size = 0, 292
    if data[:4] in (b"PFE1", b"PFE2"):
        pos, size = 4, 316
        print("# %s" % data[:4].decode())
    (n,) = struct.unpack_from("<i", data, pos)
    pos += 4
    for k in range(n):
        print("face " + data[pos:pos + 30].split(b"\0")[0].decode("cp932"))
        pos += 30
    (m,) = struct.unpack_from("<i", data, pos)
    pos += 4
    for k in range(m):
        rec = data[pos:pos + size].ljust(316, b"\0")
        pos += size
        t, l, tp, r, b, colour, face, sz, align = struct.unpack_from("<9i", rec)
        text = rec[36:292].split(b"\0")[0].decode("cp932")
        (angle,) = struct.unpack_from("<i", rec, 292)
        kind = t & 0xFFFF
        name = NAMES.get(kind, "type%d" % kind)
        words = [name, str(l), str(tp), str(r), str(b)]
        if kind == 7:
            words.append('"%s"' % text)
            words.append("size=%d" % (sz & 0xFF))
            words += [k for k, f in FLAGS.items() if sz & f]
            words.append("face=%d" % face)
            words.append("align=%s" % {v: k for k, v in ALIGN.items()}.get(align & 0xFF, align & 0xFF))
            words.append("valign=%s" % {v: k for k, v in VALIGN.items()}.get((align >> 8) & 0xFF, align >> 8))
            if angle:
                words.append("angle=%d" % angle)
        elif kind == 10:
            words.append(text)
            words.append("size=%d" % (sz & 0xFF))
            words += [k for k, f in FLAGS.items() if sz & f]
            if face:
                words.append("face=%d" % face)
        else:
            words.append("pen=%d" % sz)
        if (t >> 16) & 0xFF:
            words.append("medium=%d" % ((t >> 16) & 0xFF))
        if (t >> 24) & 0xFF:
            words.append("layer=%d" % ((t >> 24) & 0xFF))
        if colour:
            words.append("colour=%02X%02X%02X" % (colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16))
        print(" ".join(words))


def main(argv):
    try:
        if len(argv) == 4 and argv[1] == "compile":
            write(argv[3], compile_source(argv[2])[1])
        elif len(argv) == 4 and argv[1] == "build":
            os.makedirs(argv[3], exist_ok=True)
            for name in sorted(os.listdir(argv[2])):
                if name.endswith(".form"):
                    out, data = compile_source(os.path.join(argv[2], name))
                    if not out:
                        raise SourceError("%s: no file line" % name)
                    write(os.path.join(argv[3], out), data)
        elif len(argv) == 3 and argv[1] == "dump":
            dump(argv[2])
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except SourceError as e:
        print("formc: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
