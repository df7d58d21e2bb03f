#!/usr/bin/env bash
# The hicolor icons in data/icons are committed PNG renderings of the program's own 32 x 32 icon (an XPM that
# the window uses): the 32 x 32 one as it is, the larger ones enlarged by pixel replication. This catches the
# icon being redrawn without them: each must have exactly the pixels, transparency included, of a fresh rendering.
#   CheckIcons.sh PROGRAM_ICON ICON_DIR APP_ID
set -euo pipefail
program_icon=$1 icon_dir=$2 app_id=$3
here=$(dirname "$0")
. "$here/Common.sh"

need_tools convert
work=$(mktemp -d "${TMPDIR:-/tmp}/bankqueue-icons.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ "$(convert "$program_icon" -format '%wx%h' info:)" = 32x32 ] || fail "$program_icon is not 32x32"

for size in 32 64 128; do
  committed=$icon_dir/${size}x$size/$app_id.png
  [ -f "$committed" ] || fail "$committed is missing"
  [ "$(png_size "$committed")" = "${size}x$size" ] || fail "$committed is $(png_size "$committed")"
  # Raw RGBA bytes: ImageMagick's own comparison metrics overlook a change of transparency alone.
  convert "$committed" -depth 8 RGBA:"$work/committed"
  convert "$program_icon" -sample "${size}x$size" -depth 8 RGBA:"$work/fresh"
  cmp -s "$work/committed" "$work/fresh" ||
    fail "$committed is not $program_icon at ${size}x$size; render it again with
  convert $program_icon -sample ${size}x$size PNG32:$committed"
done
echo "the 32x32, 64x64 and 128x128 icons show the pixels of $program_icon"
