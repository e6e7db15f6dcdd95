// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/RunProgram.h"

#include "app/TfrmMain.h"
#include "controls/PixelExactControl.h"
#include "info/TfrmAbout.h"
#include "info/TfrmHelp.h"
#include "shell/MenuKeys.h"
#include "shell/MessageBox.h"
#include "shell/TApplication.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <csignal>

namespace kvarnet {

namespace {

// The icon sizes are kept as raw, uncompressed 32-bit ARGB pixels in the resources, so that
// start-up neither decodes a picture nor looks for image format plugins.
QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        const QResource pixels(QStringLiteral(":/kvarnet/icons/kvarnet-%1.bgra").arg(size));
        if (pixels.size() != qint64{size} * size * 4 ||
            pixels.compressionAlgorithm() != QResource::NoCompression)
            continue;
        icon.addPixmap(
            QPixmap::fromImage(QImage(pixels.data(), size, size, QImage::Format_ARGB32)));
    }
    return icon;
}

} // namespace

int RunProgram(int& argc, char** argv, const std::function<void(TfrmMain&)>& beforeShow) {
    TApplication::ChooseWindowSystem();
    // The one place the program ignores SIGPIPE: a write to a pipe whose reader has left
    // (messages to a terminal's pipe that was closed) fails with EPIPE instead of the signal
    // ending the program. Save refuses pipes before it writes anything.
    std::signal(SIGPIPE, SIG_IGN);
    TApplication app(argc, argv);
    TApplication::setWindowIcon(ApplicationIcon());
    // The application-wide event filters, which see every event before its receiver does.
    app.installEventFilter(new MessageBoxTitles(&app));
    app.installEventFilter(new PressRedirect(&app));
    app.installEventFilter(new MenuKeys(&app));
    TfrmMain frmMain;
    TfrmAbout frmAbout;
    TfrmHelp frmHelp;
    frmMain.SetInfoWindows(&frmAbout, &frmHelp);
    if (beforeShow)
        beforeShow(frmMain);
    frmMain.show();
    return app.exec();
}

} // namespace kvarnet
