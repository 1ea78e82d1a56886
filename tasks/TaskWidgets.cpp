/*
 * Window placement, message boxes and text colour shared by the task list and the task editor;
 * each function stands alone, with no state kept between calls.
 */
#include "tasks/TaskWidgets.h"

#include "app/Option.h"
#include "app/WindowLook.h"

#include <QMessageBox>

void centreOnOwner(QWidget& window, QWidget* owner) {
    // A hidden owner has no useful place on screen, so it is treated like no owner at all.
    if (!owner || !owner->isVisible()) {
        centreOnScreen(window);
        return;
    }
    QRect r(QPoint(), window.size());
    r.moveCenter(owner->frameGeometry().center());
    window.move(r.topLeft());
}

void showTaskMessage(QWidget* parent, const QString& text) {
    const QString title = option() ? option()->programTitle : QStringLiteral("Tikko定时提醒");
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    widget->setPalette(pal);
}
