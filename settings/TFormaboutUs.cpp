/*
 * Builds the about box: the program picture, title and version line, a link label that opens the
 * product web site, the list of main functions and an OK button. The labels are placed at fixed
 * points and sized to their text. FormCreate then fills in the title and version. The event filter
 * turns hover and click on the link label into its styling and the opening of the page.
 */
#include "settings/TFormaboutUs.h"

#include "app/Option.h"
#include "app/ProductLinks.h"
#include "app/WindowLook.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

TFormaboutUs::TFormaboutUs(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormaboutUs"));
    // The dialog frees itself when closed, so no pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("关于"));
    applyDialogStyle(*this, QSize(489, 346));

    Image1 = addLabel("Image1", 24, 22, QString());
    Image1->setFixedSize(49, 49);
    Image1->setScaledContents(true);
    showProgramPicture(Image1, 48);

    Label8 = addLabel("Label8", 119, 22, QString());
    QFont titleFont = Label8->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    Label8->setFont(titleFont);
    Label_Version = addLabel("Label_Version", 271, 24, QString());
    addLabel("Label2", 120, 49, QStringLiteral("免费软件，欢迎使用和传播。"));
    // A raw file address means little to a reader; the address stays the link's target.
    Label3 = addLabel("Label3", 120, 71, QStringLiteral("Tikko定时提醒 使用手册"));
    Label3->setFixedWidth(310);
    // The full address is still shown on hover.
    Label3->setToolTip(productPageUrl(ProductPage::WebSite).toDisplayString());
    Label3->setCursor(Qt::PointingHandCursor);
    QPalette linkPalette = Label3->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    Label3->setPalette(linkPalette);
    QFont linkFont = Label3->font();
    linkFont.setUnderline(true);
    Label3->setFont(linkFont);
    // Enter, leave and press events on this label reach eventFilter below.
    Label3->installEventFilter(this);

    addLabel("Label1", 63, 110, QStringLiteral("软件主要功能"));
    addLabel("Label4", 63, 133, QStringLiteral("1、定时提醒，定时执行，定时关机。"));
    addLabel("Label9", 79, 152,
             QStringLiteral("提醒包括：文字提醒，语音提醒，声音提醒，定制声音提醒。"));
    addLabel("Label10", 79, 170, QStringLiteral("定时包括：给定时间，给定时长倒计时。"));
    addLabel("Label11", 63, 196,
             QStringLiteral("2、同时显示多个城市时间，并且可随意配置，选择时钟样式。"));
    addLabel("Label6", 63, 218, QStringLiteral("3、秒表，倒计时秒表。"));
    addLabel("Label7", 63, 240, QStringLiteral("4、整点、半点语音报时。"));
    addLabel("Label5", 63, 263, QStringLiteral("5、世界主要城市时间查询。"));

    SpeedButton3 = new QPushButton(QStringLiteral("确定"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setGeometry(357, 302, 75, 25);
    connect(SpeedButton3, &QPushButton::clicked, this, &QDialog::close);

    // Runs last, because it writes into Label_Version and Label8, which must exist by then.
    FormCreate();
}

// Sizes the label to the text it starts with; labels filled in later are resized again after
// setText.
QLabel* TFormaboutUs::addLabel(const char* name, int x, int y, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

void TFormaboutUs::FormCreate() {
    Label_Version->setText(QStringLiteral("v1.0"));
    Label_Version->adjustSize();
    // Without a settings object, the built-in title is shown.
    Label8->setText(option() ? option()->programTitle : QStringLiteral("Tikko定时提醒"));
    Label8->adjustSize();
}

void TFormaboutUs::Label3MouseEnter() {
    QFont f = Label3->font();
    f.setItalic(true);
    f.setUnderline(true);
    Label3->setFont(f);
}

// The underline is set again on leaving, so only the italic comes and goes.
void TFormaboutUs::Label3MouseLeave() {
    QFont f = Label3->font();
    f.setItalic(false);
    f.setUnderline(true);
    Label3->setFont(f);
}

void TFormaboutUs::Label3MouseDown() {
    openProductPage(ProductPage::WebSite);
}

bool TFormaboutUs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label3) {
        if (event->type() == QEvent::Enter)
            Label3MouseEnter();
        else if (event->type() == QEvent::Leave)
            Label3MouseLeave();
        else if (event->type() == QEvent::MouseButtonPress)
            Label3MouseDown();
    }
    // Events are only watched, never consumed: the base filter still decides, so the label
    // receives them too.
    return QDialog::eventFilter(watched, event);
}
