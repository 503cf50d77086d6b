# Sourced by the end-to-end scenario: checks with a tally, the Wine programs
# of the run, what their windows show (through window_texts.exe) and real
# input through the X server (xdotool).
#
# Expects: RUN_DIR (the run folder, inside the Wine prefix's drive C:),
# RUN_DIR_WIN (the same as Wine names it), OUT_DIR (kept results).

checks_passed=0
checks_failed=0

ok() {
  checks_passed=$((checks_passed + 1))
  echo "ok     - $1"
}

not_ok() {
  checks_failed=$((checks_failed + 1))
  echo "NOT OK - $1"
  shift
  local detail
  for detail in "$@"; do
    echo "         $detail"
  done
}

# check DESCRIPTION TEST... : one check; the test is a command.
check() {
  local description=$1
  shift
  if "$@"; then
    ok "$description"
  else
    not_ok "$description" "failed: $*"
  fi
}

# check_eq DESCRIPTION EXPECTED ACTUAL
check_eq() {
  if [[ $2 == "$3" ]]; then
    ok "$1"
  else
    not_ok "$1" "expected: '$2'" "actual:   '$3'"
  fi
}

# check_near DESCRIPTION EXPECTED TOLERANCE ACTUAL (integers)
check_near() {
  local expected=$2 tolerance=$3 actual=$4
  if [[ $actual =~ ^-?[0-9]+$ ]] && ((actual >= expected - tolerance && actual <= expected + tolerance)); then
    ok "$1 ($actual, expected $expected +- $tolerance)"
  else
    not_ok "$1" "expected $expected +- $tolerance, got '$actual'"
  fi
}

# wait_until SECONDS COMMAND...: polls every 0.2 s; false when time runs out.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# ---- the Windows programs ------------------------------------------------

# The project's Wine settings and helpers; the prefix set by the caller stays.
# shellcheck source=scripts/wine-env
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env"

# Sets up a new prefix (about half a minute) and puts every program on one
# Wine desktop of the screen's size: Wine then draws the frames and captions
# that no window manager draws here.
prepare_prefix() {
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    wineboot -i >>"$OUT_DIR/wine.log" 2>&1
    wineserver -w
  fi
  wine_add_fonts
  if ! grep -q '^"Default"="1280x1024"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    {
      wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f
      wineserver -w
    } >>"$OUT_DIR/wine.log" 2>&1
  fi
}

# Starts a program of the run folder in the background, with the run folder as
# the current directory (so the current drive is C:). Sets started_pid.
start_program() {
  local program=$1
  shift
  (cd "$RUN_DIR" && exec wine "$RUN_DIR_WIN\\$program" "$@") >>"$OUT_DIR/wine.log" 2>&1 &
  started_pid=$!
}

# start_player LOG MEDIA: the stand-in of VLC's window (the program looks for
# it at start), logging to LOG in the run folder and showing MEDIA in its
# title; waits for its window and drags it out of the main window's way, so
# that every click lands on the program. Sets player; false when no window
# opens.
start_player() {
  start_program vlc_standin.exe --log "$RUN_DIR_WIN\\$1" "$2"
  player=$started_pid
  wait_until 20 player_window_open || return 1
  drag_window "VLC media player" 700 500
}
player_window_open() {
  [[ -n $(xdotool search --name 'VLC media player' 2>/dev/null) ]]
}
# Closes the stand-in player that start_player started.
close_player() {
  xdotool key --window "$(x_window 'VLC media player')" alt+F4 2>/dev/null
  wait_until 10 gone "$player" || true
}

# run_monitor OUTPUT LOG [OPTION]...: the time code monitor (MONITOR_CMD, the
# Linux program or the Windows one under Wine) decodes the MIDI log LOG with
# the options into OUTPUT; answers the monitor's status.
run_monitor() {
  local output=$1 log=$2 monitor
  shift 2
  read -ra monitor <<<"$MONITOR_CMD"
  if [[ ${monitor[0]} == wine ]]; then
    # The Windows build reads the log through drive Z:, the root.
    log="Z:${log//\//\\}"
  fi
  "${monitor[@]}" "$@" "$log" >"$output" 2>&1
}

# jzz_check DESCRIPTION OUTPUT LOG [OPTION]...: one check, that jzz (an npm
# MIDI library, tests/jzz/jzz-mtc.js) reads the MIDI time code of LOG as the
# options ask, into OUTPUT; shows its summary, and its failures if any.
jzz_check() {
  local description=$1 output=$2 log=$3 failures
  shift 3
  if node "$(dirname "${BASH_SOURCE[0]}")/../jzz/jzz-mtc.js" "$@" "$log" >"$output" 2>&1; then
    ok "$description"
  else
    mapfile -t failures < <(grep -E '^(FAILED|refused|Error)' "$output" | head -5)
    not_ok "$description" "${failures[@]}" "(whole reading: $output)"
  fi
  grep -E '^(messages|rates|steps|monitor agrees)' "$output" | sed 's/^/         /'
}

# True once the process has ended.
gone() {
  ! kill -0 "$1" 2>/dev/null
}

# texts [window_texts options]: what the windows show, one line each.
texts() {
  (cd "$RUN_DIR" && wine "$RUN_DIR_WIN\\window_texts.exe" "$@") 2>>"$OUT_DIR/wine.log" | tr -d '\r'
}

# The top-level window line of the first window whose title contains $1.
window_line() {
  texts --title "$1" | awk -F'\t' '$1 == "window" { print; exit }'
}

# control_line TITLE id|caption VALUE: the line of the child control of the
# first window whose title contains TITLE, found by its control id or by its
# text (a button's caption). Fields: 2 handle, 3 class, 4 id, 5..8 screen place,
# 9 visible, 10 enabled, 11 text.
control_line() {
  local field
  case $2 in
    id) field=4 ;;
    caption) field=11 ;;
    *)
      echo "control_line: find a control by id or caption, not '$2'" >&2
      return 2
      ;;
  esac
  texts --title "$1" | awk -F'\t' -v field="$field" -v value="$3" '
    $1 == "window" && seen { exit }
    $1 == "window" { seen = 1; next }
    $1 == "child" && $field == value { print; exit }'
}

# child_field TITLE id|caption VALUE FIELD: one field of that control's line.
child_field() {
  control_line "$1" "$2" "$3" | cut -f"$4"
}

# child_text TITLE id|caption VALUE: what the control shows.
child_text() {
  child_field "$1" "$2" "$3" 11
}

# control_center TITLE id|caption VALUE: the screen point in its middle.
control_center() {
  control_line "$1" "$2" "$3" | awk -F'\t' '{ print int($5 + $7 / 2), int($6 + $8 / 2) }'
}

# The text of the first child of class $2 in the window titled $1.
child_text_of_class() {
  texts --title "$1" | awk -F'\t' -v class="$2" '$1 == "child" && $3 == class { print $11; exit }'
}

# ---- real input through the X server -------------------------------------

# click_at X Y [COUNT]: moves the pointer there and clicks (COUNT 2: double).
click_at() {
  # A move to where the pointer already is waits for a motion that never
  # comes (about 15 s on the Wine desktop): only a real move is waited for.
  local at
  at=$(xdotool getmouselocation 2>/dev/null | sed -n 's/^x:\([0-9]*\) y:\([0-9]*\) .*/\1 \2/p')
  if [[ $at != "$1 $2" ]]; then
    xdotool mousemove --sync "$1" "$2"
  fi
  sleep 0.1
  xdotool click --repeat "${3:-1}" --delay 80 1
}

# click_control TITLE id|caption VALUE: clicks the middle of that control.
click_control() {
  local place
  place=$(control_center "$1" "$2" "$3")
  if [[ -z $place ]]; then
    echo "no control of $2 '$3' in '$1'" >&2
    return 1
  fi
  # shellcheck disable=SC2086
  click_at $place
}

# type_into TITLE id|caption VALUE TEXT: clicks into an edit field, empties it with the
# keyboard and types the text.
type_into() {
  click_control "$1" "$2" "$3" || return 1
  xdotool key --delay 30 End
  xdotool key --delay 30 --repeat 12 BackSpace
  xdotool type --delay 60 -- "$4"
}

# drag_window TITLE X Y: drags the window by its caption so that its top left
# corner comes to X, Y.
drag_window() {
  local place
  place=$(window_line "$1" | awk -F'\t' -v x="$2" -v y="$3" '{
    grab_x = $4 + 60; grab_y = int(($5 + $9) / 2)
    print grab_x, grab_y, x + 60, y + grab_y - $5 }')
  [[ -n $place ]] || return 1
  local from_x from_y to_x to_y
  read -r from_x from_y to_x to_y <<<"$place"
  xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
  sleep 0.2
  xdotool mousemove --sync $(((from_x + to_x) / 2)) $(((from_y + to_y) / 2))
  sleep 0.2
  xdotool mousemove --sync "$to_x" "$to_y"
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}

# The X window of a Wine top-level window, by its title.
x_window() {
  xdotool search --name "$1" 2>/dev/null | head -1
}

# screenshot NAME [X_WINDOW]: a PNG of one window, or of the screen.
screenshot() {
  local target=${2:-root}
  mkdir -p "$OUT_DIR/screenshots"
  if xwd -silent -id "$(if [[ $target == root ]]; then xwininfo -root | awk '/Window id/ { print $4 }'; else echo "$target"; fi)" \
    | convert xwd:- "png:$OUT_DIR/screenshots/$1.png" 2>>"$OUT_DIR/wine.log"; then
    echo "         screenshot $OUT_DIR/screenshots/$1.png"
  fi
}

# ---- the logs ------------------------------------------------------------

# Lines of a file from line $2 on (1-based).
lines_from() {
  tail -n "+$2" "$1" 2>/dev/null
}

line_count() {
  if [[ -f $1 ]]; then
    wc -l <"$1"
  else
    echo 0
  fi
}

# Quarter frames in the loopback log from line $1 on: "<us> <data byte, hex>".
quarter_frames_from() {
  lines_from "$MIDI_LOG" "$1" | awk '$1 ~ /^[0-9]+$/ && toupper(substr($2, 7, 2)) == "F1" {
    print $1, toupper(substr($2, 5, 2)) }'
}

# Player key-downs from line $2 on of the player log: "<us>" per key $1 (hex vk).
player_keys_from() {
  lines_from "$PLAYER_LOG" "$2" | awk -v vk="$1" '$2 == "WM_KEYDOWN" && toupper($3) == vk { print $1 }'
}
