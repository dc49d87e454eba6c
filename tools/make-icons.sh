#!/usr/bin/env bash
# Draws the game's icon: a spiked magenta and purple missile over the grey trench, with an orange gun and
# a green translucent barrier on black, in the game's own colours. Writes packaging/icons/vektrel.svg and
# renders the hicolor PNGs from it with rsvg-convert; no X server is needed. The results are committed,
# so a build never runs this. Usage: make-icons.sh (from anywhere in the repository).
set -eu
cd "$(dirname "$0")/.."
out=packaging/icons
mkdir -p "$out"

# The missile: twelve spikes around a faceted ball, each spike split into a lit and a shaded side.
# Colours from the missile's palette: red and blue each from half to full, hardly any green.
missile() {
    awk -v cx=128 -v cy=110 -v rtip=84 -v rbase=46 -v rin=36 -v n=12 'BEGIN {
        pi = atan2(0, -1)
        split("#f224c8 #b41ee6 #e61e8c #9614c8 #d22af0 #ff3cb4", lit, " ")
        split("#8c0f78 #5a0a82 #820f50 #460a6e", dark, " ")
        for (i = 0; i < n; i++) {
            a = 2 * pi * (i + 0.25) / n
            h = pi / n
            bx1 = cx + rbase * cos(a - h); by1 = cy + rbase * sin(a - h)
            bx2 = cx + rbase * cos(a + h); by2 = cy + rbase * sin(a + h)
            tx = cx + rtip * cos(a); ty = cy + rtip * sin(a)
            mx = cx + rin * cos(a); my = cy + rin * sin(a)
            printf "    <path fill=\"%s\" d=\"M%.1f %.1fL%.1f %.1fL%.1f %.1fZ\"/>\n", dark[i % 4 + 1], cx, cy, bx1, by1, bx2, by2
            printf "    <path fill=\"%s\" d=\"M%.1f %.1fL%.1f %.1fL%.1f %.1fZ\"/>\n", lit[i % 6 + 1], bx1, by1, tx, ty, mx, my
            printf "    <path fill=\"%s\" d=\"M%.1f %.1fL%.1f %.1fL%.1f %.1fZ\"/>\n", lit[(i + 3) % 6 + 1], mx, my, tx, ty, bx2, by2
        }
    }'
}

cat > "$out/vektrel.svg" <<SVG
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <title>Vektrel</title>
  <rect width="256" height="256" rx="32" fill="#000000"/>
  <g id="trench">
    <path fill="#141417" d="M8 24L110 118V150L8 236Z"/>
    <path fill="#2e2e34" d="M248 24L146 118V150L248 236Z"/>
    <path fill="#5d5d69" d="M8 236L110 150H146L248 236Z"/>
    <path fill="#6d6d61" d="M62 190H194L198 194H58Z"/>
    <path fill="#6d6d61" d="M90 166H166L168 168H88Z"/>
  </g>
  <path id="barrier" fill="#4f9a14" fill-opacity="0.7" d="M40 96H118V200H40Z"/>
  <g id="gun">
    <path fill="#c44e00" d="M164 214L182 204L200 214L193 226H171Z"/>
    <path fill="#ff6a1a" d="M178 212L200 190L208 196L188 218Z"/>
    <path fill="#fb7d4b" d="M200 190L208 196L211 191L204 186Z"/>
  </g>
  <g id="missile">
$(missile)
  </g>
</svg>
SVG

for size in 16 32 48 64 128 256; do
    mkdir -p "$out/${size}x${size}"
    rsvg-convert --width "$size" --height "$size" --format png --output "$out/${size}x${size}/vektrel.png" "$out/vektrel.svg"
done
echo "make-icons: wrote $out/vektrel.svg and PNGs at 16 to 256 px"
