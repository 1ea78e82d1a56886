/*
 * Asks for the settings password in a masked field of at most 19 characters. OK accepts, and done,
 * which every way of closing passes through, compares the entry with the stored password. It
 * writes the result to the caller's flag.
 */
#include "settings/TForm_password.h"

#include "app/Option.h"
#include "app/WindowLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm_password::TForm_password(QWidget* owner, bool& confirmed)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      confirmed_(confirmed) {
    // Cleared at once, so the flag stays false until the dialog closes.
    confirmed_ = false;
    setObjectName(QStringLiteral("Form_password"));
    setWindowTitle(QStringLiteral("密码输入"));
    applyDialogStyle(*this, QSize(371, 122));

    Label1 = new QLabel(QStringLiteral("密码"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(48, 32, 40, 21);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setMaxLength(19);
    Edit1->setGeometry(96, 30, 217, 24);

    BitBtn2 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn2->setGeometry(148, 76, 75, 27);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_password::BitBtn2Click);
    Edit1->setFocus();
}

void TForm_password::BitBtn2Click() {
    accept();
}

void TForm_password::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TForm_password::FormClose() {
    const Option* settings = option();
    // False when there is no settings object to compare against.
    confirmed_ = settings && Edit1->text() == settings->passwordText();
}
