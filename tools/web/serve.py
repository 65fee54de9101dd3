#!/usr/bin/env python3
"""Serves the browser build's site (build-web/site) over HTTP for a browser on this machine, or,
with --bind, for a phone or tablet on the same network.

    python3 tools/web/serve.py [--site DIR] [--bind ADDRESS] [--port N]

Only the site's own files are served (no folder listings, nothing outside it), with the types a
browser wants (.wasm as application/wasm so that it compiles while it downloads, the manifest as
application/manifest+json). The service worker is never cached by the browser itself, so a new
build is seen on the next visit.
"""
import argparse
import functools
import http.server
import pathlib
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".json": "application/json",
    ".png": "image/png",
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def list_directory(self, path):
        self.send_error(404, "No listing")
        return None

    def end_headers(self):
        if self.path.split("?")[0].endswith(("sw.js", ".html", "/")):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.quiet:
            return
        super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", default=str(pathlib.Path(__file__).resolve().parents[2] / "build-web" / "site"))
    parser.add_argument("--bind", default="127.0.0.1",
                        help="address to listen on (0.0.0.0 or this machine's address for a phone)")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free one")
    parser.add_argument("--quiet", action="store_true", help="do not log each request")
    args = parser.parse_args()
    site = pathlib.Path(args.site)
    if not (site / "index.html").is_file():
        sys.exit(f"serve: no site in {site} (run `make web` first)")
    handler = functools.partial(SiteHandler, directory=str(site))
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    shown = "127.0.0.1" if host in ("0.0.0.0", "") else host
    print(f"serving {site} at http://{shown}:{port}/", flush=True)
    if host in ("0.0.0.0", ""):
        print("  (on every address of this machine: open http://<this machine's address>:%d/ on the phone)" % port,
              flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
