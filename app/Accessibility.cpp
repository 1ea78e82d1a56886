#include "app/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace {
constexpr int kRowSlack = 8;    // label and control centres this close count as one row
constexpr int kLabelReach = 90; // how far a caption may sit from its control

bool needsName(const QWidget* w) {
    if (!w->accessibleName().isEmpty())
        return false;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text().isEmpty();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// The caption of the label on the control's row: after a check or radio box, before others.
QString captionBeside(const QWidget* control) {
    const QRect c = control->geometry();
    const bool captionAfter =
        qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control);
    QString best;
    int bestGap = kLabelReach + 1;
    for (const QObject* o : control->parentWidget()->children()) {
        const auto* label = qobject_cast<const QLabel*>(o);
        if (!label || label->text().trimmed().isEmpty() || label->text().startsWith(u'？'))
            continue;
        const QRect l = label->geometry();
        if (std::abs(l.center().y() - c.center().y()) > kRowSlack)
            continue;
        // Labels are often wider than their caption: the caption's own end counts.
        const int textRight =
            l.left() + std::min(l.width(), label->fontMetrics().horizontalAdvance(label->text()));
        const int gap = captionAfter ? l.left() - c.right() : c.left() - textRight;
        if (gap >= -2 && gap < bestGap) {
            bestGap = gap;
            best = label->text();
        }
    }
    best.remove(u'：');
    best.remove(u':');
    return best.trimmed();
}
} // namespace

void nameControlsForScreenReaders(QWidget& window) {
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!needsName(w) || !w->parentWidget())
            continue;
        // Parts of a compound control (a spin box's edit) are named by the control.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
            qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        QString name = captionBeside(w);
        if (name.isEmpty())
            name = w->toolTip();
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
}

namespace {
class WindowNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow())
                nameControlsForScreenReaders(*w);
        }
        return false;
    }
};
} // namespace

void nameControlsOfEveryWindow(QApplication& app) {
    app.installEventFilter(new WindowNamer(&app));
}
