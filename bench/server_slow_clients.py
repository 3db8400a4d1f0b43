#!/usr/bin/env python3
"""Memory of pegora-server against clients that never read their replies (never a test).

1. 50 connections each pipelining 4.8 MB of GET /metrics and reading nothing: RSS after 10 s,
   and how many of them are still open after 45 s (the write time-out is 10 s).
2. 100 connections each asking for one 4 MB file of --web-root and reading nothing: RSS.

    python3 bench/server_slow_clients.py [path/to/pegora-server]
"""
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARY = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.environ.get("PEGORA_BUILD_DIR", os.path.join(ROOT, "build")), "server", "pegora-server")


def start(*options):
    p = subprocess.Popen([BINARY, "--listen", "127.0.0.1:0", "--threads", "4", "--max-connections-per-address", "1000",
                          *options], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    port = int(p.stdout.readline().decode().strip().rsplit(":", 1)[1])
    return p, port


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS"):
                return int(line.split()[1]) / 1024
    return -1


def open_connections(port):
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"GET /metrics HTTP/1.1\r\nConnection: close\r\n\r\n")
    data = b""
    while chunk := s.recv(65536):
        data += chunk
    return int(re.search(rb"\npegora_connections_open (\d+)", data).group(1)) - 1  # less this one


def slow_client(port, payload, total):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    s.connect(("127.0.0.1", port))
    s.settimeout(60)

    def push():
        sent = 0
        try:
            while sent < total:
                sent += s.send(payload[: total - sent])
        except OSError:
            pass  # closed by the server

    threading.Thread(target=push, daemon=True).start()
    return s


def pipelining_readers():
    p, port = start()
    time.sleep(0.3)
    before = rss_mb(p.pid)
    payload = b"GET /metrics HTTP/1.1\r\n\r\n" * 20000
    clients = [slow_client(port, payload, 4_800_000) for _ in range(50)]
    time.sleep(10)
    after = rss_mb(p.pid)
    time.sleep(35)
    still = open_connections(port)
    print(f"50 clients pipelining 4.8 MB, reading nothing: RSS {before:.1f} MB -> {after:.1f} MB after 10 s; "
          f"{still} still open after 45 s")
    for c in clients:
        c.close()
    p.kill()
    p.wait()


def file_loaders():
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "pegora.3f9a0c1b.wasm"), "wb") as f:
            f.write(os.urandom(4 << 20))
        p, port = start("--web-root", root)
        before = rss_mb(p.pid)
        request = b"GET /pegora.3f9a0c1b.wasm HTTP/1.1\r\n\r\n"
        clients = [slow_client(port, request, len(request)) for _ in range(100)]
        time.sleep(2)
        print(f"100 clients loading a 4 MB file, reading nothing: RSS {before:.1f} MB -> {rss_mb(p.pid):.1f} MB")
        for c in clients:
            c.close()
        p.kill()
        p.wait()


if __name__ == "__main__":
    pipelining_readers()
    file_loaders()
