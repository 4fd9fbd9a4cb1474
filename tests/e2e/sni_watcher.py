"""A stand-in StatusNotifierWatcher on the session bus, as the panels of
KDE and others provide. It accepts item registrations, says that a host is
registered, and writes each registered item (service and path) to the file
named by BMI_E2E_SNI_LOG so a test can talk to the item. Whoever it has told
about its host, once the answer is on its way, goes to the file named by
BMI_E2E_SNI_QUESTIONS."""

import os
import sys

from gi.repository import Gio, GLib

XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""

items = []
log_path = os.environ.get("BMI_E2E_SNI_LOG", "/dev/null")
questions_path = os.environ.get("BMI_E2E_SNI_QUESTIONS", "/dev/null")


def log_question(sender):
    with open(questions_path, "a") as f:
        f.write(sender + "\n")
    return False


def on_call(conn, sender, path, iface, method, params, invocation):
    if method == "RegisterStatusNotifierItem":
        service = params.unpack()[0]
        item_path = "/StatusNotifierItem"
        if service.startswith("/"):
            item_path, service = service, sender
        entry = f"{service} {item_path}"
        items.append(entry)
        with open(log_path, "a") as f:
            f.write(entry + "\n")
        conn.emit_signal(None, path, iface, "StatusNotifierItemRegistered",
                         GLib.Variant("(s)", (entry,)))
    invocation.return_value(None)


def on_get(conn, sender, path, iface, prop):
    if prop == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", items)
    if prop == "IsStatusNotifierHostRegistered":
        # Logged once the reply has gone out.
        GLib.idle_add(log_question, sender)
        return GLib.Variant("b", True)
    if prop == "ProtocolVersion":
        return GLib.Variant("i", 0)
    return None


def on_bus(conn, name):
    node = Gio.DBusNodeInfo.new_for_xml(XML)
    conn.register_object("/StatusNotifierWatcher", node.interfaces[0], on_call, on_get, None)


def main():
    Gio.bus_own_name(Gio.BusType.SESSION, "org.kde.StatusNotifierWatcher",
                     Gio.BusNameOwnerFlags.NONE, on_bus, None, lambda *a: sys.exit(1))
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
