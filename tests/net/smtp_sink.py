#!/usr/bin/python3
"""An SMTP server for the tests (aiosmtpd): listens on 127.0.0.1:PORT and stores every mail it
accepts as OUT/NNNN.mail: the envelope sender line, one line per recipient, an empty line, then
the message bytes as the server received them (after its own dot handling).

usage: smtp_sink.py --port N --out DIR [--ready FILE] [--refuse ADDRESS]...
"""

import argparse
import os
import signal
import sys
import threading

from aiosmtpd.controller import Controller


class Store:
    def __init__(self, out, refuse):
        self.out = out
        self.refuse = set(refuse)
        self.count = 0
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refuse:
            return "550 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            name = os.path.join(self.out, "%04d.mail" % self.count)
        head = ("FROM %s\n" % envelope.mail_from + "".join("TO %s\n" % r for r in envelope.rcpt_tos) +
                "HELO %s\n\n" % session.host_name).encode("latin-1")
        with open(name + ".tmp", "wb") as f:
            f.write(head + envelope.original_content)
        os.rename(name + ".tmp", name)
        return "250 Message accepted for delivery"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--ready")
    parser.add_argument("--refuse", action="append", default=[])
    options = parser.parse_args()
    controller = Controller(Store(options.out, options.refuse), hostname="127.0.0.1", port=options.port)
    controller.start()
    if options.ready:
        with open(options.ready + ".tmp", "w") as f:
            f.write("%d\n" % options.port)
        os.rename(options.ready + ".tmp", options.ready)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    sys.exit(main())
