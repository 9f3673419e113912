#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by tools/run, tools/test and tools/bench: install what the build
# needs, then build.
set -euo pipefail

TAVRO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TAVRO_BUILD="${TAVRO_BUILD:-$TAVRO_ROOT/build}"
# The tests run on a build of their own, with AddressSanitizer and
# UndefinedBehaviorSanitizer.
TAVRO_SANITIZE_BUILD="${TAVRO_SANITIZE_BUILD:-$TAVRO_ROOT/build-sanitize}"

TAVRO_PACKAGES=(
  cmake ninja-build g++ lld pkg-config ccache
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libsqlite3-dev libgcab-dev libxlsxwriter-dev nettle-dev
  libcurl4-openssl-dev mdbtools-dev libkakasi2-dev kakasi-dic
  fonts-ipaexfont fonts-noto-cjk libfontconfig-dev libgtest-dev libgmock-dev libbenchmark-dev
  libzip-dev libxml2-dev poppler-utils libxml2-utils unzip
  python3 python3-openpyxl xvfb xauth strace
)

tavro_install_packages() {
  local missing=()
  local p
  for p in "${TAVRO_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "These packages are missing. Run, as root:"
    echo "  apt-get install -y ${missing[*]}"
    exit 1
  fi
}

# tavro_build DIR [--target NAME]… [cmake options…]: every target, or only
# those named.
tavro_build() {
  local dir="$1" jobs targets=()
  shift
  while [ "${1:-}" = --target ]; do
    targets+=(--target "$2")
    shift 2
  done
  # TAVRO_JOBS caps the compile jobs where several builds share a machine.
  jobs="${TAVRO_JOBS:-$(nproc 2>/dev/null || echo 2)}"
  # Compiler results are cached by paths relative to the checkout, so a
  # second checkout of the same sources (another folder, a CI clone) reuses
  # them instead of compiling everything again.
  export CCACHE_BASEDIR="$TAVRO_ROOT" CCACHE_NOHASHDIR=true
  # The precompiled headers are cacheable only when the cache may trust
  # their time stamps and macros.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  cmake -S "$TAVRO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" "${targets[@]}"
}
