#!/usr/bin/env python3
"""A desk that takes Art-Net on 127.0.0.1, for the end-to-end runs.

    artnet-desk.py listen PORT FILE [IDLE_SECONDS]
        every datagram with the moment it came, "<us> <hex>" a line, on the
        clock of the MIDI log (CLOCK_MONOTONIC_RAW); ends after IDLE_SECONDS
        (default 60) without one
    artnet-desk.py frames FILE [FROM_LINE]
        the ArtTimeCode packets from that line on (1-based) as
        "hh:mm:ss:ff stream type", "bad" for a datagram that is none
"""
import socket
import struct
import sys
import time

HEADER = bytes.fromhex("4172742d4e6574000097000e")


# The kernel stamps each datagram as it arrives (SO_TIMESTAMPNS, on the
# real-time clock): the moment a desk would see it, not when this script got
# round to reading it on a loaded machine.
SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)


def arrival_us(ancillary):
    """The kernel's stamp on the MIDI log's clock, else now."""
    now_raw = time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW)
    for level, kind, data in ancillary:
        if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS and len(data) >= 16:
            seconds, nanoseconds = struct.unpack("qq", data[:16])
            real_minus_raw = time.clock_gettime_ns(time.CLOCK_REALTIME) - now_raw
            return (seconds * 1_000_000_000 + nanoseconds - real_minus_raw) // 1000
    return now_raw // 1000


def listen(port, path, idle):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
    s.bind(("127.0.0.1", port))
    s.settimeout(idle)
    with open(path, "w") as out:
        while True:
            try:
                data, ancillary, _, _ = s.recvmsg(1500, socket.CMSG_SPACE(16))
            except socket.timeout:
                break
            out.write("%d %s\n" % (arrival_us(ancillary), data.hex()))
            out.flush()


def frames(path, first):
    for number, line in enumerate(open(path), 1):
        if number < first:
            continue
        b = bytes.fromhex(line.split()[1])
        if len(b) != 19 or b[:12] != HEADER:
            print("bad")
            continue
        print("%02d:%02d:%02d:%02d %d %d" % (b[17], b[16], b[15], b[14], b[13], b[18]))


if sys.argv[1] == "listen":
    listen(int(sys.argv[2]), sys.argv[3], float(sys.argv[4]) if len(sys.argv) > 4 else 60)
else:
    frames(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 1)
