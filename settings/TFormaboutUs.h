/*
 * Declares the about dialog. Its constructor builds every control, and its event filter passes the
 * link label's hover and click to the three Label3 handlers.
 */
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: title, version, the product page and the main functions.
class TFormaboutUs : public QDialog {
    Q_OBJECT
public:
    explicit TFormaboutUs(QWidget* owner);

    QLabel* Image1 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label_Version = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* SpeedButton3 = nullptr;

    void Label3MouseEnter();
    void Label3MouseLeave();
    void Label3MouseDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    QLabel* addLabel(const char* name, int x, int y, const QString& text);
};
