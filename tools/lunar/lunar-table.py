#!/usr/bin/python3
"""Computes the Chinese calendar from the new moons and the Sun's longitude at Beijing time
(UTC+8) and writes the compact table ChineseCalendar.cpp includes.

A lunar month begins on the day of its new moon. The month holding the winter solstice is 冬月;
when twelve months lie between one such month and the next, the first of them without a
principal term (中气) is the leap month. The new moons come from PyEphem, the Sun's longitude
from ERFA; both use PyEphem's ΔT."""

import argparse
import datetime
import math
import warnings

import ephem
import erfa

# The last winter solstice needed falls in December 2100, a little past the range ERFA's
# Earth series is fitted to; its error there is still far below a second.
warnings.filterwarnings("ignore", category=erfa.ErfaWarning)

BEIJING = 8 * ephem.hour
# From 1914 to 1928 the calendar was reckoned at Beijing's own mean time, 116°25'E
# (UT+7:45:40): the months of 1914, 1916 and 1920 and some terms as printed then depend on it.
BEIJING_MEAN = (7 + 45 / 60 + 40 / 3600) * ephem.hour
MEAN_TIME_YEARS = (ephem.Date("1914/1/1") - BEIJING_MEAN, ephem.Date("1929/1/1") - BEIJING)
EPOCH = datetime.date(1899, 12, 31)  # ephem's day 0 begins at noon UT of this day
TERM_LONGITUDES = [285 + 15 * i for i in range(24)]  # 小寒 … 冬至 in the Gregorian year


def zone(t):
    return BEIJING_MEAN if MEAN_TIME_YEARS[0] <= t < MEAN_TIME_YEARS[1] else BEIJING


def beijing_day(t):
    """The Beijing date of an instant, as days since EPOCH."""
    return math.floor(float(t) + 0.5 + zone(t))


def to_date(day):
    return EPOCH + datetime.timedelta(days=day)


def sun_longitude(t):
    """The Sun's apparent longitude (aberration and nutation included) in degrees, from ERFA's
    Earth ephemeris, which is closer to JPL's than the one PyEphem carries."""
    tt = float(t) + 2415020.0 + ephem.delta_t(t) / 86400.0
    earth_helio, earth_bary = erfa.epv00(tt, 0.0)
    to_sun = -earth_helio["p"]
    distance = math.sqrt(sum(x * x for x in to_sun))
    velocity = earth_bary["v"] / erfa.DC  # in units of the speed of light
    apparent = erfa.ab(to_sun / distance, velocity, distance,
                       math.sqrt(1.0 - sum(x * x for x in velocity)))
    x, y, _ = erfa.ecm06(tt, 0.0) @ apparent
    nutation, _ = erfa.nut06a(tt, 0.0)
    return math.degrees(math.atan2(y, x) + nutation) % 360


def term_instant(year, index):
    """The instant the apparent Sun reaches term `index` (0 = 小寒) of the Gregorian year."""
    target = TERM_LONGITUDES[index] % 360
    t = ephem.Date(datetime.date(year, 1, 6)) + 15.22 * index
    for _ in range(20):
        delta = (target - sun_longitude(t) + 180) % 360 - 180
        t += delta / 0.9856
        if abs(delta) < 1e-7:
            break
    return t


def new_moons(first, last):
    moons = []
    t = ephem.next_new_moon(first)
    while t < last:
        moons.append(t)
        t = ephem.next_new_moon(t + 1)
    return moons


def month_starts(first_year, last_year):
    """Every lunar month from the 冬月 before first_year's 正月 to after last_year's 腊月, as
    (Beijing day, number, leap)."""
    moons = [beijing_day(t) for t in new_moons(ephem.Date(datetime.date(first_year - 1, 10, 1)),
                                              ephem.Date(datetime.date(last_year + 2, 3, 1)))]
    principal = {}
    for year in range(first_year - 1, last_year + 2):
        for index in range(1, 24, 2):  # 大寒 雨水 … 冬至
            principal[beijing_day(term_instant(year, index))] = True
    principal_days = sorted(principal)

    def has_principal(i):
        return any(moons[i] <= d < moons[i + 1] for d in principal_days)

    solstices = [beijing_day(term_instant(y, 23)) for y in range(first_year - 1, last_year + 2)]
    months = []
    for a, b in zip(solstices, solstices[1:]):
        start = max(i for i, m in enumerate(moons) if m <= a)
        end = max(i for i, m in enumerate(moons) if m <= b)
        leap_at = None
        if end - start == 13:
            leap_at = next(i for i in range(start + 1, end) if not has_principal(i))
        number = 11
        for i in range(start, end):
            leap = i == leap_at
            if i != start and not leap:
                number = number % 12 + 1
            months.append((moons[i], number, leap))
    months.append((moons[end], 11, False))
    return months


def lunar_years(first_year, last_year):
    months = month_starts(first_year, last_year)
    years = []
    for i, (day, number, leap) in enumerate(months):
        if number != 1 or leap:
            continue
        year = to_date(day).year
        if not first_year <= year <= last_year:
            continue
        lengths = []
        leap_month = 0
        j = i
        while True:
            lengths.append(months[j + 1][0] - months[j][0])
            if months[j][2]:
                leap_month = months[j][1]
            j += 1
            if months[j][1] == 1 and not months[j][2]:
                break
        years.append((year, to_date(day), lengths, leap_month))
    return years


def close_calls(first_year, last_year, minutes):
    """New moons and terms that fall within `minutes` of Beijing midnight: the days a small
    error in the ephemeris could move."""
    calls = []
    limit = minutes / 1440.0

    def check(kind, t):
        local = float(t) + 0.5 + zone(t)
        frac = local - math.floor(local)
        if min(frac, 1 - frac) < limit:
            calls.append((kind, ephem.Date(t + zone(t)), (frac if frac < 0.5 else frac - 1) * 1440))

    for t in new_moons(ephem.Date(datetime.date(first_year, 1, 1)),
                       ephem.Date(datetime.date(last_year + 1, 1, 1))):
        check("new moon", t)
    for year in range(first_year, last_year + 1):
        for index in range(24):
            check("term %d" % index, term_instant(year, index))
    return calls


def write_table(path, first_year, last_year):
    years = lunar_years(first_year, last_year)
    lines = ["// Generated by tools/lunar/lunar-table.py: do not edit.",
             "// Per lunar year: its first year, then {正月初一 as day of its Gregorian year (1 = Jan 1),",
             "// leap month (0 none), month lengths (bit i set: month i in order, the leap one included,",
             "// has 30 days)}; per Gregorian year: the day of month of its 24 terms from 小寒.",
             "constexpr int kLunarFirstYear = %d;" % first_year,
             "constexpr int kLunarLastYear = %d;" % last_year,
             "constexpr LunarYearRow kLunarYears[] = {"]
    for year, new_year, lengths, leap in years:
        bits = sum(1 << i for i, n in enumerate(lengths) if n == 30)
        assert all(n in (29, 30) for n in lengths) and len(lengths) == (13 if leap else 12)
        lines.append("    {%d, %d, 0x%04x}, // %d" % (new_year.timetuple().tm_yday, leap, bits, year))
    lines.append("};")
    lines.append("constexpr unsigned char kSolarTermDays[][24] = {")
    for year in range(first_year, last_year + 1):
        days = [to_date(beijing_day(term_instant(year, i))).day for i in range(24)]
        lines.append("    {%s}, // %d" % (", ".join(str(d) for d in days), year))
    lines.append("};")
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--output", help="the table to write")
    parser.add_argument("--first", type=int, default=1901)
    parser.add_argument("--last", type=int, default=2099)
    parser.add_argument("--close-calls", type=float, metavar="MINUTES",
                        help="list new moons and terms this close to Beijing midnight")
    args = parser.parse_args()
    if args.output:
        write_table(args.output, args.first, args.last)
    if args.close_calls:
        for kind, local, offset in close_calls(args.first, args.last, args.close_calls):
            print("%s\t%s (Beijing)\t%+.1f min from midnight" % (kind, local, offset))


if __name__ == "__main__":
    main()
