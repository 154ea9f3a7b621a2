#!/usr/bin/env python3
"""A small HTTP server for the tests, on 127.0.0.1 only.

It serves the files under --root by their path. Beside a file, a file of the
same name ending in ".mode" makes that path misbehave on purpose:

  silent         accept, read the request, never answer (until the client goes)
  slow MS        wait MS milliseconds, then answer
  huge BYTES     a body of BYTES bytes of 99-character lines
  cut            half the file's body, then the connection closes
  close          close the connection at once, without a word
  stall BYTES    the headers and the body's first BYTES bytes, then silent
                 (until the client goes)
  reset BYTES    the headers and the body's first BYTES bytes, then the
                 connection is reset (RST, not a clean close)
  drip MS        the whole answer, headers included, one byte every MS
                 milliseconds (until the client goes)
  short BYTES    the headers with a Content-Length of the whole body, then
                 only the body's first BYTES bytes, then a clean close

A path with no file answers 404 with a short HTML page. Every request line is
appended to ROOT/requests.log before the answer goes out, and the whole last
request is kept in ROOT/last_request.bin. The server ends by itself after
--lifetime seconds.
"""
import argparse
import os
import socket
import struct
import threading
import time


def read_request(conn):
    conn.settimeout(5)
    data = b""
    try:
        while b"\r\n\r\n" not in data and len(data) < 65536:
            chunk = conn.recv(4096)
            if not chunk:
                break
            data += chunk
    except OSError:
        pass
    return data


def hold_silent(conn, limit):
    # Keeps the connection open without a word until the client closes it.
    conn.settimeout(0.2)
    end = time.monotonic() + limit
    while time.monotonic() < end:
        try:
            if conn.recv(1024) == b"":
                return
        except socket.timeout:
            continue
        except OSError:
            return


def reset(conn):
    # A zero linger time makes the close send RST instead of FIN.
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()


def serve(conn, root, lock):
    with conn:
        request = read_request(conn)
        line = request.split(b"\r\n", 1)[0].decode("latin-1")
        parts = line.split(" ")
        path = parts[1] if len(parts) >= 2 else "/"
        with lock:
            with open(os.path.join(root, "requests.log"), "a", encoding="latin-1") as log:
                log.write(line + "\n")
            with open(os.path.join(root, "last_request.bin"), "wb") as last:
                last.write(request)
        # Paths stay inside the root.
        rel = os.path.normpath(path.lstrip("/"))
        target = os.path.join(root, rel) if rel and not rel.startswith("..") else None
        mode = ""
        if target and os.path.isfile(target + ".mode"):
            with open(target + ".mode", encoding="ascii") as f:
                mode = f.read().strip()
        word, _, arg = mode.partition(" ")
        try:
            if word == "close":
                return
            if word == "silent":
                hold_silent(conn, 60)
                return
            if word == "slow":
                time.sleep(int(arg) / 1000.0)
            if word == "huge":
                conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n")
                line99 = b"x" * 98 + b"\n"
                left = int(arg)
                while left > 0:
                    conn.sendall(line99[: min(left, len(line99))])
                    left -= len(line99)
                return
            head = b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"
            if target and os.path.isfile(target):
                with open(target, "rb") as f:
                    body = f.read()
                if word == "cut":
                    body = body[: len(body) // 2]
            else:
                head = b"HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n"
                body = b"<html><body><h1>404 Not Found</h1></body></html>\n"
            if word == "stall":
                conn.sendall(head + body[: int(arg)])
                hold_silent(conn, 60)
                return
            if word == "reset":
                conn.sendall(head + body[: int(arg)])
                # Time for the bytes to reach the client before the reset does.
                time.sleep(0.2)
                reset(conn)
                return
            if word == "short":
                declared = b"Content-Length: %d\r\n\r\n" % len(body)
                conn.sendall(head[:-2] + declared + body[: int(arg)])
                return
            if word == "drip":
                answer = head + body
                end = time.monotonic() + 60
                for k in range(len(answer)):
                    if time.monotonic() > end:
                        break
                    conn.sendall(answer[k : k + 1])
                    time.sleep(int(arg) / 1000.0)
                return
            conn.sendall(head + body)
        except OSError:
            pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--port-file")
    ap.add_argument("--lifetime", type=float, default=600)
    args = ap.parse_args()

    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", args.port))
    srv.listen(16)
    srv.settimeout(0.5)
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w", encoding="ascii") as f:
            f.write(str(srv.getsockname()[1]))
        os.replace(tmp, args.port_file)
    lock = threading.Lock()
    end = time.monotonic() + args.lifetime
    while time.monotonic() < end:
        try:
            conn, _ = srv.accept()
        except socket.timeout:
            continue
        threading.Thread(target=serve, args=(conn, args.root, lock), daemon=True).start()


if __name__ == "__main__":
    main()
