#!/usr/bin/env bash
# The media library of the player tests, made at test time with sox and
# ffmpeg: the kinds of file a show plays, each with a length that is not a
# whole number of seconds (VLC floors the lengths it reports).
#
#   tests/vlc/media.sh --list             one line per medium:
#                                         <name> <file> <seconds> <seekable 0|1>
#   tests/vlc/media.sh DIR [NAME]...      makes the named media (default all)
#                                         into DIR and prints <name> <path>
#
# A medium is made again only when its recipe (the commands below and the
# versions of sox and ffmpeg) changed: DIR/.<file>.recipe holds the hash of
# the recipe it was made from, so a second run takes no time. The folder and
# the files are readable by everyone: VLC runs as another user.
#
# Ogg files are not seekable for our purposes: VLC 3.0.24 stops playing on
# any seek in an Ogg file (Vorbis and Opus alike), so their recordings and
# runs play without seeks.
set -euo pipefail

# name file seconds seekable
media__table() {
  cat <<'EOF'
wav tone.wav 300.5 1
flac tone.flac 600.25 1
mp3-cbr cbr.mp3 600.4 1
mp3-vbr vbr.mp3 480.35 1
m4a aac.m4a 300.3 1
ogg vorbis.ogg 240.6 0
opus opus.opus 180.7 0
mp4 video.mp4 600.4 1
mkv long.mkv 10800.4 1
mov short.mov 20.4 1
avi video.avi 300.5 1
EOF
}

media__ffmpeg() {
  ffmpeg -hide_banner -nostdin -loglevel error -y "$@"
}

# A picture that does not compress (noise), about 480 KB as PNG: the cover
# art that makes an MP3's ID3v2 tag large, as a shop's download has it.
media__cover() {
  head -c $((400 * 400 * 3)) /dev/urandom >"$1.rgb"
  media__ffmpeg -f rawvideo -pix_fmt rgb24 -s 400x400 -i "$1.rgb" -frames:v 1 "$1"
}

# A sound whose loudness and colour change every few seconds, so that a
# variable bit rate really varies.
media__varied_sound() {
  echo "sine=f=440:r=44100,volume=0.4[a];anoisesrc=r=44100:a=0.3:c=pink,volume='0.5+0.5*sin(t*1.3)':eval=frame[b];[a][b]amix=inputs=2"
}

# media__make NAME FILE SECONDS OUT: the recipe of one medium.
media__make() {
  local name=$1 seconds=$3 out=$4 work
  work=$(dirname "$out")/.work.$name
  rm -rf "$work"
  mkdir -p "$work"
  case $name in
    wav)
      sox -q -n -r 48000 -c 1 -b 16 "$out" synth "$seconds" sine 440 vol 0.5
      ;;
    flac)
      sox -q -n -r 48000 -c 1 -b 16 --comment "TITLE=Ton in FLAC" "$out" \
        synth "$seconds" sine 550 vol 0.5
      ;;
    mp3-cbr)
      media__cover "$work/cover.png"
      media__ffmpeg -f lavfi -i "sine=f=440:r=44100" -i "$work/cover.png" -t "$seconds" \
        -map 0:a -map 1:v -c:a libmp3lame -b:a 128k -ac 1 -c:v copy -id3v2_version 3 \
        -metadata title="Konstante Bitrate" -metadata artist="MTC Test" \
        -metadata comment="$(printf 'Kommentar %.0s' $(seq 400))" \
        -metadata:s:v title="Album cover" -metadata:s:v comment="Cover (front)" "$out"
      ;;
    mp3-vbr)
      media__cover "$work/cover.png"
      media__ffmpeg -f lavfi -i "$(media__varied_sound)" -i "$work/cover.png" -t "$seconds" \
        -map 0:a -map 1:v -c:a libmp3lame -q:a 2 -ac 2 -c:v copy -id3v2_version 3 \
        -metadata title="Variable Bitrate" -metadata artist="MTC Test" \
        -metadata:s:v title="Album cover" -metadata:s:v comment="Cover (front)" "$out"
      ;;
    m4a)
      media__ffmpeg -f lavfi -i "sine=f=440:r=48000" -t "$seconds" -c:a aac -b:a 128k \
        -metadata title="AAC" "$out"
      ;;
    ogg)
      media__ffmpeg -f lavfi -i "$(media__varied_sound)" -t "$seconds" -c:a libvorbis -q:a 3 \
        -metadata title="Vorbis" "$out"
      ;;
    opus)
      media__ffmpeg -f lavfi -i "$(media__varied_sound)" -t "$seconds" -c:a libopus -b:a 64k \
        -metadata title="Opus" "$out"
      ;;
    mp4 | mov)
      media__ffmpeg -f lavfi -i "testsrc2=s=160x90:r=25" -f lavfi -i "sine=f=440:r=48000" \
        -t "$seconds" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 96k -ac 1 \
        "$out"
      ;;
    avi)
      media__ffmpeg -f lavfi -i "testsrc2=s=160x90:r=25" -f lavfi -i "sine=f=440:r=44100" \
        -t "$seconds" -c:v mpeg4 -q:v 8 -c:a libmp3lame -b:a 96k -ac 1 "$out"
      ;;
    mkv)
      # Hours of a still picture and silence, made as one minute copied end
      # to end: the concatenation copies packets and takes seconds, where
      # encoding three hours would take minutes. FLAC, unlike the lossy
      # codecs, has no priming samples that would add up at every joint.
      local minutes whole rest
      whole=${seconds%.*}
      minutes=$((whole / 60))
      rest=$(awk -v s="$seconds" -v m="$minutes" 'BEGIN { printf "%.3f", s - m * 60 }')
      media__ffmpeg -f lavfi -i "color=c=0x204060:s=160x90:r=25" -f lavfi \
        -i "anullsrc=r=48000:cl=mono" -t 60 -c:v libx264 -preset ultrafast -g 250 \
        -c:a flac "$work/minute.mkv"
      local i
      for ((i = 0; i < minutes; i++)); do
        echo "file 'minute.mkv'"
      done >"$work/list.txt"
      if [[ $rest != 0.000 ]]; then
        media__ffmpeg -i "$work/minute.mkv" -t "$rest" -c copy "$work/rest.mkv"
        echo "file 'rest.mkv'" >>"$work/list.txt"
      fi
      media__ffmpeg -f concat -safe 0 -i "$work/list.txt" -c copy -metadata title="Drei Stunden" \
        "$out"
      ;;
    *)
      echo "media.sh: no medium named $name" >&2
      return 2
      ;;
  esac
  rm -rf "$work"
}

# The hash of a medium's recipe: this file's text of media__make and its
# helpers, the medium's line and the tools' versions.
media__recipe() {
  local line=$1
  {
    echo "$line"
    declare -f media__make media__cover media__varied_sound media__ffmpeg
    sox --version 2>&1 | head -1
    ffmpeg -version 2>&1 | head -1
  } | sha256sum | cut -d' ' -f1
}

media__main() {
  if [[ ${1:-} == --list ]]; then
    media__table
    return 0
  fi
  [[ $# -ge 1 ]] || {
    echo "usage: tests/vlc/media.sh --list | DIR [NAME]..." >&2
    return 2
  }
  local dir=$1 tool
  shift
  for tool in sox ffmpeg; do
    command -v "$tool" >/dev/null || {
      echo "media.sh: $tool is missing (scripts/install-deps)" >&2
      return 1
    }
  done
  mkdir -p "$dir"
  chmod 755 "$dir"
  # Two runs at once make each medium once.
  exec 9>"$dir/.lock"
  flock 9
  local wanted=("$@") name file seconds seekable recipe
  while read -r name file seconds seekable; do
    if ((${#wanted[@]})) && [[ " ${wanted[*]} " != *" $name "* ]]; then
      continue
    fi
    recipe=$(media__recipe "$name $file $seconds $seekable")
    if [[ ! -f $dir/$file || $(cat "$dir/.$file.recipe" 2>/dev/null) != "$recipe" ]]; then
      rm -f "$dir/$file" "$dir/.$file.recipe"
      media__make "$name" "$file" "$seconds" "$dir/$file.part.${file##*.}"
      mv "$dir/$file.part.${file##*.}" "$dir/$file"
      echo "$recipe" >"$dir/.$file.recipe"
    fi
    chmod 644 "$dir/$file"
    echo "$name $dir/$file"
  done < <(media__table)
}

media__main "$@"
