#include "app/WindowLook.h"

#include <QGuiApplication>
#include <QScreen>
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
