# Sourced by the LTC checks: a sound card for Wine's real waveOut path. It
# lives in Wine's process, so there is no server to end.
# Wine plays into ALSA (its driver chosen in the prefix); ALSA's default
# device is, by an .asoundrc of the run's own, the clocked test card
# (tools/clockcard: an ALSA plugin of the Linux build). It plays at 48 kHz
# on a crystal of its own, MTC_CARD_PPM (default 50) ppm fast against
# CLOCK_MONOTONIC_RAW, and records what it plays as it plays it, one sample
# per sample time, so that the moment each recorded sample was heard is
# known exactly (its log's "origin" line). No sound card and no sound
# server are needed.
#
#   audio_sink_start DIR   sets it up; sets AUDIO_HOME (the HOME to start
#                          the Windows program with), AUDIO_FILE (what it
#                          played: 16-bit little-endian stereo at 48 kHz)
#                          and AUDIO_LOG (its origin, starts and underruns)
#   audio_sink_played S    the card has played S seconds (true or false;
#                          for wait_until)
#   wine_audio_alsa        makes ALSA Wine's driver in the current prefix
# Needs the Linux build's tools (MTC_CLOCKCARD: the plugin's path).

AUDIO__PLUGIN=${MTC_CLOCKCARD:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/linux/tools/libasound_module_pcm_clockcard.so}

audio_sink_start() {
  local dir=$1
  rm -rf "$dir"
  mkdir -p "$dir/home"
  AUDIO_HOME=$dir/home
  AUDIO_FILE=$dir/card.raw
  AUDIO_LOG=$dir/card.log
  if [[ ! -f $AUDIO__PLUGIN ]]; then
    echo "audio_sink_start: no card plugin at $AUDIO__PLUGIN (the linux preset builds it)" >&2
    return 1
  fi
  cat >"$AUDIO_HOME/.asoundrc" <<ASOUND
pcm_type.clockcard {
  lib "$AUDIO__PLUGIN"
}
pcm.!default {
  type clockcard
  file "$AUDIO_FILE"
  log "$AUDIO_LOG"
  ppm ${MTC_CARD_PPM:-50}
}
ASOUND
}

audio_sink_played() {
  local size
  size=$(stat -c %s "$AUDIO_FILE" 2>/dev/null) || return 1
  ((size >= $1 * 48000 * 4))
}

wine_audio_alsa() {
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
  wineserver -w
}
