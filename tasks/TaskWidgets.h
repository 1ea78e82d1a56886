#pragma once
// Small pieces the task list and the task editor share.

#include <QRect>
#include <QString>
#include <QWidget>

// Gives a control its component name and its place.
template <typename T>
T* placed(T* widget, const char* name, const QRect& place) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(place);
    return widget;
}

// Centres the window on its owner, or on the screen without one.
void centreOnOwner(QWidget& window, QWidget* owner);
// A message box with the program's title and one OK button.
void showTaskMessage(QWidget* parent, const QString& text);
// Sets the colour of a control's text.
void setTextColour(QWidget* widget, const QColor& colour);
