#!/usr/bin/env python3
"""The scene inspector page of the running app in a real headless browser.

Starts `zorvik` on the shipped resources (its start experience, the
Library, booted as shipped) with the inspector token setting, the Library's
scene carrying one more root object whose name is an HTML tag with a script
in it; starts chromedriver, and drives the chromium found on PATH over
WebDriver on loopback: the page lists the Library's root objects, the
Disable button of its "Props" switches them off, the reloaded page shows them
disabled, and the hostile name shows as text with no alert raised. Only the
standard library is used; no browser is downloaded. Every wait polls with a
bound; everything started is stopped at the end.

    scene_inspector_browser.py --app build/apps/zorvik/zorvik --resources resources \
        --standin build/loopback/zorvik-backend-standin
"""

import argparse
import json
import os
import queue
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

LIMIT_S = 60  # real time any one wait may take: a bound, never a pace
HOSTILE = "<img src=x onerror=alert(1)>"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    raise SystemExit(1)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def poll(what, condition, limit_s=LIMIT_S):
    """Calls condition until it gives a true value (returned) or limit_s passes."""
    end = time.monotonic() + limit_s
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def shipped_with_hostile_root(shipped, folder):
    """The shipped resources as links, but for a copy of the Library's scene
    with one more root object (a lit one under a hostile name)."""
    resources = os.path.join(folder, "resources")
    os.makedirs(os.path.join(resources, "scenes"))
    for entry in os.listdir(shipped):
        if entry != "scenes":
            os.symlink(os.path.join(shipped, entry), os.path.join(resources, entry))
    for entry in os.listdir(os.path.join(shipped, "scenes")):
        if entry != "Library.json":
            os.symlink(os.path.join(shipped, "scenes", entry), os.path.join(resources, "scenes", entry))
    with open(os.path.join(shipped, "scenes", "Library.json")) as f:
        scene = json.load(f)
    scene["objects"].append({"name": HOSTILE, "children": [
        {"name": "Lamp", "components": [{"type": "Engine.MeshRenderer"}]}]})
    with open(os.path.join(resources, "scenes", "Library.json"), "w") as f:
        json.dump(scene, f)
    with open(os.path.join(shipped, "device.json")) as f:
        device = json.load(f)
    return resources, device


class App:
    """The app, its log read line by line on a thread of its own."""

    def __init__(self, args):
        self.lines = queue.Queue()
        self.log = []
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                     errors="replace")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def wait_for(self, pattern, limit_s=LIMIT_S):
        end = time.monotonic() + limit_s
        while time.monotonic() < end:
            try:
                line = self.lines.get(timeout=0.1)
            except queue.Empty:
                continue
            if line is None:
                fail("the app exited before logging " + pattern + ":\n" + "\n".join(self.log))
            self.log.append(line)
            m = re.search(pattern, line)
            if m:
                return m
        fail("the app did not log " + pattern + ":\n" + "\n".join(self.log))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=LIMIT_S)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class WebDriver:
    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        self.session = None

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=LIMIT_S) as r:
                return r.status, json.loads(r.read() or b"{}")
        except urllib.error.HTTPError as e:
            return e.code, json.loads(e.read() or b"{}")

    def ready(self):
        try:
            status, body = self.call("GET", "/status")
        except (urllib.error.URLError, ConnectionError, OSError):
            return False
        return status == 200 and body.get("value", {}).get("ready")

    def s(self, method, path, body=None):
        status, answer = self.call(method, "/session/%s%s" % (self.session, path), body)
        if status != 200:
            fail("%s %s: %s %s" % (method, path, status, answer))
        return answer.get("value")

    def find(self, xpath):
        status, answer = self.call("POST", "/session/%s/elements" % self.session,
                                   {"using": "xpath", "value": xpath})
        if status != 200:
            fail("find %s: %s %s" % (xpath, status, answer))
        return answer["value"]

    def alert_open(self):
        status, answer = self.call("GET", "/session/%s/alert/text" % self.session)
        if status == 200:
            return True
        if answer.get("value", {}).get("error") != "no such alert":
            fail("alert query: %s %s" % (status, answer))
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--standin", required=True, help="the backend stand-in program the boot signs in to")
    options = parser.parse_args()

    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    chromedriver = shutil.which("chromedriver")
    if not chromium or not chromedriver:
        fail("chromium and chromedriver must be on PATH (tools/deps installs them)")

    token = secrets.token_urlsafe(16)
    started = []
    with tempfile.TemporaryDirectory(prefix="zorvik-inspector-") as folder:
        resources, doc = shipped_with_hostile_root(os.path.abspath(options.resources), folder)
        doc.setdefault("settings", {})["sceneInspectorToken"] = token
        device = os.path.join(folder, "device.json")
        with open(device, "w") as f:
            json.dump(doc, f)
        try:
            # Port 0: the system picks a free one, never one another program holds.
            standin = subprocess.Popen([options.standin, "--port", "0"], stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True, errors="replace")

            def stop_standin():
                standin.terminate()
                try:
                    standin.wait(timeout=LIMIT_S)
                except subprocess.TimeoutExpired:
                    standin.kill()
                    standin.wait()

            started.append(stop_standin)
            backend = None
            for line in standin.stdout:
                if line.startswith("Backend stand-in on "):
                    backend = line[len("Backend stand-in on "):].strip()
                    break
            if not backend:
                standin.wait(timeout=LIMIT_S)
                fail("the backend stand-in did not start (exit %s): %s" % (standin.returncode, standin.stderr.read().strip()))
            threading.Thread(target=lambda: [None for _ in standin.stderr], daemon=True).start()
            # Its line per request must never fill the pipe.
            threading.Thread(target=lambda: [None for _ in standin.stdout], daemon=True).start()
            app = App([options.app, "--data", os.path.join(folder, "data"), "--device", device,
                       "--resources", resources, "--backend", backend, "--seconds", str(4 * LIMIT_S)])
            started.append(app.stop)
            port = int(app.wait_for(r"DebugHTTP: scene page at http://[^:/]+:(\d+)/debug/scene").group(1))
            page = "http://127.0.0.1:%d/debug/scene?token=%s" % (port, urllib.parse.quote(token, safe=""))

            driver_port = free_port()
            driver = subprocess.Popen([chromedriver, "--port=%d" % driver_port],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

            def stop_driver():
                driver.terminate()
                try:
                    driver.wait(timeout=LIMIT_S)
                except subprocess.TimeoutExpired:
                    driver.kill()
                    driver.wait()

            started.append(stop_driver)
            wd = WebDriver(driver_port)
            poll("chromedriver", wd.ready)

            args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync",
                    "--user-data-dir=" + os.path.join(folder, "browser")]
            if os.geteuid() == 0:
                args.append("--no-sandbox")
            status, answer = wd.call("POST", "/session", {"capabilities": {"alwaysMatch": {
                "browserName": "chrome", "unhandledPromptBehavior": "ignore",
                "goog:chromeOptions": {"binary": chromium, "args": args}}}})
            if status != 200:
                fail("no browser session: %s %s" % (status, answer))
            wd.session = answer["value"]["sessionId"]
            started.append(lambda: wd.call("DELETE", "/session/" + wd.session))

            wd.s("POST", "/url", {"url": page})
            if wd.alert_open():
                fail("the page raised an alert")
            if wd.s("GET", "/title") != "Debug Scene":
                fail("the page did not load")
            # The Library's own root objects, each with its button.
            for root in ("Library", "Props", "Audio"):
                poll("the Library's /" + root,
                     lambda: wd.find("//form[contains(@action, 'toggle=%%2F%s') and "
                                     "not(contains(@action, 'toggle=%%2F%s%%2F'))]/input" % (root, root)) or
                     wd.s("POST", "/refresh", {}))
            lamp_form = "//form[contains(@action, 'toggle=%2FProps') and not(contains(@action, 'toggle=%2FProps%2F'))]"
            buttons = wd.find(lamp_form + "/input[@value='Disable']")
            if len(buttons) != 1:
                fail("no Disable button for the Library's Props")

            # The hostile name is text: no picture, no alert, the name as typed.
            if wd.find("//img"):
                fail("an object name became an element")
            text = wd.s("GET", "/element/%s/text" % list(wd.find("//body")[0].values())[0])
            if "/" + HOSTILE + "/Lamp" not in text:
                fail("the hostile name is not shown as typed:\n" + text)

            button = list(buttons[0].values())[0]
            wd.s("POST", "/element/%s/click" % button, {})
            # The answer redirects to the page again; then a reload shows the lamp off.
            poll("the page after the click", lambda: wd.find(lamp_form + "/input[@value='Enable']"))
            wd.s("POST", "/refresh", {})
            rows = wd.find("//div[@class='disabled-parent']" + lamp_form.replace("//form", "[form") + "]")
            if len(rows) != 1 or len(wd.find(lamp_form + "/input[@value='Enable']")) != 1:
                fail("the reloaded page does not show the Library's Props disabled")
            if wd.alert_open():
                fail("the page raised an alert")
            app.stop()
            while True:
                line = app.lines.get(timeout=LIMIT_S)
                if line is None:
                    break
                app.log.append(line)
            if any(token in line for line in app.log):
                fail("the token was logged")
        finally:
            for stop in reversed(started):
                try:
                    stop()
                except Exception as e:  # stop the rest regardless
                    print("while stopping: %s" % e, file=sys.stderr)
    print("PASS")


if __name__ == "__main__":
    main()
