#!/usr/bin/env bash
# Copies the sources as a fresh checkout of the working tree holds them
# (the files git knows of, committed or not, nothing it ignores, so no build
# folders) into DEST, emptied first.
#
#   scripts/copy-source.sh DEST
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 DEST" >&2; exit 2; }
dest=$1
rm -rf "$dest"
mkdir -p "$dest"
git -C "$root" ls-files -z --cached --others --exclude-standard |
  (cd "$root" && tar --null -T - --ignore-failed-read -cf - 2> /dev/null) |
  tar -C "$dest" -xmf -
