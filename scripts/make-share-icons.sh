#!/usr/bin/env bash
# Draws the 32 x 32 share button pictures (normal, hover, pressed) into
# src/resources/images/pelicanstone_images/ButtonIcons/. Our own drawings: a rounded tile with a glyph.
set -euo pipefail
cd "$(dirname "$0")/.."
out=src/resources/images/pelicanstone_images/ButtonIcons
font=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
mkdir -p "$out"

# name, tile colour, hover colour, pressed colour, glyph, point size
while read -r name colour hover pressed glyph size; do
  for state in normal hover active; do
    case $state in
      normal) fill=$colour; file="icon_${name}_01_32x32.png" ;;
      hover) fill=$hover; file="icon_${name}_01_hover_32x32.png" ;;
      active) fill=$pressed; file="icon_${name}_01_active_32x32.png" ;;
    esac
    /usr/bin/convert -size 32x32 xc:none -fill "$fill" -draw "roundrectangle 1,1 30,30 6,6" \
      -font "$font" -pointsize "$size" -fill white -gravity center -annotate +0+1 "$glyph" \
      -strip "PNG32:$out/$file"
  done
done <<'ICONS'
email #4a7fb5 #6a9fd5 #2f5f90 @ 20
facebook #3b5998 #5b79b8 #263d6b f 24
twitter #1da1f2 #4dbdf7 #0d7cc0 t 22
myspace #30343a #50545a #16181b my 15
ICONS

# The photo-sharing service's tile: two dots, one pink and one blue, on a light tile.
for state in normal hover active; do
  case $state in
    normal) fill="#ececec"; file=icon_flickr_01_32x32.png ;;
    hover) fill="#ffffff"; file=icon_flickr_01_hover_32x32.png ;;
    active) fill="#c4c4c4"; file=icon_flickr_01_active_32x32.png ;;
  esac
  /usr/bin/convert -size 32x32 xc:none -fill "$fill" -draw "roundrectangle 1,1 30,30 6,6" \
    -fill "#0063dc" -draw "circle 10,16 10,10" -fill "#ff0084" -draw "circle 22,16 22,10" \
    -strip "PNG32:$out/$file"
done
