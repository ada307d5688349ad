#!/usr/bin/env bash
# Draws the application icon, the product mark, into the hicolor icon theme tree that the install puts under
# share/icons (desktop/icons/hicolor/<size>x<size>/apps/). Run it again after changing the mark.
set -euo pipefail
cd "$(dirname "$0")/.."
IM=/usr/bin/convert
ORANGE='rgb(249,153,95)'
DARKER='rgb(60,60,60)'
. scripts/product-mark.sh

APP_ID=org.pelicanstone.Pelicanstone
for size in 16 24 32 48 64 128 256 512; do
    folder="desktop/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$folder"
    # No time stamps in the files, so drawing again changes nothing that did not change.
    mark "$size" "PNG32:/tmp/pelicanstone-icon-$size.png"
    $IM "/tmp/pelicanstone-icon-$size.png" -strip -define png:exclude-chunks=date,time "PNG32:$folder/$APP_ID.png"
    rm -f "/tmp/pelicanstone-icon-$size.png"
done
