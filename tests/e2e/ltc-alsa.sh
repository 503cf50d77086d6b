#!/usr/bin/env bash
# The LTC output through the real waveOut calls under Wine: Wine plays into
# ALSA, whose default device is, by an .asoundrc of this run's own, the
# clocked test card (tests/e2e/audio-sink.sh), which records what it plays.
# The Windows test LtcWaveOutWin32 plays two seconds of 10:00:00:00 on;
# libltc (mtc_ltcdecode) then reads them back.
#
#   tests/e2e/ltc-alsa.sh [WINDOWS_BUILD_DIR]      (default build/windows-x64)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${1:-build/windows-x64}
decoder=${MTC_LTCDECODE:-build/linux/tools/mtc_ltcdecode}
out=$root/build/ltc-alsa
# shellcheck source=tests/e2e/audio-sink.sh
source tests/e2e/audio-sink.sh
audio_sink_start "$out"
# shellcheck source=scripts/wine-env
source scripts/wine-env
HOME=$AUDIO_HOME MTC_LTC_ALSA_FILE=$AUDIO_FILE \
  wine "$build/tests/mtc_tests.exe" --gtest_filter='LtcWaveOutWin32.*' --gtest_color=no \
  | tee "$out/test.log"
grep -q '^\[  PASSED  \] 1 test' "$out/test.log"
[[ -s $AUDIO_FILE ]] || { echo "nothing played into $AUDIO_FILE"; exit 1; }
# Wine's mix format here is 16-bit stereo at 48 kHz; the time code is on the left.
"$decoder" --channels 2 --channel 0 --fps 25 "$AUDIO_FILE" >"$out/frames.txt" || true
tail -3 "$out/frames.txt"
decoded=$(sed -n 's/^ltc_frames_decoded: //p' "$out/frames.txt")
first=$(head -1 "$out/frames.txt" | cut -d' ' -f2)
echo "first frame: $first"
# The card plays at the pace of a clock, so the two seconds are some 50
# frames; the output is silent until the card's clock is known and for the
# device's own start, so 40 at least.
((decoded >= 40)) || { echo "only $decoded frames decoded"; exit 1; }
[[ $first == 10:00:0[01]:* ]] || { echo "the first frame is $first, not in 10:00:00 or 10:00:01"; exit 1; }
