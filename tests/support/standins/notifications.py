#!/usr/bin/python3
# A stand-in for the desktop's notification service (org.freedesktop.Notifications) on a
# private test bus. Every call is written to the log as one JSON line; the test plays the user
# through org.tikkotimer.StandIn.Invoke, which emits ActionInvoked as a real server would.
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib
from standin import append_log, plain

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Notifications(dbus.service.Object):
    def __init__(self, bus, log, early_action):
        super().__init__(bus, PATH)
        self.log = log
        self.next_id = 1
        # A user quicker than the reply: the action's signal reaches the program first.
        self.early_action = early_action

    def record(self, entry):
        append_log(self.log, entry)

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        nid = int(replaces) or self.next_id
        self.next_id = max(self.next_id, nid) + 1
        self.record({"call": "Notify", "id": nid, "app": plain(app), "replaces": int(replaces),
                     "icon": plain(icon), "summary": plain(summary), "body": plain(body),
                     "actions": plain(actions), "hints": plain(hints), "timeout": int(timeout)})
        if self.early_action:
            self.ActionInvoked(dbus.UInt32(nid), self.early_action)
        return dbus.UInt32(nid)

    @dbus.service.method(NAME, in_signature="u")
    def CloseNotification(self, nid):
        self.record({"call": "CloseNotification", "id": int(nid)})
        self.NotificationClosed(nid, dbus.UInt32(3))

    @dbus.service.method(NAME, out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body"]

    @dbus.service.method(NAME, out_signature="ssss")
    def GetServerInformation(self):
        return ("stand-in", "tikko tests", "1", "1.2")

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, nid, key):
        pass

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.method("org.tikkotimer.StandIn", in_signature="us")
    def Invoke(self, nid, key):
        # A server takes the notification down after an action, as resident ones aside do.
        self.ActionInvoked(nid, key)
        self.NotificationClosed(nid, dbus.UInt32(2))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    service = Notifications(bus, sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del service, name


main()
