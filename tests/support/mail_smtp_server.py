"""SMTP server of the mail tests, run with Debian's /usr/bin/python3 and python3-aiosmtpd.

Two listeners on 127.0.0.1: one that requires STARTTLS before anything else, and one that
speaks TLS from the first byte. Both require AUTH (the users file holds "login password" lines)
and refuse messages over --size-limit bytes. Each accepted message is delivered into the
Maildir of every recipient that has one under --mail-root (<root>/<address>/Maildir), and one
line "<from> -> <recipient>,<recipient>..." per message is appended to --envelopes.

Prints "ready <starttls port> <tls port>" once both listen; stops at SIGTERM.
"""

import argparse
import logging
import mailbox
import os
import signal
import socket
import ssl
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Delivery:
    def __init__(self, root, envelopes, owner):
        self.root = root
        self.envelopes = envelopes
        self.owner = owner
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            with open(self.envelopes, "a", encoding="utf-8") as log:
                log.write("%s -> %s\n" % (envelope.mail_from, ",".join(envelope.rcpt_tos)))
            for rcpt in envelope.rcpt_tos:
                path = os.path.join(self.root, rcpt.lower(), "Maildir")
                if not os.path.isdir(path):
                    continue
                box = mailbox.Maildir(path, factory=None, create=False)
                key = box.add(envelope.original_content)
                if self.owner:
                    uid, gid = self.owner
                    os.chown(os.path.join(path, "new", key), uid, gid)
        return "250 Message accepted for delivery"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--users", required=True)
    parser.add_argument("--mail-root", required=True)
    parser.add_argument("--envelopes", required=True)
    parser.add_argument("--size-limit", type=int, default=1024 * 1024)
    parser.add_argument("--owner", default="")
    args = parser.parse_args()
    # aiosmtpd's notes about its own deprecations and the TLS listener are no test's business
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    warnings.simplefilter("ignore")

    users = {}
    with open(args.users, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split(" ", 1)
            if len(parts) == 2:
                users[parts[0]] = parts[1]

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and users.get(auth_data.login.decode("utf-8")) == auth_data.password.decode("utf-8"))
        return AuthResult(success=ok, handled=False)

    owner = None
    if args.owner:
        uid, gid = args.owner.split(":")
        owner = (int(uid), int(gid))
    handler = Delivery(args.mail_root, args.envelopes, owner)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)

    common = dict(hostname="127.0.0.1", server_hostname="pelto-test", authenticator=authenticator,
                  auth_required=True, data_size_limit=args.size_limit)
    starttls = Controller(handler, port=free_port(), tls_context=context, require_starttls=True, **common)
    # TLS from the first byte: the session is encrypted, though aiosmtpd only knows STARTTLS.
    implicit = Controller(handler, port=free_port(), ssl_context=context, auth_require_tls=False, **common)
    starttls.start()
    implicit.start()
    print("ready %d %d" % (starttls.port, implicit.port), flush=True)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    starttls.stop()
    implicit.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
