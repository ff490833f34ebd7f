#!/usr/bin/python3
"""A scripted run of pelto-fileserver under the loads that once hurt it; prints its figures.

    bench/fileserver_load.py BUILD/tools/fileserver/pelto-fileserver WORKDIR

WORKDIR (made when missing, emptied first) holds the server's root: put it on the disk the server
would use. The run takes a few minutes and about 2.5 GB of that disk.

- listings behind large files: the time to the header of a listing (the program waits 2 s for it)
  after a 1.5 GiB upload; on a restarted server whose folder holds 0.75 GB it did not receive
  itself; and for 8 programs listing a folder with a 1.5 GiB file placed in it, all at once;
- stalled downloads: the server's resident memory with 64 and 200 clients that ask for a 16 MiB
  file and then take none of it.
"""
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

UPLOAD, UPLOAD_FIRST, UPLOAD_MORE, UPLOAD_LAST, UPLOAD_WHOLE = 39, 34, 48, 49, 50
DOWNLOAD, FILE_SIZE, FILE_SIZE_ACK, LIST_FOLDER, FILE_MD5 = 36, 64, 65, 73, 72
CHUNK = 4 * 1024 * 1024
CLIENT_WAIT = 2.0  # what the program waits for a listing's first bytes


def packet(command, folder=b"", name=b"", length=0, data=b""):
    return (struct.pack("<IH", 526 + len(data), command) + folder.ljust(256, b"\0") + name.ljust(256, b"\0")
            + struct.pack("<II", length & 0xffffffff, length >> 32) + data)


def receive(sock, size):
    data = b""
    while len(data) < size:
        more = sock.recv(size - len(data))
        if not more:
            raise ConnectionError("closed")
        data += more
    return data


def read_message(sock):
    length = struct.unpack("<I", receive(sock, 4))[0]
    return receive(sock, length - 4)


class Server:
    def __init__(self, binary, root, *options):
        self.process = subprocess.Popen([binary, "--root", root, "--port", "0", *options],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        line = self.process.stdout.readline().decode()
        self.port = int(re.search(r":(\d+),", line).group(1))

    def connect(self):
        sock = socket.create_connection(("127.0.0.1", self.port))
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        return sock

    def resident_mb(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return -1

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def upload(server, folder, name, size, block):
    with server.connect() as sock:
        sock.sendall(packet(UPLOAD, folder, name, size))
        assert struct.unpack("<H", read_message(sock)[:2])[0] == 40, "upload refused"
        sent = 0
        while sent < size:
            length = min(CHUNK, size - sent)
            first, last = sent == 0, sent + length == size
            command = (UPLOAD_WHOLE if first and last else UPLOAD_FIRST if first
                       else UPLOAD_LAST if last else UPLOAD_MORE)
            sock.sendall(packet(command, folder, name, length, block[:length]))
            sent += length
            read_message(sock)


def time_listing(server, folder):
    """Seconds to the listing's header and the entries that came with a digest, or None when it
    failed; the whole listing is read."""
    with server.connect() as sock:
        sock.settimeout(300)
        start = time.monotonic()
        sock.sendall(packet(LIST_FOLDER, folder))
        try:
            header = receive(sock, 8)
        except (ConnectionError, socket.timeout):
            return None
        seconds = time.monotonic() - start
        total, _, count = struct.unpack("<IHH", header)
        entries = receive(sock, total - 8)
        digests = sum(1 for i in range(count) if entries[i * 356 + 256] != 0)
        return seconds, digests, count


def verdict(listing):
    if listing is None:
        return "failed"
    seconds, digests, count = listing
    within = "within" if seconds <= CLIENT_WAIT else "beyond"
    return f"{seconds:6.2f} s  ({within} the program's 2 s), {digests} of {count} digests"


def place(path, size, block):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        written = 0
        while written < size:
            part = block[:min(len(block), size - written)]
            f.write(part)
            written += len(part)


def listings(binary, work):
    block = os.urandom(CHUNK)
    root = os.path.join(work, "root")
    server = Server(binary, root)
    start = time.monotonic()
    upload(server, b"big", b"upload.bin", 3 << 29, block)
    print(f"uploaded 1.5 GiB in {time.monotonic() - start:.1f} s")
    print(f"listing after the upload:            {verdict(time_listing(server, b'big'))}")
    server.stop()

    for i in range(3):
        place(os.path.join(root, "placed", f"part{i}.bin"), 250 * 1000 * 1000, block)
    server = Server(binary, root)
    print(f"the upload's listing, restarted:     {verdict(time_listing(server, b'big'))}")
    print(f"first listing of 0.75 GB, restarted: {verdict(time_listing(server, b'placed'))}")
    time.sleep(10)  # the digests are worked out meanwhile
    print(f"the same listing 10 s later:         {verdict(time_listing(server, b'placed'))}")
    server.stop()

    place(os.path.join(root, "shared", "big.bin"), 3 << 29, block)
    server = Server(binary, root)
    times = [None] * 8

    def one(i):
        times[i] = time_listing(server, b"shared")
    threads = [threading.Thread(target=one, args=(i,)) for i in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for i, seconds in enumerate(times):
        print(f"8 at once, program {i + 1}:                {verdict(seconds)}")
    server.stop()


def stalled_downloads(binary, work):
    root = os.path.join(work, "root")
    place(os.path.join(root, "dl", "file.bin"), 16 * 1024 * 1024, os.urandom(CHUNK))
    for count in (64, 200):
        server = Server(binary, root, "--max-connections", "256")
        clients = []
        for _ in range(count):
            sock = server.connect()
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            sock.sendall(packet(FILE_MD5, b"dl", b"none"))
            read_message(sock)
            clients.append(sock)
        time.sleep(1)
        before = server.resident_mb()
        for sock in clients:
            sock.sendall(packet(DOWNLOAD, b"dl", b"file.bin"))
            assert struct.unpack("<H", read_message(sock)[:2])[0] == FILE_SIZE
            sock.sendall(struct.pack("<IH", 6, FILE_SIZE_ACK))
        time.sleep(3)
        print(f"{count:3} stalled downloads: server {before:6.0f} MB before, {server.resident_mb():6.0f} MB with them")
        for sock in clients:
            sock.close()
        server.stop()


def main():
    binary, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        listings(binary, work)
        stalled_downloads(binary, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
