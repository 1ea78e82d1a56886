#pragma once
// Writes config.bin images field by field, independently of the settings code, so tests can
// state what a file holds and compare what the program writes back.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>

class ConfigBytes {
public:
    ConfigBytes& i32(int32_t v) { return raw(&v, 4); }
    ConfigBytes& f64(double v) { return raw(&v, 8); }
    ConfigBytes& zeros(int n) {
        data.append(QByteArray(n, '\0'));
        return *this;
    }
    // UTF-16LE text in a field of `units` units, zero-filled.
    ConfigBytes& text(const QString& s, int units) {
        QByteArray field(units * 2, '\0');
        std::memcpy(field.data(), s.utf16(), size_t(std::min<qsizetype>(s.size(), units)) * 2);
        data.append(field);
        return *this;
    }
    ConfigBytes& raw(const void* p, int n) {
        data.append(static_cast<const char*>(p), n);
        return *this;
    }
    ConfigBytes& passwordHeader(uint8_t flag, const QString& password) {
        data.append(char(flag));
        data.append('\0');
        text(password, 20);
        return zeros(66);
    }
    ConfigBytes& clock(int32_t h, int32_t m, const QString& city, int32_t face) {
        i32(h).i32(m).text(city, 100).i32(face);
        return zeros(8);
    }
    ConfigBytes& bossKey(const QString& name) {
        i32(int32_t(name.size() * 2));
        return raw(name.utf16(), int(name.size() * 2));
    }
    // No password, the Guangzhou clock alone, no chime, Esc as the boss key: the common start
    // of the program tests' files, up to the task list.
    ConfigBytes& plainStart() {
        passwordHeader(0, QString()).clock(8, 0, QStringLiteral("亚洲,中国,Guangzhou 广州"), 5);
        return i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).bossKey(QStringLiteral("Esc"));
    }
    // The image as dir/config.bin; false when it could not all be written.
    bool writeTo(const QString& dir) const {
        QFile f(dir + QStringLiteral("/config.bin"));
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }

    struct Task {
        double savedAt = 46000.5;
        int32_t type = 1, speak = 1;
        QString sound = QStringLiteral("ding.wav"), text = QStringLiteral("喝水"),
                program = QStringLiteral("/usr/bin/xterm"), args = QStringLiteral("-e top");
        int32_t runMode = 0, trigger = 0, repeat = 0, weekday = 3;
        QString date = QStringLiteral("2026/12/11");
        int32_t grace = 5;
        QString time = QStringLiteral("08:00:00");
        int32_t runMinutes = 0;
        QString lastDate;
        double runTime = 0;
        int32_t fired = 0;
        QByteArray reserved; // bytes 868..879, zero-filled to 12
    };
    ConfigBytes& task(const Task& t) {
        f64(t.savedAt).i32(t.type).i32(t.speak).text(t.sound, 50).text(t.text, 20);
        text(t.program, 256).text(t.args, 50).i32(t.runMode).i32(t.trigger).i32(t.repeat);
        i32(t.weekday).text(t.date, 10).i32(t.grace).text(t.time, 10).i32(t.runMinutes);
        text(t.lastDate, 10).zeros(4).f64(t.runTime).i32(t.fired);
        return raw(t.reserved.leftJustified(12, '\0', true).constData(), 12);
    }

    QByteArray data;
};
