/*
 * Helps labels show text that fits. setElidedText cuts text at the label's width and puts the
 * whole text in a tooltip. fontFitting shrinks a font one pixel at a time until the widest sample
 * fits, and twoDigitTexts makes the samples for clock fields.
 */
#include "app/TextFit.h"

#include <QFontMetrics>
#include <QLabel>

void setElidedText(QLabel* label, const QString& text) {
    const int room = label->contentsRect().width();
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, room);
    label->setText(shown);
    // The tooltip is set only when the text was cut; otherwise it is cleared.
    label->setToolTip(shown == text ? QString() : text);
}

QFont fontFitting(QFont font, const QStringList& samples, int width) {
    constexpr int kSmallest = 8;
    for (;;) {
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString& s : samples) {
            // Ink may reach past the advance (bold or slanted faces): take the wider.
            widest =
                std::max({widest, metrics.horizontalAdvance(s), metrics.boundingRect(s).width(),
                          metrics.tightBoundingRect(s).right() + 1});
        }
        // The loop stops at 8 pixels even if text is still too wide; a font with no pixel size
        // reports -1 and returns unchanged.
        if (widest <= width || font.pixelSize() <= kSmallest)
            return font;
        font.setPixelSize(font.pixelSize() - 1);
    }
}

QStringList twoDigitTexts(int count) {
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QString::asprintf("%02d", i);
    return texts;
}
