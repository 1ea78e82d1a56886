#pragma once

#include <QSpinBox>

// A spin box for minutes. A lowered limit pulls the value down at once, in view, so the value
// stored is always the one the box shows.
class TCSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    TCSpinEdit(QWidget* parent, int minValue, int maxValue, int value);

    void setMaxValue(int limit) { setMaximum(limit); }
    int maxValue() const { return maximum(); }
    // The value as it is stored: the one shown.
    int checkedValue() const { return value(); }
};
