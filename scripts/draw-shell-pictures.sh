#!/usr/bin/env bash
# Draws the pictures of the application shell (splash, about icon, status-bar background and the five pages of
# the getting-started guide) into src/resources/images. Run it again after changing a picture here.
set -euo pipefail
cd "$(dirname "$0")/.."
IM=/usr/bin/convert
MAIN=src/resources/images/pelicanstone_images/MainWindow
BUTTONS=src/resources/images/pelicanstone_images/ButtonIcons
mkdir -p "$MAIN" "$BUTTONS"

ORANGE='rgb(249,153,95)'
BLUE='rgb(0,158,255)'
DARK='rgb(76,76,76)'
DARKER='rgb(60,60,60)'
TEXT='rgb(200,200,200)'
FONT=Liberation-Sans
BOLD=Liberation-Sans-Bold

# The product mark, drawn at any size.
. scripts/product-mark.sh

mark 150 "$MAIN/Quirinelle.png"

# Splash: a dark card with rounded corners (the window is translucent around them).
mark 120 /tmp/pelicanstone-mark.png
$IM -size 400x200 xc:none -fill "$DARK" -stroke "$ORANGE" -strokewidth 2 -draw "roundrectangle 1,1 398,198 18,18" \
    /tmp/pelicanstone-mark.png -geometry +24+40 -composite \
    -stroke none -fill white -font "$BOLD" -pointsize 34 -annotate +160+92 'Pelicanstone' \
    -fill "$TEXT" -font "$FONT" -pointsize 13 -annotate +162+118 'Watermark and batch-process' \
    -annotate +162+136 'your photos' \
    -fill "$BLUE" -draw "rectangle 162,160 372,163" \
    -fill "$TEXT" -pointsize 11 -annotate +162+182 'Starting...' \
    "$MAIN/splash_01_400x200.png"

# Status bar: a dark pressed-button gradient.
$IM -size 16x24 gradient:'rgb(50,50,50)'-'rgb(90,90,90)' "$MAIN/ToolbarButtonBackgroundPushed.png"

# Getting-started pages: 650 x 380, a step number, a title, a drawing and two lines of help.
page() { # output number title line1 line2 drawing...
    local out=$1 n=$2 title=$3 l1=$4 l2=$5
    shift 5
    $IM -size 650x380 xc:"$DARK" \
        -fill "$ORANGE" -draw "circle 60,60 60,28" \
        -fill white -font "$BOLD" -pointsize 36 -gravity northwest -annotate +49+40 "$n" \
        -fill white -pointsize 30 -annotate +112+42 "$title" \
        -fill "$DARKER" -draw "roundrectangle 40,110 610,300 12,12" \
        "$@" \
        -stroke none -fill "$TEXT" -font "$FONT" -pointsize 16 -annotate +40+318 "$l1" -annotate +40+342 "$l2" \
        -fill "$BLUE" -draw "rectangle 40,370 $(( 40 + n * 114 )),373" \
        "$out"
}

PHOTOS=()
photo() { # x y: appends a small landscape photo to PHOTOS
    PHOTOS+=(-fill 'rgb(120,170,220)' -draw "rectangle $1,$2 $(( $1 + 90 )),$(( $2 + 64 ))"
             -fill 'rgb(90,150,90)' -draw "polygon $1,$(( $2 + 64 )) $(( $1 + 35 )),$(( $2 + 28 )) $(( $1 + 60 )),$(( $2 + 50 )) $(( $1 + 90 )),$(( $2 + 20 )) $(( $1 + 90 )),$(( $2 + 64 ))"
             -fill 'rgb(250,220,90)' -draw "circle $(( $1 + 70 )),$(( $2 + 14 )) $(( $1 + 70 )),$(( $2 + 6 ))")
}

PHOTOS=(); photo 400 140; photo 490 190
page "$BUTTONS/Import.png" 1 'Import' \
    'Bring photos in from a folder, by drag and drop, from a camera' \
    'or from your device. Each import becomes a library.' \
    -fill "$TEXT" -draw "roundrectangle 80,150 230,260 8,8" -fill "$DARK" -draw "rectangle 80,140 140,160" \
    -stroke "$ORANGE" -strokewidth 8 -draw "line 260,205 360,205" -draw "line 335,180 360,205" -draw "line 335,230 360,205" \
    -stroke none "${PHOTOS[@]}"

PHOTOS=(); photo 70 140; photo 190 140; photo 310 140; photo 430 140
page "$BUTTONS/select_edit.png" 2 'Select for editing' \
    'Click the photos you want to work on, or press Select All.' \
    'Hold Ctrl to pick several. Then press Edit.' \
    "${PHOTOS[@]}" \
    -fill none -stroke "$BLUE" -strokewidth 4 -draw "rectangle 186,136 284,208" -draw "rectangle 426,136 524,208" \
    -stroke none -fill "$ORANGE" -draw "roundrectangle 470,240 580,285 8,8" \
    -fill white -font "$BOLD" -pointsize 22 -annotate +500+250 'Edit'

page "$BUTTONS/Edit.png" 3 'Edit' \
    'Add text and picture watermarks, frames and effects;' \
    'crop, resize, rotate and flip. Every change is previewed.' \
    -fill 'rgb(120,170,220)' -draw "rectangle 90,130 400,285" \
    -fill 'rgb(90,150,90)' -draw "polygon 90,285 190,190 270,250 400,170 400,285" \
    -fill 'rgba(255,255,255,0.75)' -font "$BOLD" -pointsize 26 -annotate +210+250 '(c) My Photo' \
    -fill none -stroke white -strokewidth 3 -draw "rectangle 84,124 406,291" -stroke none \
    -fill "$TEXT" -draw "roundrectangle 440,135 580,165 6,6" -draw "roundrectangle 440,180 580,210 6,6" \
    -draw "roundrectangle 440,225 580,255 6,6" \
    -fill "$DARK" -font "$FONT" -pointsize 16 -annotate +455+140 'Watermark' -annotate +455+185 'Crop' \
    -annotate +455+230 'Frame'

PHOTOS=(); photo 80 160
page "$BUTTONS/Process.png" 4 'Process' \
    'Export the finished photos as JPEG, PNG, BMP, TIFF or PDF,' \
    'with new names and EXIF data, or print them.' \
    "${PHOTOS[@]}" \
    -stroke "$ORANGE" -strokewidth 8 -draw "line 200,192 300,192" -draw "line 275,167 300,192" -draw "line 275,217 300,192" \
    -stroke none -fill "$TEXT" -draw "roundrectangle 340,130 450,270 6,6" -draw "roundrectangle 470,130 580,270 6,6" \
    -fill "$DARK" -font "$BOLD" -pointsize 20 -annotate +368+185 'JPEG' -annotate +505+185 'PDF'

PHOTOS=(); photo 90 165
page "$BUTTONS/Share.png" 5 'Share' \
    'Send photos by e-mail or publish them to your' \
    'photo services, straight from the program.' \
    "${PHOTOS[@]}" \
    -fill "$BLUE" -draw "circle 330,150 330,125" -draw "circle 440,205 440,180" -draw "circle 330,260 330,235" \
    -draw "circle 550,205 550,180" \
    -stroke "$TEXT" -strokewidth 4 -draw "line 190,197 305,155" -draw "line 190,197 415,205" \
    -draw "line 190,197 305,255" -draw "line 465,205 525,205"
