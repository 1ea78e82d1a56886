/*
 * Polls the top-level widgets every 5 ms while it lives. Each visible QMessageBox it has not seen
 * yet has its text appended to `texts` and its Ok button clicked, so boxes raised by the code
 * under test never block.
 */
#pragma once
// Answers every message box that opens while it lives, and keeps their texts in order.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class MessageCatcher {
public:
    MessageCatcher() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    QStringList texts;

private:
    void answer() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box && box->isVisible() && !answered_.contains(box)) {
                answered_ << box;
                texts << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        }
    }
    QTimer timer_;
    // QPointer becomes null once a box is deleted, so a later box at the same address is not
    // mistaken for it.
    QList<QPointer<QMessageBox>> answered_;
};
