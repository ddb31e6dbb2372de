#!/usr/bin/python3
# Starts the program on an X display with its accessibility on, then reads its three windows
# through the desktop's accessibility bus (AT-SPI), as a screen reader does: prints each
# window's controls as "window<TAB>role<TAB>name", a combo box's own parts left out. Opens the
# list editor and the settings with their buttons' actions and closes them again.
#   accessible_names.py <program> <folder> <display> <runtime folder>
# Run inside a D-Bus session of its own (dbus-run-session).
import os
import subprocess
import sys
import time

import pyatspi

program, folder, display, runtime = sys.argv[1:5]
env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
child = subprocess.Popen([program], cwd=folder, env=env)


def wait_for(find, what):
    for _ in range(200):
        found = find()
        if found is not None:
            return found
        time.sleep(0.05)
    child.kill()
    sys.exit("not found: " + what)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == child.pid:
            return app
    return None


def window(caption):
    for w in app:
        if w is not None and w.name == caption and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def controls(node):
    for c in node:
        if c is None:
            continue
        yield c
        if c.getRole() != pyatspi.ROLE_COMBO_BOX:
            yield from controls(c)


def read(caption):
    w = wait_for(lambda: window(caption), "window " + caption)
    for c in controls(w):
        print(caption, c.getRoleName(), c.name, sep="\t")
    return w


def press(w, name):
    for c in controls(w):
        if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == name:
            c.queryAction().doAction(0)
            return
    child.kill()
    sys.exit("no button " + name)


app = wait_for(application, "the program on the accessibility bus")
main = read("QUIVERMARK")
press(main, "リスト編集(E)")
press(read("リスト編集"), "ｷｬﾝｾﾙ")
wait_for(lambda: window("QUIVERMARK") if window("リスト編集") is None else None, "editor closed")
press(main, "設定(C)")
press(read("設定"), "OK")
wait_for(lambda: window("QUIVERMARK") if window("設定") is None else None, "settings closed")
child.terminate()
child.wait()
