#!/usr/bin/python3
"""A small CDDB HTTP gateway for the tests: answers "cddb query", "cddb read", "sites",
"cddb lscat" and "motd" over HTTP/1.0 from a folder of xmcd entries laid out as
ENTRIES/<category>/<discid>, and can misbehave on purpose.

usage: cddb_gateway.py --entries DIR [--port N] [--port-file FILE] [--record DIR]
                       [--fault MODE[:COMMAND]]... [--lf-header]

The request line may be absolute ("GET http://host/~cddb/cddb.cgi?cmd=...") or a plain path;
the command is the cmd parameter with "+" for spaces. Queries: one entry whose file name is the
disc id -> 200; several entries with that id, or else entries with the same number of tracks
and a disc length within 10 seconds -> 211 with one line each; none -> 202.
Other files of ENTRIES: sites.txt (the "sites" lines), motd.txt, categories.txt (else the
sub-folder names), read-faults.txt (lines "DISCID ANSWER": a "cddb read" of that disc answered
with ANSWER alone as its status line, such as "402 Server error.", or with the header and then
silence until the client leaves when ANSWER is "stall").

Requests for "cgi-bin/upgrade?action=..." (the player's update server) get one-line answers:
ENTRIES/upgrade-access.txt for access-test and ENTRIES/upgrade-version.txt for get-version, each
holding the status line (defaults "800 Access granted" and "800 02.50"); a status whose second
digit is "1" or "2" (910, 911) is followed by the "." line, as the CDDB answer rules want.

Faults (for every command, or only COMMAND: query, read, sites, lscat, motd):
  early-close    header and half the answer, then close
  no-header-end  header lines without the empty line, the answer, then close
  endless-body   a 210 status and data lines without end
  html-error     a 404 HTML page with CR LF lines
  stall          the header, then silence until the client leaves
  lf-only        the whole answer, header and body, with lines ended by LF alone (as some servers
                 and proxies send them)
Each request is stored byte for byte as RECORD/NNNN.req when --record is given.
"""

import argparse
import os
import re
import socket
import socketserver
import sys
import threading
import time

CRLF = b"\r\n"


def read_entry(path):
    with open(path, "rb") as f:
        return f.read().replace(b"\r\n", b"\n").split(b"\n")


def field(lines, keyword):
    key = keyword + b"="
    return b"".join(l[len(key):] for l in lines if l.startswith(key))


def offsets_and_length(lines):
    offsets, length, in_offsets = [], None, False
    for l in lines:
        if not l.startswith(b"#"):
            continue
        text = l[1:].strip()
        if text.lower().startswith(b"track frame offsets"):
            in_offsets = True
            continue
        if in_offsets and text.isdigit():
            offsets.append(int(text))
            continue
        in_offsets = False
        m = re.match(rb"disc length:\s*(\d+)", text, re.I)
        if m:
            length = int(m.group(1))
    return offsets, length


class Catalogue:
    def __init__(self, root):
        self.root = root

    def entries(self):
        for category in sorted(os.listdir(self.root)):
            folder = os.path.join(self.root, category)
            if not os.path.isdir(folder):
                continue
            for discid in sorted(os.listdir(folder)):
                yield category, discid, os.path.join(folder, discid)

    def categories(self):
        path = os.path.join(self.root, "categories.txt")
        if os.path.exists(path):
            return [l for l in read_entry(path) if l]
        return sorted({c.encode() for c, _, _ in self.entries()})

    def text_file(self, name, default):
        path = os.path.join(self.root, name)
        if os.path.exists(path):
            return [l for l in read_entry(path) if l]
        return default


def status_lines(code_line, lines):
    return code_line + CRLF + b"".join(l + CRLF for l in lines) + b"." + CRLF


def read_fault(catalogue, discid):
    """The answer read-faults.txt names for a read of this disc, or None."""
    for line in catalogue.text_file("read-faults.txt", []):
        name, _, answer_line = line.partition(b" ")
        if name.lower() == discid.encode() and answer_line:
            return answer_line
    return None


def answer(catalogue, words):
    """The CDDB answer body for a command given as a list of words."""
    if words[:2] == ["cddb", "query"] and len(words) >= 4:
        discid = words[2].lower()
        try:
            count = int(words[3])
            length = int(words[-1])
        except ValueError:
            return b"500 Command syntax error." + CRLF
        exact, close = [], []
        for category, name, path in catalogue.entries():
            lines = read_entry(path)
            title = field(lines, b"DTITLE")
            line = category.encode() + b" " + name.encode() + b" " + title
            if name == discid:
                exact.append(line)
                continue
            offsets, entry_length = offsets_and_length(lines)
            if len(offsets) == count and entry_length is not None and abs(entry_length - length) <= 10:
                close.append(line)
        if len(exact) == 1:
            return b"200 " + exact[0] + CRLF
        if exact or close:
            return status_lines(b"211 Found inexact matches, list follows (until terminating `.')", exact + close)
        return b"202 No match found" + CRLF
    if words[:2] == ["cddb", "read"] and len(words) == 4:
        category, discid = words[2], words[3].lower()
        if not re.fullmatch(r"[a-z0-9]+", category) or not re.fullmatch(r"[0-9a-f]{1,8}", discid):
            return b"500 Command syntax error." + CRLF
        fault = read_fault(catalogue, discid)
        if fault is not None:
            return fault + CRLF
        path = os.path.join(catalogue.root, category, discid)
        if not os.path.isfile(path):
            return ("401 %s %s No such CD entry in database." % (category, discid)).encode() + CRLF
        lines = read_entry(path)
        while lines and lines[-1] == b"":
            lines.pop()
        return status_lines(("210 %s %s CD database entry follows (until terminating `.')"
                             % (category, discid)).encode(), lines)
    if words == ["sites"]:
        sites = catalogue.text_file("sites.txt", [
            b"gnudb.gnudb.org 80 N000.00 W000.00 Main site",
            b"cddb.example.org 80 N048.51 E002.21 Paris, France"])
        return status_lines(b"210 OK, site information follows (until terminating `.')", sites)
    if words == ["cddb", "lscat"]:
        return status_lines(b"210 Okay category list follows (until terminating `.')", catalogue.categories())
    if words == ["motd"]:
        motd = catalogue.text_file("motd.txt", [b"Welcome to the test gateway."])
        return status_lines(b"210 Last modified: 12/13/26 00:00:00 MOTD follows (until terminating `.')", motd)
    return b"500 Unrecognized command." + CRLF


def upgrade_answer(catalogue, request_line):
    """The update gateway's one-line answer to an "upgrade" request line."""
    if b"action=access-test" in request_line:
        name, default = "upgrade-access.txt", b"800 Access granted"
    elif b"action=get-version" in request_line:
        name, default = "upgrade-version.txt", b"800 02.50"
    else:
        return b"900 Unknown action" + CRLF
    line = catalogue.text_file(name, [default])[0]
    # Clients read these by the CDDB rules: a second digit "1" or "2" means a "."-ended answer.
    return line + CRLF + (b"." + CRLF if line[1:2] in (b"1", b"2") else b"")


def command_words(request_line):
    """The words of the cmd parameter of a request line, "+" standing for a space."""
    parts = request_line.split(b" ")
    target = parts[1] if len(parts) > 1 else b""
    query = target.split(b"?", 1)[1] if b"?" in target else b""
    for pair in query.split(b"&"):
        if pair.startswith(b"cmd="):
            return [w for w in pair[4:].decode("latin-1").split("+") if w]
    return []


def command_kind(words):
    if words[:2] == ["cddb", "query"]:
        return "query"
    if words[:2] == ["cddb", "read"]:
        return "read"
    if words[:2] == ["cddb", "lscat"]:
        return "lscat"
    return words[0] if words else ""


class Handler(socketserver.BaseRequestHandler):
    def read_request(self):
        sock = self.request
        sock.settimeout(10)
        data = b""
        while b"\r\n\r\n" not in data and b"\n\n" not in data:
            chunk = sock.recv(4096)
            if not chunk:
                return data
            data += chunk
        # Whatever the client sends right after the header belongs to the request too.
        sock.settimeout(0.02)
        try:
            while True:
                chunk = sock.recv(4096)
                if not chunk:
                    break
                data += chunk
        except (socket.timeout, OSError):
            pass
        sock.settimeout(10)
        return data

    def record(self, data):
        folder = self.server.options.record
        if not folder:
            return
        with self.server.lock:
            self.server.counter += 1
            name = os.path.join(folder, "%04d.req" % self.server.counter)
        with open(name + ".tmp", "wb") as f:
            f.write(data)
        os.rename(name + ".tmp", name)

    def fault_for(self, kind):
        for fault in self.server.options.fault:
            mode, _, only = fault.partition(":")
            if not only or only == kind:
                return mode
        return None

    def handle(self):
        data = self.read_request()
        self.record(data)
        request_line = data.split(b"\n", 1)[0].rstrip(b"\r")
        words = command_words(request_line)
        eol = b"\n" if self.server.options.lf_header else CRLF
        header_lines = b"HTTP/1.0 200 OK" + eol + b"Server: kvcd-test-gateway" + eol + \
            b"Content-Type: text/plain" + eol
        if b"cgi-bin/upgrade?" in request_line:
            body = upgrade_answer(self.server.catalogue, request_line)
        else:
            body = answer(self.server.catalogue, words)
        fault = self.fault_for(command_kind(words))
        if body == b"stall" + CRLF:
            fault = "stall"
        sock = self.request
        try:
            if fault == "early-close":
                sock.sendall(header_lines + eol + body[:max(1, len(body) // 2)].rstrip(b"\n"))
            elif fault == "no-header-end":
                sock.sendall(header_lines + body)
            elif fault == "endless-body":
                sock.sendall(header_lines + eol + b"210 OK, data follows" + CRLF)
                line = b"x" * 70 + CRLF
                deadline = time.time() + 60
                while time.time() < deadline:
                    sock.sendall(line * 64)
            elif fault == "html-error":
                sock.sendall(b"HTTP/1.0 404 Not Found" + CRLF + b"Content-Type: text/html" + CRLF + CRLF +
                             b"<html>" + CRLF + b"<head><title>404 Not Found</title></head>" + CRLF +
                             b"<body><h1>Not Found</h1></body>" + CRLF + b"</html>" + CRLF)
            elif fault == "lf-only":
                sock.sendall((header_lines + eol + body).replace(CRLF, b"\n"))
            elif fault == "stall":
                sock.sendall(header_lines + eol)
                sock.settimeout(60)
                while sock.recv(4096):
                    pass
            else:
                sock.sendall(header_lines + eol + body)
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--entries", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--record")
    parser.add_argument("--fault", action="append", default=[])
    parser.add_argument("--lf-header", action="store_true")
    options = parser.parse_args()
    server = Server(("127.0.0.1", options.port), Handler)
    server.options = options
    server.catalogue = Catalogue(options.entries)
    server.lock = threading.Lock()
    server.counter = 0
    port = server.server_address[1]
    if options.port_file:
        with open(options.port_file + ".tmp", "w") as f:
            f.write("%d\n" % port)
        os.rename(options.port_file + ".tmp", options.port_file)
    print("listening on 127.0.0.1:%d" % port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
