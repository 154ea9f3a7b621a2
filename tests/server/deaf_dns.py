#!/usr/bin/env python3
"""A name server for the tests that never answers.

It takes every query on UDP and TCP at --host, port --port (53), appends a
line for each to --log, and answers none; TCP connections are held open
without a word. It writes --ready once it listens and ends by itself after
--lifetime seconds.
"""
import argparse
import select
import socket
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=53)
    ap.add_argument("--log", required=True)
    ap.add_argument("--ready", required=True)
    ap.add_argument("--lifetime", type=float, default=300)
    args = ap.parse_args()

    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind((args.host, args.port))
    tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    tcp.bind((args.host, args.port))
    tcp.listen(16)
    with open(args.ready, "w", encoding="ascii") as f:
        f.write("listening\n")

    def log(what, n):
        with open(args.log, "a", encoding="ascii") as f:
            f.write("%s query of %d bytes\n" % (what, n))

    held = []
    end = time.monotonic() + args.lifetime
    while time.monotonic() < end:
        ready, _, _ = select.select([udp, tcp] + held, [], [], 0.5)
        for s in ready:
            if s is udp:
                data, _ = udp.recvfrom(4096)
                log("udp", len(data))
            elif s is tcp:
                conn, _ = tcp.accept()
                held.append(conn)
            else:
                try:
                    data = s.recv(4096)
                except OSError:
                    data = b""
                if data:
                    log("tcp", len(data))
                else:
                    held.remove(s)
                    s.close()


if __name__ == "__main__":
    main()
