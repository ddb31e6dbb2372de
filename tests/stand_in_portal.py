#!/usr/bin/python3
# A stand-in for the desktop portal's global shortcuts on a session bus of a test's own: it
# answers the calls as the portal does, through Response signals of request objects, writes
# each call to a log, and sends Activated when the test asks with Press. Prints "ready" and the
# bus's address once it has the portal's name; ends when its standard input closes.
#   dbus-run-session -- stand_in_portal.py <log>
# SetVersion changes the interface's version; "none" offers no GlobalShortcuts interface at all,
# as a portal without a backend for it.
import os
import sys

import dbus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
PROPERTIES = "org.freedesktop.DBus.Properties"

log_path = sys.argv[1]
version = "1"


def log(line):
    with open(log_path, "a", encoding="utf-8") as out:
        out.write(line + "\n")


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.sessions = []

    def respond(self, sender, token, results):
        path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        signal = dbus.lowlevel.SignalMessage(path, "org.freedesktop.portal.Request", "Response")
        signal.set_destination(sender)
        signal.append(dbus.UInt32(0), dbus.Dictionary(results, signature="sv"),
                      signature="ua{sv}")
        # After the method's own reply, as the portal answers.
        GLib.idle_add(lambda: self.bus.send_message(signal) and False)
        return dbus.ObjectPath(path)

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface != SHORTCUTS or version == "none" or name != "version":
            raise dbus.exceptions.DBusException("no such property",
                                                name="org.freedesktop.DBus.Error.UnknownProperty")
        return dbus.UInt32(int(version))

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender):
        if version == "none":
            raise dbus.exceptions.DBusException("no such interface",
                                                name="org.freedesktop.DBus.Error.UnknownMethod")
        session = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"),
                                         options["session_handle_token"])
        self.sessions.append(session)
        log("CreateSession")
        return self.respond(sender, options["handle_token"], {"session_handle": session})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender):
        for shortcut_id, info in shortcuts:
            log("BindShortcuts %s %s %s" % (shortcut_id, info.get("preferred_trigger", ""),
                                            info.get("description", "")))
        bound = [(shortcut_id, {"description": info["description"],
                                "trigger_description": info.get("preferred_trigger", "")})
                 for shortcut_id, info in shortcuts]
        return self.respond(sender, options["handle_token"],
                            {"shortcuts": dbus.Array(bound, signature="(sa{sv})")})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.method("org.quivermark.StandIn", in_signature="s")
    def SetVersion(self, new_version):
        global version
        version = new_version

    @dbus.service.method("org.quivermark.StandIn", in_signature="s")
    def Press(self, token):
        self.Activated(dbus.ObjectPath(self.sessions[-1]), "summon", dbus.UInt64(0),
                       dbus.Dictionary({"activation_token": token}, signature="sv"))


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
portal = Portal(bus)
name = dbus.service.BusName(NAME, bus)
loop = GLib.MainLoop()
GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP,
                  lambda *args: sys.stdin.read() and True or loop.quit())
print("ready " + os.environ["DBUS_SESSION_BUS_ADDRESS"], flush=True)
loop.run()
