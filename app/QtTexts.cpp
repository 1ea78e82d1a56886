/*
 * Adjusts Qt's built-in dialogs: installQtChineseTexts sets a Chinese default locale and loads
 * Qt's Chinese translations, and widenMessageBoxes installs an application-wide event filter that
 * widens each message box the first time it is shown.
 */
#include "app/QtTexts.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTranslator>

namespace {
// Room a window manager takes from the title bar for the icon and the buttons.
constexpr int kTitleBarExtras = 150;

class MessageBoxWidener : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* box = qobject_cast<QMessageBox*>(watched);
            if (box && !box->property(kWidened).toBool())
                widen(*box);
        }
        // Returning false lets every event, the Show included, go on to its target.
        return false;
    }

private:
    static constexpr const char* kWidened = "tikkoWidened";

    static void widen(QMessageBox& box) {
        // Marked first, so later shows of the same box add no further spacers.
        box.setProperty(kWidened, true);
        auto* grid = qobject_cast<QGridLayout*>(box.layout());
        if (!grid)
            return;
        QFont titleFont = box.font();
        titleFont.setBold(true);
        // A bold title 200 pixels wide asks for 200 * 5 / 4 + 150 = 400 pixels.
        const int width =
            QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) * 5 / 4 + kTitleBarExtras;
        // A zero-height spacer in a new last row spanning every column forces the grid to at least
        // that width.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
};
} // namespace

bool installQtChineseTexts(QApplication& app) {
    // Dates, sizes and file types in Qt's own dialogs follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void widenMessageBoxes(QApplication& app) {
    app.installEventFilter(new MessageBoxWidener(&app));
}
