// Qt's own texts in Chinese whatever the system language, message boxes that show their
// whole title, and command buttons that look like buttons.

#include "app/QtTexts.h"
#include "app/WindowLook.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

// The default locale is forced to US English, so any Chinese that appears can only come from the
// installed Qt translations, not from the system language. It is set back to the system locale at
// the end so later tests see the usual default.
TEST(QtTexts, ChineseButtonsAndMenusUnderAnEnglishLocale) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The call reports whether the translation files were found. Without them every later check
    // would fail for a reason unrelated to the code under test.
    ASSERT_TRUE(installQtChineseTexts(*app)) << "qt6-translations-l10n must be installed";

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tikko定时提醒"),
                    QStringLiteral("密码错误。"), QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));

    QLineEdit edit(QStringLiteral("abc"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList entries;
    // Separators carry no text and are skipped. Every remaining entry must then hold at least one
    // Chinese character.
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text();
    ASSERT_FALSE(entries.isEmpty());
    for (const QString& entry : entries)
        EXPECT_TRUE(std::any_of(entry.begin(), entry.end(), [](QChar c) {
            // 0x4e00 is the first code point of the CJK Unified Ideographs block. One ideograph
            // anywhere in an entry counts as translated, even next to an ASCII shortcut hint.
            return c.unicode() >= 0x4e00;
        })) << entry.toStdString();

    // A file dialog's date column: "12 Dec 2026" would be English in a Chinese window.
    const QString date =
        QLocale().toString(QDateTime(QDate(2026, 12, 12), QTime(8, 30)), QLocale::ShortFormat);
    // Any ASCII letter in the formatted date, such as an English month abbreviation, means the
    // default locale still formats in English. Digits and punctuation pass.
    EXPECT_FALSE(std::any_of(date.begin(), date.end(), [](QChar c) {
        return c.isLetter() && c.unicode() < 0x80;
    })) << date.toStdString();
    QLocale::setDefault(QLocale::system());
}

TEST(QtTexts, MessageBoxesShowTheirWholeTitle) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The widening applies to the whole application, so every box created afterwards is checked.
    widenMessageBoxes(*app);
    for (const QString& title : {QStringLiteral("Tikko定时提醒"),
                                 QStringLiteral("Tikko定时提醒 - 一个很长的标题也要看得全")}) {
        QMessageBox box(QMessageBox::NoIcon, title, QStringLiteral("OK"), QMessageBox::Ok);
        box.show();
        QApplication::processEvents();
        QFont bold = box.font();
        bold.setBold(true);
        // Each box must be wider than its bold title plus 100 pixels of frame and buttons.
        EXPECT_GT(box.width(), QFontMetrics(bold).horizontalAdvance(title) + 100)
            << title.toStdString();
        box.hide();
        // The upper bound of twice the title plus 300 would catch a box that gained width again on
        // each showing.
        box.show(); // a second showing adds no more room
        QApplication::processEvents();
        EXPECT_LT(box.width(), QFontMetrics(bold).horizontalAdvance(title) * 2 + 300);
    }
}

// Flat command buttons carry a picture and show a frame while the mouse is over them.
TEST(CommandButtons, PictureAndHoverFrame) {
    // Each caption gets a fresh window so one button's hover state cannot carry over to the next.
    for (const char* caption : {"确定保存", "取消保存", "确定选择", "取消选择"}) {
        SCOPED_TRACE(caption);
        QWidget window;
        auto* button = new QToolButton(&window);
        button->setText(QString::fromUtf8(caption));
        button->setAutoRaise(true);
        button->setGeometry(10, 10, 140, 36);
        giveCommandPicture(button);
        window.resize(200, 60);
        window.show();
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

        const QImage plain = button->grab().toImage();
        // Setting WA_UnderMouse and sending Enter by hand makes the style paint the hover look
        // without a real pointer.
        button->setAttribute(Qt::WA_UnderMouse, true);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
        const QImage hovered = button->grab().toImage();
        // The frame: the left edge changes colour under the mouse.
        const QRgb edgePlain = plain.pixel(0, plain.height() / 2);
        // Column 0 at half height lies on the button's left edge. A flat auto-raise button draws
        // its frame there only while hovered, so the two pixels should differ.
        const QRgb edgeHovered = hovered.pixel(0, hovered.height() / 2);
        EXPECT_NE(edgePlain, edgeHovered);
    }
    // Push buttons get a picture too, but their hover look is not checked.
    for (const char* caption : {"添加", "修改", "删除"}) {
        QPushButton button(QString::fromUtf8(caption));
        giveCommandPicture(&button);
        EXPECT_FALSE(button.icon().isNull()) << caption;
    }
}
