/*
 * Maps zones and country codes to Chinese continent and country names through ICU, and orders
 * names with ICU's Chinese collator. A zone's continent comes from its area prefix, or, for the
 * Americas and the other areas, from the M.49 region that ICU says contains the country;
 * regionName then turns the chosen code into its Chinese display name. The constructor creates the
 * three ICU services and ranks the seven continents' Chinese names, and regionRank later looks up
 * the name that region returned. Every failure surfaces as std::runtime_error.
 */
#include "tools/timedb/ChineseNames.h"

#include <unicode/coll.h>
#include <unicode/locdspnm.h>
#include <unicode/locid.h>
#include <unicode/region.h>
#include <unicode/timezone.h>
#include <unicode/tznames.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <stdexcept>

namespace {

// UN M.49 codes of the seven continents, in the order Chinese lists name them; Antarctica has
// no M.49 continent, its country code serves.
constexpr const char* kAsia = "142";
constexpr const char* kEurope = "150";
constexpr const char* kAfrica = "002";
constexpr const char* kNorthAmerica = "003";
constexpr const char* kSouthAmerica = "005";
constexpr const char* kOceania = "009";
constexpr const char* kAntarctica = "AQ";
// A code's index in this array is the rank the constructor gives its continent's name, so
// reordering the array reorders the database.
constexpr const char* kRegionOrder[] = {kAsia,         kEurope,  kAfrica,    kNorthAmerica,
                                        kSouthAmerica, kOceania, kAntarctica};

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

void check(UErrorCode status, const std::string& what) {
    if (U_FAILURE(status))
        throw std::runtime_error(what + ": " + u_errorName(status));
}

// Null when ICU does not know the code or the country has no containing region of that type;
// callers treat null as no answer.
const icu::Region* containing(const std::string& countryCode, URegionType type) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Region* country = icu::Region::getInstance(countryCode.c_str(), status);
    if (U_FAILURE(status) || !country)
        return nullptr;
    return country->getContainingRegion(type);
}

// North and South America are one continent for M.49; its subcontinents tell them apart
// (Central America and the Caribbean go with North America, as Chinese atlases have it).
const char* americanRegion(const std::string& countryCode) {
    // Anything not under the South America subcontinent, including a code ICU cannot place, goes
    // to North America.
    const icu::Region* sub = containing(countryCode, URGN_SUBCONTINENT);
    return sub && std::string(sub->getRegionCode()) == kSouthAmerica ? kSouthAmerica
                                                                     : kNorthAmerica;
}

const char* continentOfCountry(const std::string& countryCode) {
    const icu::Region* continent = containing(countryCode, URGN_CONTINENT);
    if (!continent)
        return nullptr;
    const std::string code = continent->getRegionCode();
    // 019 is the M.49 code that North and South America share, so it is split further by
    // subcontinent.
    if (code == "019")
        return americanRegion(countryCode);
    // Only the seven listed codes come back from here; any other continent gives null.
    for (const char* known : kRegionOrder)
        if (code == known)
            return known;
    return nullptr;
}

} // namespace

ChineseNames::ChineseNames() {
    const icu::Locale chinese("zh");
    // UDISPCTX_LENGTH_SHORT selects the short country forms that country() returns.
    UDisplayContext contexts[] = {UDISPCTX_LENGTH_SHORT};
    displayNames_.reset(icu::LocaleDisplayNames::createInstance(chinese, contexts, 1));
    if (!displayNames_)
        throw std::runtime_error("ICU has no Chinese display names");
    UErrorCode status = U_ZERO_ERROR;
    zoneNames_.reset(icu::TimeZoneNames::createInstance(chinese, status));
    check(status, "ICU time zone names");
    status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(chinese, status));
    check(status, "ICU Chinese collation");
    int rank = 0;
    // Ranks are keyed by the Chinese name, not the code, because rows carry only the name that
    // region() produced; regionName throws here if ICU lacks a name for any continent.
    for (const char* code : kRegionOrder)
        regionRanks_[regionName(code)] = rank++;
}

ChineseNames::~ChineseNames() = default;

std::string ChineseNames::regionName(const char* code) const {
    icu::UnicodeString name;
    displayNames_->regionDisplayName(code, name);
    const std::string text = toUtf8(name);
    // An empty result, or ICU handing back the code itself, is treated as a missing name.
    if (text.empty() || text == code)
        throw std::runtime_error(std::string("ICU has no Chinese name for region ") + code);
    return text;
}

std::string ChineseNames::region(const std::string& zone, const std::string& countryCode) const {
    // The area is the text before the first '/'. For example, 'Pacific/Honolulu' gives 'Pacific',
    // which falls to the country check: US lies in 019 and not under South America's subcontinent,
    // so the result is North America.
    const std::string area = zone.substr(0, zone.find('/'));
    const char* code = nullptr;
    if (area == "Asia")
        code = kAsia;
    else if (area == "Europe")
        code = kEurope;
    else if (area == "Africa")
        code = kAfrica;
    else if (area == "Australia")
        code = kOceania;
    else if (area == "Antarctica")
        code = kAntarctica;
    else if (area == "America")
        code = americanRegion(countryCode);
    else
        code = continentOfCountry(countryCode);
    if (!code)
        throw std::runtime_error("no continent for " + zone + " in " + countryCode);
    return regionName(code);
}

int ChineseNames::regionRank(const std::string& name) const {
    const auto it = regionRanks_.find(name);
    // An unknown name ranks after every continent the constructor ranked, so its rows sort last.
    return it == regionRanks_.end() ? static_cast<int>(regionRanks_.size()) : it->second;
}

std::string ChineseNames::country(const std::string& countryCode) const {
    icu::UnicodeString name;
    displayNames_->regionDisplayName(countryCode.c_str(), name);
    std::string text = toUtf8(name);
    if (text.empty() || text == countryCode)
        throw std::runtime_error("ICU has no Chinese name for country " + countryCode);
    return text;
}

std::string ChineseNames::exemplarCity(const std::string& zone) const {
    // ICU keeps its names under CLDR's canonical ids ("Asia/Calcutta" for "Asia/Kolkata").
    const icu::UnicodeString id = icu::UnicodeString::fromUTF8(zone);
    icu::UnicodeString canonical;
    UBool isSystem = false;
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone::getCanonicalID(id, canonical, isSystem, status);
    icu::UnicodeString name;
    // If canonicalisation fails, the zone id is looked up as given.
    zoneNames_->getExemplarLocationName(U_SUCCESS(status) ? canonical : id, name);
    const std::string text = name.isBogus() ? std::string() : toUtf8(name);
    // A name with no Han character, such as a Latin fallback, counts as no Chinese name and gives
    // "".
    return hasHanCharacter(text) ? text : std::string();
}

int ChineseNames::compare(const std::string& a, const std::string& b) const {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = collator_->compareUTF8(a, b, status);
    check(status, "ICU collation");
    // ICU's three results collapse to -1, 0 or 1; a collation error throws instead of returning 0.
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

std::string englishCityName(const std::string& zone) {
    // With no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole id is kept.
    std::string name = zone.substr(zone.rfind('/') + 1);
    for (char& c : name)
        if (c == '_')
            c = ' ';
    return name;
}

bool hasHanCharacter(const std::string& utf8) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        UErrorCode status = U_ZERO_ERROR;
        if (uscript_getScript(c, &status) == USCRIPT_HAN)
            return true;
        // Steps one code point at a time: U16_LENGTH skips both halves of a surrogate pair, so an
        // ideograph outside the BMP is tested whole.
        i += U16_LENGTH(c);
    }
    return false;
}
