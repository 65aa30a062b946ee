# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Rungsmith developers
"""Reads the real program over the desktop's accessibility bus, as a screen reader does.

Run by tests/run-isolated.sh --xvfb --atspi: a private X server, a private session bus, and an
accessibility bus that says a screen reader is on. Signs in against the demo league by keys and
reads the login dialog, the main window's menu bar and page, the browser window's page and its
find bar.
"""
import os
import re
import subprocess
import sys
import threading
import time

PROGRAM, LEAGUE = sys.argv[1], sys.argv[2]
LOGIN_TITLE = "Zorvik Rungsmith v3.2 Login"
MAIN_TITLE = re.compile(r"^Zorvik Rungsmith v3\.2 - Zorvik - 127\.0\.0\.1$")
WAIT = float(os.environ.get("RUNGSMITH_ATSPI_WAIT", "60"))

failures = []


def say(line):
    print(line, flush=True)


def check(name, ok, detail=""):
    say("%s : tst_atspi::%s%s" % ("PASS  " if ok else "FAIL! ", name,
                                   "" if ok else " " + detail))
    if not ok:
        failures.append(name)
    return ok


missing = os.environ.get("RUNGSMITH_ATSPI_MISSING")
if missing:
    say("SKIP   : tst_atspi the accessibility bus cannot run here: " + missing)
    sys.exit(0)

try:
    import pyatspi  # noqa: E402  (only where the bus runs)
except ImportError:
    say("SKIP   : tst_atspi the accessibility bus cannot be read: "
        "python3-pyatspi is not installed")
    sys.exit(0)


def wait_for(what, timeout=WAIT):
    """The first true answer of what(), or None once timeout seconds have passed."""
    end = time.monotonic() + timeout
    while True:
        try:
            found = what()
        except Exception:  # an object went away while it was read: ask again
            found = None
        if found:
            return found
        if time.monotonic() > end:
            return None
        time.sleep(0.1)


def children(node):
    try:
        return [c for c in node if c is not None]
    except Exception:
        return []


def walk(node, depth=0, limit=40):
    yield node
    if depth < limit:
        for child in children(node):
            yield from walk(child, depth + 1, limit)


def find_all(root, role=None, name=None):
    return [n for n in walk(root)
            if (role is None or n.getRole() == role)
            and (name is None or (name.match(n.name) if hasattr(name, "match") else n.name == name))]


def find(root, role=None, name=None):
    found = find_all(root, role, name)
    return found[0] if found else None


def outline(root):
    """What a screen reader finds under root, for a failure's message."""
    return "; ".join("%s %r" % (n.getRoleName(), n.name) for n in walk(root, limit=12))


def has_state(node, state):
    return node.getState().contains(state)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, capture_output=True, timeout=30)


def keys_to(title, *keys):
    """Presses keys in the window titled title, as a user does."""
    out = subprocess.run(["xdotool", "search", "--name", title], capture_output=True,
                         text=True, timeout=30).stdout.split()
    if out:
        xdotool("windowactivate", "--sync", out[-1])
    for key in keys:
        if key.startswith("type:"):
            xdotool("type", "--delay", "20", key[5:])
        else:
            xdotool("key", key)


def page_text(document):
    """The headings and the text a screen reader reads of a page."""
    headings, texts = [], []
    for node in walk(document):
        if node.getRole() == pyatspi.ROLE_HEADING:
            headings.append(node.name or text_of(node))
        texts.append(node.name or "")
    return headings, " ".join(t for t in texts if t)


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return ""


def read_page(window, heading):
    """The window's page once the heading shows in it: (document, headings, text)."""
    def ready():
        for document in find_all(window, pyatspi.ROLE_DOCUMENT_WEB):
            headings, text = page_text(document)
            if any(heading in h for h in headings):
                return document, headings, text
        return None
    return wait_for(ready)


def main():
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "rungsmith", "rungsmith.conf")
    os.makedirs(os.path.dirname(settings), exist_ok=True)
    league = subprocess.Popen([LEAGUE, "--write-settings", settings], stdout=subprocess.PIPE,
                              text=True)
    program = None
    try:
        for line in league.stdout:
            if line.strip() == "ready":
                break
        else:
            check("leagueStarts", False, "the demo league did not start")
            return
        # Each request the league hears, one a line.
        requests = []
        threading.Thread(target=lambda: requests.extend(league.stdout), daemon=True).start()

        program = subprocess.Popen([PROGRAM])
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for(lambda: next((a for a in children(desktop)
                                     if a.get_process_id() == program.pid), None))
        if not check("programOnTheBus", app is not None, "the program never joined the bus"):
            return

        # The login dialog: its fields by name and kind, the keyboard in Ladder Name.
        login = wait_for(lambda: find(app, name=LOGIN_TITLE))
        if not check("loginDialog", login is not None, "no window named " + LOGIN_TITLE):
            return
        fields = {
            "Ladder Name": pyatspi.ROLE_TEXT,
            "Password": pyatspi.ROLE_PASSWORD_TEXT,
            "Ladder code": pyatspi.ROLE_TEXT,
        }
        for name, role in fields.items():
            field = find(login, name=name, role=role)
            check("loginField %s" % name, field is not None,
                  "no %s named %s in %s" % (role, name, outline(login)))
        keys_to("^" + LOGIN_TITLE + "$")
        focused = wait_for(lambda: next((n for n in walk(login)
                                         if has_state(n, pyatspi.STATE_FOCUSED)), None))
        check("loginFocus", focused is not None and focused.name == "Ladder Name",
              "focus on %r" % (focused.name if focused else None))
        for name in ("OK", "Save Info"):
            check("loginControl %s" % name, find(login, name=name) is not None, "missing")

        # Signed in by keys, as a user would.
        keys_to("^" + LOGIN_TITLE + "$", "type:alice", "Tab", "type:wonderland", "Tab",
                "type:demo", "Return")
        main_window = wait_for(lambda: find(app, pyatspi.ROLE_FRAME, MAIN_TITLE))
        if not check("mainWindow", main_window is not None, "the main window never showed"):
            return
        check("signInHeard", any("login.php" in r and "alice" in r for r in requests),
              "the league heard %r" % requests)
        bar = find(main_window, pyatspi.ROLE_MENU_BAR)
        menus = [c.name for c in children(bar)] if bar else []
        for menu in ("File", "View", "Ladder", "Help"):
            check("menuBar %s" % menu, menu in menus, "menu bar holds %r" % menus)
        file_menu = next((c for c in children(bar) if c.name == "File"), None) if bar else None
        entries = [n.name for n in find_all(file_menu, pyatspi.ROLE_MENU_ITEM)] if file_menu else []
        check("menuEntries File", "Login As..." in entries and "Exit" in entries,
              "File holds %r" % entries)

        # The title page's heading is the ladder's name.
        page = read_page(main_window, "Demo Ladder")
        check("mainPage", page is not None, "the main window's page never read its heading")
        if page:
            check("mainPageText", "Demo league, MainSite." in page[2] and "demo" in page[2],
                  "the page reads %s" % outline(page[0]))

        # The browser window, by the View menu's keys.
        keys_to(MAIN_TITLE.pattern, "alt+v", "w")
        browser = wait_for(lambda: find(app, pyatspi.ROLE_FRAME, "Rungsmith Maker"))
        if not check("browserWindow", browser is not None,
                     "no window named Rungsmith Maker: %s" % outline(app)):
            return
        page = read_page(browser, "Zorvik Rungsmith")
        check("browserPage", page is not None and "Demo league, MakerSite." in page[2],
              "the browser window's page reads %s" % outline(browser))
        address = find(browser, pyatspi.ROLE_COMBO_BOX)
        check("browserAddress", address is not None, "no address box")

        # The find bar, by Ctrl+F: every control named, the count read out.
        keys_to("^" + re.escape(browser.name) + "$", "ctrl+f", "type:Maker")
        box = wait_for(lambda: find(browser, pyatspi.ROLE_TEXT, "Find in page"))
        check("findBox", box is not None, "no text named Find in page")
        for name in ("Previous", "Next", "Close", "Clear"):
            button = find(browser, pyatspi.ROLE_PUSH_BUTTON, name)
            check("findButton %s" % name, button is not None, "no button named " + name)
        count = wait_for(lambda: find(browser, pyatspi.ROLE_STATUS_BAR, re.compile(r"^\d+ of \d+$")))
        check("findCount", count is not None, "no status line reading n of m")

        offscreen = [w.name for w in children(app) if w.name == "Offscreen"]
        say("QDEBUG : tst_atspi top-level objects: %r" % [w.name for w in children(app)])
        check("noOffscreenHelper", not offscreen, "the engine's helper window is on the bus")
    finally:
        if program:
            program.terminate()
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
        league.terminate()
        league.wait(10)


main()
say("Totals: %d failed" % len(failures))
sys.exit(1 if failures else 0)
