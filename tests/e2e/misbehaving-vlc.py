#!/usr/bin/env python3
"""A peer on VLC's port that answers in one wrong way, for the end-to-end run.

    misbehaving-vlc.py WAY PORT_FILE LOG [LOCATION]

WAY: silent (reads the request and never answers), drip (a status line,
then a header a byte a second), redirect (302 to LOCATION), answer (a
plain status.json) or player (a player that plays a medium of 600 s and
misbehaves as the file LOCATION says, read at every request: "play RATE"
plays at that rate and reports a new place every 250 ms, as VLC does;
"jump" reports a place 3 s ahead and 2 s behind by turns, at every poll;
"stall" says it plays but stands where it last reported itself; "drop"
closes each connection unanswered while the medium plays on). Listens on
127.0.0.1 on a port the system picks, writes that port to PORT_FILE and,
for each request, a line "<epoch ms> <path> <auth|noauth>" to LOG; the
player also writes "<epoch ms> mode <mode...> <seconds it stands at>" at
each change of its way. Every connection is let go after 60 s at most.
"""
import socket
import sys
import threading
import time

STATUS_JSON = (b'{"state":"playing","time":12,"length":600,"position":0.02,"rate":1,'
               b'"currentplid":4,"information":{"category":{"meta":{"filename":"tone.wav"}}},'
               b'"apiversion":3}')
PATIENCE_S = 60
# VLC's input loop reports a new place this often; its web server waits this
# long before it answers.
UPDATE_S = 0.25
ANSWER_WAIT_S = 0.02
LENGTH_S = 600


class Player:
    """The medium's place as a line of our clock, and the reports of it."""

    def __init__(self, mode_file, log, lock):
        self.mode_file, self.log, self.lock = mode_file, log, lock
        self.mode = ["play", "1"]
        self.anchor_wall = time.time()
        self.anchor_seconds = 12.0
        self.reported = self.anchor_seconds
        self.reported_wall = self.anchor_wall
        self.jumps = 0

    def rate(self):
        return float(self.mode[1]) if self.mode[0] == "play" else 1.0

    def seconds_at(self, wall):
        if self.mode[0] == "stall":
            return self.anchor_seconds
        return self.anchor_seconds + self.rate() * (wall - self.anchor_wall)

    def read_mode(self, now):
        try:
            with open(self.mode_file) as source:
                mode = source.read().split()
        except OSError:
            return
        if not mode or mode == self.mode:
            return
        # A stall stands where the player last reported itself; anything
        # else goes on from where the player is.
        self.anchor_seconds = self.reported if mode[0] == "stall" else self.seconds_at(now)
        self.anchor_wall = now
        self.mode = mode
        self.reported_wall = now - UPDATE_S
        with open(self.log, "a") as out:
            out.write(f"{int(now * 1000)} mode {' '.join(mode)} {self.anchor_seconds:.3f}\n")

    def status(self):
        with self.lock:
            now = time.time()
            self.read_mode(now)
            rate = self.rate()
            if self.mode[0] == "drop":
                return None
            if self.mode[0] == "jump":
                self.jumps += 1
                place = self.seconds_at(now) + (3.0 if self.jumps % 2 else -2.0)
            else:
                if self.mode[0] != "stall" and now - self.reported_wall >= UPDATE_S:
                    self.reported = self.seconds_at(now)
                    self.reported_wall = now
                place = self.reported
        place = min(max(place, 0.0), LENGTH_S)
        return (f'{{"state":"playing","time":{int(place)},"length":{LENGTH_S},'
                f'"position":{place / LENGTH_S:.9f},"rate":{rate:g},"currentplid":4,'
                '"information":{"category":{"meta":{"filename":"tone.wav"}}},'
                '"apiversion":3}').encode()


def read_head(client):
    head = b""
    while b"\r\n\r\n" not in head:
        piece = client.recv(4096)
        if not piece:
            return None
        head += piece
    return head.decode("latin-1")


def serve(client, way, location, log, lock, player):
    client.settimeout(PATIENCE_S)
    try:
        head = read_head(client)
        if head is None:
            return
        path = head.split(" ")[1] if " " in head else "?"
        auth = "auth" if "\nauthorization:" in head.lower() else "noauth"
        with lock, open(log, "a") as out:
            out.write(f"{int(time.time() * 1000)} {path} {auth}\n")
        if way == "silent":
            end = time.time() + PATIENCE_S
            while time.time() < end and client.recv(1):
                pass
        elif way == "drip":
            client.sendall(b"HTTP/1.1 200 OK\r\nX-Drip: ")
            for _ in range(PATIENCE_S):
                client.sendall(b"a")
                time.sleep(1)
        elif way == "redirect":
            client.sendall(b"HTTP/1.1 302 Found\r\nLocation: " + location.encode() +
                           b"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        else:
            body = STATUS_JSON
            if player is not None:
                time.sleep(ANSWER_WAIT_S)
                body = player.status()
                if body is None:
                    return
            client.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                           b"Content-Length: " + str(len(body)).encode() +
                           b"\r\nConnection: close\r\n\r\n" + body)
    except OSError:
        pass
    finally:
        client.close()


def main():
    way, port_file, log = sys.argv[1], sys.argv[2], sys.argv[3]
    location = sys.argv[4] if len(sys.argv) > 4 else ""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    open(log, "w").close()
    with open(port_file, "w") as out:
        out.write(str(listener.getsockname()[1]))
    lock = threading.Lock()
    player = Player(location, log, lock) if way == "player" else None
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, way, location, log, lock, player),
                         daemon=True).start()


if __name__ == "__main__":
    main()
