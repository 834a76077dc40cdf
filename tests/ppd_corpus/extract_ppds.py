#!/usr/bin/env python3
"""Extracts every PPD of Debian's PPD archive packages into a folder in one pass.

usage: extract_ppds.py OUTDIR [DRIVERDIR]

Each archive program in CUPS's driver folder (openprinting-ppds,
foomatic-db-compressed-ppds, postscript-hp) carries an xz-compressed,
base64-encoded index and blob; its own "cat" decompresses the whole blob for
every file, so this reads the index and the blob once and writes each file to
OUTDIR/ARCHIVE/PATH. OUTDIR/manifest.txt lists one "URI<TAB>relative path" a
line (the URI as the archive's "list" names it, ARCHIVE:0/PATH). Nothing is
rewritten while the manifest's stamp still matches the archives. With no
archive installed the manifest is empty and the script still succeeds.
"""
import base64
import json
import lzma
import os
import re
import subprocess
import sys

ARCHIVES = ("openprinting-ppds", "foomatic-db-compressed-ppds", "postscript-hp")


def driver_dir(argv):
    if len(argv) > 2:
        return argv[2]
    try:
        out = subprocess.run(["cups-config", "--serverbin"], capture_output=True, text=True, check=True)
        return os.path.join(out.stdout.strip(), "driver")
    except (OSError, subprocess.CalledProcessError):
        return "/usr/lib/cups/driver"


def read_archive(path):
    """The archive's {key: bytes} map, keys as the index names them (0/PATH)."""
    with open(path, "rb") as f:
        source = f.read()
    match = re.search(rb'^ppds_compressed_b64 = b"([^"]*)"', source, re.M)
    if match is None:
        raise ValueError(path + ": no archive index")
    index = json.loads(lzma.decompress(base64.b64decode(match.group(1))).decode("ascii"))
    blob = lzma.decompress(base64.b64decode(index.pop("ARCHIVE")))
    return {key: blob[start:start + length] for key, (start, length, _) in index.items()}


def stamp_of(paths):
    return ";".join("%s:%d:%d" % (os.path.basename(p), os.stat(p).st_size, int(os.stat(p).st_mtime)) for p in paths)


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    out_dir = argv[1]
    drivers = driver_dir(argv)
    found = [os.path.join(drivers, a) for a in ARCHIVES if os.path.isfile(os.path.join(drivers, a))]
    stamp = "# stamp " + stamp_of(found) + "\n"
    manifest = os.path.join(out_dir, "manifest.txt")
    os.makedirs(out_dir, exist_ok=True)
    if os.path.isfile(manifest):
        with open(manifest, encoding="utf-8") as f:
            if f.readline() == stamp:
                return 0
    lines = [stamp]
    for path in found:
        name = os.path.basename(path)
        for key, data in sorted(read_archive(path).items()):
            rel = os.path.join(name, key.split("/", 1)[1])
            os.makedirs(os.path.dirname(os.path.join(out_dir, rel)), exist_ok=True)
            with open(os.path.join(out_dir, rel), "wb") as f:
                f.write(data)
            lines.append("%s:%s\t%s\n" % (name, key, rel))
    with open(manifest + ".tmp", "w", encoding="utf-8") as f:
        f.writelines(lines)
    os.replace(manifest + ".tmp", manifest)
    print("extracted %d PPDs from %d archives into %s" % (len(lines) - 1, len(found), out_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
