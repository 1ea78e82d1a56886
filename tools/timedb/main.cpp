// Builds time.mdb, the city database: table 表1 with region, country, city, the standard
// offset split into hours and minutes (both carry the sign: −3:30 is −3 and −30) and the
// IANA zone id (时区), from which clocks take daylight saving.
//
//   tikko_timedb --zoneinfo /usr/share/zoneinfo --cities cities.csv --zone-names names.csv
//                --output time.mdb
//
// Rows: every zone of zone.tab, named by ICU, and the curated cities, each with its zone.
// They are stored in the order the program lists them: continents as Chinese atlases name
// them, countries and cities by Chinese collation.

#include "tools/timedb/ChineseNames.h"
#include "tools/timedb/TzData.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <unicode/uclean.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A clock record's city text holds 99 UTF-16 units: region, country and city joined by ",".
constexpr int kCityTextUnits = 99;

// These defaults apply when a flag is absent; when cities or zoneNames stays empty, readCsv reads
// nothing for it.
struct Options {
    std::string zoneinfo = "/usr/share/zoneinfo";
    std::string cities;
    std::string zoneNames;
    std::string output;
};

// regionRank is stored with the row so that sorting never has to look the name up again.
struct Row {
    std::string region;
    std::string country;
    std::string city;
    std::string zone;
    int offsetMinutes = 0;
    int regionRank = 0;
};

Options parseArguments(int argc, char** argv) {
    Options options;
    const std::map<std::string, std::string*> names = {{"--zoneinfo", &options.zoneinfo},
                                                       {"--cities", &options.cities},
                                                       {"--zone-names", &options.zoneNames},
                                                       {"--output", &options.output}};
    // Arguments come in flag–value pairs; a repeated flag keeps its last value, and a flag with no
    // value after it throws.
    for (int i = 1; i < argc; i += 2) {
        const auto it = names.find(argv[i]);
        if (it == names.end() || i + 1 >= argc)
            throw std::runtime_error(std::string("unknown or incomplete argument: ") + argv[i]);
        *it->second = argv[i + 1];
    }
    if (options.output.empty())
        throw std::runtime_error("--output is required");
    return options;
}

std::string trimmed(const std::string& text) {
    // Stripping '\r' as well lets files with CRLF line endings parse.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Lines of a small CSV file without quoting: '#' starts a comment line.
std::vector<std::vector<std::string>> readCsv(const std::string& path, std::size_t fieldCount) {
    std::vector<std::vector<std::string>> records;
    if (path.empty())
        return records;
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::string line;
    // Blank and comment lines are counted too, so error messages cite the file's own line numbers.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream fieldsIn(line);
        std::string field;
        while (std::getline(fieldsIn, field, ','))
            fields.push_back(trimmed(field));
        const bool complete = std::all_of(fields.begin(), fields.end(),
                                          [](const std::string& f) { return !f.empty(); });
        // Each record needs exactly fieldCount fields, none empty after trimming; 'a,,b' fails on
        // its empty middle field.
        if (fields.size() != fieldCount || !complete)
            throw std::runtime_error(path + ":" + std::to_string(number) + ": expected " +
                                     std::to_string(fieldCount) + " non-empty fields");
        records.push_back(std::move(fields));
    }
    return records;
}

// The program joins names with ",", so a name never holds one; ICU's names get the
// full-width comma instead.
std::string withoutComma(std::string text) {
    std::string out;
    // Replacing byte by byte works in UTF-8, because the byte ',' never occurs inside a multi-byte
    // character.
    for (char c : text) {
        if (c == ',')
            out += "\xEF\xBC\x8C"; // "，"
        else
            out += c;
    }
    return out;
}

int utf16Length(const std::string& utf8) {
    // Counts UTF-16 units, so a character outside the BMP counts 2 toward kCityTextUnits.
    return icu::UnicodeString::fromUTF8(utf8).length();
}

// Collects rows through add(), which refuses a second row with the same region, country and city;
// tz_ and names_ are held by reference and must outlive the builder.
class RowBuilder {
public:
    RowBuilder(const TzData& tz, const ChineseNames& names) : tz_(tz), names_(names) {}

    void addZone(const ZoneTabEntry& entry, const std::map<std::string, std::string>& chinese) {
        const auto override = chinese.find(entry.zone);
        // A name from --zone-names wins over ICU's. For example, 'Asia/Shanghai' with Chinese name
        // 上海 gives the city 'Shanghai 上海', and with no Chinese name just 'Shanghai'.
        std::string zh =
            override != chinese.end() ? override->second : names_.exemplarCity(entry.zone);
        const std::string english = englishCityName(entry.zone);
        const std::string city = zh.empty() ? english : english + " " + withoutComma(zh);
        // A repeated zone city is fatal, while a repeated curated city below only warns; zones are
        // added first, so the zone row is the one kept.
        if (!add(entry.zone, entry.countryCode, city))
            throw std::runtime_error("two zones give the same city: " + entry.zone);
    }

    void addCurated(const std::vector<std::string>& fields) {
        const std::string& code = fields[0];
        const std::string& zone = fields[3];
        // Checked here so that the error names the curated city instead of failing later inside
        // add.
        if (!tz_.hasZone(zone))
            throw std::runtime_error("curated city " + fields[1] + ": unknown zone " + zone);
        // The record's second and third fields, joined by a space, form the city; the first is the
        // country code and the fourth the zone.
        if (!add(zone, code, fields[1] + " " + fields[2]))
            std::cerr << "tikko_timedb: warning: " << fields[1]
                      << " is already a zone's city; the curated row is left out\n";
    }

    std::vector<Row> sortedRows() const {
        std::vector<Row> rows = rows_;
        // Sorts by continent rank, then country, then city; stable_sort keeps insertion order
        // among rows the collator calls equal. A collation error throws out of the sort.
        std::stable_sort(rows.begin(), rows.end(), [this](const Row& a, const Row& b) {
            if (a.regionRank != b.regionRank)
                return a.regionRank < b.regionRank;
            if (const int c = names_.compare(a.country, b.country); c != 0)
                return c < 0;
            return names_.compare(a.city, b.city) < 0;
        });
        return rows;
    }

private:
    bool add(const std::string& zone, const std::string& code, const std::string& city) {
        Row row;
        row.region = names_.region(zone, code);
        row.regionRank = names_.regionRank(row.region);
        row.country = withoutComma(names_.country(code));
        row.city = city;
        row.zone = zone;
        row.offsetMinutes = tz_.standardOffsetMinutes(zone);
        // The joined text is both what a clock record stores and the row's identity, so it is
        // length-checked and used as the duplicate key.
        const std::string joined = row.region + "," + row.country + "," + row.city;
        // The length check comes before the duplicate check, so an over-long duplicate still
        // throws.
        if (utf16Length(joined) > kCityTextUnits)
            throw std::runtime_error("city text longer than a clock record holds: " + joined);
        if (!keys_.insert(joined).second)
            return false;
        rows_.push_back(std::move(row));
        return true;
    }

    const TzData& tz_;
    const ChineseNames& names_;
    std::vector<Row> rows_;
    std::set<std::string> keys_;
};

QString qs(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

void writeDatabase(const std::vector<Row>& rows, const std::string& output) {
    const QString target = qs(output);
    const QString partial = target + QStringLiteral(".partial");
    // Any leftover partial file is removed first, since SQLite would open its existing table and
    // the create below would then fail.
    QFile::remove(partial);
    // A failed run leaves neither a half-written file nor the old one's replacement behind.
    struct RemoveOnFailure {
        QString path;
        bool done = false;
        ~RemoveOnFailure() {
            if (!done)
                QFile::remove(path);
        }
    } guard{partial};
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("timedb"));
        db.setDatabaseName(partial);
        if (!db.open())
            throw std::runtime_error("cannot create " + output + ": " +
                                     db.lastError().text().toStdString());
        QSqlQuery query(db);
        auto run = [&](const QString& text) {
            if (!query.exec(text))
                throw std::runtime_error(query.lastError().text().toStdString());
        };
        run(QStringLiteral("create table \"表1\" (\"地区\" text not null, \"国家\" text not null, "
                           "\"城市\" text not null, \"时\" integer not null, "
                           "\"分\" integer not null, \"时区\" text not null)"));
        // All inserts run in one transaction, committed after the last row.
        db.transaction();
        if (!query.prepare(QStringLiteral("insert into \"表1\" values (?, ?, ?, ?, ?, ?)")))
            throw std::runtime_error(query.lastError().text().toStdString());
        for (const Row& row : rows) {
            query.addBindValue(qs(row.region));
            query.addBindValue(qs(row.country));
            query.addBindValue(qs(row.city));
            // Both parts carry the sign, so that hours × 60 + minutes is the offset.
            query.addBindValue(row.offsetMinutes / 60);
            // C++ division truncates toward zero, so -90 minutes gives -1 and -30.
            query.addBindValue(row.offsetMinutes % 60);
            query.addBindValue(qs(row.zone));
            if (!query.exec())
                throw std::runtime_error(query.lastError().text().toStdString());
        }
        if (!db.commit())
            throw std::runtime_error(db.lastError().text().toStdString());
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("timedb"));
    // QFile::rename does not replace an existing file, so the old target is removed first.
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        throw std::runtime_error("cannot write " + output);
    // Only after the rename succeeds does the guard stop deleting the partial file.
    guard.done = true;
}

int run(int argc, char** argv) {
    const Options options = parseArguments(argc, argv);
    // Both data sources are loaded before any row is built, so missing tz or ICU data fails before
    // any other work.
    const TzData tz(options.zoneinfo + "/tzdata.zi");
    const ChineseNames names;
    std::map<std::string, std::string> chinese;
    for (const auto& fields : readCsv(options.zoneNames, 2))
        chinese[fields[0]] = fields[1];

    RowBuilder builder(tz, names);
    // zone.tab rows go in before curated ones, so a curated city that repeats a zone's city is the
    // one dropped.
    for (const ZoneTabEntry& entry : readZoneTab(options.zoneinfo + "/zone.tab"))
        builder.addZone(entry, chinese);
    for (const auto& fields : readCsv(options.cities, 4))
        builder.addCurated(fields);
    writeDatabase(builder.sortedRows(), options.output);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // Qt SQL finds its drivers through the application
    int status = 1;
    try {
        status = run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "tikko_timedb: " << error.what() << "\n";
    }
    // Called after run() has returned, by which time the ICU objects it created have been
    // destroyed.
    u_cleanup();
    return status;
}
