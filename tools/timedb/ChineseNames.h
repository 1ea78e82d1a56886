#pragma once
// Chinese names from ICU: continents, countries in their short form and the exemplar cities
// of zones, plus the Chinese collation (pinyin) the database is ordered by.

#include <map>
#include <memory>
#include <string>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
class LocaleDisplayNames;
class TimeZoneNames;
U_NAMESPACE_END

class ChineseNames {
public:
    // Throws std::runtime_error when ICU's Chinese data is not available.
    ChineseNames();
    ~ChineseNames();
    ChineseNames(const ChineseNames&) = delete;
    ChineseNames& operator=(const ChineseNames&) = delete;

    // The continent a zone belongs to: by its area ("Asia/", "Europe/", ...), and for the
    // Americas and the ocean areas by the continent of its country, so that "America/"
    // splits into North and South America and "Pacific/Honolulu" counts as North America.
    // Throws std::runtime_error when neither tells.
    std::string region(const std::string& zone, const std::string& countryCode) const;
    // 0 for Asia .. 6 for Antarctica: the order in which Chinese lists name the continents.
    int regionRank(const std::string& regionName) const;
    // "中国", "香港" (short forms); throws std::runtime_error for an unknown code.
    std::string country(const std::string& countryCode) const;
    // ICU's Chinese exemplar city of the zone, or "" when ICU has none (it then offers the
    // English name).
    std::string exemplarCity(const std::string& zone) const;

    // Negative, zero or positive, by Chinese collation.
    int compare(const std::string& a, const std::string& b) const;

private:
    std::string regionName(const char* code) const;

    std::unique_ptr<icu::LocaleDisplayNames> displayNames_;
    std::unique_ptr<icu::TimeZoneNames> zoneNames_;
    std::unique_ptr<icu::Collator> collator_;
    std::map<std::string, int> regionRanks_;
};

// "America/Argentina/Buenos_Aires" -> "Buenos Aires".
std::string englishCityName(const std::string& zone);
// True when the UTF-8 text holds at least one CJK ideograph.
bool hasHanCharacter(const std::string& utf8);
