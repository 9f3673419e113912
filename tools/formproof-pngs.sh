#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Proof sheets of every form layout as PNGs in docs/forms/ (from a build in
# ./build): tavro_formproof draws each layout to PDF, pdftoppm rasterises.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# tools/run builds the program only: the proof tool and the data are built here.
cmake --build "$build" --target tavro_formproof tavro_data >/dev/null
QT_QPA_PLATFORM=offscreen "$build/forms/tavro_formproof" "$build/data" "$tmp"
mkdir -p "$root/docs/forms"
for pdf in "$tmp"/*.pdf; do
  name=$(basename "$pdf" .pdf)
  pdftoppm -r 100 -png -singlefile "$pdf" "$root/docs/forms/$name"
done
