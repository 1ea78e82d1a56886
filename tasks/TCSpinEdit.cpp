#include "tasks/TCSpinEdit.h"

#include <algorithm>

TCSpinEdit::TCSpinEdit(QWidget* parent, int minValue, int maxValue, int value)
    : QSpinBox(parent), limit_(maxValue) {
    setRange(minValue, maxValue);
    setValue(value);
    connect(this, &QSpinBox::valueChanged, this, &TCSpinEdit::valueWasChanged);
}

void TCSpinEdit::setMaxValue(int limit) {
    limit_ = limit;
    kept_ = value();
    // QSpinBox would clamp the value at once; the box's own range stretches to keep it.
    setMaximum(std::max(limit, kept_));
}

int TCSpinEdit::checkedValue() const {
    return std::clamp(value(), minimum(), std::max(minimum(), limit_));
}

void TCSpinEdit::valueWasChanged(int value) {
    if (maximum() != limit_ && value != kept_)
        setMaximum(limit_);
}
