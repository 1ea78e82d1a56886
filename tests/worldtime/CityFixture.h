#pragma once
// Small city databases made by the tests, and the build's real time.mdb.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class ScratchDir;

// One row of 表1: region, country, city, hours, minutes; a null QVariant stores NULL.
struct FixtureRow {
    QVariant region, country, city, hours, minutes;
};

// Writes time.mdb with these rows, in this order, into dir; returns its path.
QString makeCityDatabase(const ScratchDir& dir, const QVector<FixtureRow>& rows);

// Runs one statement on the database at path.
void runStatement(const QString& path, const QString& statement);

// The generated database in the program folder.
QString realDatabasePath();

// Every row of a database as texts ("NULL" for null), for checks that read it directly.
QVector<QStringList> allRows(const QString& path);

// The file's bytes, to show that nothing was written.
QByteArray fileBytes(const QString& path);
