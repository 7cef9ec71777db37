#!/usr/bin/python3
# Writes a database file (KVCDPlay.dbd layout) of COUNT complete, fully titled discs for the import
# and export benchmarks. Discs are numbered from FIRST; disc n has the CDDB id 0x10000000 + n and the
# internal id 0x20000000 + n, so two files made with overlapping ranges share exactly those discs.
# usage: import_export_sources.py OUT FIRST COUNT
import random
import struct
import sys


def text(s):
    b = s.encode("cp1252")
    if len(b) < 255:
        return bytes([len(b)]) + b
    return b"\xff" + struct.pack("<H", len(b)) + b


def record(n, rng):
    tracks = rng.randint(8, 20)
    out = bytearray()
    out += text("Disc title number %d of the collection" % n)
    out += text("Artist %d and the band" % (n % 5000))
    out += text("(c) %d Records Ltd" % (1960 + n % 60))
    out += text(rng.choice(["rock", "jazz", "classical", "folk", "misc", "blues"]))
    out += text(str(1960 + n % 60))
    out += text("Recorded live. " * rng.randint(0, 4))
    start = 150
    lengths = [rng.randint(9000, 30000) for _ in range(tracks)]
    disc_frames = sum(lengths)
    lead_out = start + disc_frames
    out += struct.pack("<7i", 1, disc_frames // 75, 0x20000000 + n, 0x10000000 + n,
                       lead_out // 4500, (lead_out // 75) % 60, lead_out)
    out += text("gnudb.gnudb.org")
    out += struct.pack("<2i", 0x5A21, 0x6000)
    out += struct.pack("<H", tracks)
    for t, length in enumerate(lengths):
        out += b"\xff\xff\x02\x00\x0c\x00CTrackObject" if t == 0 else b"\x01\x80"
        out += struct.pack("<i", length // 75)
        out += text("Track title %d of disc %d" % (t + 1, n))
        out += text("" if t % 3 else "track notes")
        out += struct.pack("<6i", start // 4500, (start // 75) % 60, start % 75,
                           length // 4500, (length // 75) % 60, length % 75)
        start += length
    out += struct.pack("<H", 0)
    return bytes(out)


def main():
    path, first, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(first)
    with open(path, "wb") as f:
        f.write(b"Corvane KV-CDPlayer 2.0 database".ljust(256, b"\0"))
        for n in range(first, first + count):
            f.write(record(n, rng))


main()
