#!/usr/bin/env python3
"""A peer on VLC's port that answers in one wrong way, for the end-to-end run.

    misbehaving-vlc.py WAY PORT_FILE LOG [LOCATION]

WAY: silent (reads the request and never answers), drip (a status line,
then a header a byte a second), redirect (302 to LOCATION) or answer (a
plain status.json). Listens on 127.0.0.1 on a port the system picks, writes
that port to PORT_FILE and, for each request, a line "<epoch ms> <path>
<auth|noauth>" to LOG. Every connection is let go after 60 s at most.
"""
import socket
import sys
import threading
import time

STATUS_JSON = (b'{"state":"playing","time":12,"length":600,"position":0.02,"rate":1,'
               b'"currentplid":4,"information":{"category":{"meta":{"filename":"tone.wav"}}},'
               b'"apiversion":3}')
PATIENCE_S = 60


def read_head(client):
    head = b""
    while b"\r\n\r\n" not in head:
        piece = client.recv(4096)
        if not piece:
            return None
        head += piece
    return head.decode("latin-1")


def serve(client, way, location, log, lock):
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
            client.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                           b"Content-Length: " + str(len(STATUS_JSON)).encode() +
                           b"\r\nConnection: close\r\n\r\n" + STATUS_JSON)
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
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, way, location, log, lock),
                         daemon=True).start()


if __name__ == "__main__":
    main()
