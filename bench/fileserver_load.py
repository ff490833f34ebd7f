#!/usr/bin/python3
"""A scripted run of pelto-fileserver under the loads that once hurt it; prints its figures.

    bench/fileserver_load.py BUILD/tools/fileserver/pelto-fileserver WORKDIR [PART...]

WORKDIR (made when missing, emptied first) holds the server's root: put it on the disk the server
would use. PARTs are run in this order: large, folders, goals, beyond, unheld, downloads, burst (all
of them when none is named). The whole run takes several minutes and about 2.5 GB of that disk (large alone
takes most).

- listings behind large files: the time to the header of a listing (the program waits 2 s for it)
  after a 1.5 GiB upload; on a restarted server whose folder holds 0.75 GB it did not receive
  itself; and for 8 programs listing a folder with a 1.5 GiB file placed in it, all at once;
- folders of many files (folders): 1, 8 and 16 programs listing a folder of 20,000 files at once,
  and 1 and 4 programs listing one of 65,535 (the most a listing carries), each with the digests
  known and right after every file of the folder changed; the time to each listing's header (the
  program waits 2 s for it) and to its last byte, next to one bare scan of the folder (readdir and
  a stat per file);
- the figures the server is held to (goals): small files digested a second (a folder of 20,000
  files the server has never seen, listed once; counted from the records its digest journal
  gains); 16 programs listing 20,000 just-changed files at once (header within 0.3 s, and at most
  half the time to the last byte); the server's peak resident memory while 64 programs list
  65,535 just-changed files at once (under 250 MB);
- a folder larger than a listing (beyond): 64 programs listing a folder of 200,000 files (a
  listing carries 65,535) at once, with the digests of the listed files known, right after every
  file changed, and right after a file was added to the folder: all headers within the program's 2 s on 8 cores at a load below 8, and the
  server's peak resident memory under 400 MB;
- names a listing cannot carry (unheld): a folder of 65,534 names, then 500 (5,000; 20,000) names
  the wire cannot carry (no UTF-8, or 64 Korean letters: 256 bytes in GB18030), then one more
  name, listed right after a file was added to it, by one program alone and by 16 at once: the
  time to each header (the program waits 2 s for it) and the server's processor seconds for the
  round;
- stalled downloads: the server's resident memory with 64 and 200 clients that ask for a 16 MiB
  file and then take none of it;
- a burst of clients (burst): 200 and 300 clients that open their connections at once and ask for
  a digest (the server answers 256 at a time beyond those it serves); the time to each answer,
  next to that of one client alone.
"""
import multiprocessing
import os
import re
import statistics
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
    data = bytearray(size)
    view = memoryview(data)
    got = 0
    while got < size:
        more = sock.recv_into(view[got:])
        if not more:
            raise ConnectionError("closed")
        got += more
    return bytes(data)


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

    def resident_mb(self, field="VmRSS"):
        """The server's resident memory now; with "VmHWM", the most it has held since it started
        or since reset_peak."""
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1]) / 1024
        return -1

    def reset_peak(self):
        with open(f"/proc/{self.process.pid}/clear_refs", "w") as refs:
            refs.write("5")

    def cpu_seconds(self):
        """User and system time the server has taken so far."""
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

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


ENTRY = 356
ENTRIES_READ = 1024  # entries taken from the socket at a time: the listing is never held whole


def read_listing(sock, start):
    """Reads a listing whose request went at `start`: (seconds to the header, entries with a
    digest, count, seconds to the last byte, longest wait for bytes after the header), or None
    when it failed. The program gives up a listing whose entries pause for 1.2 s."""
    try:
        header = receive(sock, 8)
        header_seconds = time.monotonic() - start
        total, _, count = struct.unpack("<IHH", header)
        digests = 0
        left = total - 8
        part = bytearray(ENTRY * ENTRIES_READ)
        view = memoryview(part)
        last = time.monotonic()
        pause = 0.0
        while left > 0:
            size = min(left, len(part))
            got = 0
            while got < size:
                more = sock.recv_into(view[got:size])
                if not more:
                    raise ConnectionError("closed")
                got += more
                now = time.monotonic()
                pause = max(pause, now - last)
                last = now
            firsts = part[256:size:ENTRY]  # the first byte of each digest
            digests += len(firsts) - firsts.count(0)
            left -= size
        return header_seconds, digests, count, time.monotonic() - start, pause
    except (ConnectionError, socket.timeout):
        return None


def time_listing(server, folder):
    """read_listing of one listing of the folder."""
    with server.connect() as sock:
        sock.settimeout(300)
        start = time.monotonic()
        sock.sendall(packet(LIST_FOLDER, folder))
        return read_listing(sock, start)


def verdict(listing):
    if listing is None:
        return "failed"
    seconds, digests, count, _, _ = listing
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


def bare_scan(folder):
    """Processor seconds for one readdir of the folder and a stat of each file, in this script."""
    start = time.process_time()
    with os.scandir(folder) as entries:
        for entry in entries:
            entry.stat(follow_symlinks=False)
    return time.process_time() - start


def one_of_many(server, folder, ready, results, i):
    """One program of listings_at_once, in a process of its own."""
    with server.connect() as sock:
        sock.settimeout(300)
        ready.wait()
        start = time.monotonic()
        sock.sendall(packet(LIST_FOLDER, folder))
        results[i] = read_listing(sock, start)


def listings_at_once(server, folder, count, before=None):
    """The listings of `count` programs that ask at the same moment, as time_listing gives them.
    Each program is a process of its own, as the programs are: none waits for another to read.
    `before` is called once all are ready, the moment before they ask."""
    context = multiprocessing.get_context("fork")
    with context.Manager() as manager:
        results = manager.list([None] * count)
        ready = context.Barrier(count, action=before)
        programs = [context.Process(target=one_of_many, args=(server, folder, ready, results, i))
                    for i in range(count)]
        for p in programs:
            p.start()
        for p in programs:
            p.join()
        return list(results)


def at_once(server, folder, count):
    """The summary of `count` listings at once, and the server's processor time for each."""
    before = server.cpu_seconds()
    results = listings_at_once(server, folder, count)
    cpu = (server.cpu_seconds() - before) / count
    return f"{summary(results)}; server {cpu * 1000:5.0f} ms of processor a listing"


def summary(results):
    done = [r for r in results if r is not None]
    within = [r for r in done if r[0] <= CLIENT_WAIT]
    if not done:
        return f"{len(within):2} of {len(results):2} within 2 s"
    seconds = sorted(r[0] for r in done)
    last = sorted(r[3] for r in done)
    share = max(r[0] / r[3] for r in done)
    pause = max(r[4] for r in done)
    digests = min(r[1] for r in done)
    return (f"{len(within):2} of {len(results):2} within 2 s; header median {statistics.median(seconds):5.2f} s,"
            f" slowest {seconds[-1]:5.2f} s; last byte median {statistics.median(last):5.2f} s,"
            f" slowest {last[-1]:5.2f} s; header at most {share:4.2f} of the time to the last byte;"
            f" longest pause in the entries {pause:4.2f} s (the program waits 1.2 s); fewest digests {digests}")


def make_folder(path, files):
    os.makedirs(path, exist_ok=True)
    for i in range(files):
        with open(os.path.join(path, f"客户资料-{i:05}.doc"), "wb") as f:
            f.write(b"%d" % i * 64)


def change_all(path):
    """Every file of the folder changes (its times do): the server knows none of their digests."""
    now = time.time()
    with os.scandir(path) as entries:
        for entry in entries:
            os.utime(entry.path, (now, now))


def wait_for_digests(server, folder, files):
    deadline = time.monotonic() + 300
    while time.monotonic() < deadline:
        listing = time_listing(server, folder)
        if listing is not None and listing[1] == files:
            return True
        time.sleep(1)
    return False


def serve_folder(binary, root, files):
    """A server of the root with a folder of `files` files made in it, its bare scan printed:
    (server, the folder's name, its path)."""
    folder = f"many{files}"
    path = os.path.join(root, folder)
    make_folder(path, files)
    server = Server(binary, root, "--max-connections", "64")
    print(f"{files} files: bare scan of the folder (readdir and a stat a file, in Python):"
          f" {bare_scan(path) * 1000:5.0f} ms of processor")
    return server, folder, path


def folders(binary, work):
    root = os.path.join(work, "root")
    for files, counts in ((20000, (1, 8, 16)), (65535, (1, 4))):
        server, folder, path = serve_folder(binary, root, files)
        assert wait_for_digests(server, folder.encode(), files), "digests never known"
        for count in counts:
            print(f"  {count:2} at once, digests known:      {at_once(server, folder.encode(), count)}")
        for count in counts:
            change_all(path)
            print(f"  {count:2} at once, files just changed: {at_once(server, folder.encode(), count)}")
            wait_for_digests(server, folder.encode(), files)
        server.stop()
        shutil.rmtree(path)


JOURNAL_RECORD = 80  # bytes of one record of the server's digest journal


def journal_records(root):
    return os.path.getsize(os.path.join(root, ".pelto-fileserver", "digests")) // JOURNAL_RECORD


def wait_for_records(root, records, start):
    """Seconds from `start` until the digest journal holds `records` records (at most 300 s)."""
    while journal_records(root) < records and time.monotonic() < start + 300:
        time.sleep(0.005)
    return time.monotonic() - start


def digest_rate(binary, root, files):
    """Small files the server digests a second: a folder it has never seen is listed once, and the
    records its digest journal gains are counted until every file has one."""
    folder = "fresh"
    make_folder(os.path.join(root, folder), files)
    server = Server(binary, root)
    before = journal_records(root)
    start = time.monotonic()
    lister = threading.Thread(target=time_listing, args=(server, folder.encode()))
    lister.start()
    seconds = wait_for_records(root, before + files, start)
    done = journal_records(root) - before
    lister.join()
    server.stop()
    shutil.rmtree(os.path.join(root, folder))
    return done / seconds, done, seconds


def goals(binary, work):
    root = os.path.join(work, "root")
    os.makedirs(root, exist_ok=True)
    load = os.getloadavg()[0]
    rate, done, seconds = digest_rate(binary, root, 20000)
    print(f"digester: {done} small files in {seconds:5.2f} s, {rate:7.0f} a second (goal 20,000)"
          f"  [load {load:4.1f}]")

    for files, count in ((20000, 16), (65535, 64)):
        folder = f"many{files}"
        path = os.path.join(root, folder)
        make_folder(path, files)
        server = Server(binary, root, "--max-connections", "64")
        assert wait_for_digests(server, folder.encode(), files), "digests never known"
        change_all(path)
        load = os.getloadavg()[0]
        server.reset_peak()
        before = server.resident_mb()
        records = journal_records(root)
        start = time.monotonic()
        results = listings_at_once(server, folder.encode(), count)
        peak = server.resident_mb("VmHWM")
        within = sum(1 for r in results if r is not None and r[0] <= 0.3)
        print(f"{count:2} programs listing {files} just-changed files: {summary(results)};"
              f" {within} of {count} headers within 0.3 s; server {before:5.0f} MB before, peak"
              f" {peak:5.0f} MB  [load {load:4.1f}]")
        known = wait_for_records(root, records + files, start)
        print(f"   every digest known again {known:5.2f} s after the listings began,"
              f" {files / known:7.0f} files a second")
        server.stop()
        shutil.rmtree(path)


LISTING_MOST = 65535  # entries a listing carries


def settle(below=6.0, most=120):
    """Waits (`most` seconds at most) for the load of the last minute to fall below `below`: the
    programs of one round are not counted in the next."""
    deadline = time.monotonic() + most
    while os.getloadavg()[0] >= below and time.monotonic() < deadline:
        time.sleep(1)


def beyond(binary, work):
    files, count = 200000, 64
    server, folder, path = serve_folder(binary, os.path.join(work, "root"), files)
    # The listed files' digests are worked out (as a first listing asks for them).
    assert wait_for_digests(server, folder.encode(), LISTING_MOST), "digests never known"
    def add():
        # The folder itself changes the moment before the listings (the file sorts after those
        # listed): no listing can take the names another chose, each chooses its own.
        place(os.path.join(path, "客户资料-~added.doc"), 4, b"more")

    for state in ("digests known", "files just changed", "a file just added"):
        settle()
        if state == "files just changed":
            change_all(path)
        load = os.getloadavg()[0]
        server.reset_peak()
        before = server.resident_mb()
        cpu = server.cpu_seconds()
        results = listings_at_once(server, folder.encode(), count,
                                   add if state == "a file just added" else None)
        peak = server.resident_mb("VmHWM")
        cpu = (server.cpu_seconds() - cpu) / count
        listed = {r[2] for r in results if r is not None}
        print(f"{count} programs listing {files} files, {state}: {summary(results)}; listed {sorted(listed)};"
              f" server {cpu * 1000:5.0f} ms of processor a listing, {before:5.0f} MB before, peak"
              f" {peak:5.0f} MB (goal: all within 2 s, under 400 MB)  [load {load:4.1f}]")
        wait_for_digests(server, folder.encode(), LISTING_MOST)
    server.stop()
    shutil.rmtree(path)


UNHELD = (b"\xff\xfe", "한".encode() * 64)  # names the wire cannot carry: no UTF-8, too long


def unheld(binary, work):
    root = os.path.join(work, "root")
    for failing in (500, 5000, 20000):
        folder = f"unheld{failing}"
        path = os.path.join(root, folder)
        os.makedirs(path)
        # In byte order: the names the wire carries but one, those it cannot carry just past the
        # cut of a listing, the last one it carries.
        names = ([f"a-客户资料-{i:05}.doc".encode() for i in range(LISTING_MOST - 1)]
                 + [f"b-{i:05}-".encode() + UNHELD[i % len(UNHELD)] for i in range(failing)]
                 + ["c-最后.doc".encode()])
        for name in names:
            open(os.path.join(os.fsencode(path), name), "wb").close()
        server = Server(binary, root, "--max-connections", "64")
        for count in (1, 16):
            settle()
            load = os.getloadavg()[0]
            cpu = server.cpu_seconds()

            def change():
                # A file added the moment before the listings (it sorts past the cut): no listing
                # takes the names chosen before.
                place(os.path.join(path, f"~added-{time.monotonic_ns()}.doc"), 4, b"more")
            results = listings_at_once(server, folder.encode(), count, change)
            cpu = server.cpu_seconds() - cpu
            listed = sorted({r[2] for r in results if r is not None})
            print(f"{failing:5} unheld names, {count:2} at once after a change: {summary(results)};"
                  f" listed {listed}; server {cpu:6.2f} s of processor  [load {load:4.1f}]")
        server.stop()
        shutil.rmtree(path)


def connection_burst(binary, work):
    root = os.path.join(work, "root")
    place(os.path.join(root, "docs", "a.txt"), 4, b"kept")
    server = Server(binary, root)

    def answered_after(results, i, ready):
        ready.wait()
        start = time.monotonic()
        try:
            with socket.create_connection(("127.0.0.1", server.port), timeout=60) as sock:
                sock.sendall(packet(FILE_MD5, b"docs", b"a.txt"))
                read_message(sock)
                results[i] = time.monotonic() - start
        except (OSError, ConnectionError):
            pass

    alone = [None]
    answered_after(alone, 0, threading.Barrier(1))
    print(f"one client alone: answered in {alone[0] * 1000:6.1f} ms")
    for count in (200, 300):
        results = [None] * count
        ready = threading.Barrier(count)
        threads = [threading.Thread(target=answered_after, args=(results, i, ready)) for i in range(count)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        seconds = sorted(r for r in results if r is not None)
        print(f"{count} clients at once: {len(seconds)} answered, median {statistics.median(seconds):6.3f} s,"
              f" slowest {seconds[-1]:6.3f} s")
    server.stop()


def main():
    binary, work = sys.argv[1], sys.argv[2]
    parts = {"large": listings, "folders": folders, "goals": goals, "beyond": beyond,
             "unheld": unheld, "downloads": stalled_downloads, "burst": connection_burst}
    chosen = sys.argv[3:] or list(parts)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        for name, part in parts.items():
            if name in chosen:
                part(binary, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
