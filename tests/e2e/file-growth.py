#!/usr/bin/env python3
"""The clock of a sound card that writes what it plays to a file: how long
the file is, stamped on the clock of the MIDI log (CLOCK_MONOTONIC_RAW, us).

    file-growth.py FILE OUT SECONDS

Looks every 5 ms for SECONDS and writes "<us> <bytes>" whenever the length
changed.
"""
import os
import sys
import time

path, out_path, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
deadline = time.monotonic() + seconds
last = -1
with open(out_path, "w") as out:
    while time.monotonic() < deadline:
        try:
            size = os.stat(path).st_size
        except FileNotFoundError:
            size = -1
        if size != last and size >= 0:
            out.write("%d %d\n" % (time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW) // 1000, size))
            out.flush()
            last = size
        time.sleep(0.005)
