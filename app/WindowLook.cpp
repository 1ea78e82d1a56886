/*
 * Gives the program's windows a shared look: light grey background, an 11-pixel font, placement at
 * the centre of the primary screen and command buttons with small pictures. Pictures come from the
 * icons resource folder, with a 2x version added when one exists. The dialog helper applies the
 * look, fixes the window's size and then centres it, in that order, so the centring uses the final
 * size.
 */
#include "app/WindowLook.h"

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

void applyWindowLook(QWidget& window) {
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    window.setPalette(pal);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    window.setFont(font);
}

void centreOnScreen(QWidget& window) {
    // With no primary screen the window keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), window.size());
        r.moveCenter(screen->availableGeometry().center());
        window.move(r.topLeft());
    }
}

void applyDialogStyle(QWidget& window, QSize clientSize) {
    applyWindowLook(window);
    window.setFixedSize(clientSize);
    centreOnScreen(window);
}

void giveCommandPicture(QAbstractButton* button) {
    const QString text = button->text();
    // 确定 and 取消 match as prefixes, so longer captions such as 确定保存 get the picture too; the other
    // captions must match exactly.
    const char* picture = text.startsWith(QStringLiteral("确定"))   ? "small_confirm"
                          : text.startsWith(QStringLiteral("取消")) ? "small_cancel"
                          : text == QStringLiteral("添加")          ? "small_add"
                          : text == QStringLiteral("修改")          ? "small_change"
                          : text == QStringLiteral("删除")          ? "small_delete"
                                                                    : nullptr;
    if (picture)
        button->setIcon(artIcon(picture));
    // The 16-pixel size is set even for captions with no picture.
    button->setIconSize(QSize(16, 16));
    if (auto* flat = qobject_cast<QToolButton*>(button)) {
        flat->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Flat until the mouse is over it, then framed, so it reads as a button.
        flat->setStyleSheet(QStringLiteral(
            "QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px 6px; }"
            "QToolButton:hover { border-color: #3c7fb1; background: #e5f1fb; }"
            "QToolButton:pressed { border-color: #2c628b; background: #cce4f7; }"
            "QToolButton:focus { border-color: #9bbfdc; }"));
    }
}

QIcon artIcon(const char* name) {
    const QString base = QStringLiteral(":/icons/") + QLatin1String(name);
    QIcon icon(base + QStringLiteral(".png"));
    // Qt looks for "@2x" itself only when the program starts on a HiDPI screen.
    const QString twice = base + QStringLiteral("@2x.png");
    // The 2x file is added only when it exists in the resources.
    if (QFile::exists(twice))
        icon.addFile(twice);
    return icon;
}

QIcon programIcon() {
    QIcon icon;
    // Each size is added to one icon, and Qt picks the nearest one when drawing.
    for (const char* name : {"app_16", "app_32", "app_48", "app"})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(QLatin1String(name)));
    return icon;
}

void showProgramPicture(QLabel* label, int size) {
    // Rendered at the label's device pixel ratio, so the picture is sharp on scaled screens.
    label->setPixmap(programIcon().pixmap(QSize(size, size), label->devicePixelRatioF()));
}
