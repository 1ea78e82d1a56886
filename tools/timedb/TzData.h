#pragma once
// The parts of the system tz database the city database needs: the zones with a location
// (zone.tab) and each zone's standard offset (tzdata.zi, the compiled rule source).

#include <map>
#include <string>
#include <vector>

struct ZoneTabEntry {
    std::string countryCode; // ISO 3166 alpha-2
    std::string zone;        // "Asia/Shanghai"
};

// Every line of zone.tab, in file order. Throws std::runtime_error when it cannot be read.
std::vector<ZoneTabEntry> readZoneTab(const std::string& path);

// "h[:mm[:ss]]" with an optional sign, as tzdata writes offsets and saves; trailing letters
// (zic's "s"/"d" markers) are ignored. Throws std::runtime_error on anything else.
long parseTzSeconds(const std::string& text);

class TzData {
public:
    // Throws std::runtime_error when tzdata.zi cannot be read or is malformed.
    explicit TzData(const std::string& tzdataZiPath);

    // Minutes east of Greenwich of the zone's standard time today: the offset of its current
    // line, lowered by a negative save that still recurs every year (Dublin keeps its legal
    // +1 in summer and GMT in winter; GMT is what people call its standard time). Links are
    // followed. Throws std::runtime_error for an unknown zone.
    int standardOffsetMinutes(const std::string& zone) const;
    bool hasZone(const std::string& zone) const;

private:
    struct Zone {
        long stdoffSeconds = 0;
        std::string rules; // "-", a rule name or a fixed save amount
    };
    const Zone* findZone(const std::string& name) const;

    std::map<std::string, Zone> zones_;
    std::map<std::string, std::string> links_;      // alias -> target
    std::map<std::string, long> lowestOngoingSave_; // rule name -> lowest save of "max" rules
};
