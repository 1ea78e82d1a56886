/*
 * Reads zone.tab and tzdata.zi into what the city database needs: country–zone pairs, and each
 * zone's current standard offset. TzData's constructor makes one pass over tzdata.zi. For each
 * zone it keeps only the last line's offset and rules column, it records links as alias-to-target
 * pairs, and for each rule name it keeps the lowest save among the rules that still run to 'max'.
 * standardOffsetMinutes resolves links through findZone and lowers the offset by that save when
 * the save is negative. parseTzSeconds turns tzdata's h:mm:ss texts into seconds for both.
 */
#include "tools/timedb/TzData.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> splitFields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator))
        fields.push_back(field);
    return fields;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// True for an optional sign followed by a digit, such as '-1' or '2:00'; this tells a fixed save
// amount apart from a rule name in a zone's rules column.
bool isAmount(const std::string& text) {
    const std::size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    return start < text.size() && std::isdigit(static_cast<unsigned char>(text[start]));
}

std::ifstream openOrThrow(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return in;
}

} // namespace

std::vector<ZoneTabEntry> readZoneTab(const std::string& path) {
    std::ifstream in = openOrThrow(path);
    std::vector<ZoneTabEntry> entries;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> fields = splitFields(line, '\t');
        // The second column (coordinates) is not used; the country field must be exactly two
        // characters and the zone field non-empty.
        if (fields.size() < 3 || fields[0].size() != 2 || fields[2].empty())
            throw std::runtime_error(path + ": malformed line: " + line);
        entries.push_back({fields[0], fields[2]});
    }
    if (entries.empty())
        throw std::runtime_error(path + ": no zones");
    return entries;
}

long parseTzSeconds(const std::string& text) {
    if (!isAmount(text))
        throw std::runtime_error("not an offset: " + text);
    const bool negative = text[0] == '-';
    std::size_t pos = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    long total = 0;
    long unit = 3600;
    // unit steps through 3600, 60 and 1. For '-3:30' the loop adds 3×3600 + 30×60 = 12600, and the
    // function returns -12600; after the seconds group unit becomes 0 and the loop stops.
    while (pos < text.size() && unit >= 1) {
        std::size_t end = pos;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end == pos)
            throw std::runtime_error("not an offset: " + text);
        total += std::stol(text.substr(pos, end - pos)) * unit;
        unit /= 60;
        pos = end;
        if (pos < text.size() && text[pos] == ':')
            ++pos;
        else
            break;
    }
    // Only letters may follow the number, so '2:00s' gives 7200, while a fourth ':' group or any
    // other trailing character throws.
    for (; pos < text.size(); ++pos)
        if (!std::isalpha(static_cast<unsigned char>(text[pos])))
            throw std::runtime_error("not an offset: " + text);
    return negative ? -total : total;
}

TzData::TzData(const std::string& tzdataZiPath) {
    std::ifstream in = openOrThrow(tzdataZiPath);
    std::string line;
    std::string currentZone;
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(tzdataZiPath + ": " + why + ": " + line);
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        if (w[0] == "R") {
            // Clearing currentZone means a continuation line after a rule or link is rejected
            // instead of being credited to the zone before it.
            currentZone.clear();
            // R NAME FROM TO - IN ON AT SAVE LETTER
            if (w.size() < 10)
                fail("malformed rule");
            const std::string& to = w[3];
            // Only rules that still recur are kept; when a rule name has several, the lowest save
            // wins, so a set holding both 1:00 and -1:00 records -3600.
            if (to == "ma" || to == "max") {
                const long save = parseTzSeconds(w[8]);
                auto [it, inserted] = lowestOngoingSave_.emplace(w[1], save);
                if (!inserted)
                    it->second = std::min(it->second, save);
            }
        } else if (w[0] == "L") {
            currentZone.clear();
            if (w.size() < 3)
                fail("malformed link");
            links_[w[2]] = w[1];
        } else if (w[0] == "Z") {
            if (w.size() < 5)
                fail("malformed zone");
            currentZone = w[1];
            // Later continuation lines overwrite this entry, so the zone keeps its last line.
            zones_[currentZone] = Zone{parseTzSeconds(w[2]), w[3]};
        } else {
            // Continuation line: the last one of a zone is the rule in force today.
            if (currentZone.empty() || w.size() < 3)
                fail("unexpected line");
            zones_[currentZone] = Zone{parseTzSeconds(w[0]), w[1]};
        }
    }
    if (zones_.empty())
        throw std::runtime_error(tzdataZiPath + ": no zones");
}

const TzData::Zone* TzData::findZone(const std::string& name) const {
    std::string current = name;
    // At most eight link steps are followed; a longer or circular chain counts as unknown.
    for (int hops = 0; hops < 8; ++hops) {
        if (auto zone = zones_.find(current); zone != zones_.end())
            return &zone->second;
        auto link = links_.find(current);
        if (link == links_.end())
            return nullptr;
        current = link->second;
    }
    return nullptr;
}

bool TzData::hasZone(const std::string& zone) const {
    return findZone(zone) != nullptr;
}

int TzData::standardOffsetMinutes(const std::string& name) const {
    const Zone* zone = findZone(name);
    if (!zone)
        throw std::runtime_error("zone not in the tz database: " + name);
    long seconds = zone->stdoffSeconds;
    // '-' and fixed amounts are not rule names, so only named rules look up a save, and a positive
    // save leaves the offset alone. For example, 1:00 with an ongoing save of -1:00 gives 3600 −
    // 3600 = 0, which is 0 minutes.
    if (!isAmount(zone->rules) && zone->rules != "-") {
        if (auto save = lowestOngoingSave_.find(zone->rules);
            save != lowestOngoingSave_.end() && save->second < 0)
            seconds += save->second;
    }
    return static_cast<int>(seconds / 60); // cut toward zero: −3:30 stays −210
}
