// The yardstick for the program's start-up: a plain Qt main window with a menu bar and about
// thirty child widgets, ended after its first paint like the probe of the program.
#include "FirstPaintQuit.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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
    }

    FirstPaintQuit quit(&window);
    window.show();
    return app.exec();
}
