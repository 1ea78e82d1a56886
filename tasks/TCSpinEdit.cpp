/*
 * Sets the range before the value, so the starting value is clamped into it.
 */
#include "tasks/TCSpinEdit.h"

TCSpinEdit::TCSpinEdit(QWidget* parent, int minValue, int maxValue, int value) : QSpinBox(parent) {
    setRange(minValue, maxValue);
    setValue(value);
}
