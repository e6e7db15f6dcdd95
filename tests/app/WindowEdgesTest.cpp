// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/TfrmMain.h"
#include "controls/TColorGrid.h"
#include "controls/TImage.h"
#include "controls/TSpinEdit.h"
#include "drawing/TCanvas.h"
#include "info/TfrmAbout.h"
#include "info/TfrmHelp.h"
#include "shell/TApplication.h"

#include <QAction>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>

using namespace kvarnet;

namespace {

int beeps = 0;

void CountBeep() {
    ++beeps;
}

bool HasCyrillic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c >= u'\u0400' && c <= u'\u04FF'; });
}

// A turn of the mouse wheel over a control, delivered as the platform's wheel events are: to
// the control under the pointer, and on to its parents while none takes it.
void TurnWheel(QWidget* control, int delta) {
    const QPointF global = control->mapToGlobal(QPointF(control->rect().center()));
    for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
        QWheelEvent event(widget->mapFromGlobal(global), global, QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        const bool handled = QApplication::sendEvent(widget, &event);
        if ((handled && event.isAccepted()) || widget->isWindow())
            break;
    }
}

} // namespace

// The main window's rough edges: what a new user met on a real desktop.
class WindowEdgesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void iconNameIsTheTitle();
    void paletteTitleCentredOverGrid();
    void clientAreaHoldsControls();
    void committedTextFollowsTypingRule_data();
    void committedTextFollowsTypingRule();
    void qtOwnTextsAreRussian();
    void unusedKeysAndWheelDoNotScroll_data();
    void unusedKeysAndWheelDoNotScroll();
    void restoreAloneEnablesSurfaceAndSave();
    void escapeDoesNothing_data();
    void escapeDoesNothing();
    void closingMainWindowEndsProgramWithInfoWindowsShown();

private:
    QScrollArea* Scroller() const { return qobject_cast<QScrollArea*>(form->centralWidget()); }

    std::unique_ptr<TfrmMain> form;
    std::unique_ptr<TfrmAbout> about;
    std::unique_ptr<TfrmHelp> help;
};

void WindowEdgesTest::init() {
    form = std::make_unique<TfrmMain>();
    about = std::make_unique<TfrmAbout>();
    help = std::make_unique<TfrmHelp>();
    form->SetInfoWindows(about.get(), help.get());
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    beeps = 0;
}

void WindowEdgesTest::cleanup() {
    help.reset();
    about.reset();
    form.reset();
}

void WindowEdgesTest::iconNameIsTheTitle() {
    QCOMPARE(form->windowIconText(), QStringLiteral("Построитель диаграмм \"Кварнет\" v1.09"));
}

// The title fits its text and stands centred over the grid, whatever the width of the face
// that stands in for the designed one.
void WindowEdgesTest::paletteTitleCentredOverGrid() {
    QLabel* title = form->lblPalette;
    QCOMPARE(title->text(), QStringLiteral("ОСНОВНАЯ ПАЛИТРА"));
    QCOMPARE(title->size(), title->sizeHint());
    QCOMPARE(title->y(), 5);
    QCOMPARE(QFontInfo(title->font()).pixelSize(), 16);
    const int titleCentre2 = 2 * title->x() + title->width();
    const int gridCentre2 = 2 * form->cgdColor->x() + form->cgdColor->width();
    QVERIFY2(std::abs(titleCentre2 - gridCentre2) <= 1,
             qPrintable(QStringLiteral("title %1, grid %2").arg(titleCentre2).arg(gridCentre2)));
}

// Without a window manager's frame the window keeps its designed outer size, and the area
// below the menu bar is large enough for every control.
void WindowEdgesTest::clientAreaHoldsControls() {
    QCOMPARE(form->frameGeometry(), QRect(230, 122, 752, 562));
    QScrollArea* scroller = Scroller();
    QVERIFY(scroller->viewport()->width() >= 737);
    QVERIFY(scroller->viewport()->height() >= 508);
    QVERIFY(!scroller->horizontalScrollBar()->isVisible());
    QVERIFY(!scroller->verticalScrollBar()->isVisible());
}

// Text committed by an input method, a dead key or a compose sequence goes in only where every
// character of it could have been typed.
void WindowEdgesTest::committedTextFollowsTypingRule_data() {
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    // One row a line; the formatter would break a row between two strings.
    // clang-format off
    QTest::newRow("digit") << "7" << "27" << 0;
    QTest::newRow("sign") << "-" << "2-" << 0;
    QTest::newRow("digits") << "05" << "205" << 0;
    QTest::newRow("dead key umlaut") << "ü" << "2" << 1;
    QTest::newRow("compose en dash") << "–" << "2" << 1;
    QTest::newRow("digit and letter") << "1x" << "2" << 1;
    QTest::newRow("full-width digit") << "７" << "2" << 1;
    QTest::newRow("composition only") << "" << "2" << 0;
    // clang-format on
}

void WindowEdgesTest::committedTextFollowsTypingRule() {
    QFETCH(QString, commit);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    const TSpinEdit::BeepFunction previous = TSpinEdit::SetBeepFunction(&CountBeep);
    QLineEdit* editor = form->speRadial->Editor();
    editor->setFocus(Qt::MouseFocusReason);
    editor->end(false);

    // The composition shows first, then the committed text replaces it.
    QInputMethodEvent compose(QStringLiteral("¨"), {});
    QApplication::sendEvent(editor, &compose);
    QInputMethodEvent done;
    done.setCommitString(commit);
    QApplication::sendEvent(editor, &done);

    TSpinEdit::SetBeepFunction(previous);
    QCOMPARE(form->speRadial->Text(), text);
    QCOMPARE(::beeps, beeps);
    QVERIFY(editor->inputMethodQuery(Qt::ImSurroundingText).toString() == text);
}

// Qt's own texts read in Russian like the program's: here the spin field's context menu.
void WindowEdgesTest::qtOwnTextsAreRussian() {
    QLineEdit* editor = form->speRadial->Editor();
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
    QApplication::sendEvent(editor, &event);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    menu->close();
    QVERIFY(!texts.isEmpty());
    for (const QString& text : texts)
        QVERIFY2(HasCyrillic(text), qPrintable(texts.join(u'|')));
}

// With the window smaller than its controls, keys and wheel turns that no control takes leave
// the view where it is; the scroll bars themselves still scroll.
void WindowEdgesTest::unusedKeysAndWheelDoNotScroll_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("PageDown in a spin field") << "speRadial" << int(Qt::Key_PageDown) << false;
    QTest::newRow("PageUp in a spin field") << "speCircles" << int(Qt::Key_PageUp) << false;
    QTest::newRow("Down on the palette grid") << "cgdColor" << int(Qt::Key_Down) << false;
    QTest::newRow("Right on the palette grid") << "cgdColor" << int(Qt::Key_Right) << false;
    QTest::newRow("wheel over the surface") << "imgDiagramm" << 0 << false;
    QTest::newRow("wheel over a label") << "lblSectors" << 0 << false;
    QTest::newRow("wheel over a spin field") << "speWidthRays" << 0 << false;
    QTest::newRow("wheel over the scroll bar") << "vertical scroll bar" << 0 << true;
}

void WindowEdgesTest::unusedKeysAndWheelDoNotScroll() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(bool, scrolls);
    QScrollArea* scroller = Scroller();
    form->resize(400, 300);
    QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
    QScrollBar* horizontal = scroller->horizontalScrollBar();
    QScrollBar* vertical = scroller->verticalScrollBar();
    horizontal->setValue(horizontal->maximum() / 2);
    vertical->setValue(vertical->maximum() / 2);
    const QPoint before(horizontal->value(), vertical->value());

    QWidget* target =
        control == "vertical scroll bar" ? vertical : form->findChild<QWidget*>(control);
    QVERIFY(target);
    if (key) {
        target->setFocus(Qt::OtherFocusReason);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus == target || target->isAncestorOf(focus));
        horizontal->setValue(before.x());
        vertical->setValue(before.y());
        QTest::keyClick(focus, Qt::Key(key));
    } else {
        TurnWheel(target, -120);
    }
    const QPoint after(horizontal->value(), vertical->value());
    QCOMPARE(after != before, scrolls);
}

void WindowEdgesTest::restoreAloneEnablesSurfaceAndSave() {
    QVERIFY(!form->imgDiagramm->isEnabled());
    QVERIFY(!form->btnSave->isEnabled());
    form->mniRestore->trigger();
    QVERIFY(form->imgDiagramm->isEnabled());
    QVERIFY(form->btnSave->isEnabled());
    QVERIFY(form->mniSave->isEnabled());
    QVERIFY(!form->imgDiagramm->Picture().Empty());
    // The undo controls are no concern of this command.
    QVERIFY(!form->btnUndo->isEnabled());
    QVERIFY(!form->mniUndo->isEnabled());
}

void WindowEdgesTest::escapeDoesNothing_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("spin field") << "speRadial";
    QTest::newRow("push button") << "btnRun";
    QTest::newRow("radio button") << "rbnDialog";
}

void WindowEdgesTest::escapeDoesNothing() {
    QFETCH(QString, control);
    form->mniAbout->trigger();
    form->mnuHelp->trigger();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    auto* target = form->findChild<QWidget*>(control);
    target->setFocus(Qt::TabFocusReason);
    QWidget* focus = QApplication::focusWidget();
    form->speRadial->SetText(QStringLiteral("17"));

    QTest::keyClick(focus, Qt::Key_Escape);

    QVERIFY(form->isVisible());
    QVERIFY(about->isVisible());
    QVERIFY(help->isVisible());
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(form->speRadial->Text(), QStringLiteral("17"));
    QVERIFY(form->imgDiagramm->Picture().Empty());
    QVERIFY(!form->btnSave->isEnabled());
    QCOMPARE(form->rbnDialog->isChecked(), control == "rbnDialog");
}

// The program's own set-up: the main window with the two info windows shown through the menu.
// Closing the main window ends the event loop; the info windows keep nothing running.
void WindowEdgesTest::closingMainWindowEndsProgramWithInfoWindowsShown() {
    form->mniAbout->trigger();
    form->mnuHelp->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(help.get()));
    QVERIFY(about->isVisible());

    QTimer::singleShot(0, form.get(), &QWidget::close);
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!form->isVisible());
}

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    WindowEdgesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowEdgesTest.moc"
