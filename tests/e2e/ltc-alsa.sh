#!/usr/bin/env bash
# The LTC output through the real waveOut calls under Wine: Wine plays into
# ALSA, whose default device is, by an .asoundrc of this run's own, the
# `file` plugin writing the raw samples to a file (no sound card). The
# Windows test LtcWaveOutWin32 plays two seconds of 10:00:00:00 on; libltc
# (mtc_ltcdecode) then reads them back.
#
#   tests/e2e/ltc-alsa.sh [WINDOWS_BUILD_DIR]      (default build/windows-x64)
#
# ALSA's null device behind the file takes samples as fast as Wine gives
# them, not at the rate of a clock, so the frames' moments in the file say
# nothing: the check is that the real calls play, and the time they carry.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${1:-build/windows-x64}
decoder=${MTC_LTCDECODE:-build/linux/tools/mtc_ltcdecode}
out=$root/build/ltc-alsa
rm -rf "$out"
mkdir -p "$out/home"
cat >"$out/home/.asoundrc" <<ASOUND
pcm.!default {
  type file
  slave.pcm "null"
  file "$out/ltc.raw"
  format "raw"
}
ASOUND
# shellcheck source=scripts/wine-env
source scripts/wine-env
HOME=$out/home MTC_LTC_ALSA_FILE=$out/ltc.raw \
  wine "$build/tests/mtc_tests.exe" --gtest_filter='LtcWaveOutWin32.*' --gtest_color=no \
  | tee "$out/test.log"
grep -q '^\[  PASSED  \] 1 test' "$out/test.log"
[[ -s $out/ltc.raw ]] || { echo "nothing played into $out/ltc.raw"; exit 1; }
# Wine's mix format here is 16-bit stereo at 48 kHz; the time code is on the left.
"$decoder" --channels 2 --channel 0 --fps 25 "$out/ltc.raw" >"$out/frames.txt" || true
tail -3 "$out/frames.txt"
decoded=$(sed -n 's/^ltc_frames_decoded: //p' "$out/frames.txt")
first=$(head -1 "$out/frames.txt" | cut -d' ' -f2)
echo "first frame: $first"
# Half a second's worth at least, beginning in the first second of 10:00:00.
# The untimed device drains as fast as Wine writes, and the output falls
# silent where the card's clock seems to run away from the show's, so how
# many of the two seconds' frames survive depends on the machine's load
# (22 to 32 seen): the count shows that the real calls play, no more.
((decoded >= 12)) || { echo "only $decoded frames decoded"; exit 1; }
[[ $first == 10:00:00:* ]] || { echo "the first frame is $first, not in 10:00:00"; exit 1; }
