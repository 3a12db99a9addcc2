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
# Exits 77 (skipped) only when Xvfb cannot start. Each step waits, up to a
# deadline, for what it needs (the window shown, the editor started, the
# window manager able to activate a window); a step that fails or waits in
# vain ends the test with a line saying which.
set -Eeuo pipefail
tintor=$1 lumbrel=$2 font=$3 samples=$4

work=$(mktemp -d)
xvfb= editor= manager= front=
cleanup() {
  for process in $editor $front $manager $xvfb; do kill "$process" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# A command that fails ends the test (set -e) with a line naming it, once:
# from the main shell, not again from a subshell inside it.
trap 'code=$?; [ "$BASHPID" != $$ ] || echo "FAILED: line $LINENO: $BASH_COMMAND (status $code)"' ERR

give_up() {
  echo "FAILED: $*"
  exit 1
}
# Runs COMMAND... every tenth of a second until it succeeds; after SECONDS
# the test ends, naming WHAT never came.
wait_for() {
  local what=$1 seconds=$2
  local deadline=$((SECONDS + seconds))
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || give_up "no $what after $seconds s"
    sleep 0.1
  done
}
# xdotool, ended and named when it fails or hangs.
xdo() { timeout 30 xdotool "$@" || give_up "xdotool $* failed (status $?)"; }

# Without auto-repeat (-r): a key held longer than meant under load is still
# one press. Without a reset when the last client leaves (-noreset): a run
# that starts just after an xdotool call or a window manager ends finds
# the display, not a server starting anew that refuses it (the tool would
# then run headless).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -r -noreset 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 300); do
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

# Whether a window whose name matches PATTERN is shown; its id in found.
found=
shown() {
  found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null) || return 1
  found=${found%%$'\n'*}
}
# Whether the editor's window is shown; an editor that has ended ends the
# test with what it printed.
editor_shown() {
  if ! kill -0 "$editor" 2>/dev/null; then
    wait_for_editor
    give_up "the editor in $1 ended (status $status) before its window was shown:
$(cat "$1.out" "$1.err")"
  fi
  shown '^tintor'
}
# Whether the pointer has left the corner it was put in before the editor
# started: the editor moves it at its start, after its window is shown.
pointer_moved() { [[ $(xdotool getmouselocation 2>/dev/null) != "x:1279 y:1023 "* ]]; }

# Starts the editor in a window in the directory given and takes the steps
# there by xdotool; the sound it makes is written to the directory's name
# with ".sound" added. The window: 960x720, the 320x200 screen scaled 3
# across and 3.6 down. The editor looks at the keys and buttons held each
# time round its loop, so a press is held for longer than a command of the
# editor under load may keep it from looking.
window_run() {
  xdo mousemove 1279 1023
  (cd "$1" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$1.sound" "$tintor" sample.pal map.lmp "$font" \
    >"$1.out" 2>"$1.err") &
  editor=$!
  wait_for "window of the editor in $1" 60 editor_shown "$1"
  window=$found
  xdo windowfocus --sync "$window"
  wait_for "pointer moved by the editor in $1" 30 pointer_moved
  sleep 1  # its first frames drawn: the busiest second of a run
  while read -r verb a b; do
    pause=0.3
    case $verb in
      move) xdo mousemove --window "$window" $((3 * a + 1)) $((36 * b / 10 + 1)) ;;
      press) xdo mousedown 1 && pause=0.6 ;;
      release) xdo mouseup 1 ;;
      down) xdo keydown "$a" && pause=0.6 ;;
      up) xdo keyup "$a" ;;
      toggle) xdo key alt+Return ;;  # fullscreen and back: the window only
      cover)  # another window over part of the editor's, and focused
        xmessage -geometry 400x150+200+200 "in front" 2>"$work/xmessage.err" &
        front=$!
        wait_for "xmessage window" 30 shown '^xmessage$'
        xdo windowactivate --sync "$found"
        ;;
      *) continue ;;
    esac
    sleep "$pause"
  done <<<"$2"
}

# Waits for the editor to end by itself; its exit status in status.
wait_for_editor() {
  timeout 60 tail --pid="$editor" -f /dev/null || give_up "the editor did not end"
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
  openbox >"$work/openbox.log" 2>&1 &
  manager=$!
  # Whether the window manager is up and can activate a window, as the
  # cover step asks it to; one that has ended ends the test.
  activates() {
    kill -0 "$manager" 2>/dev/null || give_up "openbox ended: $(cat "$work/openbox.log")"
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]] &&
      [[ $(xprop -root _NET_SUPPORTED 2>/dev/null) == *_NET_ACTIVE_WINDOW* ]]
  }
  wait_for "window manager activating windows (openbox)" 30 activates
  window_run "$work/behind" "$behind"
  wait_for_editor
  # The next run starts on a display without them.
  kill "$front" "$manager" 2>/dev/null || true
  wait "$front" "$manager" 2>/dev/null || true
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
