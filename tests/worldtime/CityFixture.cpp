/*
 * Creates and reads the small SQLite city databases used by the world-time tests, and finds the
 * build's real time.mdb. Every helper opens its own connection through withConnection and removes
 * it afterwards, so no connection outlives a call. Failures are reported as non-fatal gtest
 * expectations.
 */
#include "tests/worldtime/CityFixture.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {
// Runs body on a connection of its own, removed afterwards.
template <typename Body>
void withConnection(const QString& path, bool readOnly, Body body) {
    // All helpers use this one connection name, so their calls must not be nested.
    const QString name = QStringLiteral("fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        body(db);
        db.close();
    }
    // The inner scope destroys db and every query first; Qt warns if a connection is removed while
    // still in use.
    QSqlDatabase::removeDatabase(name);
}
} // namespace

QString makeCityDatabase(const ScratchDir& dir, const QVector<FixtureRow>& rows) {
    const QString path = dir.file(QStringLiteral("time.mdb"));
    // Deleting any old file first leaves exactly these rows in the new table.
    QFile::remove(path);
    withConnection(path, false, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral(
            "create table 表1 (地区 text, 国家 text, 城市 text, 时 integer, 分 integer)")));
        for (const FixtureRow& row : rows) {
            // Values are bound in column order; a null QVariant is stored as NULL.
            q.prepare(QStringLiteral("insert into 表1 values (?, ?, ?, ?, ?)"));
            for (const QVariant& v : {row.region, row.country, row.city, row.hours, row.minutes})
                q.addBindValue(v);
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    });
    return path;
}

void runStatement(const QString& path, const QString& statement) {
    withConnection(path, false, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    });
}

QString realDatabasePath() {
    if (qEnvironmentVariableIsSet("TIKKO_BIN_DIR"))
        return programBinDir() + QStringLiteral("/time.mdb");
    return QStringLiteral(TIKKO_TEST_TIME_MDB);
}

// Opens read-only and reads in rowid order, which is insertion order. NULL becomes the text "NULL"
// so it stays distinct from an empty string.
QVector<QStringList> allRows(const QString& path) {
    QVector<QStringList> rows;
    withConnection(path, true, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        EXPECT_TRUE(
            q.exec(QStringLiteral("select 地区, 国家, 城市, 时, 分 from 表1 order by rowid")));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 5; ++i)
                row << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
            rows << row;
        }
    });
    return rows;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
