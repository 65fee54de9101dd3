#!/usr/bin/env python3
"""Plays the browser build in Debian's chromium, headless, as a phone (or a tablet) would.

    python3 tools/web/browser_test.py --site build-web/site --shots DIR [--device phone|tablet]

The site is served on 127.0.0.1 by tools/web/serve.py; chromium is driven over its DevTools
protocol by the small client below (python3-websocket). With the page's address giving the game
its flags (?args=...), the menu's autoplayer plays a newcomer's path: loading, the first-run
question, single player, Easy, a map, a match to its end and back to the menu. The test watches
the page's console (the scenes the game enters, its log) and then:

- reloads the page with --profile-show and reads the profile back from IndexedDB: the match's
  result and points are still there;
- loads the page once more with the network off: the service worker's cache serves the game;
- saves screenshots of the menu, the map choice and the match (PNG, in --shots);
- fails on any error in the console, any uncaught exception, and on a run that does not end.

Prints "N passed, N failed" at the end; exits 77 when there is no site or no chromium (skipped).
"""
import argparse
import base64
import json
import os
import pathlib
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

try:
    import websocket  # Debian's python3-websocket
except ImportError:  # pragma: no cover - reported as a skip
    websocket = None

SKIP = 77
HERE = pathlib.Path(__file__).resolve().parent
# A phone held across (2340x1080 pixels at a ratio of 3) and a tablet.
DEVICES = {
    "phone": {"width": 780, "height": 360, "deviceScaleFactor": 3, "mobile": True},
    "tablet": {"width": 1024, "height": 768, "deviceScaleFactor": 1, "mobile": True},
}
DATA_DIR = "/home/web_user/.local/share/bocce"


class DevTools:
    """One page's DevTools connection: commands by id, events into a queue."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=30, suppress_origin=True)
        self.next_id = 0
        self.replies = {}
        self.events = queue.Queue()
        self.lock = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                message = json.loads(self.ws.recv())
            except Exception:  # closed
                with self.lock:
                    self.lock.notify_all()
                return
            if "id" in message:
                with self.lock:
                    self.replies[message["id"]] = message
                    self.lock.notify_all()
            else:
                self.events.put(message)

    def call(self, method, timeout=60, **params):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        with self.lock:
            while ident not in self.replies:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(method)
                self.lock.wait(left)
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply.get("result", {})

    def close(self):
        self.ws.close()


class Page:
    """The page's console as lines, and what went wrong in it."""

    def __init__(self, tools, log):
        self.tools = tools
        self.log = log
        self.lines = []
        self.errors = []

    def pump(self, seconds):
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            try:
                event = self.tools.events.get(timeout=min(left, 0.5))
            except queue.Empty:
                continue
            self._take(event)

    def _take(self, event):
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.lines.append(text)
            self.log.write(f"[{params.get('type')}] {text}\n")
            if params.get("type") in ("error", "assert"):
                self.errors.append(text)
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            text = details.get("exception", {}).get("description") or details.get("text", "exception")
            self.log.write(f"[exception] {text}\n")
            self.errors.append(text)
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self.log.write(f"[browser {entry.get('level')}] {entry.get('text')} {entry.get('url', '')}\n")
            if entry.get("level") == "error":
                self.errors.append(f"{entry.get('text')} {entry.get('url', '')}")

    def wait_for_line(self, text, timeout):
        deadline = time.monotonic() + timeout
        seen = 0
        while time.monotonic() < deadline:
            for line in self.lines[seen:]:
                if text in line:
                    return True
            seen = len(self.lines)
            self.pump(0.5)
        return False

    def evaluate(self, expression):
        result = self.tools.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")

    def screenshot(self, path):
        data = self.tools.call("Page.captureScreenshot", format="png")["data"]
        path.write_bytes(base64.b64decode(data))

    def navigate(self, url):
        self.lines = []
        self.tools.call("Page.navigate", url=url)


def start_server(site):
    server = subprocess.Popen([sys.executable, str(HERE / "serve.py"), "--site", str(site), "--port", "0", "--quiet"],
                              stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    if not line.startswith("serving"):
        server.kill()
        raise RuntimeError("the site server did not start")
    return server, line.split(" at ")[1].strip()


def start_chromium(chromium, profile):
    flags = [
        chromium, "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
        "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-extensions",
        "--mute-audio", "--disable-frame-rate-limit", "--disable-gpu-vsync", "--remote-debugging-port=0", "--remote-allow-origins=*",
        f"--user-data-dir={profile}", "about:blank",
    ]
    # Chromium refuses to start as root without it; a user's run keeps the sandbox.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.insert(1, "--no-sandbox")
    browser = subprocess.Popen(flags, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = pathlib.Path(profile) / "DevToolsActivePort"
    for _ in range(200):
        if port_file.exists() and port_file.read_text().strip():
            port = port_file.read_text().split()[0]
            break
        time.sleep(0.1)
    else:
        browser.kill()
        raise RuntimeError("chromium did not open its DevTools port")
    for _ in range(100):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as reply:
                pages = [t for t in json.load(reply) if t.get("type") == "page"]
            if pages:
                return browser, pages[0]["webSocketDebuggerUrl"]
        except OSError:
            pass
        time.sleep(0.1)
    browser.kill()
    raise RuntimeError("chromium has no page")


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok


def profile_values(lines):
    """The profile as --profile-show prints it (a JSON object over several console lines)."""
    text = "\n".join(lines)
    start, end = text.find("{"), text.rfind("}")
    if start < 0 or end < start:
        return None
    try:
        return json.loads(text[start:end + 1])
    except ValueError:
        return None


def play(page, base, device, shots, checks, timeout):
    args = "--autoplay+--difficulty+Easy+--map+2+--seed+7+--autoplay-speed+128"
    page.navigate(f"{base}index.html?args={args}")
    checks.check(page.wait_for_line("scene: LoadingScene", 60), f"{device}: the loading scene starts")
    page.pump(0.5)
    print(f"{device}: first frame {page.evaluate('window.bocceFirstFrameMs') or 0:.0f} ms after the page's start",
          flush=True)
    checks.check(page.wait_for_line("scene: MainMenuScene", 120), f"{device}: the main menu comes up")
    # A drawn frame stands for seconds of the game here: the pictures are of whatever frame comes
    # next, and the menu's is taken at the end, where the run stops on it.
    if page.wait_for_line("scene: MapChoiceScene", 120):
        page.screenshot(shots / f"{device}-map-choice.png")
    if checks.check(page.wait_for_line("scene: BocceScene", 120), f"{device}: the match starts"):
        page.pump(1.0)
        page.screenshot(shots / f"{device}-match.png")
    checks.check(page.wait_for_line("winner:", timeout), f"{device}: the match is played to its end")
    checks.check(page.wait_for_line("back on the main menu", 120), f"{device}: back on the main menu")
    page.pump(1.0)
    page.screenshot(shots / f"{device}-menu.png")
    checks.check(page.evaluate("window.bocceExitCode") == 0, f"{device}: the game's run ends with exit code 0")
    # The match's save reaches IndexedDB before the page goes.
    stored = False
    for _ in range(40):
        if (page.evaluate("Module.bocceSyncedWrites") or 0) > 0 and page.evaluate(
                "Module.bocceSyncedWrites") >= 1:
            stored = True
            break
        page.pump(0.25)
    checks.check(stored, f"{device}: the data folder is stored in IndexedDB")

    page.navigate(f"{base}index.html?args=--profile-show")
    page.wait_for_line("}", 60)
    page.pump(1.0)
    profile = profile_values(page.lines)
    if checks.check(profile is not None, f"{device}: the profile is read back after a reload"):
        played = profile.get("GamesWon", 0) + profile.get("GamesLost", 0)
        checks.check(played == 1, f"{device}: the reloaded profile counts the match (won + lost = {played})")
        checks.check(profile.get("Points", 0) > 0 or profile.get("Coins", 0) > 0,
                     f"{device}: the points earned are still there ({profile.get('Points')} points, "
                     f"{profile.get('Coins')} coins)")

    # Installed once, the game starts with no network at all: every file comes from the service
    # worker's cache.
    ready = page.tools.call("Runtime.evaluate", expression="navigator.serviceWorker.ready.then(() => true)",
                            awaitPromise=True, returnByValue=True, timeout=120)
    if checks.check(ready.get("result", {}).get("value") is True, f"{device}: the service worker is installed"):
        page.tools.call("Network.enable")
        page.tools.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                        uploadThroughput=-1)
        page.navigate(f"{base}index.html")
        checks.check(page.wait_for_line("scene: MainMenuScene", 120), f"{device}: offline, the game starts from its cache")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, type=pathlib.Path)
    parser.add_argument("--shots", required=True, type=pathlib.Path)
    parser.add_argument("--device", choices=sorted(DEVICES), action="append")
    parser.add_argument("--chromium", default=os.environ.get("BOCCE_CHROMIUM", "chromium"))
    parser.add_argument("--match-timeout", type=float, default=420.0, help="seconds for the match")
    args = parser.parse_args()
    if not (args.site / "index.html").is_file():
        print(f"browser test skipped: no site in {args.site} (build it with `make web`)")
        return SKIP
    chromium = shutil.which(args.chromium)
    if not chromium or websocket is None:
        print("browser test skipped: needs chromium on PATH and python3-websocket (scripts/install-deps.sh --web)")
        return SKIP
    args.shots.mkdir(parents=True, exist_ok=True)
    checks = Checks()
    server, base = start_server(args.site)
    try:
        for device in args.device or ["phone", "tablet"]:
            started = time.monotonic()
            with tempfile.TemporaryDirectory(prefix="bocce-chromium-") as profile, \
                    open(args.shots / f"{device}-console.log", "w", buffering=1) as log:
                browser, url = start_chromium(chromium, profile)
                tools = DevTools(url)
                try:
                    page = Page(tools, log)
                    tools.call("Runtime.enable")
                    tools.call("Log.enable")
                    tools.call("Page.enable")
                    metrics = DEVICES[device]
                    tools.call("Emulation.setDeviceMetricsOverride", **metrics,
                               screenOrientation={"type": "landscapePrimary", "angle": 90})
                    tools.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
                    play(page, base, device, args.shots, checks, args.match_timeout)
                    page.pump(0.5)
                    checks.check(not page.errors, f"{device}: no error in the console"
                                 + ("" if not page.errors else ": " + " | ".join(page.errors[:5])))
                finally:
                    tools.close()
                    browser.terminate()
                    try:
                        browser.wait(10)
                    except subprocess.TimeoutExpired:
                        browser.kill()
            print(f"{device}: {time.monotonic() - started:.1f} s", flush=True)
    finally:
        server.terminate()
        server.wait(10)
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
