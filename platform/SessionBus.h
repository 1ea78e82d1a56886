#pragma once
// The session bus, only when the session really has one.

class QDBusConnection;

// False without DBUS_SESSION_BUS_ADDRESS and without $XDG_RUNTIME_DIR/bus: asking libdbus
// then would launch a bus of its own (dbus-launch --autolaunch) that outlives us.
bool sessionBusAvailable();
