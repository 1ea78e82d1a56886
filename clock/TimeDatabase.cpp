/*
 * Reads the city table through Qt's SQLite driver, on a connection whose name belongs to one
 * object. Open points that connection at a file, read only, and checks that the table is there.
 * Every later query first checks open_, then runs with its names bound. Names are trimmed the same
 * way on both sides: in SQL by trimmedColumn and in C++ by FieldText, so conditions and results
 * agree on a name. Offsets come from 时 and 分 through WholeNumber, and a row where that fails ends
 * the read.
 */
#include "clock/TimeDatabase.h"

#include "app/AppPaths.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// FieldText gives the empty text when a file lacks this column, because indexOf then is negative.
const QString kZoneColumn = QStringLiteral("时区");

// The field reader's trimming, done by the store as well, so that a name listed without its
// spaces is also found by that name. A null reads as the empty text.
QString trimmedColumn(const QString& column) {
    // Built once. For column 地区 the result is ifnull(trim("地区", char(1,2,…,32)), ''), which passes
    // the characters 1 to 32 as the set for SQLite's two-argument trim.
    static const QString trimChars = [] {
        QStringList codes;
        for (int code = 1; code <= 32; ++code)
            codes << QString::number(code);
        return QStringLiteral("char(%1)").arg(codes.join(QLatin1Char(',')));
    }();
    return QStringLiteral("ifnull(trim(\"%1\", %2), '')").arg(column, trimChars);
}

// Joins one trimmed equality per column with and: two columns give trim(a) = ? and trim(b) = ?.
// The placeholders follow the columns' order, so the values given to runQuery must come in that
// same order.
QString condition(const QStringList& columns) {
    QStringList parts;
    for (const QString& column : columns)
        parts << trimmedColumn(column) + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" and "));
}

bool runQuery(QSqlQuery& query, const QString& text, const QStringList& values) {
    if (!query.prepare(text))
        return false;
    // A null text would bind as NULL and match nothing; it stands for the empty name.
    for (const QString& value : values)
        query.addBindValue(value.isNull() ? QStringLiteral("") : value);
    return query.exec();
}

// Both parts must parse or the row has no offset; a null 时 reads as the empty text and so fails
// too.
std::optional<ZoneOffset> readOffset(const QSqlRecord& row) {
    const std::optional<int32_t> hours = WholeNumber(FieldText(row, QStringLiteral("时")));
    const std::optional<int32_t> minutes = WholeNumber(FieldText(row, QStringLiteral("分")));
    if (!hours || !minutes)
        return std::nullopt;
    return ZoneOffset{*hours, *minutes};
}

} // namespace

QString FieldText(const QSqlRecord& row, const QString& column) {
    const int index = row.indexOf(column);
    if (index < 0 || row.isNull(index))
        return QString();
    const QString text = row.value(index).toString();
    // A text made only of characters of code 32 or below ends with first equal to last and gives
    // the empty text.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

std::optional<int32_t> WholeNumber(const QString& text) {
    bool ok = false;
    // Base 10 only, so an empty field or a text such as 0x1A is no number.
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

TimeDatabase::TimeDatabase() {
    // A process-wide counter gives each object its own connection name, so two windows never share
    // or remove each other's connection.
    static QAtomicInteger<quint64> next = 0;
    connection_ = QStringLiteral("tikko-timedb-%1").arg(next.fetchAndAddRelaxed(1));
}

TimeDatabase::~TimeDatabase() {
    if (QSqlDatabase::contains(connection_)) {
        // With open false, database only fetches the registered connection; closing it before
        // removal leaves no open handle behind the name.
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

QString TimeDatabase::DefaultPath() {
    return DataFolder() + QStringLiteral("time.mdb");
}

bool TimeDatabase::Open(const QString& path) {
    // Cleared first, so a failed reopen leaves IsOpen false and only the new error text.
    open_ = false;
    error_.clear();
    QSqlDatabase db = QSqlDatabase::contains(connection_)
                          ? QSqlDatabase::database(connection_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    // A second Open reuses the connection, which must be closed before its file name and options
    // change.
    db.close();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        error_ = db.lastError().text();
        return false;
    }
    // SQLite opens any file lazily; a file that is no database, or lacks the table, fails here.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select * from \"表1\" limit 0"))) {
        error_ = probe.lastError().text();
        probe.finish();
        db.close();
        return false;
    }
    open_ = true;
    return true;
}

TimeDatabase::Texts TimeDatabase::distinctValues(const QString& column, const QString& where,
                                                 const QStringList& values) {
    Texts result;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    const QString value = trimmedColumn(column);
    // Groups on the trimmed value, so "A" and " A " count once, and orders the groups by their
    // first rowid: rows A, B, A give A then B.
    const QString text = QStringLiteral("select %1 as value from \"表1\"%2 group by %1 "
                                        "order by min(rowid)")
                             .arg(value, where.isEmpty() ? QString() : " where " + where);
    // The query text is built before open_ is checked; a closed database gives ok false and no
    // values.
    if (!open_ || !runQuery(query, text, values)) {
        result.ok = false;
        return result;
    }
    while (query.next())
        result.values << FieldText(query.record(), QStringLiteral("value"));
    // next stops both at the end and on a read error; lastError tells the two apart.
    result.ok = !query.lastError().isValid();
    return result;
}

TimeDatabase::Texts TimeDatabase::Regions() {
    return distinctValues(QStringLiteral("地区"), QString(), {});
}

TimeDatabase::Texts TimeDatabase::Countries(const QString& region) {
    return distinctValues(QStringLiteral("国家"), condition({QStringLiteral("地区")}), {region});
}

TimeDatabase::Texts TimeDatabase::Cities(const QString& region, const QString& country) {
    return distinctValues(QStringLiteral("城市"),
                          condition({QStringLiteral("地区"), QStringLiteral("国家")}),
                          {region, country});
}

TimeDatabase::Lookup TimeDatabase::CityOffset(const QString& region, const QString& country,
                                              const QString& city) {
    Lookup result;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    const QString text = QStringLiteral("select * from \"表1\" where %1 order by rowid limit 1")
                             .arg(condition({QStringLiteral("地区"), QStringLiteral("国家"),
                                             QStringLiteral("城市")}));
    if (!open_ || !runQuery(query, text, {region, country, city})) {
        result.ok = false;
        return result;
    }
    // No row is not a failure: found stays false, and ok is false only for a read error.
    if (!query.next()) {
        result.ok = !query.lastError().isValid();
        return result;
    }
    result.found = true;
    const std::optional<ZoneOffset> offset = readOffset(query.record());
    // The row exists, so found stays true while ok turns false and offset keeps its zero default.
    if (!offset) {
        result.ok = false;
        return result;
    }
    result.offset = *offset;
    result.zone = FieldText(query.record(), kZoneColumn);
    return result;
}

TimeDatabase::RegionRows TimeDatabase::CitiesOfRegion(const QString& region) {
    RegionRows result;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    const QString text = QStringLiteral("select * from \"表1\" where %1 order by rowid")
                             .arg(condition({QStringLiteral("地区")}));
    if (!open_ || !runQuery(query, text, {region})) {
        result.ok = false;
        return result;
    }
    while (query.next()) {
        const QSqlRecord row = query.record();
        const std::optional<ZoneOffset> offset = readOffset(row);
        if (!offset) {
            result.ok = false;
            return result;
        }
        result.rows.push_back({FieldText(row, QStringLiteral("国家")),
                               FieldText(row, QStringLiteral("城市")), *offset,
                               FieldText(row, kZoneColumn)});
    }
    result.ok = !query.lastError().isValid();
    return result;
}
