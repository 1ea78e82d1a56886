#!/usr/bin/python3
# Prints what screen readers learn of an application through AT-SPI: one line per object,
# "role<TAB>name<TAB>description", depth first. Argument: the application's name.
import sys

import pyatspi


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ")


def walk(acc, depth=0):
    try:
        print("%s\t%s\t%s" % (acc.getRoleName(), clean(acc.name), clean(acc.description)))
        count = acc.childCount
    except Exception:  # an object that went away while we looked
        return
    if depth > 12:
        return
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            walk(child, depth + 1)


for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == sys.argv[1]:
        walk(app)
