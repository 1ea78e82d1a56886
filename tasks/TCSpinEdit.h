#pragma once

#include <QSpinBox>

// A spin box whose limit can be lowered below the value it shows: the value stays in the box
// until the user changes it, and every new value then keeps within the limit.
class TCSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    TCSpinEdit(QWidget* parent, int minValue, int maxValue, int value);

    void setMaxValue(int limit);
    int maxValue() const { return limit_; }
    // The value kept within the limits, as it is stored.
    int checkedValue() const;

private:
    void valueWasChanged(int value);

    int limit_;
    int kept_ = 0; // the value left above a lowered limit
};
