#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A staged install into a temporary prefix, validated as a desktop would.
set -euo pipefail
build="$1"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/usr" >/dev/null
id=io.github.cilindro.cilindro
for f in usr/bin/cilindro usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/48x48/apps/$id.png \
         usr/share/man/man1/cilindro.1 usr/share/man/it/man1/cilindro.1; do
  [ -e "$stage/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
desktop-file-validate "$stage/usr/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$stage/usr/share/metainfo/$id.metainfo.xml"
# An English menu finds it by what it is about, an Italian one in Italian.
desktop="$stage/usr/share/applications/$id.desktop"
for line in 'Name=Cylinder in Axonometry' 'Name\[it\]=Cilindro in assonometria' \
            'GenericName=Descriptive Geometry' 'GenericName\[it\]=Geometria descrittiva' \
            'Keywords=\(.*;\)*geometry;\(.*;\)*cylinder;' \
            'Keywords\[it\]=\(.*;\)*geometria;\(.*;\)*cilindro;' \
            'Comment=Draw a cylinder ' 'Comment\[it\]=Disegna un cilindro ' \
            'Categories=Education;Math;$'; do
  grep -q "^$line" "$desktop" || { echo "FAIL: the desktop entry has no line '$line'"; exit 1; }
done
# Both manual pages render without a warning.
for page in man1/cilindro.1 it/man1/cilindro.1; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l \
               "$stage/usr/share/man/$page" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || { echo "FAIL: $page: $warnings"; exit 1; }
done
echo "install: ok"
