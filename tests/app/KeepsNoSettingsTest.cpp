// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The program keeps nothing between runs: a run that defines a custom colour and goes through
// both picture dialogs reads nothing from the user's settings folder and writes nothing there.
// The folder is set up before the application object exists, as at a real start, with the
// settings file the toolkit's dialogs would use, left by an earlier run of another program.

#include "ModalAnswerer.h"
#include "app/TfrmMain.h"
#include "controls/TColorDialog.h"
#include "controls/TSavePictureDialog.h"
#include "shell/TApplication.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kvarnet;

namespace {

// A custom colour (opaque blue) and a folder with its history, as Qt's dialogs store them.
const QByteArray kEarlierSettings = "[FileDialog]\n"
                                    "history=file:///usr/share, file:///etc\n"
                                    "lastVisited=file:///usr/share\n"
                                    "\n"
                                    "[Qt]\n"
                                    "customColors\\0=4278190335\n";

QString ConfigFolder() {
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
}

} // namespace

class KeepsNoSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void dialogsReadAndWriteNoSettings();
};

void KeepsNoSettingsTest::dialogsReadAndWriteNoSettings() {
    QTemporaryDir pictures;
    QVERIFY(pictures.isValid());
    auto form = std::make_unique<TfrmMain>();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    // The colour dialog starts with white custom colours, whatever the file says, and keeps a
    // colour added in it for the run.
    QCOMPARE(QColorDialog::customColor(0), QColor(Qt::white));
    {
        ModalAnswerer answerer([](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            if (!dialog)
                return false;
            dialog->setCurrentColor(QColor(10, 20, 30));
            QColorDialog::setCustomColor(1, QColor(10, 20, 30));
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            return true;
        });
        QVERIFY(form->dlgColor->Execute());
    }
    QCOMPARE(QColorDialog::customColor(1), QColor(10, 20, 30));

    // The open dialog proposes neither the folder nor the history of the file; it is left in
    // another folder and cancelled.
    {
        QString shownFolder;
        QStringList shownHistory;
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return false;
            shownFolder = dialog->directory().absolutePath();
            shownHistory = dialog->history();
            dialog->setDirectory(pictures.path());
            dialog->reject();
            return true;
        });
        form->btnOpenClick(nullptr);
        QVERIFY(answerer.Answered());
        QVERIFY2(shownFolder != QStringLiteral("/usr/share"), qPrintable(shownFolder));
        QVERIFY2(!shownHistory.contains(QStringLiteral("/etc")),
                 qPrintable(shownHistory.join(",")));
    }
    // The save dialog writes a picture into another folder.
    {
        const QString target = QDir(pictures.path()).filePath(QStringLiteral("saved.bmp"));
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return false;
            dialog->setDirectory(pictures.path());
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            field->setText(target);
            QTest::keyClick(field, Qt::Key_Return);
            return true;
        });
        form->btnSaveClick(nullptr);
        QVERIFY(answerer.Answered());
        QVERIFY(QFile::exists(target));
    }

    // The dialogs store their state when they are destroyed, with the window.
    form.reset();
    QCoreApplication::processEvents();
    const QDir folder(ConfigFolder());
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("QtProject.conf")});
    QFile file(folder.filePath(QStringLiteral("QtProject.conf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kEarlierSettings);
}

int main(int argc, char** argv) {
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    {
        QFile file(QDir(config.path()).filePath(QStringLiteral("QtProject.conf")));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(kEarlierSettings) != kEarlierSettings.size())
            return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    TApplication app(argc, argv);
    KeepsNoSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "KeepsNoSettingsTest.moc"
