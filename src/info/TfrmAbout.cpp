// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "info/TfrmAbout.h"

#include "controls/Look.h"
#include "info/InfoTexts.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTextEdit>
#include <QtMath>

namespace kvarnet {

namespace {

// A click is a press and a release of the left button; the release decides, as with a button.
bool IsClick(const QEvent* event) {
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : CentredWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(419, 154);
    setFont(WindowFont());
    UseButtonFace(this, true);
}

void TfrmAbout::FillContents() {
    // The picture is a 24-bit bitmap of exactly the control's size, shown unscaled.
    imgAuthor = new QLabel(this);
    imgAuthor->setObjectName(QStringLiteral("imgAuthor"));
    imgAuthor->setAccessibleName(QStringLiteral("Цветная круговая диаграмма"));
    picture_ = QImage(QStringLiteral(":/kvarnet/pictures/imgAuthor.bmp"));
    ShowPicture();
    imgAuthor->setGeometry(8, 8, picture_.width(), picture_.height());
    imgAuthor->installEventFilter(this);

    memAbout = new QTextEdit(this);
    memAbout->setObjectName(QStringLiteral("memAbout"));
    memAbout->setAccessibleName(QStringLiteral("Сведения о программе"));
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

// On a scaled screen each picture pixel covers a block of device pixels, all in its colour, as
// on the drawing surface; the toolkit would smooth the picture over them.
void TfrmAbout::ShowPicture() {
    if (!imgAuthor)
        return;
    const qreal ratio = devicePixelRatioF();
    if (ratio == pictureRatio_)
        return;
    pictureRatio_ = ratio;
    QImage scaled = ratio == 1 ? picture_
                               : picture_.scaled(qCeil(picture_.width() * ratio),
                                                 qCeil(picture_.height() * ratio),
                                                 Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scaled.setDevicePixelRatio(ratio);
    imgAuthor->setPixmap(QPixmap::fromImage(scaled));
}

bool TfrmAbout::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)
        ShowPicture();
    return CentredWindow::event(event);
}

void TfrmAbout::FormClick(QObject*) {
    hide();
}

// The frame has no close button, and some window managers then refuse to close the window from
// the keyboard: Escape closes it as a click does.
void TfrmAbout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        FormClick(this);
    else
        CentredWindow::keyPressEvent(event);
}

void TfrmAbout::mouseReleaseEvent(QMouseEvent* event) {
    if (IsClick(event) && rect().contains(event->position().toPoint()))
        FormClick(this);
    else
        CentredWindow::mouseReleaseEvent(event);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (IsClick(event) && static_cast<QWidget*>(watched)->rect().contains(
                              static_cast<QMouseEvent*>(event)->position().toPoint())) {
        FormClick(watched == imgAuthor ? static_cast<QObject*>(imgAuthor) : memAbout);
        return true;
    }
    return CentredWindow::eventFilter(watched, event);
}

} // namespace kvarnet
