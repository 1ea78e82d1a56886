// Qt's own texts in Chinese whatever the system language, and message boxes that show their
// whole title.

#include "app/QtTexts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(QtTexts, ChineseButtonsAndMenusUnderAnEnglishLocale) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(installQtChineseTexts(*app)) << "qt6-translations-l10n must be installed";

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tikko定时提醒"),
                    QStringLiteral("密码错误。"), QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));

    QLineEdit edit(QStringLiteral("abc"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList entries;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text();
    ASSERT_FALSE(entries.isEmpty());
    for (const QString& entry : entries)
        EXPECT_TRUE(std::any_of(entry.begin(), entry.end(), [](QChar c) {
            return c.unicode() >= 0x4e00;
        })) << entry.toStdString();
    QLocale::setDefault(QLocale::system());
}

TEST(QtTexts, MessageBoxesShowTheirWholeTitle) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    widenMessageBoxes(*app);
    for (const QString& title : {QStringLiteral("Tikko定时提醒"),
                                 QStringLiteral("Tikko定时提醒 - 一个很长的标题也要看得全")}) {
        QMessageBox box(QMessageBox::NoIcon, title, QStringLiteral("OK"), QMessageBox::Ok);
        box.show();
        QApplication::processEvents();
        QFont bold = box.font();
        bold.setBold(true);
        EXPECT_GT(box.width(), QFontMetrics(bold).horizontalAdvance(title) + 100)
            << title.toStdString();
        box.hide();
        box.show(); // a second showing adds no more room
        QApplication::processEvents();
        EXPECT_LT(box.width(), QFontMetrics(bold).horizontalAdvance(title) * 2 + 300);
    }
}
