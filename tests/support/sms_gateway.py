#!/usr/bin/python3
"""A scripted SMS gateway for the tests, on 127.0.0.1.

Prints "ready <port>" once it listens. Each connection takes the next step of the script (a JSON
list; the last step repeats once the list is used up), reads the request up to the blank lines
that end it, appends the request to the log file as one line of hex, and then:
  {"reply": text, "pieces": n, "delay": s}  waits s seconds, sends the UTF-8 text in n pieces
                                            (a short pause between them), closes;
  {"reply_hex": hex, ...}                   the same with raw bytes;
  {"close": true}                           closes without a word;
  {"silent": true}                          says nothing and waits until the client goes;
  {"flood": n}                              sends n bytes without the closing tag, then waits.
Stops on SIGTERM.
"""
import argparse
import json
import signal
import socket
import sys
import threading
import time

END = b"\r\n\r\n\r\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    with open(args.script, encoding="utf-8") as f:
        steps = json.load(f)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    lock = threading.Lock()
    count = [0]

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    print("ready %d" % server.getsockname()[1], flush=True)

    def serve(conn, step):
        with conn:
            request = b""
            while END not in request:
                data = conn.recv(4096)
                if not data:
                    break
                request += data
            with lock:
                with open(args.log, "a", encoding="ascii") as log:
                    log.write(request.hex() + "\n")
            if step.get("close"):
                return
            if step.get("silent") or "flood" in step:
                if "flood" in step:
                    try:
                        conn.sendall(b"x" * step["flood"])
                    except OSError:
                        return
                while True:
                    try:
                        if not conn.recv(4096):
                            return
                    except OSError:
                        return
            time.sleep(step.get("delay", 0))
            if "reply_hex" in step:
                reply = bytes.fromhex(step["reply_hex"])
            else:
                reply = step.get("reply", "").encode("utf-8")
            pieces = max(1, step.get("pieces", 1))
            size = max(1, -(-len(reply) // pieces))
            try:
                for i in range(0, len(reply), size):
                    conn.sendall(reply[i:i + size])
                    if pieces > 1:
                        time.sleep(0.05)
            except OSError:
                pass

    while True:
        conn, _ = server.accept()
        with lock:
            step = steps[min(count[0], len(steps) - 1)]
            count[0] += 1
        threading.Thread(target=serve, args=(conn, step), daemon=True).start()


if __name__ == "__main__":
    main()
