// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The information windows in the application: hidden until asked for, and no reason for the
// event loop to go on once the main window closes.
#include "info/TfrmAbout.h"
#include "info/TfrmHelp.h"
#include "shell/TApplication.h"

#include <QTest>
#include <QTimer>

using namespace kvarnet;

class InfoWindowsLifetimeTest : public QObject {
    Q_OBJECT

private slots:
    void infoWindowsStartHidden();
    void closingMainWindowEndsLoopWhileInfoWindowsAreOpen();
};

void InfoWindowsLifetimeTest::infoWindowsStartHidden() {
    TfrmAbout frmAbout;
    TfrmHelp frmHelp;
    QVERIFY(frmAbout.isHidden());
    QVERIFY(frmHelp.isHidden());
    QCOMPARE(frmAbout.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(frmHelp.windowTitle(), QStringLiteral("Помощь"));
}

void InfoWindowsLifetimeTest::closingMainWindowEndsLoopWhileInfoWindowsAreOpen() {
    QWidget frmMain;
    TfrmAbout frmAbout;
    TfrmHelp frmHelp;
    frmMain.show();
    frmAbout.show();
    frmHelp.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frmHelp));

    QTimer::singleShot(0, &frmMain, &QWidget::close);
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    InfoWindowsLifetimeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "InfoWindowsLifetimeTest.moc"
