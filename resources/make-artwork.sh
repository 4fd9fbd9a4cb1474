#!/usr/bin/env bash
# Draws the program's own artwork with ImageMagick. The results are committed;
# run this again after changing a drawing. Text uses the system's DejaVu fonts.
set -euo pipefail
cd "$(dirname "$0")"
command -v convert >/dev/null || { echo "needs ImageMagick (convert)" >&2; exit 1; }

# Program icon, 32 x 32: a heart with a pulse line on a rounded blue tile.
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
convert -background none icons/bmi.svg -resize 32x32 -colors 256 PNG32:icons/bmi.png

# Banner, 330 x 30: the program's title and the maker's mark (a small
# three-bar "K" tile of our own).
convert -size 330x30 'gradient:#1d5fa8-#0d3766' \
  -fill '#ffffff' -draw 'roundrectangle 4,4 26,26 4,4' \
  -fill '#1d5fa8' -draw 'rectangle 9,8 12,22' -draw 'polygon 13,15 19,8 23,8 16,15 23,22 19,22' \
  -font DejaVu-Sans-Bold -pointsize 13 -fill '#ffffff' -annotate +34+20 'Kelvane Inc.' \
  -font DejaVu-Sans -pointsize 13 -fill '#cfe3ff' -annotate +132+20 'BMI / THR Calculator' \
  -type TrueColor PNG24:images/banner.png

# Donation button picture, 150 x 52, 256 colours: a rounded golden "Donate"
# button on pure red, the button's mask colour, so the face behind it shows
# around the rounded corners. The outline has no anti-aliasing, so no pixel
# between gold and red is a blend of the two; the dark outline and lettering
# make the embossed silhouette of the disabled button.
convert -size 150x52 xc:none \
  \( -size 146x46 'gradient:#fff6c4-#f0b83a' -repage +2+3 \) -flatten \
  \( -size 150x52 xc:black +antialias -fill white -draw 'roundrectangle 3,4 146,47 13,13' \) \
  -alpha off -compose CopyOpacity -composite -compose Over \
  +antialias -fill '#fffbe6' -draw 'roundrectangle 8,6 141,18 6,6' \
  +antialias -fill none -stroke '#7a4a00' -strokewidth 2 -draw 'roundrectangle 3,4 146,47 13,13' \
  -antialias -stroke none -font DejaVu-Sans-Bold -pointsize 20 -gravity center \
  -fill '#ffffff' -annotate +1+3 'Donate' -fill '#1c2f66' -annotate +0+2 'Donate' \
  -channel A -threshold 50% +channel \
  -dither None -colors 240 \
  -background '#ff0000' -alpha remove -alpha off \
  -type Palette -compress None BMP3:pictures/donate.bmp
