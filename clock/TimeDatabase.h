#pragma once
// time.mdb, the city database: table 表1 with one row per city, its region (地区), country
// (国家), city (城市), its standard offset from Greenwich as hours (时) and minutes (分), both
// signed and added together, and its IANA zone id (时区; a file without that column reads as
// no zone). Read only; each window that reads it owns one connection.

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <optional>

class QSqlRecord;

// Shown for every failed read.
inline const QString kTimeDataError = QStringLiteral("读取时差数据错误。");

struct ZoneOffset {
    int32_t hours = 0;
    int32_t minutes = 0;
};

struct CityRow {
    QString country;
    QString city;
    ZoneOffset offset;
    QString zone; // IANA id, empty when the file names none
};

// The value of a column as text: empty for null, otherwise cut of every character of code 32
// or below at both ends.
QString FieldText(const QSqlRecord& row, const QString& column);
// A signed 32-bit decimal number, nothing else.
std::optional<int32_t> WholeNumber(const QString& text);

class TimeDatabase {
public:
    TimeDatabase();
    ~TimeDatabase();
    TimeDatabase(const TimeDatabase&) = delete;
    TimeDatabase& operator=(const TimeDatabase&) = delete;

    // DataFolder() + "time.mdb".
    static QString DefaultPath();

    // Opens the file read only (a missing file is never created) and checks that it holds
    // table 表1. False, with the data layer's text in ErrorText(), when it cannot.
    bool Open(const QString& path = DefaultPath());
    bool IsOpen() const { return open_; }
    QString ErrorText() const { return error_; }

    // Values and rows come in the file's order; names are compared after the field reader's
    // trimming, and values are bound, never pasted into the query text. ok is false when the
    // query failed; what was read before the failure stays.
    struct Texts {
        QStringList values;
        bool ok = true;
    };
    Texts Regions();
    Texts Countries(const QString& region);
    Texts Cities(const QString& region, const QString& country);

    // The first row of the city. found is false for no row; ok is false when the query
    // failed or "时" or "分" is not a whole number (offset then stays zero).
    struct Lookup {
        bool ok = true;
        bool found = false;
        ZoneOffset offset;
        QString zone;
    };
    Lookup CityOffset(const QString& region, const QString& country, const QString& city);

    // Every row of the region; a row whose "时" or "分" is not a whole number ends the read
    // (ok false) and is not returned.
    struct RegionRows {
        QVector<CityRow> rows;
        bool ok = true;
    };
    RegionRows CitiesOfRegion(const QString& region);

private:
    Texts distinctValues(const QString& column, const QString& where, const QStringList& values);

    QString connection_;
    QString error_;
    bool open_ = false;
};
