#!/usr/bin/python3
"""Prints, for every day from FIRST to LAST, the lunar date two published tables give:
python3-lunardate and liblunar-date (through its GObject introspection). One line a day:
    YYYY-MM-DD <TAB> year month day leap <TAB> year month day leap
with leap 1 for a leap month."""

import datetime
import sys

import gi

gi.require_version("LunarDate", "3.0")
from gi.repository import LunarDate  # noqa: E402

import lunardate  # noqa: E402


def main():
    first = datetime.date.fromisoformat(sys.argv[1])
    last = datetime.date.fromisoformat(sys.argv[2])
    other = LunarDate.Date()
    out = []
    day = first
    while day <= last:
        a = lunardate.LunarDate.fromSolarDate(day.year, day.month, day.day)
        other.set_solar_date(day.year, day.month, day.day, 12)
        year, month, mday = other.strftime("%(nian)|%(yue)|%(ri)").split("|")
        out.append("%s\t%d %d %d %d\t%s %s %s %d" % (
            day.isoformat(), a.year, a.month, a.day, 1 if a.isLeapMonth else 0,
            year, month.lstrip("*"), mday, 1 if month.startswith("*") else 0))
        day += datetime.timedelta(days=1)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
