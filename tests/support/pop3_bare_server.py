#!/usr/bin/python3
"""A bare POP3 server for the mail tests, on 127.0.0.1: the commands of RFC 1939 without the
optional UIDL and TOP (both answered "-ERR"), behind STLS with the test certificate.

Serves the files of --messages (one message each, in name order) to the one user --user with
--password; DELE removes a file when the session ends with QUIT.
Prints "ready <port>" once it listens; stops at SIGTERM.
"""
import argparse
import os
import signal
import socket
import ssl
import sys
import threading


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--messages", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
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
                message = messages[number - 1]
                if message.endswith(b"\r\n"):
                    message = message[:-2]
                say("+OK %d octets" % len(messages[number - 1]))
                for line in message.split(b"\r\n"):
                    stream.write((b"." + line if line.startswith(b".") else line) + b"\r\n")
                stream.write(b".\r\n")
                stream.flush()
        elif command in ("NOOP", "RSET"):
            if command == "RSET":
                deleted.clear()
            say("+OK")
        else:
            say("-ERR unknown command")


if __name__ == "__main__":
    main()
