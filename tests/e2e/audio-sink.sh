# Sourced by the LTC checks: a sound card for Wine's real waveOut path that
# runs on a clock, with every sample it plays kept in a file. Wine plays into
# ALSA (its driver chosen in the prefix); ALSA's default device is, by an
# .asoundrc of the run's own, the `file` plugin, which writes the raw samples
# to a file and hands them on to a PulseAudio null sink of a server of the
# run's own (run as the test's user, on a socket in the run's folder). The
# null sink takes samples at 48 kHz of real time, so the file's samples come
# at the pace a card would play them (ALSA's own null device takes them as
# fast as they come, which says nothing of time).
#
#   audio_sink_start DIR   starts it; sets AUDIO_HOME (the HOME to start the
#                          Windows program with) and AUDIO_FILE (the samples:
#                          16-bit little-endian stereo at 48 kHz)
#   audio_sink_played S    the card has taken S seconds of samples (true or
#                          false; for wait_until)
#   audio_sink_stop        ends that server (and nothing else)
#   wine_audio_alsa        makes ALSA Wine's driver in the current prefix
# Needs pulseaudio and libasound2-plugins (scripts/install-deps).

audio_sink_start() {
  local dir=$1 tries
  rm -rf "$dir"
  mkdir -p "$dir/home" "$dir/run"
  chmod 700 "$dir/run"
  AUDIO_HOME=$dir/home
  AUDIO_FILE=$dir/ltc.raw
  AUDIO__SOCKET=$dir/pulse.sock
  cat >"$AUDIO_HOME/.asoundrc" <<ASOUND
pcm.!default {
  type file
  slave.pcm "clocked"
  file "$AUDIO_FILE"
  format "raw"
}
pcm.clocked {
  type pulse
  server "unix:$AUDIO__SOCKET"
  device "ltc"
}
ASOUND
  HOME=$AUDIO_HOME XDG_RUNTIME_DIR=$dir/run pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no --log-target=stderr \
    -L "module-null-sink sink_name=ltc rate=48000 channels=2 format=s16le" \
    -L "module-native-protocol-unix socket=$AUDIO__SOCKET auth-anonymous=1" \
    >"$dir/pulseaudio.log" 2>&1 &
  AUDIO__PID=$!
  for tries in $(seq 50); do
    [[ -S $AUDIO__SOCKET ]] && return 0
    kill -0 "$AUDIO__PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "audio_sink_start: PulseAudio did not start; its log:" >&2
  tail -5 "$dir/pulseaudio.log" >&2
  return 1
}

audio_sink_played() {
  local size
  size=$(stat -c %s "$AUDIO_FILE" 2>/dev/null) || return 1
  ((size >= $1 * 48000 * 4))
}

audio_sink_stop() {
  [[ -n ${AUDIO__PID:-} ]] || return 0
  kill "$AUDIO__PID" 2>/dev/null
  wait "$AUDIO__PID" 2>/dev/null
  AUDIO__PID=
}

wine_audio_alsa() {
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
  wineserver -w
}
