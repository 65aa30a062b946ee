# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Rungsmith developers
"""What the real screen reader says of the real program, driven by keys alone.

Run by tests/run-isolated.sh --xvfb --atspi: a private X server, a private session bus and an
accessibility bus that says a screen reader is on. Starts speech-dispatcher with its dummy
output and Orca with a debug log, and reads what Orca would say from the log's SPEECH OUTPUT
lines, and what it heard from the log's event lines.
"""
import os
import random
import re
import runpy
import socket
import subprocess
import sys
import threading
import time

PROGRAM, LEAGUE = sys.argv[1], sys.argv[2]
LOGIN_TITLE = "Zorvik Rungsmith v3.2 Login"
MAIN_TITLE = "Zorvik Rungsmith v3.2 - Zorvik - 127.0.0.1"
WAIT = float(os.environ.get("RUNGSMITH_ORCA_WAIT", "40"))
# Typed into the password box; none of its letters may reach the screen reader.
WRONG_PASSWORD = "qjxvkz"
PASSWORD = "wonderland"

failures = []


def say(line):
    print(line, flush=True)


def check(name, ok, detail=""):
    say("%s : tst_orca::%s%s" % ("PASS  " if ok else "FAIL! ", name, "" if ok else " " + detail))
    if not ok:
        failures.append(name)
    return ok


def skip(reason):
    say("SKIP   : tst_orca the screen reader cannot run here: " + reason)
    sys.exit(0)


def run_orca():
    """Orca's own launcher, its debug log written line by line, beside any other Orca."""
    debug_file, prefs = sys.argv[2], sys.argv[3]
    launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
    scope = launcher["main"].__globals__
    plain_open = open
    scope["open"] = lambda name, mode="r", *rest, **kw: (
        plain_open(name, mode, 1) if name == debug_file else plain_open(name, mode, *rest, **kw))
    # Other Orcas of this user (other test runs) are left alone, and this one keeps its name.
    scope["otherOrcas"] = lambda: []
    scope["setProcessName"] = lambda name: True
    sys.argv = ["orca", "--debug-file", debug_file, "-u", prefs, "--disable", "braille",
                "--disable", "braille-monitor", "--disable", "speech-monitor"]
    sys.exit(scope["main"]())


if len(sys.argv) > 1 and sys.argv[1] == "--orca":
    run_orca()

missing = os.environ.get("RUNGSMITH_ATSPI_MISSING")
if missing:
    skip(missing)
for tool, package in (("speech-dispatcher", "speech-dispatcher"), ("xdotool", "xdotool")):
    if subprocess.run(["sh", "-c", "command -v " + tool], capture_output=True).returncode:
        skip("%s is not installed (Debian package %s)" % (tool, package))
if not os.path.exists("/usr/bin/orca"):
    skip("orca is not installed (Debian package orca)")


class Orca:
    """Orca with speech to the dummy output, and its log read as it grows."""

    def __init__(self, tmp):
        self.log = os.path.join(tmp, "orca-debug.out")
        self.prefs = os.path.join(tmp, "orca-prefs")
        os.makedirs(self.prefs, exist_ok=True)
        self.process = None
        self.read = 0

    def start(self):
        open(self.log, "w").close()
        self.process = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--orca", self.log, self.prefs],
            stdout=subprocess.DEVNULL, stderr=open(self.log + ".stderr", "w"))
        return wait_for(lambda: "Orca is now running" in self.text()
                        or re.search(r"SPEECH OUTPUT: '.*Screen reader on", self.text()), WAIT)

    def stop(self):
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()

    def text(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def spoken(self, since=0):
        """What Orca said since offset since, one string an utterance: its speech, and the lines
        of flat review, which it logs with a list of voices ('...'[{...}])."""
        text = self.text()[since:]
        return re.findall(r"SPEECH OUTPUT: '(.*?)' ?\[?\{", text)

    def mark(self):
        return len(self.text())

    def heard(self, pattern, since=0, timeout=WAIT):
        """The first utterance matching pattern said after since, waiting up to timeout."""
        rx = re.compile(pattern)
        return wait_for(lambda: next((s for s in self.spoken(since) if rx.search(s)), None),
                        timeout)


def wait_for(what, timeout=WAIT):
    end = time.monotonic() + timeout
    while True:
        found = what()
        if found:
            return found
        if time.monotonic() > end:
            return None
        time.sleep(0.2)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, capture_output=True, timeout=30)


def keys(*pressed):
    """Presses keys one by one, slow enough for the screen reader's round trip of each: the
    toolkit gives up on an answer after 100 ms and then hands on the keys it holds out of
    order."""
    for key in pressed:
        if key.startswith("type:"):
            xdotool("type", "--delay", "250", key[5:])
        else:
            *modifiers, main = key.split("+")
            for modifier in modifiers:
                xdotool("keydown", modifier)
                time.sleep(0.25)
            xdotool("key", main)
            for modifier in reversed(modifiers):
                time.sleep(0.25)
                xdotool("keyup", modifier)
        time.sleep(0.25)


def window(title, timeout=WAIT):
    def find():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                             capture_output=True, text=True, timeout=30).stdout.split()
        return out[-1] if out else None
    found = wait_for(find, timeout)
    if found:
        xdotool("windowactivate", "--sync", found)
    return found


def set_screen_reader(on):
    """What a desktop does as a screen reader starts or stops."""
    for switch in ("ScreenReaderEnabled", "IsEnabled"):
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                        "string:org.a11y.Status", "string:" + switch,
                        "variant:boolean:" + ("true" if on else "false")],
                       capture_output=True, timeout=30)


def free_ports(count):
    """Free ports below the system's range for outgoing connections, so that while the league
    is away no other program's connection can take one of its ports."""
    with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
        lowest_outgoing = int(f.read().split()[0])
    ports = []
    while len(ports) < count:
        port = random.randrange(1024, lowest_outgoing) if lowest_outgoing > 1024 else 0
        if port in ports:
            continue
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            port = s.getsockname()[1]
        ports.append(port)
    return ports


def speech_dispatcher(tmp):
    """Speech to the dummy module, sound to ALSA's null device."""
    conf = os.path.join(os.environ["XDG_CONFIG_HOME"], "speech-dispatcher")
    os.makedirs(os.path.join(conf, "modules"), exist_ok=True)
    with open(os.path.join(conf, "speechd.conf"), "w") as f:
        f.write('DefaultModule dummy\nAddModule "dummy" "sd_dummy" ""\n'
                'AudioOutputMethod "alsa"\nAudioALSADevice "null"\nLogLevel 1\n')
    with open(os.path.join(os.environ["HOME"], ".asoundrc"), "w") as f:
        f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")


PAGE = b"""<!DOCTYPE html><html><head><title>Ladder notes</title></head><body>
<h1>Ladder notes</h1><p>Read the <a href="/standings">Standings</a> first.</p>
<label>Player <input type="text" name="player"></label>
<table><tr><th>Rank</th><th>Name</th></tr><tr><td>1</td><td>alice</td></tr></table>
</body></html>"""


class Files:
    """A site with one page and one small file for saving."""

    def __init__(self):
        import http.server

        class Offer(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                if self.path == "/page":
                    body = PAGE
                    self.send_header("Content-Type", "text/html; charset=utf-8")
                else:
                    body = b"Notes of the ladder.\n"
                    self.send_header("Content-Type", "application/octet-stream")
                    self.send_header("Content-Disposition", "attachment; filename=notes.txt")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Offer)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def address(self, name):
        return "http://127.0.0.1:%d/%s" % (self.server.server_address[1], name)


class League:
    def __init__(self, settings):
        self.settings = settings
        roles = ["main", "cgi", "tourney", "search", "maker", "maker-help"]
        self.ports = dict(zip(roles, free_ports(len(roles))))
        self.process = None
        self.requests = []

    def start(self):
        args = [LEAGUE, "--write-settings", self.settings]
        for role, port in self.ports.items():
            args += ["--port-" + role, str(port)]
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
        for line in self.process.stdout:
            if line.strip() == "ready":
                break
        else:
            return False
        threading.Thread(target=lambda: self.requests.extend(self.process.stdout),
                         daemon=True).start()
        return True

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait(10)
            self.process = None


def main():
    tmp = os.environ["XDG_RUNTIME_DIR"]
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "rungsmith", "rungsmith.conf")
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    speech_dispatcher(tmp)
    orca = Orca(tmp)
    league = League(settings)
    files = Files()
    program = None
    try:
        if not league.start():
            check("leagueStarts", False, "the demo league did not start")
            return
        if not orca.start():
            skip("Orca did not start: " + open(orca.log + ".stderr").read()[-300:].replace("\n", " "))
        # The league is away for the first try.
        league.stop()

        since = orca.mark()
        program = subprocess.Popen([PROGRAM])
        if not check("loginWindow", window("^" + LOGIN_TITLE + "$") is not None,
                     "no login dialog"):
            return
        check("loginRead", orca.heard(re.escape(LOGIN_TITLE), since) is not None,
              "Orca said %r" % orca.spoken(since))
        check("loginFocusRead", orca.heard(r"^Ladder Name", since) is not None,
              "Orca said %r" % orca.spoken(since))

        # The league unreachable. Each field is typed in once Orca has said it has the focus.
        since = orca.mark()
        keys("type:alice", "Tab")
        orca.heard(r"password text", since)
        keys("type:" + WRONG_PASSWORD, "Tab")
        orca.heard(r"Ladder code", since)
        keys("type:demo", "Return")
        check("verdictUnreachable", orca.heard(r"refused|not found|No answer|broke off", since),
              "Orca said %r" % orca.spoken(since))

        # A wrong password.
        league.start()
        since = orca.mark()
        window("^" + LOGIN_TITLE + "$")
        keys("Return")
        check("verdictWrong", orca.heard(r"Password InCorrect", since),
              "Orca said %r" % orca.spoken(since))

        # The right one, typed again.
        since = orca.mark()
        window("^" + LOGIN_TITLE + "$")
        keys("alt+p")
        orca.heard(r"password text", since)
        keys("ctrl+a", "type:" + PASSWORD, "Return")
        check("verdictCorrect", orca.heard(r"Password Correct", since),
              "Orca said %r" % orca.spoken(since))

        # Nothing said while the password box has the focus but its name and its mask.
        leaked, in_box = [], False
        for said in orca.spoken():
            if "password text" in said:
                in_box = True
            elif re.search(r"\b(text|button|dialog|frame|notification)\b", said):
                in_box = False
            elif in_box and re.sub(r"[*\u25cf\u2022 ']|black circle|bullet|star|(un)?selected", "", said):
                leaked.append(said)
        check("passwordNeverSpoken", not leaked, "Orca said %r in the password box" % leaked)
        log = orca.text()
        check("passwordNeverOnTheBus", WRONG_PASSWORD[1:4] not in log and "nderl" not in log,
              "Orca's log holds a typed password")

        if window("^" + MAIN_TITLE + "$") is None:
            check("mainWindow", False, "the main window never showed")
            return
        check("titlePageHeading", orca.heard(r"\bheading\b", since),
              "Orca said %r" % orca.spoken(since))

        # The title page read by the reading cursor, from the first heading, which has the focus.
        since = orca.mark()
        keys("h")
        check("cursorHeadingLevel", orca.heard(r"^Your place, heading level 2\b", since),
              "Orca said %r" % orca.spoken(since))
        since = orca.mark()
        keys("t")
        check("cursorTableSize", orca.heard(r"^Top ten, table, \d+ rows, 4 columns\b", since),
              "Orca said %r" % orca.spoken(since))
        since = orca.mark()
        keys("Down")
        check("cursorRowColumns",
              orca.heard(r"^Rank 1, Player \w+, Won \d+, Lost \d+\.?$", since),
              "Orca said %r" % orca.spoken(since))
        since = orca.mark()
        keys("shift+h")
        check("cursorHeadingBack", orca.heard(r"^Top ten, heading level 2\b", since),
              "Orca said %r" % orca.spoken(since))

        # The standings: one heading, so the next is none, and a row says every column's name.
        since = orca.mark()
        keys("F8")
        orca.heard(r"\bdialog\b", since)
        keys("Return")
        orca.heard(r"Top Fifty heading", since)
        since = orca.mark()
        keys("h")
        check("cursorNoMoreHeadings", orca.heard(r"^notification No more headings", since),
              "Orca said %r" % orca.spoken(since))
        since = orca.mark()
        keys("t", "Down")
        check("cursorStandingsRow",
              orca.heard(r"^Rank 1, Player \w+, Won \d+, Lost \d+, Last beat .+, Last lost to ",
                         since),
              "Orca said %r" % orca.spoken(since))
        # Flat review reads the line on screen where the cursor is.
        since = orca.mark()
        keys("KP_Up")
        check("flatReviewLine", orca.heard(r"^1 \w+ \d+ \d+ ", since, 15),
              "Orca said %r" % orca.spoken(since))

        # F10 opens the menu bar, Down its first menu.
        since = orca.mark()
        keys("F10")
        check("menuByF10", orca.heard(r"^File", since), "Orca said %r" % orca.spoken(since))
        keys("Down")
        check("menuEntry", orca.heard(r"Log Off", since, 10), "Orca said %r" % orca.spoken(since))
        keys("Escape", "Escape")

        # A prompt, and the page it asks for.
        since = orca.mark()
        window("^" + MAIN_TITLE + "$")
        keys("F6")
        check("promptRead", orca.heard(r"\bdialog\b", since), "Orca said %r" % orca.spoken(since))
        keys("type:bob", "Return")
        check("resultPageAnnounced", orca.heard(r"\bbob heading", since)
              and orca.heard(r"^Find Player document", since),
              "Orca said %r" % orca.spoken(since))

        # The browser window: a page of headings, links and fields, read by Tab.
        since = orca.mark()
        window("^" + MAIN_TITLE + "$")
        keys("alt+v")
        orca.heard(r"Options", since, 15)
        keys("w")
        browser = window("Rungsmith Maker")
        if not check("browserWindow", browser is not None, "no browser window"):
            return
        since = orca.mark()
        keys("alt+a", "ctrl+a", "type:" + files.address("page"), "Return")
        check("pageHeading", orca.heard(r"Ladder notes heading", since),
              "Orca said %r" % orca.spoken(since))
        since = orca.mark()
        keys("Tab")
        check("pageLink", orca.heard(r"Standings.*\blink\b", since, 15),
              "Orca said %r" % orca.spoken(since))
        since = orca.mark()
        keys("Tab")
        check("pageTextBox", orca.heard(r"Player", since, 15), "Orca said %r" % orca.spoken(since))

        # The find bar and its count.
        since = orca.mark()
        keys("ctrl+f")
        check("findBarRead", orca.heard(r"Find in page", since), "Orca said %r" % orca.spoken(since))
        keys("type:notes")
        check("findCount", orca.heard(r"notification (\d+ of \d+|No matches)", since),
              "Orca said %r" % orca.spoken(since))
        keys("Escape")

        # A page that cannot load, and a download's end.
        since = orca.mark()
        keys("alt+a", "ctrl+a", "type:http://127.0.0.1:%d/" % free_ports(1)[0], "Return")
        check("loadFailure", orca.heard(r"notification The page at .* cannot be shown", since),
              "Orca said %r" % orca.spoken(since))
        since = orca.mark()
        keys("alt+a", "ctrl+a", "type:" + files.address("notes.txt"), "Return")
        check("downloadQuestion", orca.heard(r"Download", since),
              "Orca said %r" % orca.spoken(since))
        window("^Download$")
        keys("Return")
        check("downloadEnd", orca.heard(r"notification Saved notes\.txt", since),
              "Orca said %r" % orca.spoken(since))

        # A screen reader started late: the program runs first, with no screen reader on.
        program.terminate()
        program.wait(10)
        orca.stop()
        set_screen_reader(False)
        program = subprocess.Popen([PROGRAM])
        if not check("lateLoginWindow", window("^" + LOGIN_TITLE + "$") is not None,
                     "no login dialog"):
            return
        time.sleep(2)
        set_screen_reader(True)
        if not orca.start():
            check("lateOrcaStarts", False, "Orca did not start again")
            return
        since = orca.mark()
        window("^" + LOGIN_TITLE + "$")
        keys("Tab")
        check("lateDialogRead", orca.heard(r"password text", since),
              "Orca said %r" % orca.spoken(since))
        keys("ctrl+a", "type:" + PASSWORD, "shift+Tab", "ctrl+a", "type:alice", "Tab", "Tab")
        orca.heard(r"Ladder code", since, 15)
        keys("ctrl+a", "type:demo", "Return")
        check("latePageRead", orca.heard(r"Demo Ladder heading", since),
              "Orca said %r" % orca.spoken(since))
        check("latePasswordNeverOnTheBus", "nderl" not in orca.text(),
              "Orca's log holds a typed password")

    finally:
        if program:
            program.terminate()
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
        orca.stop()
        league.stop()
        if os.environ.get("RUNGSMITH_ORCA_KEEP_LOG"):
            import shutil
            shutil.copy(orca.log, os.environ["RUNGSMITH_ORCA_KEEP_LOG"])
        say("QDEBUG : tst_orca all Orca said: %r" % orca.spoken()[-80:])


main()
say("Totals: %d failed" % len(failures))
sys.exit(1 if failures else 0)
