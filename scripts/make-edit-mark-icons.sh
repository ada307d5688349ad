#!/usr/bin/env bash
# Draws the 16 x 16 edit-mark button pictures of the selected-photo entries (normal, hover, pressed) into
# src/resources/images/pelicanstone_images/ButtonIcons/. Our own drawings: a glyph per edit on a round tile.
set -euo pipefail
cd "$(dirname "$0")/.."
out=src/resources/images/pelicanstone_images/ButtonIcons
mkdir -p "$out"

# The glyphs, drawn in white on the tile.
effects_glyph=(-draw "polygon 8,2 9.5,6.5 14,8 9.5,9.5 8,14 6.5,9.5 2,8 6.5,6.5")
crop_glyph=(-fill none -stroke white -strokewidth 1.6 -draw "polyline 5,2 5,11 14,11" -draw "polyline 2,5 11,5 11,14")
frame_glyph=(-fill none -stroke white -strokewidth 1.6 -draw "rectangle 3.5,3.5 12.5,12.5" -strokewidth 1 -draw "rectangle 6,6 10,10")
name_glyph=(-font /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf -pointsize 12 -gravity center -annotate +0+0 "A")

draw() { # name glyph-array-name
  local name=$1 glyph="$2[@]"
  for state in normal hover active; do
    case $state in
      normal) fill="#8c8c8c"; file="icon_${name}_16x16.png" ;;
      hover) fill="#f9995f"; file="icon_${name}_hover_16x16.png" ;;
      active) fill="#009eff"; file="icon_${name}_active_16x16.png" ;;
    esac
    /usr/bin/convert -size 16x16 xc:none -fill "$fill" -draw "roundrectangle 0,0 15,15 4,4" \
      -fill white "${!glyph}" -strip "PNG32:$out/$file"
  done
}

draw effects_01 effects_glyph
draw crop_02 crop_glyph
draw frame_01 frame_glyph
draw name_01 name_glyph
