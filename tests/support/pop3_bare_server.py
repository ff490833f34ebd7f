#!/usr/bin/python3
"""A bare POP3 server for the mail tests, on 127.0.0.1: the commands of RFC 1939 without the
optional UIDL and TOP (both answered "-ERR", unless --uidl-and-top), behind STLS with the test
certificate.

Serves the files of --messages (one message each, in name order) to the one user --user with
--password; DELE removes a file when the session ends with QUIT. With --bytes-per-second, a
message (RETR) goes out no faster than that, as from a slow server.
Prints "ready <port>" once it listens, then "RETR <n>" as it begins to send message n and
"sent <n>" once it has sent it whole; stops at SIGTERM.
"""
import argparse
import os
import signal
import socket
import ssl
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--messages", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--uidl-and-top", action="store_true")
    parser.add_argument("--bytes-per-second", type=int, default=0)
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(4)
    print("ready %d" % server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=session, args=(conn, context, args), daemon=True).start()


def session(conn, context, args):
    try:
        serve(conn, context, args)
    except (OSError, ssl.SSLError, ValueError):
        pass
    finally:
        conn.close()


def serve(conn, context, args):
    stream = conn.makefile("rwb")

    def say(line):
        stream.write(line.encode() + b"\r\n")
        stream.flush()

    names = sorted(os.listdir(args.messages))
    messages = []
    for name in names:
        with open(os.path.join(args.messages, name), "rb") as f:
            messages.append(f.read())
    deleted = set()
    user = None
    logged_in = False
    say("+OK bare POP3 ready")
    while True:
        raw = stream.readline()
        if not raw:
            return
        parts = raw.decode(errors="replace").strip().split(" ")
        command = parts[0].upper()
        if command == "CAPA":
            say("+OK capabilities")
            for capability in (["USER"] if logged_in or isinstance(conn, ssl.SSLSocket) else ["STLS", "USER"]):
                say(capability)
            say(".")
        elif command == "STLS" and not isinstance(conn, ssl.SSLSocket):
            say("+OK begin TLS")
            conn = context.wrap_socket(conn, server_side=True)
            stream = conn.makefile("rwb")
        elif command == "USER" and len(parts) > 1:
            user = parts[1]
            say("+OK")
        elif command == "PASS":
            if isinstance(conn, ssl.SSLSocket) and user == args.user and " ".join(parts[1:]) == args.password:
                logged_in = True
                say("+OK logged in")
            else:
                say("-ERR login refused")
        elif command == "QUIT":
            if logged_in:
                for number in deleted:
                    os.remove(os.path.join(args.messages, names[number - 1]))
            say("+OK bye")
            return
        elif not logged_in:
            say("-ERR log in first")
        elif command == "STAT":
            live = [n for n in range(1, len(messages) + 1) if n not in deleted]
            say("+OK %d %d" % (len(live), sum(len(messages[n - 1]) for n in live)))
        elif command == "LIST" and len(parts) == 1:
            say("+OK listing")
            for number, message in enumerate(messages, 1):
                if number not in deleted:
                    say("%d %d" % (number, len(message)))
            say(".")
        elif command in ("LIST", "RETR", "DELE") and len(parts) == 2 and parts[1].isdigit():
            number = int(parts[1])
            if number < 1 or number > len(messages) or number in deleted:
                say("-ERR no such message")
            elif command == "LIST":
                say("+OK %d %d" % (number, len(messages[number - 1])))
            elif command == "DELE":
                deleted.add(number)
                say("+OK deleted")
            else:
                print("RETR %d" % number, flush=True)
                say("+OK %d octets" % len(messages[number - 1]))
                send_lines(stream, messages[number - 1], args.bytes_per_second)
                print("sent %d" % number, flush=True)
        elif command == "TOP" and args.uidl_and_top and len(parts) == 3 and parts[1].isdigit():
            number = int(parts[1])
            if number < 1 or number > len(messages) or number in deleted or not parts[2].isdigit():
                say("-ERR no such message")
            else:
                header, _, body = messages[number - 1].partition(b"\r\n\r\n")
                lines = body.split(b"\r\n")[: int(parts[2])]
                say("+OK top")
                send_lines(stream, header + b"\r\n\r\n" + b"\r\n".join(lines), 0)
        elif command == "UIDL" and args.uidl_and_top and len(parts) == 1:
            say("+OK unique ids")
            for number, name in enumerate(names, 1):
                if number not in deleted:
                    say("%d %s" % (number, name))
            say(".")
        elif command in ("NOOP", "RSET"):
            if command == "RSET":
                deleted.clear()
            say("+OK")
        else:
            say("-ERR unknown command")


def send_lines(stream, message, bytes_per_second):
    """A message as a multi-line answer, dot-stuffed and ended by ".", at most so fast."""
    if message.endswith(b"\r\n"):
        message = message[:-2]
    answer = b"".join((b"." + line if line.startswith(b".") else line) + b"\r\n"
                      for line in message.split(b"\r\n")) + b".\r\n"
    step = max(1, bytes_per_second // 10) if bytes_per_second > 0 else len(answer)
    for at in range(0, len(answer), step):
        stream.write(answer[at:at + step])
        stream.flush()
        if bytes_per_second > 0:
            time.sleep(step / bytes_per_second)


if __name__ == "__main__":
    main()
