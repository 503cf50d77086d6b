# Sourced by tests and benchmarks: a real VLC media player with its web
# interface on 127.0.0.1, playing media made for the run.
#
#   vlc_start [VLC OPTION]...   starts it; exports VLC_PORT, VLC_PASSWORD,
#                               VLC_PID, VLC_MEDIA, VLC_MEDIA2 and VLC_DIR
#   vlc_stop                    ends that VLC (and nothing else); set
#                               `trap vlc_stop EXIT` after vlc_start
#   vlc_command CMD             one status.json command ("pl_play",
#                               "pl_forcepause", "seek&val=120",
#                               "rate&val=1.001"); prints the reply
#   vlc_status                  prints the current status.json
#
# VLC refuses to run as root, so as root it runs as the user VLC_USER
# (default mtcvlc, made when missing). The playlist holds VLC_MEDIA (a tone of
# VLC_MEDIA_SECONDS, default 600.5: VLC reports lengths floored to whole
# seconds, and real media are never whole; a WAV file without metadata, so VLC
# names it by its file name) and then VLC_MEDIA2 (half as long, a FLAC file
# whose metadata carry the title "Zweiter Titel: Grüße", in UTF-8). Nothing
# plays until a command says so (--no-playlist-autostart: VLC waits stopped
# with the playlist loaded; --start-paused would bring every later start up
# paused, pl_play included).
#
# With VLC_PLAYLIST set (paths, space-separated, readable by VLC_USER: see
# tests/vlc/media.sh) the playlist holds those files instead, VLC_MEDIA the
# first and VLC_MEDIA2 the second, if any.
# Needs vlc-bin, vlc-plugin-base, sox and curl (scripts/install-deps).

VLC_USER=${VLC_USER:-mtcvlc}
VLC_MEDIA_SECONDS=${VLC_MEDIA_SECONDS:-600.5}
VLC_START_SECONDS=${VLC_START_SECONDS:-20}

vlc__fail() {
  echo "vlc_start: $*" >&2
  return 1
}

# The user VLC runs as. Another run may be making it at the same moment, so
# a failed useradd counts as long as the user exists afterwards.
vlc__ensure_user() {
  id -u "$VLC_USER" >/dev/null 2>&1 && return 0
  useradd --system --create-home --home-dir "/var/lib/$VLC_USER" --shell /usr/sbin/nologin \
    "$VLC_USER" 2>/dev/null
  id -u "$VLC_USER" >/dev/null 2>&1 || vlc__fail "cannot make the user $VLC_USER"
}

# A port in the dynamic range that nothing on 127.0.0.1 answers on now. VLC
# may still lose it to another program before it binds; vlc_start then tries
# again.
vlc__free_port() {
  local port tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

# The running VLC process: runuser's child.
vlc__child_of() {
  local children
  children=$(cat "/proc/$1/task/$1/children" 2>/dev/null)
  echo "${children%% *}"
}

# True once status.json answers with the password (HTTP 200). A short limit:
# a port that another program took after all may accept and never answer,
# and the start's own time limit must hold.
vlc__answers() {
  [[ $(vlc__curl --max-time 1 -o /dev/null -w '%{http_code}' \
    "http://127.0.0.1:$VLC_PORT/requests/status.json" 2>/dev/null) == 200 ]]
}

# curl with the password from its standard input, so that it does not show in
# the process list; the user name of VLC's web interface is empty.
vlc__curl() {
  curl --silent --max-time 5 --config - "$@" <<<"user = \":$VLC_PASSWORD\""
}

# Starts VLC once on VLC_PORT; 0 when it answers, 1 when the port was taken,
# 2 on any other failure.
vlc__launch() {
  local log="$VLC_DIR/vlc.log" runner=() deadline
  # The password goes into a configuration file of the run rather than on
  # VLC's command line, where any user could read it.
  printf '[lua]\nhttp-password=%s\n' "$VLC_PASSWORD" >"$VLC_DIR/vlcrc"
  if ((EUID == 0)); then
    chown "$VLC_USER" "$VLC_DIR/vlcrc"
    runner=(runuser -u "$VLC_USER" --)
  fi
  chmod 600 "$VLC_DIR/vlcrc"
  : >"$log"
  VLC_PID=
  "${runner[@]}" vlc --config "$VLC_DIR/vlcrc" -I dummy --aout adummy --vout vdummy \
    --extraintf http --http-host 127.0.0.1 --http-port "$VLC_PORT" \
    --no-playlist-autostart --no-metadata-network-access "$@" \
    "${VLC__PLAYLIST[@]}" >>"$log" 2>&1 </dev/null &
  VLC__RUNNER_PID=$!
  VLC__VIA_RUNUSER=${#runner[@]}
  deadline=$((SECONDS + VLC_START_SECONDS))
  while ((SECONDS < deadline)); do
    if ! kill -0 "$VLC__RUNNER_PID" 2>/dev/null; then
      wait "$VLC__RUNNER_PID" 2>/dev/null || true
      VLC__RUNNER_PID=
      echo "vlc_start: VLC ended at start; its log:" >&2
      tail -n 20 "$log" >&2
      return 2
    fi
    if grep -q 'socket bind error' "$log"; then
      vlc__end
      return 1
    fi
    if vlc__answers; then
      VLC_PID=$VLC__RUNNER_PID
      if ((VLC__VIA_RUNUSER)); then
        VLC_PID=$(vlc__child_of "$VLC__RUNNER_PID")
      fi
      return 0
    fi
    sleep 0.2
  done
  echo "vlc_start: VLC's web interface did not answer within ${VLC_START_SECONDS} s; its log:" >&2
  tail -n 20 "$log" >&2
  vlc__end
  return 2
}

# Ends the VLC of this run: TERM, and KILL when it has not gone within 5 s.
# The process is found from the runner this shell started, never from
# VLC_PID, which may still name another run's VLC. Every step may find it
# gone already, also in a caller under set -e.
vlc__end() {
  local target
  [[ -n ${VLC__RUNNER_PID:-} ]] || return 0
  target=$VLC__RUNNER_PID
  if ((VLC__VIA_RUNUSER)); then
    target=$(vlc__child_of "$VLC__RUNNER_PID")
    [[ -n $target ]] || target=$VLC__RUNNER_PID
  fi
  kill -TERM "$target" 2>/dev/null || true
  local tries
  for tries in $(seq 50); do
    kill -0 "$target" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$target" 2>/dev/null || true
  wait "$VLC__RUNNER_PID" 2>/dev/null || true
  VLC__RUNNER_PID=
  VLC_PID=
}

vlc_start() {
  local tool
  for tool in vlc sox curl; do
    command -v "$tool" >/dev/null || vlc__fail "$tool is missing (scripts/install-deps)" || return 1
  done
  if ((EUID == 0)); then
    vlc__ensure_user || return 1
  fi
  VLC_DIR=$(mktemp -d "${TMPDIR:-/tmp}/mtcvlc.XXXXXX") || vlc__fail "no run folder" || return 1
  chmod 755 "$VLC_DIR"
  if [[ -n ${VLC_PLAYLIST:-} ]]; then
    read -r -a VLC__PLAYLIST <<<"$VLC_PLAYLIST"
    VLC_MEDIA=${VLC__PLAYLIST[0]}
    VLC_MEDIA2=${VLC__PLAYLIST[1]:-}
  else
    VLC_MEDIA=$VLC_DIR/tone.wav
    VLC_MEDIA2=$VLC_DIR/second.flac
    VLC__PLAYLIST=("$VLC_MEDIA" "$VLC_MEDIA2")
    # 16-bit mono keeps the file small (1.1 MB a minute); the player's clock
    # does not care what it plays.
    sox -q -n -r 48000 -c 1 -b 16 "$VLC_MEDIA" synth "$VLC_MEDIA_SECONDS" sine 440 vol 0.5 &&
      sox -q -n -r 48000 -c 1 -b 16 --comment "TITLE=Zweiter Titel: Grüße" "$VLC_MEDIA2" \
        synth "$(awk -v s="$VLC_MEDIA_SECONDS" 'BEGIN { print s / 2 }')" sine 660 vol 0.5 ||
      vlc__fail "sox could not make the media" || return 1
    chmod 644 "$VLC_MEDIA" "$VLC_MEDIA2"
  fi
  VLC_PASSWORD=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  local attempt status
  for attempt in 1 2 3 4 5; do
    VLC_PORT=$(vlc__free_port) || vlc__fail "no free port" || return 1
    # "|| status=$?" keeps a caller's set -e from ending the script on a
    # taken port, which is worth another try.
    status=0
    vlc__launch "$@" || status=$?
    ((status == 1)) || break
  done
  if ((status != 0)); then
    rm -rf "$VLC_DIR"
    vlc__fail "VLC did not start" || return 1
  fi
  export VLC_PORT VLC_PASSWORD VLC_PID VLC_MEDIA VLC_MEDIA2 VLC_DIR
}

# Safe to call twice and without a start.
vlc_stop() {
  vlc__end
  if [[ -n ${VLC_DIR:-} && -d $VLC_DIR ]]; then
    rm -rf "$VLC_DIR"
  fi
  VLC_DIR=
}

vlc_command() {
  [[ -n ${VLC_PORT:-} ]] || {
    echo "vlc_command: no VLC started" >&2
    return 1
  }
  vlc__curl --fail "http://127.0.0.1:$VLC_PORT/requests/status.json?command=$1"
}

vlc_status() {
  [[ -n ${VLC_PORT:-} ]] || {
    echo "vlc_status: no VLC started" >&2
    return 1
  }
  vlc__curl --fail "http://127.0.0.1:$VLC_PORT/requests/status.json"
}
