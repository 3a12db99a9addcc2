#!/usr/bin/env bash
# tintor in a real window: under Xvfb with no window manager, xdotool
# toggles fullscreen twice, then moves and clicks the mouse and presses keys
# in the window through a paint, a recomputation by G in
# map mode and a save, then Esc. The commands are heard (on SDL's disk
# driver), and the saved colormap must be the one the same steps give in a
# scripted headless run. Then, under openbox, a paint whose
# palette cell is clicked while another window is in front, and Esc: the
# click that focuses the window acts, and the paint is kept in
# "<colormap>.save". Then a paint and a lost display: the paint is kept too.
#   tintor_window_test.sh TINTOR LUMBREL FONT SAMPLE_DIR
# Exits 77 (skipped) only when Xvfb cannot start.
set -euo pipefail
tintor=$1 lumbrel=$2 font=$3 samples=$4

work=$(mktemp -d)
xvfb= editor= manager= front=
cleanup() {
  for process in $editor $front $manager $xvfb; do kill "$process" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "SKIPPED: Xvfb cannot start:"
  cat "$work/xvfb.log"
  exit 77
fi
export DISPLAY=":$(cat "$work/display")"

# The sample's palette and a colormap of 32 levels from lumbrel, in a
# directory for each run: two in the window, each with its headless twin.
mkdir "$work/made"
(cd "$work/made" && env -u DISPLAY "$lumbrel" 32 "$samples/sample.lbm" </dev/null >/dev/null)
for run in window headless behind lost lost-headless; do
  mkdir "$work/$run"
  cp "$samples/sample.pal" "$work/$run/sample.pal"
  cp "$work/made/colormap.lmp" "$work/$run/map.lmp"
done

# The steps, in the headless script's words (the key names are xdotool's
# too). Screen points: colour k of the view (1 + k, 60), level n
# (5 + 7 (n mod 43), 136 + 7 (n div 43)), palette entry n
# (5 + 7 (n mod 43), 160 + 7 (n div 43)). First a paint, then a map-mode G.
# The colour and the level are selected first, then the palette cell.
select='
move 4 60
press left
release left
move 40 136
press left
release left
'
pick='
move 243 167
press left
release left
down space
up space
'
paint=$select$pick
# The paint again, its palette cell clicked with another window in front.
behind=$select'
cover'$pick'
down Escape
up Escape
'
steps=$paint'
down m
up m
move 4 60
press left
release left
move 11 60
press left
release left
move 5 136
down i
up i
move 5 160
down i
up i
down g
up g
'

# Runs the steps headless in the directory given, every step given time for
# its command and sounds to end, and saves at the end.
headless_run() {
  while read -r step; do
    [ -n "$step" ] && printf '%s\nwait 150\n' "$step"
  done <<<"$2"$'\ndown s\nup s' >"$work/script"
  echo "down esc" >>"$work/script"
  (cd "$1" && COLORMAP_KIT_SCRIPT="$work/script" "$tintor" sample.pal map.lmp "$font" >/dev/null)
}

# Starts the editor in a window in the directory given and takes the steps
# there by xdotool; the sound it makes is written to the directory's name
# with ".sound" added. The window: 960x720, the 320x200 screen scaled 3
# across and 3.6 down.
window_run() {
  (cd "$1" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$1.sound" "$tintor" sample.pal map.lmp "$font" \
    >"$1.out" 2>"$1.err") &
  editor=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^tintor' | head -n 1)
  xdotool windowfocus --sync "$window"
  sleep 1
  while read -r verb a b; do
    case $verb in
      move) xdotool mousemove --window "$window" $((3 * a + 1)) $((36 * b / 10 + 1)) ;;
      press) xdotool mousedown 1 ;;
      release) xdotool mouseup 1 ;;
      down) xdotool keydown "$a" ;;
      up) xdotool keyup "$a" ;;
      toggle) xdotool key alt+Return ;;  # fullscreen and back: the window only
      cover)  # another window over part of the editor's, and focused
        xmessage -geometry 400x150+200+200 "in front" &
        front=$!
        xdotool windowactivate --sync "$(timeout 30 xdotool search --sync --onlyvisible --name '^xmessage$' | head -n 1)"
        ;;
      *) continue ;;
    esac
    sleep 0.3
  done <<<"$2"
}

# Waits for the editor to end by itself; its exit status in status.
wait_for_editor() {
  timeout 30 tail --pid="$editor" -f /dev/null || { echo "the editor did not end"; exit 1; }
  status=0
  wait "$editor" || status=$?
}

headless_run "$work/headless" "$steps"
# Fullscreen and back twice first, with no window manager: the clicks must
# still land on the cells of the window as it is again.
window_run "$work/window" $'toggle\ntoggle\ntoggle\ntoggle\n'"$steps"$'\ndown s\nup s\ndown Escape\nup Escape'
wait_for_editor

fail=0
[ "$status" -eq 0 ] || { echo "window run: exit status $status"; fail=1; }
grep -qx "Clean Exit" "$work/window.out" || { echo "window run printed:"; cat "$work/window.out"; fail=1; }
cmp "$work/window/map.lmp" "$work/headless/map.lmp" || { echo "the saved colormaps differ"; fail=1; }
cmp "$work/window/map.lmp.bak" "$work/made/colormap.lmp" || { echo "the backup is not the old colormap"; fail=1; }
cmp -s "$work/headless/map.lmp" "$work/made/colormap.lmp" && { echo "nothing was edited"; fail=1; }
[ -n "$(tr -d '\0' <"$work/window.sound" 2>/dev/null | head -c 1)" ] ||
  { echo "the window run made no sound"; fail=1; }

# The paint, in the scripted headless run both runs below must match.
headless_run "$work/lost-headless" "$paint"

# Under a window manager, which passes on the click that focuses a window:
# the paint's palette cell is clicked with another window in front.
if command -v openbox >/dev/null && command -v xmessage >/dev/null && command -v xprop >/dev/null; then
  openbox >/dev/null 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  window_run "$work/behind" "$behind"
  wait_for_editor
  kill "$front" "$manager" 2>/dev/null || true
  [ "$status" -eq 0 ] || { echo "behind: exit status $status"; fail=1; }
  grep -qx "tintor: unsaved edits written to map.lmp.save" "$work/behind.err" ||
    { echo "behind printed:"; cat "$work/behind.err"; fail=1; }
  cmp "$work/behind/map.lmp" "$work/made/colormap.lmp" || { echo "behind: the colormap changed"; fail=1; }
  cmp "$work/behind/map.lmp.save" "$work/lost-headless/map.lmp" ||
    { echo "behind: map.lmp.save is not the painted colormap"; fail=1; }
else
  echo "openbox, xmessage or xprop is missing: the click on a window behind is not tried"
fi

# The paint, then the X server is killed: the editor ends with status 1 and
# keeps the paint in map.lmp.save beside the colormap, which stays as it was.
window_run "$work/lost" "$paint"
kill -KILL "$xvfb"
wait_for_editor
[ "$status" -eq 1 ] || { echo "lost display: exit status $status"; fail=1; }
grep -qx "tintor: unsaved edits written to map.lmp.save" "$work/lost.err" ||
  { echo "lost display printed:"; cat "$work/lost.err"; fail=1; }
cmp "$work/lost/map.lmp" "$work/made/colormap.lmp" || { echo "the colormap changed"; fail=1; }
cmp "$work/lost/map.lmp.save" "$work/lost-headless/map.lmp" ||
  { echo "map.lmp.save is not the painted colormap"; fail=1; }
cmp -s "$work/lost-headless/map.lmp" "$work/made/colormap.lmp" && { echo "nothing was painted"; fail=1; }
exit $fail
