#!/usr/bin/env python3
"""Makes the served site from the linked program: pegora.js, .wasm and .data renamed with their
content hash (NAME.<12 hex>.EXT, safe to cache for long), a gzip copy of each next to it for
clients that accept it, and index.html (never cached) naming them.

Usage: assemble-site.py PROGRAM_DIR PAGE_TEMPLATE SITE_DIR"""
import gzip
import hashlib
import json
import pathlib
import shutil
import sys


def main() -> int:
    program, template, site = (pathlib.Path(a) for a in sys.argv[1:4])
    if site.exists():
        shutil.rmtree(site)
    site.mkdir(parents=True)
    files = {}
    for ext in ("wasm", "data", "js"):
        source = program / f"pegora.{ext}"
        data = source.read_bytes()
        digest = hashlib.sha256(data).hexdigest()[:12]
        name = f"pegora.{digest}.{ext}"
        (site / name).write_bytes(data)
        files[f"pegora.{ext}"] = name
    page = template.read_text()
    page = page.replace("@FILES@", json.dumps({k: v for k, v in files.items() if k != "pegora.js"}))
    page = page.replace("@SCRIPT@", files["pegora.js"])
    (site / "index.html").write_text(page)
    for path in sorted(site.iterdir()):
        raw = path.read_bytes()
        packed = gzip.compress(raw, compresslevel=9, mtime=0)
        # A copy that saves nothing is left out; the server then sends the file as it is.
        if len(packed) < len(raw) * 0.95:
            (site / (path.name + ".gz")).write_bytes(packed)
    for path in sorted(site.iterdir()):
        print(f"{path.stat().st_size:>10}  {path.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
