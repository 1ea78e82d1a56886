#!/usr/bin/python3
# A stand-in for the desktop portal's GlobalShortcuts interface on a private test bus, after
# the documented interface: CreateSession and BindShortcuts return a request path and answer
# with its Response signal; Activated reports a press. Calls are logged as JSON lines; the
# test presses the shortcut through org.tikkotimer.StandIn.Activate.
#   portal.py LOG [--no-shortcuts] [--refuse]
#   --no-shortcuts: a portal without GlobalShortcuts; --refuse: every BindShortcuts is answered
#   as the user cancelling the desktop's question.
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib
from standin import append_log, plain

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
PROPS = "org.freedesktop.DBus.Properties"


def sender_part(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.path = path
        self.portal = portal

    @dbus.service.method(SESSION)
    def Close(self):
        self.portal.record({"call": "Close", "session": self.path})
        self.portal.sessions.pop(self.path, None)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, log, shortcuts, refuse):
        super().__init__(bus, PATH)
        self.bus = bus
        self.log = log
        self.shortcuts = shortcuts
        self.refuse = refuse
        self.sessions = {}  # path -> bound shortcut ids

    def record(self, entry):
        append_log(self.log, entry)

    def respond(self, sender, options, results, response=0):
        path = "%s/request/%s/%s" % (PATH, sender_part(sender), options["handle_token"])
        request = Request(self.bus, path)

        def answer():
            request.Response(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False

        GLib.idle_add(answer)
        return dbus.ObjectPath(path)

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        if interface == SHORTCUTS and prop == "version" and self.shortcuts:
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no such property",
                                            name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface == SHORTCUTS and self.shortcuts:
            return {"version": dbus.UInt32(1)}
        return dbus.Dictionary({}, signature="sv")

    @dbus.service.method("org.freedesktop.host.portal.Registry", in_signature="sa{sv}")
    def Register(self, app_id, options):
        self.record({"call": "Register", "app_id": str(app_id)})

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        if not self.shortcuts:
            raise dbus.exceptions.DBusException("no", name="org.freedesktop.DBus.Error.UnknownMethod")
        self.record({"call": "CreateSession", "options": plain(options)})
        session = "%s/session/%s/%s" % (PATH, sender_part(sender), options["session_handle_token"])
        Session(self.bus, session, self)
        self.sessions[session] = []
        return self.respond(sender, options, {"session_handle": dbus.String(session)})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        self.record({"call": "BindShortcuts", "session": str(session),
                     "shortcuts": plain(shortcuts), "parent": str(parent)})
        if self.refuse:
            return self.respond(sender, options, {}, response=1)
        self.sessions[str(session)] = [str(s[0]) for s in shortcuts]
        bound = dbus.Array([dbus.Struct((s[0], {
            "description": s[1].get("description", ""),
            "trigger_description": s[1].get("preferred_trigger", "")}), signature="sa{sv}")
            for s in shortcuts], signature="(sa{sv})")
        return self.respond(sender, options, {"shortcuts": bound})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut, timestamp, options):
        pass

    @dbus.service.method("org.tikkotimer.StandIn", in_signature="s", out_signature="i")
    def Activate(self, shortcut):
        # Pressed in every session that bound it; answers how many that were.
        sessions = [s for s, ids in self.sessions.items() if shortcut in ids]
        for s in sessions:
            self.Activated(dbus.ObjectPath(s), shortcut, dbus.UInt64(int(time.time() * 1000)),
                           dbus.Dictionary({}, signature="sv"))
        return len(sessions)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, sys.argv[1], "--no-shortcuts" not in sys.argv[2:],
                    "--refuse" in sys.argv[2:])
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del portal, name


main()
