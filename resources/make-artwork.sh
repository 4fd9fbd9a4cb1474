#!/usr/bin/env bash
# Draws the program's own artwork with ImageMagick. The results are committed;
# run this again after changing a drawing. Text uses the system's DejaVu fonts.
#
# Every picture the windows show is drawn twice from the same drawing: at its
# own size and at twice the size for high-density screens ("name@2x.ext"
# beside "name.ext"). The drawings are ImageMagick vector programs (MVG) whose
# coordinates are the 1x pixels; the 2x picture draws the same program under
# a scaling affine, so shapes and text are drawn sharp at either size.
#
# No output carries a time stamp or anything else of the machine it was drawn
# on (PNG date and time chunks are left out), so drawing again changes a file
# only when its pixels change and the package builds reproducibly.
set -euo pipefail
cd "$(dirname "$0")"
command -v convert >/dev/null || { echo "needs ImageMagick (convert)" >&2; exit 1; }
convert -list format | grep -q '^ *SVG ' ||
  { echo "needs ImageMagick's SVG coder (libmagickcore-6.q16-6-extra)" >&2; exit 1; }

no_dates=(-define png:exclude-chunks=date,time)

# Program icon, 32 x 32 and 64 x 64, 256 colours: a heart with a pulse line on
# a rounded blue tile.
icon_svg() {
cat <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <rect x="2" y="2" width="60" height="60" rx="12" fill="#1d5fa8" stroke="#0d3766" stroke-width="3"/>
  <path d="M32 52 C14 40 8 30 12 21 C16 12 28 12 32 21 C36 12 48 12 52 21 C56 30 50 40 32 52 Z"
        fill="#e2262f" stroke="#ffffff" stroke-width="3"/>
  <polyline points="14,33 24,33 28,25 33,41 37,29 40,33 50,33" fill="none"
        stroke="#ffffff" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"/>
</svg>
SVG
}
icon_svg > icons/bmi.svg
convert -background none icons/bmi.svg -resize 32x32 -colors 256 "${no_dates[@]}" PNG32:icons/bmi.png
convert -background none icons/bmi.svg -resize 64x64 -colors 256 "${no_dates[@]}" \
  PNG32:icons/bmi@2x.png

# The larger desktop icons (hicolor theme), drawn from the same SVG at a
# density that gives each size directly rather than scaling a small picture up.
for size in 48 64 128 256; do
  convert -background none -density $((size * 72 / 64)) icons/bmi.svg -resize "${size}x${size}" \
    "${no_dates[@]}" PNG32:"icons/bmi-$size.png"
done

# Multi-size icon for Windows builds, from the same drawing.
convert -background none -density 288 icons/bmi.svg \
  -define icon:auto-resize=64,48,32,24,16 icons/bmi.ico

# at SCALE MVG: the drawing program MVG under the affine of SCALE.
at() {
  printf 'affine %s 0 0 %s 0 0 %s' "$1" "$1" "$2"
}

# name SCALE FILE: FILE, or its "@2x" variant for scale 2.
name() {
  if [ "$1" = 1 ]; then echo "$2"; else echo "${2%.*}@${1}x.${2##*.}"; fi
}

# The maker's "K" tile, 22 x 22, with its top-left corner at $1,$2.
mark() {
  local x=$1 y=$2
  echo "stroke none fill '#ffffff' roundrectangle $x,$y $((x + 22)),$((y + 22)) 4,4" \
    "fill '#1d5fa8' rectangle $((x + 5)),$((y + 4)) $((x + 8)),$((y + 18))" \
    "polygon $((x + 9)),$((y + 11)) $((x + 15)),$((y + 4)) $((x + 19)),$((y + 4))" \
    "$((x + 12)),$((y + 11)) $((x + 19)),$((y + 18)) $((x + 15)),$((y + 18))"
}

# An arc of a ring as a filled polygon: centre $1,$2, radius $3, width $4,
# from angle $5 to $6 in degrees (clockwise from the x axis). ImageMagick
# closes stroked open paths, so arcs are drawn as shapes rather than strokes.
arc_band() {
  awk -v cx="$1" -v cy="$2" -v r="$3" -v w="$4" -v a="$5" -v b="$6" 'BEGIN {
    pi = 3.14159265; n = 24; printf "polygon"
    for (i = 0; i <= n; i++) { t = (a + (b - a) * i / n) * pi / 180
      printf " %.2f,%.2f", cx + (r + w / 2) * cos(t), cy + (r + w / 2) * sin(t) }
    for (i = n; i >= 0; i--) { t = (a + (b - a) * i / n) * pi / 180
      printf " %.2f,%.2f", cx + (r - w / 2) * cos(t), cy + (r - w / 2) * sin(t) } }'
}

# Banner of the main window, 330 x 30: the program's title and the maker's
# mark (a small three-bar "K" tile of our own).
main_banner() {
  local s=$1
  convert -size $((330 * s))x$((30 * s)) 'gradient:#1d5fa8-#0d3766' \
    -draw "$(at "$s" "fill '#ffffff' roundrectangle 4,4 26,26 4,4
      fill '#1d5fa8' rectangle 9,8 12,22 polygon 13,15 19,8 23,8 16,15 23,22 19,22
      font DejaVu-Sans-Bold font-size 13 fill '#ffffff' text 34,20 'Kelvane Inc.'
      font DejaVu-Sans fill '#cfe3ff' text 132,20 'BMI / THR Calculator'")" \
    -type TrueColor "${no_dates[@]}" PNG24:"$(name "$s" images/banner.png)"
}

# The promotional window's pictures: a 220 x 43 banner and a 150 x 160
# product box for each of the maker's two other products.

# banner SCALE OUT FROM TO ACCENT SUBTITLE EMBLEM: a gradient strip with the
# mark, the maker's name, the product's name and its emblem on the right.
banner() {
  local s=$1 out=$2 from=$3 to=$4 accent=$5 subtitle=$6 emblem=$7
  convert -size $((43 * s))x$((220 * s)) "gradient:$from-$to" -rotate -90 \
    -draw "$(at "$s" "$(mark 8 10) $emblem stroke none
      font DejaVu-Sans-Bold font-size 13 fill '#ffffff' text 38,21 'Kelvane'
      font DejaVu-Sans font-size 11 fill '$accent' text 38,35 '$subtitle'")" \
    -quality 92 "$(name "$s" "images/$out")"
}

# product SCALE OUT FRONT SIDE BAND LINE1 LINE2 EMBLEM: a box front with its
# side and top in perspective, the mark and maker's name at the top, the
# emblem in the middle and the product's name on a coloured band at the foot.
product() {
  local s=$1 out=$2 front=$3 side=$4 band=$5 line1=$6 line2=$7 emblem=$8
  convert -size $((150 * s))x$((160 * s)) xc:'#ffffff' \
    -draw "$(at "$s" "fill '#d5d8e4' ellipse 75,151 60,6 0,360
      fill '$side' polygon 116,18 132,8 132,138 116,148 polygon 20,18 36,8 132,8 116,18
      fill '$front' rectangle 20,18 116,148 $(mark 30 24)
      font DejaVu-Sans-Bold font-size 11 fill '#ffffff' text 58,40 'Kelvane'
      $emblem stroke none fill '$band' rectangle 20,108 116,148
      font DejaVu-Sans-Bold font-size 11 fill '#ffffff' text 26,124 '$line1'
      font DejaVu-Sans font-size 10 fill '#ffffff' text 26,140 '$line2'")" \
    -quality 92 "$(name "$s" "images/$out")"
}

# Web accelerator: a globe with orange speed streaks.
globe="fill none stroke '#ffffff' stroke-width 3 circle 74,76 74,56
  stroke-width 1.5 ellipse 74,76 9,20 0,360 line 54,76 94,76 line 57,66 91,66 line 57,86 91,86
  stroke '#f7a21b' stroke-width 3 line 28,64 46,64 line 24,76 44,76 line 28,88 46,88"
streaks="fill none stroke '#f7a21b' stroke-width 2
  line 140,12 210,12 line 156,21 210,21 line 172,30 210,30"

# Wireless toolkit: an antenna with green signal arcs.
antenna="stroke none fill '#7be0a8' $(arc_band 74 84 11 3 200 340)
  $(arc_band 74 84 20 3 200 340) $(arc_band 74 84 29 3 205 335)
  fill '#ffffff' circle 74,84 78,84 rectangle 72,84 76,102"
signal="stroke none fill '#7be0a8' $(arc_band 190 27 10 2 200 340)
  $(arc_band 190 27 18 2 200 340) circle 190,27 192,27"

# Donation button picture, 150 x 52, 256 colours: a rounded golden "Donate"
# button on pure red, the button's mask colour, so the face behind it shows
# around the rounded corners. The outline has no anti-aliasing, so no pixel
# between gold and red is a blend of the two; the dark outline and lettering
# make the embossed silhouette of the disabled button.
donate() {
  local s=$1
  convert -size $((150 * s))x$((52 * s)) xc:none \
    \( -size $((146 * s))x$((46 * s)) 'gradient:#fff6c4-#f0b83a' -repage +$((2 * s))+$((3 * s)) \) \
    -flatten \
    \( -size $((150 * s))x$((52 * s)) xc:black +antialias \
       -draw "$(at "$s" "fill white roundrectangle 3,4 146,47 13,13")" \) \
    -alpha off -compose CopyOpacity -composite -compose Over \
    +antialias -draw "$(at "$s" "fill '#fffbe6' roundrectangle 8,6 141,18 6,6")" \
    -draw "$(at "$s" "fill none stroke '#7a4a00' stroke-width 2 roundrectangle 3,4 146,47 13,13")" \
    -antialias -draw "$(at "$s" "stroke none font DejaVu-Sans-Bold font-size 20 gravity center
      fill '#ffffff' text 1,3 'Donate' fill '#1c2f66' text 0,2 'Donate'")" \
    -channel A -threshold 50% +channel \
    -dither None -colors 240 \
    -background '#ff0000' -alpha remove -alpha off \
    -type Palette -compress None BMP3:"$(name "$s" pictures/donate.bmp)"
}

for s in 1 2; do
  main_banner "$s"
  banner "$s" ad-accelerator-banner.jpg '#0d3766' '#2a72c2' '#ffd58a' 'Web Accelerator' "$streaks"
  product "$s" ad-accelerator.jpg '#1d5fa8' '#0d3766' '#e07f0c' 'Web' 'Accelerator' "$globe"
  banner "$s" ad-toolkit-banner.jpg '#14302a' '#2c6e5c' '#b9f3d2' 'Wireless Toolkit' "$signal"
  product "$s" ad-toolkit.jpg '#245a4c' '#14302a' '#2e8b57' 'Wireless' 'Toolkit' "$antenna"
  donate "$s"
done
