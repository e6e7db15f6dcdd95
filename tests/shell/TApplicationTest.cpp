// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/TApplication.h"

#include "drawing/Error.h"
#include "shell/ApplicationTitle.h"
#include "shell/ConnectHandler.h"
#include "shell/ErrorBoxText.h"
#include "shell/Fonts.h"

#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <new>
#include <stdexcept>

using namespace kvarnet;

namespace {

// Waits for the error box, reads what it shows and answers it with its OK button.
class ErrorBoxAnswerer : public QObject {
public:
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onlyOk = false;
    QFont font;

    ErrorBoxAnswerer() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, &ErrorBoxAnswerer::Answer);
        timer_.start();
    }

private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer_.stop();
        shown = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        onlyOk = box->buttons().size() == 1 && box->button(QMessageBox::Ok);
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            font = label->font();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }

    QTimer timer_;
};

// An object whose handler of its own event type always fails.
class FailingReceiver : public QObject {
public:
    static constexpr QEvent::Type kFailing = static_cast<QEvent::Type>(QEvent::User + 1);
    int events = 0;
    bool outOfMemory = false;

protected:
    bool event(QEvent* event) override {
        if (event->type() != kFailing)
            return QObject::event(event);
        ++events;
        if (outOfMemory)
            throw std::bad_alloc();
        throw Error("Сбой обработки");
    }
};

struct TextCase {
    const char* input;
    const char* expected;
};

} // namespace

class TApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void titleFromFileName_data();
    void titleFromFileName();
    void errorBoxText_data();
    void errorBoxText();
    void errorEscapingHandlerIsShownAndLoopGoesOn_data();
    void errorEscapingHandlerIsShownAndLoopGoesOn();
    void errorEscapingEventHandlerIsShownAndLoopGoesOn();
    void outOfMemoryHasOneMessage();
    void menusAndErrorBoxShowTheWindowFont();
    void menuBarOverflowButtonShowsTheStylesIcon();
    void windowSystemOfTheSession_data();
    void windowSystemOfTheSession();
    void desktopFileNameIsTheDesktopEntrysId();
};

void TApplicationTest::titleFromFileName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    const TextCase cases[] = {
        {"/usr/bin/kvarnet", "kvarnet"},
        {"C:/x/KVARNET.EXE", "Kvarnet"},
        {"/opt/a.b.c", "a"},
        {"/bin/kVARNET", "kvarnet"},
        {"Editor.bin", "Editor"},
        {"/home/a.b/Kvar.Net", "Kvar"},
        {"/usr/bin/КВАРНЕТ.exe", "Кварнет"},
        {"ÄBC.exe", "Äbc"},
        {"/x/7ZIP-GUI.1", "7zip-gui"},
        {"/x/.hidden", ""},
        {"", ""},
    };
    for (const TextCase& row : cases)
        QTest::addRow("\"%s\"", row.input)
            << QString::fromUtf8(row.input) << QString::fromUtf8(row.expected);
}

void TApplicationTest::titleFromFileName() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitleFrom(path), title);
}

// A full stop is added after characters that sort after it: letters, digits, "/", Cyrillic;
// not after blanks, "!", ")", "," or a stop.
void TApplicationTest::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    const TextCase cases[] = {
        {"abc", "abc."}, {"abc.", "abc."},        {"abc!", "abc!"},  {"a)", "a)"},     {"a,", "a,"},
        {"C:/", "C:/."}, {"error 7", "error 7."}, {"файл", "файл."}, {"abc ", "abc "}, {"", ""},
    };
    for (const TextCase& row : cases)
        QTest::addRow("\"%s\"", row.input)
            << QString::fromUtf8(row.input) << QString::fromUtf8(row.expected);
}

void TApplicationTest::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(ErrorBoxText(message), text);
}

void TApplicationTest::errorEscapingHandlerIsShownAndLoopGoesOn_data() {
    QTest::addColumn<bool>("byShortcut");
    QTest::addColumn<bool>("programError");
    QTest::newRow("button click, program error") << false << true;
    QTest::newRow("shortcut, program error") << true << true;
    QTest::newRow("button click, library exception") << false << false;
}

void TApplicationTest::errorEscapingHandlerIsShownAndLoopGoesOn() {
    QFETCH(bool, byShortcut);
    QFETCH(bool, programError);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    layout->addWidget(field);
    layout->addWidget(button);
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    window.addAction(action);

    int runs = 0;
    const auto handler = [&] {
        ++runs;
        field->setText(QStringLiteral("done %1").arg(runs));
        if (programError)
            throw Error("Не удалось открыть файл");
        throw std::out_of_range("index");
    };
    ConnectHandler(button, &QPushButton::clicked, &window, handler);
    ConnectHandler(action, &QAction::triggered, &window, handler);
    window.show();
    field->setFocus();

    // The second round shows that the program goes on after the first error box. The
    // offscreen platform has no window manager to give the window back its activation.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ErrorBoxAnswerer seen;
        if (byShortcut)
            QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
        else
            QTest::mouseClick(button, Qt::LeftButton);

        QVERIFY(seen.shown);
        QCOMPARE(seen.title, ApplicationTitle());
        QCOMPARE(seen.text, programError ? QStringLiteral("Не удалось открыть файл.")
                                         : QStringLiteral("index."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(seen.onlyOk);
        QCOMPARE(runs, attempt);
        QCOMPARE(field->text(), QStringLiteral("done %1").arg(attempt));
    }
}

// The net for handlers that are not run through a guarded connection: the event loop itself
// catches what escapes an event handler.
void TApplicationTest::errorEscapingEventHandlerIsShownAndLoopGoesOn() {
    FailingReceiver receiver;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        ErrorBoxAnswerer seen;
        QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::kFailing));
        QTRY_VERIFY(seen.shown);
        QCOMPARE(seen.title, ApplicationTitle());
        QCOMPARE(seen.text, QStringLiteral("Сбой обработки."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(receiver.events, attempt);
    }
}

// Memory running out in a handler (a fill, an open, a save) says so in the words of the undo
// history, not in the name of the library's exception, whichever way the handler ran.
void TApplicationTest::outOfMemoryHasOneMessage() {
    {
        ErrorBoxAnswerer seen;
        TApplication::RunHandler([] { throw std::bad_alloc(); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("Out of memory."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
    }
    FailingReceiver receiver;
    receiver.outOfMemory = true;
    ErrorBoxAnswerer seen;
    QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::kFailing));
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral("Out of memory."));
    QCOMPARE(receiver.events, 1);
}

// The menus and the error box show their texts as the windows do: in the same installed sans
// serif face at 11 pixels, not in the desktop's font.
void TApplicationTest::menusAndErrorBoxShowTheWindowFont() {
    const QFontInfo window(WindowFont());
    QMenuBar bar;
    QMenu* menu = bar.addMenu(QStringLiteral("Файл"));
    ErrorBoxAnswerer answerer;
    TApplication::RunHandler([] { throw Error("Сбой"); });
    QVERIFY(answerer.shown);
    for (const QFont& font : {bar.font(), menu->font(), answerer.font}) {
        const QFontInfo shown(font);
        QCOMPARE(shown.family(), window.family());
        QCOMPARE(shown.pixelSize(), 11);
        QVERIFY(!shown.bold());
    }
}

// The icon of the menu bar's overflow button, which the application's style makes only when it
// is first needed, is the chosen style's own: the same pixels in every mode, at two sizes and at
// twice the pixel density, the same sizes on offer.
void TApplicationTest::menuBarOverflowButtonShowsTheStylesIcon() {
    QMenuBar bar;
    const auto* button = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(button);
    const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(style);
    const QIcon chosen =
        style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    QVERIFY(!chosen.isNull());
    const QIcon shown = button->icon();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.availableSizes(), chosen.availableSizes());
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
        for (const int side : {8, 16})
            for (const qreal density : {1.0, 2.0}) {
                const QPixmap pixmap = shown.pixmap(QSize(side, side), density, mode);
                const QPixmap expected = chosen.pixmap(QSize(side, side), density, mode);
                QCOMPARE(pixmap.size(), expected.size());
                QCOMPARE(pixmap.toImage(), expected.toImage());
            }
}

void TApplicationTest::windowSystemOfTheSession_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("platform");
    const QByteArray xwayland = "xcb;wayland";
    // clang-format off
    QTest::newRow("X session") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QByteArray();
    QTest::newRow("Wayland session with XWayland") << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"} << xwayland;
    QTest::newRow("Wayland display without a session type") << QStringList{"DISPLAY=:1", "WAYLAND_DISPLAY=wayland-1"} << xwayland;
    QTest::newRow("Wayland session type without a Wayland display") << QStringList{"DISPLAY=:1", "XDG_SESSION_TYPE=wayland"} << xwayland;
    QTest::newRow("Wayland session without an X display") << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"} << QByteArray();
    QTest::newRow("empty X display") << QStringList{"DISPLAY=", "WAYLAND_DISPLAY=wayland-0"} << QByteArray();
    QTest::newRow("platform named by the user") << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland"} << QByteArray();
    QTest::newRow("no display at all") << QStringList{} << QByteArray();
    // clang-format on
}

void TApplicationTest::windowSystemOfTheSession() {
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, platform);
    QProcessEnvironment session;
    for (const QString& variable : environment)
        session.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QCOMPARE(TApplication::WindowSystemFor(session), platform);
}

// A Wayland compositor matches the window to the installed desktop entry by this name.
void TApplicationTest::desktopFileNameIsTheDesktopEntrysId() {
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(KVARNET_APP_ID));
}

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TApplicationTest.moc"
