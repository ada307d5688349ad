#!/usr/bin/env bash
# Draws the pictures of the watermark editors' buttons into src/resources/images/pelicanstone_images/ButtonIcons/:
# the text style and alignment buttons (32 x 32) and the nine placement buttons (24 x 24), each in a normal,
# a hover and an active form, and writes src/resources/editpanelicons.qrc listing them.
# Our own drawings: a light glyph on a rounded tile.
# These buttons show their hover picture whenever they are off (a style or alignment not chosen) and their
# active picture when they are on, so the hover form is a quiet grey tile and the active form the blue of a
# selection; the two must tell on from off at a glance on the editors' rgb(76, 76, 76) ground.
set -euo pipefail
cd "$(dirname "$0")/.."
out=src/resources/images/pelicanstone_images/ButtonIcons
qrc=src/resources/editpanelicons.qrc
sans=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
serif_italic=/usr/share/fonts/truetype/liberation/LiberationSerif-BoldItalic.ttf
mkdir -p "$out"
files=()

# Each glyph_* function fills the array g with the drawing operations of one glyph on a side x side tile;
# $ink is the glyph's colour in the state being drawn.
letter() { # font point-size text [y-offset]
  g+=(-stroke none -fill "$ink" -font "$1" -pointsize "$2" -gravity center -annotate "+0+${4:-0}" "$3"
      -gravity northwest)
}
glyph_bold() { letter "$sans" 22 B; }
glyph_italic() { letter "$serif_italic" 23 I; }
glyph_underline() {
  letter "$sans" 19 U -2
  g+=(-stroke none -fill "$ink" -draw "rectangle 9,24 23,25.6")
}
lines() { # the x ranges of four text lines, as "from,to" pairs
  local y=8.5 range
  g+=(-stroke none -fill "$ink")
  for range; do
    g+=(-draw "rectangle ${range%,*},$y ${range#*,},$((${y%.*} + 2)).2")
    y=$(awk "BEGIN { print $y + 4.6 }")
  done
}
glyph_alignleft() { lines 7,25 7,19 7,25 7,17; }
glyph_aligncenter() { lines 7,25 10,22 7,25 11,21; }
glyph_alignright() { lines 7,25 13,25 7,25 15,25; }
glyph_place() { # column row: a page outline with a block at one of its nine places
  local x=$((5 + $1 * 5)) y=$((5 + $2 * 5))
  g+=(-fill none -stroke "$ink" -strokewidth 1.2 -draw "rectangle 3.5,3.5 20.5,20.5"
      -stroke none -fill "$ink" -draw "rectangle $x,$y $((x + 3)),$((y + 3))")
}

draw() { # file-stem side glyph [glyph arguments]
  local stem=$1 side=$2 glyph=$3 state fill file radius=$(($2 / 5))
  shift 3
  for state in normal hover active; do
    case $state in
      normal) fill="#4f4f4f" ink="#b4b4b4"; file="icon_${stem}_${side}x${side}.png" ;;
      hover) fill="#6b6b6b" ink="#f0f0f0"; file="icon_${stem}_hover_${side}x${side}.png" ;;
      active) fill="#009eff" ink="#ffffff"; file="icon_${stem}_active_${side}x${side}.png" ;;
    esac
    g=()
    "glyph_$glyph" "$@"
    /usr/bin/convert -size "${side}x${side}" xc:none -fill "$fill" \
      -draw "roundrectangle 0.5,0.5 $((side - 1)).5,$((side - 1)).5 $radius,$radius" \
      "${g[@]}" -strip "PNG32:$out/$file"
    files+=("$file")
  done
}

draw textbold_01 32 bold
draw textitalic_01 32 italic
draw textunderline_01 32 underline
draw textalign_left_01 32 alignleft
draw textalign_center_01 32 aligncenter
draw textalign_right_01 32 alignright
places=(top center bottom)
columns=(left center right)
for row in 0 1 2; do
  for column in 0 1 2; do
    draw "place_${places[$row]}${columns[$column]}_01" 24 place "$column" "$row"
  done
done

{
  echo '<!DOCTYPE RCC>'
  echo '<RCC version="1.0">'
  echo ' <qresource prefix="/images">'
  for file in "${files[@]}"; do
    echo "  <file alias=\"pelicanstone_images/ButtonIcons/$file\">images/pelicanstone_images/ButtonIcons/$file</file>"
  done
  echo ' </qresource>'
  echo '</RCC>'
} >"$qrc"
