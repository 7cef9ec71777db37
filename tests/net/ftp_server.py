#!/usr/bin/python3
"""An FTP server for the tests (pyftpdlib): one user with full rights on a folder, on
127.0.0.1:PORT, passive ports from a fixed range. With --announce-size the reply that opens a
download names the file size in brackets, "(N bytes)", as many servers do.

usage: ftp_server.py --root DIR --user U --password P [--port N] [--ready FILE]
                     [--passive-ports FIRST-LAST] [--announce-size] [--send-rate BYTES_PER_SECOND]
                     [--slow-suffix SUFFIX --slow-ms MILLISECONDS]
With --send-rate downloads trickle out at that rate, so a client can be stopped mid-transfer. With
--slow-suffix a download of a name ending so starts only after the server paused that long.
"""

import argparse
import os
import signal
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class SizeHandler(FTPHandler):
    announce_size = False
    size = None
    slow_suffix = ""
    slow_seconds = 0.0

    def ftp_RETR(self, file):
        if self.slow_suffix and file.endswith(self.slow_suffix):
            time.sleep(self.slow_seconds)
        try:
            self.size = os.path.getsize(file)
        except OSError:
            self.size = None
        return FTPHandler.ftp_RETR(self, file)

    def respond(self, resp, logfun=None):
        if self.announce_size and self.size is not None and resp[:4] in ("150 ", "125 "):
            resp = resp[:4] + "Opening BINARY mode data connection (%d bytes)." % self.size
            self.size = None
        if logfun is None:
            return FTPHandler.respond(self, resp)
        return FTPHandler.respond(self, resp, logfun)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--ready")
    parser.add_argument("--passive-ports")
    parser.add_argument("--announce-size", action="store_true")
    parser.add_argument("--send-rate", type=int, default=0)
    parser.add_argument("--slow-suffix", default="")
    parser.add_argument("--slow-ms", type=int, default=0)
    options = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, options.root, perm="elradfmwMT")
    handler = SizeHandler
    handler.authorizer = authorizer
    handler.announce_size = options.announce_size
    handler.slow_suffix = options.slow_suffix
    handler.slow_seconds = options.slow_ms / 1000.0
    handler.permit_foreign_addresses = False
    if options.send_rate:
        dtp = ThrottledDTPHandler
        dtp.write_limit = options.send_rate
        handler.dtp_handler = dtp
    if options.passive_ports:
        first, last = options.passive_ports.split("-")
        handler.passive_ports = range(int(first), int(last) + 1)
    server = FTPServer(("127.0.0.1", options.port), handler)
    port = server.socket.getsockname()[1]
    if options.ready:
        with open(options.ready + ".tmp", "w") as f:
            f.write("%d\n" % port)
        os.rename(options.ready + ".tmp", options.ready)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        server.serve_forever(handle_exit=False)
    except (KeyboardInterrupt, SystemExit):
        pass
    server.close_all()


if __name__ == "__main__":
    sys.exit(main())
