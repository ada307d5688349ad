#!/usr/bin/env bash
# Draws the 32 x 32 pictures of the workspace's button bars and of the webcam window's share buttons
# (normal, hover, pressed) into src/resources/images/pelicanstone_images/ButtonIcons/.
# Our own drawings: a white glyph per action on a rounded tile. The normal tile is a darker grey than the
# bars' rgb(145,145,145) so the buttons stand out there and still read on the darker windows.
# The services get a plain shape (speech bubble, photo print, price tag) with their initial, never a company's logo.
set -euo pipefail
cd "$(dirname "$0")/.."
out=src/resources/images/pelicanstone_images/ButtonIcons
font=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
mkdir -p "$out"

# Each glyph_* function fills the array g with the drawing operations of one glyph, in white on the tile.
# Parts cut out of a white shape are drawn in the tile's own colour, $tile, set per state by draw().
line() { g+=(-fill none -stroke "${2:-white}" -strokewidth "$1"); } # width [colour]
open_path() { # path...: open strokes join round, as mitred joins of wide open strokes come out with spikes
  local p
  for p; do g+=(-draw "stroke-linejoin round path '$p'"); done
}
solid() { g+=(-stroke none -fill "${1:-white}"); }
text() { # text point-size [x-offset y-offset]
  g+=(-stroke none -fill white -font "$font" -pointsize "$2" -gravity center -annotate "+${3:-0}+${4:-0}" "$1"
      -gravity northwest)
}

glyph_import() { # a folder with an arrow dropping into it
  line 2.2; open_path "M 12,13 L 6.5,13 6.5,25.5 25.5,25.5 25.5,13 20,13" "M 6.5,13 L 6.5,10 11,10 12.5,11.5"
  solid; g+=(-draw "polygon 14,4 18,4 18,13 22,13 16,21 10,13 14,13")
}
glyph_device() { # a memory card
  solid; g+=(-draw "polygon 11,5 24,5 24,27 8,27 8,8")
  solid "$tile"; g+=(-draw "rectangle 11,8 12.5,13" -draw "rectangle 14.5,8 16,13" -draw "rectangle 18,8 19.5,13"
                     -draw "rectangle 21,8 22,13")
}
glyph_webcam() { # a round camera with its lens, on a stand
  solid; g+=(-draw "circle 16,13 16,4" -draw "polygon 10,27 22,27 20,23 12,23" -draw "rectangle 14.5,20 17.5,24")
  solid "$tile"; g+=(-draw "circle 16,13 16,8")
  solid; g+=(-draw "circle 16,13 16,10.5")
}
glyph_export() { # an arrow rising out of a tray
  line 2.4; open_path "M 6.5,17 L 6.5,25.5 25.5,25.5 25.5,17"
  solid; g+=(-draw "polygon 16,4 23,12 18,12 18,21 14,21 14,12 9,12")
}
glyph_selectall() { # a ticked box
  line 2.2; g+=(-draw "rectangle 7,7 25,25")
  line 3.2; open_path "M 10.5,15.5 L 15,20.5 22.5,10"
}
glyph_clearall() { # an empty box
  line 2.2; g+=(-draw "rectangle 7,7 25,25")
}
glyph_delete() { # a waste bin
  solid; g+=(-draw "rectangle 7,8 25,10.5" -draw "rectangle 13,5.5 19,8" -draw "polygon 9,12 23,12 21.5,27 10.5,27")
  line 1.6 "$tile"; g+=(-draw "line 13.5,15 13.5,24" -draw "line 18.5,15 18.5,24")
}
glyph_edit() { # a pencil, point down to the left
  solid; g+=(-draw "polygon 6,26 8,19.5 20.5,7 25,11.5 12.5,24")
  line 1.6 "$tile"; g+=(-draw "line 17.5,10 22,14.5" -draw "line 8.5,20 12,23.5")
}
glyph_viewer() { # an eye
  solid; g+=(-draw "path 'M 4,16 Q 16,4 28,16 Q 16,28 4,16 Z'")
  solid "$tile"; g+=(-draw "circle 16,16 16,10.5")
  solid; g+=(-draw "circle 16,16 16,13")
}
glyph_initial() { # letter point-size x-offset y-offset: the service's initial in the tile's colour
  g+=(-stroke none -fill "$tile" -font "$font" -pointsize "$2" -gravity center -annotate "+$3+$4" "$1"
      -gravity northwest)
}
glyph_bubble() { # a speech bubble carrying a social network's initial
  solid; g+=(-draw "roundrectangle 4,5 28,22 5,5" -draw "polygon 9,20 15,20 8,27")
  glyph_initial "$1" 16 0 -2.5
}
glyph_myspace() { glyph_bubble M; }
glyph_twitter() { glyph_bubble T; }
glyph_facebook() { glyph_bubble F; }
glyph_flickr() { # a photo print carrying the photo-sharing service's initial
  solid; g+=(-draw "rectangle 6,4 26,28")
  solid "$tile"; g+=(-draw "rectangle 8.5,6.5 23.5,21.5")
  text F 14 0 -2
}
glyph_ebay() { # a price tag carrying the auction service's initial
  solid; g+=(-draw "polygon 3,16 10.5,7 28,7 28,25 10.5,25")
  solid "$tile"; g+=(-draw "circle 9.5,16 9.5,14.3")
  glyph_initial E 16 3 0
}
glyph_email() { # an envelope
  solid; g+=(-draw "rectangle 5,9 27,24")
  line 2 "$tile"; open_path "M 5.5,9.5 L 16,18 26.5,9.5"
}
glyph_print() { # a printer with a sheet coming out
  solid; g+=(-draw "rectangle 10,4 22,10" -draw "roundrectangle 5,11 27,23 2,2")
  solid "$tile"; g+=(-draw "rectangle 8,19 24,21")
  solid; g+=(-draw "rectangle 10,19.5 22,28")
  line 1.2 "$tile"; g+=(-draw "line 12.5,23 19.5,23" -draw "line 12.5,25.5 19.5,25.5")
  solid "$tile"; g+=(-draw "circle 23.5,14.5 23.5,13.5")
}
glyph_rotate() { # a clockwise arc ending in an arrow head at the top
  line 2.6; open_path "M 24.6,20 A 9.5,9.5 0 1 1 16,6.5"
  solid; g+=(-draw "polygon 15,1.5 15,11.5 21.5,6.5")
}
glyph_fit() { # a picture inside four corner marks
  line 2.2; open_path "M 5,11 L 5,5 11,5" "M 21,5 L 27,5 27,11" "M 27,21 L 27,27 21,27" "M 11,27 L 5,27 5,21"
  solid; g+=(-draw "rectangle 10,11 22,21")
}
glyph_actualsize() { text "1:1" 16 0 0; }
glyph_flip() { # a triangle and its mirror image across a dashed axis
  solid; g+=(-draw "polygon 12.5,7 12.5,25 4,25")
  line 1.6; g+=(-draw "polygon 19.5,7.8 19.5,24.2 27,24.2")
  line 1.4; g+=(-draw "stroke-dasharray 2 2 line 16,4 16,28")
}
glyph_effects() { # a large and a small four-pointed sparkle
  solid; g+=(-draw "polygon 13,6 15.3,14.7 24,17 15.3,19.3 13,28 10.7,19.3 2,17 10.7,14.7"
             -draw "polygon 23.5,3 24.6,6.9 28.5,8 24.6,9.1 23.5,13 22.4,9.1 18.5,8 22.4,6.9")
}
glyph_resize() { # a diagonal double arrow
  line 2.6; g+=(-draw "line 10.5,21.5 21.5,10.5")
  solid; g+=(-draw "polygon 26,6 26,15 17,6" -draw "polygon 6,26 6,17 15,26")
}
glyph_crop() { # two interlocking crop marks
  line 2.6; open_path "M 10,3.5 L 10,22 28.5,22" "M 3.5,10 L 22,10 22,28.5"
}
glyph_frame() { # a thick frame around a picture
  line 3; g+=(-draw "rectangle 5.5,5.5 26.5,26.5")
  solid; g+=(-draw "rectangle 11,11 21,21")
}
glyph_watermarkphoto() { # a small landscape: hills under a sun
  line 2; g+=(-draw "rectangle 4,7 28,25")
  solid; g+=(-draw "polygon 6,23.5 12.5,14 17,20 20,16.5 26,23.5" -draw "circle 21.5,11.5 21.5,9.5")
}
glyph_watermarktext() { text T 24 0 0; }
glyph_name() { # a letter and a text cursor
  text A 20 -3 0
  line 1.8; g+=(-draw "line 24,6.5 24,25.5" -draw "line 21.5,6 26.5,6" -draw "line 21.5,26 26.5,26")
}

draw() { # file-stem glyph [operations applied to the finished picture]
  local stem=$1 glyph=$2 state fill file
  shift 2
  for state in normal hover active; do
    case $state in
      normal) fill="#5f5f5f"; file="icon_${stem}_32x32.png" ;;
      hover) fill="#f9995f"; file="icon_${stem}_hover_32x32.png" ;;
      active) fill="#009eff"; file="icon_${stem}_active_32x32.png" ;;
    esac
    tile=$fill g=()
    "glyph_$glyph"
    /usr/bin/convert -size 32x32 xc:none -fill "$fill" -draw "roundrectangle 1,1 30,30 6,6" \
      "${g[@]}" "$@" -strip "PNG32:$out/$file"
  done
}

for name in import device webcam export selectall clearall delete edit viewer myspace twitter facebook flickr ebay \
            email print fit actualsize effects resize frame watermarkphoto watermarktext name; do
  draw "${name}_01" "$name"
done
draw rotateright_01 rotate
draw rotateleft_01 rotate -flop # the tile is symmetric, so mirroring the whole picture turns the arrow round
draw fliphorizontal_01 flip
draw flipvertical_01 flip -rotate 90
draw crop_02 crop
