#include "info/TfrmAbout.h"

#include "info/InfoTexts.h"
#include "info/InfoWindow.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTextEdit>

namespace kvarnet {

namespace {

// A click is a press and a release of the left button; the release decides, as with a button.
bool IsClick(const QEvent* event) {
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(419, 154);
    setFont(InfoFont());
    UseButtonFace(this);

    // The picture is a 24-bit bitmap of exactly the control's size, shown unscaled.
    imgAuthor = new QLabel(this);
    imgAuthor->setObjectName(QStringLiteral("imgAuthor"));
    const QImage picture(QStringLiteral(":/kvarnet/pictures/imgAuthor.bmp"));
    imgAuthor->setPixmap(QPixmap::fromImage(picture));
    imgAuthor->setGeometry(8, 8, picture.width(), picture.height());
    imgAuthor->installEventFilter(this);

    memAbout = new QTextEdit(this);
    memAbout->setObjectName(QStringLiteral("memAbout"));
    memAbout->setGeometry(136, 8, 273, 140);
    memAbout->setReadOnly(true);
    memAbout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memAbout->setLineWrapMode(QTextEdit::WidgetWidth);
    memAbout->document()->setDocumentMargin(2);
    memAbout->setPlainText(AboutLines().join(u'\n'));
    QTextCursor all(memAbout->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    memAbout->viewport()->installEventFilter(this);
    memAbout->setFocus();
}

void TfrmAbout::FormClick(QObject*) {
    hide();
}

void TfrmAbout::setVisible(bool visible) {
    if (visible && !placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QWidget::setVisible(visible);
}

void TfrmAbout::mouseReleaseEvent(QMouseEvent* event) {
    if (IsClick(event) && rect().contains(event->position().toPoint()))
        FormClick(this);
    else
        QWidget::mouseReleaseEvent(event);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (IsClick(event) && static_cast<QWidget*>(watched)->rect().contains(
                              static_cast<QMouseEvent*>(event)->position().toPoint())) {
        FormClick(watched == imgAuthor ? static_cast<QObject*>(imgAuthor) : memAbout);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kvarnet
