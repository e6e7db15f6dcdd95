// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick for the program's start-up: a plain Qt main window with a menu bar and about
// thirty child widgets, ended after its first paint like the probe of the program. Given the
// argument "faces", it shows its texts in the faces and sizes of the program's main window
// (a sans serif at 11 pixels, the menus' too, and at 16 pixels bold, and a serif at 27 pixels
// on the buttons), chosen among the installed fonts the same way, so that what remains between the
// two is the program's own work rather than the loading of more fonts.
#include "FirstPaintQuit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

QFont Face(std::initializer_list<const char*> candidates, int pixelSize, bool bold = false) {
    const QStringList installed = QFontDatabase::families();
    QString family = QString::fromLatin1(*candidates.begin());
    for (const char* candidate : candidates) {
        if (installed.contains(QLatin1String(candidate), Qt::CaseInsensitive)) {
            family = QString::fromLatin1(candidate);
            break;
        }
    }
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool faces = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("faces");
    const std::initializer_list<const char*> sans = {"MS Sans Serif", "Liberation Sans", "Arimo",
                                                     "DejaVu Sans"};
    // The program's menus take its window font too.
    if (faces)
        QApplication::setFont(Face(sans, 11));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.setGeometry(230, 122, 752, 562);
    for (const char* title : {"&File", "&Edit", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int item = 1; item <= 4; ++item)
            menu->addAction(QStringLiteral("Item %1").arg(item));
    }

    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* surface = new QLabel(central);
    surface->setGeometry(11, 8, 500, 500);
    QFont buttonFont = central->font();
    if (faces) {
        buttonFont = Face({"Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif"}, 27);
        auto* title = new QLabel(QStringLiteral("TITLE"), central);
        title->setFont(Face(sans, 16, true));
        title->setGeometry(528, 485, 190, 20);
    }
    for (int row = 0; row < 4; ++row) {
        const int top = 10 + 120 * row;
        auto* group = new QGroupBox(QStringLiteral("Group %1").arg(row + 1), central);
        group->setGeometry(527, top, 202, 80);
        for (int button = 0; button < 3; ++button) {
            auto* radio = new QRadioButton(QStringLiteral("Option %1").arg(button + 1), group);
            radio->setGeometry(30, 17 + 20 * button, 145, 17);
        }
        auto* label = new QLabel(QStringLiteral("Value %1:").arg(row + 1), central);
        label->setGeometry(530, top + 85, 112, 13);
        auto* field = new QLineEdit(QStringLiteral("2"), central);
        field->setGeometry(646, top + 82, 81, 22);
    }
    for (int button = 0; button < 6; ++button) {
        auto* push = new QPushButton(QStringLiteral("Button %1").arg(button + 1), central);
        push->setGeometry(11 + 85 * button, 515, 80, 25);
        push->setFont(buttonFont);
    }

    FirstPaintQuit quit(&window);
    window.show();
    return app.exec();
}
