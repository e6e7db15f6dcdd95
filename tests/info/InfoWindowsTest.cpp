// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/TfrmMain.h"
#include "controls/TImage.h"
#include "info/InfoTexts.h"
#include "info/TfrmAbout.h"
#include "info/TfrmHelp.h"
#include "shell/TApplication.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <functional>
#include <memory>

using namespace kvarnet;

namespace {

// Builds the memo's expected plain text for a tab: every help line followed by a newline, so the
// result ends in one. For lines "a" and "b" it gives "a\nb\n"; a tab without lines gives an empty
// string.
QString TabText(int tab) {
    QString text;
    for (const QString& line : HelpLines(tab))
        text += line + u'\n';
    return text;
}

// Where a window of the given outer size lies when centred on the primary screen.
QPoint Centred(const QSize& size) {
    QRect bounds(QPoint(), size);
    // The available geometry leaves out the room taken by panels, so the centre is that of the
    // usable area. For example, a 400 × 200 frame on an available area of 1920 × 1080 at the
    // origin gets its top-left at (760, 440).
    bounds.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    return bounds.topLeft();
}

// Every line of the document stays one line on the screen: nothing wraps.
bool NoLineWraps(const QTextDocument* document) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A block laid out on more than one line has wrapped.
        if (block.layout()->lineCount() > 1)
            return false;
    }
    return true;
}

// QFontInfo reports the family actually matched, not the one asked for. Checks that depend on
// exact text metrics therefore run only where this font really renders the widget.
bool LaidOutFont(const QWidget* widget) {
    return QFontInfo(widget->font()).family() == QStringLiteral("Liberation Sans");
}

// Notes, at the first paint of a window, whether a condition held then.
class FirstPaintState : public QObject {
public:
    // Installs itself as an event filter on the window, so it must be made before the window first
    // shows for the first paint to be seen. The filter goes away with this object.
    FirstPaintState(QWidget* window, std::function<bool()> condition)
        : condition_(std::move(condition)) {
        window->installEventFilter(this);
    }

    // Set once, at the first paint; `held` keeps the condition's value from that moment and stays
    // false if no paint came.
    bool painted = false;
    bool held = false;

protected:
    // Only paints of the window itself reach this filter, not those of its children. Returning the
    // base result lets every event, the paint included, go on to the window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            held = condition_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> condition_;
};

} // namespace

// The windows as the program has them: the main window with the two info windows, which the
// menu and F1 show.
class InfoWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so every test starts with new windows and with the main
    // window active. Positions, tabs and scrolling from one test never reach the next.
    // SetInfoWindows wires the menu items and F1 to these two windows.
    void init();
    // Runs after each test function and destroys the windows in the reverse order of their making.
    void cleanup();

    void aboutFirstShowing();
    void aboutFirstFrameHoldsItsContents();
    void aboutPictureIsOurBitmap();
    void aboutPictureIsSharpAtTheScreensPixelRatio();
    void aboutShownAgainChangesNothing();
    void aboutHidesOnClick_data();
    void aboutHidesOnClick();
    void aboutHidesOnEscape_data();
    void aboutHidesOnEscape();

    void helpFirstShowing();
    void helpFirstFrameHoldsItsContents();
    void helpShownAgainChangesNothing();
    void helpCloseKeepsPlaceAndTab();
    void helpRefillsFromTheTopOnTabChange_data();
    void helpRefillsFromTheTopOnTabChange();
    void helpRefillsFromTheTopOnActivation();
    void helpTextIsReadOnlyButSelectable();
    void helpLinesDoNotWrap();

    void windowsAndViewsNamed_data();
    void windowsAndViewsNamed();

private:
    void ShowMain();
    void ScrollToEnd();

    // The test owns all three windows; the main window only receives raw pointers to the other
    // two.
    std::unique_ptr<TfrmMain> form;
    std::unique_ptr<TfrmAbout> about;
    std::unique_ptr<TfrmHelp> help;
};

void InfoWindowsTest::init() {
    form = std::make_unique<TfrmMain>();
    about = std::make_unique<TfrmAbout>();
    help = std::make_unique<TfrmHelp>();
    form->SetInfoWindows(about.get(), help.get());
    ShowMain();
}

void InfoWindowsTest::cleanup() {
    help.reset();
    about.reset();
    form.reset();
}

void InfoWindowsTest::ShowMain() {
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

// Scrolls the memo to its last line. The check that follows confirms that scrolling happened, so
// later comparisons with 0 really test a reset. Tab 0 is exempt because its short text may fit
// without scrolling.
void InfoWindowsTest::ScrollToEnd() {
    help->memHelp->moveCursor(QTextCursor::End);
    QScrollBar* bar = help->memHelp->verticalScrollBar();
    bar->setValue(bar->maximum());
    QVERIFY(help->HelpTabs->currentIndex() == 0 || bar->value() > 0);
}

void InfoWindowsTest::aboutFirstShowing() {
    QVERIFY(about->isHidden());
    // Triggering the menu action is the path a user takes to show the window.
    form->mniAbout->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));

    QCOMPARE(about->windowTitle(), QStringLiteral("О программе"));
    // The frame geometry includes the title bar and borders, so it is the frame, not the client
    // area, that is checked as centred.
    QCOMPARE(about->frameGeometry().topLeft(), Centred(about->frameGeometry().size()));
    QCOMPARE(about->size(), QSize(419, 154));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(about->minimumSize(), about->maximumSize());
    const Qt::WindowFlags flags = about->windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    // Only a title is shown, with no system menu and no buttons. Hiding is left to a click or
    // Escape, which the tests below cover.
    for (const Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                        Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        QVERIFY(!(flags & button));
    QVERIFY(!about->isModal());

    QCOMPARE(about->imgAuthor->geometry(), QRect(8, 8, 115, 140));
    QCOMPARE(about->memAbout->geometry(), QRect(136, 8, 273, 140));
    QVERIFY(about->memAbout->isReadOnly());
    // The lines are joined without a trailing newline, unlike the help text built by TabText.
    QCOMPARE(about->memAbout->toPlainText(), AboutLines().join(u'\n'));
    for (QTextBlock block = about->memAbout->document()->begin(); block.isValid();
         block = block.next())
        QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(about->memAbout->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(about->memAbout->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // With both scroll bars off and wrapping at the widget width, text that did not fit would
    // simply be cut off. The height check below catches that.
    QCOMPARE(about->memAbout->lineWrapMode(), QTextEdit::WidgetWidth);
    // All ten lines show at once, none wrapped.
    QVERIFY(about->memAbout->document()->size().height() <= about->memAbout->viewport()->height());
    // Whether a line wraps depends on font metrics, so it is only checked with the font the texts
    // were laid out for.
    if (LaidOutFont(about->memAbout))
        QVERIFY(NoLineWraps(about->memAbout->document()));
    // The main window keeps working beside it.
    QVERIFY(form->isEnabled());
    // A click on the main window's Run button takes effect while About is open, which it could not
    // if About were modal.
    QTest::mouseClick(form->btnRun, Qt::LeftButton);
    QVERIFY(form->imgDiagramm->isEnabled());
}

// The picture and the text are made when the window first shows: they are there, visible and
// filled, by the window's first paint, and the window's picture shows them as if they had always
// been there, the text with the focus.
void InfoWindowsTest::aboutFirstFrameHoldsItsContents() {
    QVERIFY(about->isHidden());
    // The condition checks both pointers before using them, since the picture and the text exist
    // only once the window first shows.
    FirstPaintState atFirstPaint(about.get(), [this] {
        return about->imgAuthor && about->imgAuthor->isVisible() && about->memAbout &&
               about->memAbout->isVisible() &&
               about->memAbout->toPlainText() == AboutLines().join(u'\n');
    });
    form->mniAbout->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    // QTRY_VERIFY keeps the event loop running until the first paint has come, or until its
    // timeout runs out.
    QTRY_VERIFY(atFirstPaint.painted);
    QVERIFY(atFirstPaint.held);
    QCOMPARE(about->focusWidget(), about->memAbout);

    // Both images are converted to RGB32 so that pixel values compare equal whatever format the
    // grab and the 24-bit bitmap load in.
    const QImage frame = about->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = QImage(QStringLiteral(":/kvarnet/pictures/imgAuthor.bmp"))
                               .convertToFormat(QImage::Format_RGB32);
    const qreal ratio = frame.devicePixelRatio();
    // The picture's logical position (8, 8) and its size are scaled into the device pixels of the
    // grab.
    const QImage shown = frame.copy(QRect(QPoint(8, 8) * ratio, picture.size() * ratio));
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            wrong += shown.pixel(x, y) != picture.pixel(int(x / ratio), int(y / ratio));
    QCOMPARE(wrong, 0);
    // The text is drawn: the memo's area is not all of one colour.
    const QImage memo = frame.copy(QRect(QPoint(136, 8) * ratio, QSize(273, 140) * ratio));
    int unlikeCorner = 0;
    for (int y = 0; y < memo.height(); ++y)
        for (int x = 0; x < memo.width(); ++x)
            unlikeCorner += memo.pixel(x, y) != memo.pixel(0, 0);
    QVERIFY(unlikeCorner > 0);
}

// A bitmap of 115 × 140 pixels at 24 bits per pixel, as the BMP header in the resources says.
void InfoWindowsTest::aboutPictureIsOurBitmap() {
    QFile file(QStringLiteral(":/kvarnet/pictures/imgAuthor.bmp"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bmp = file.readAll();
    // At least 54 bytes, so every offset read below, the last being bytes 28–29, lies inside the
    // data.
    QVERIFY(bmp.size() >= 54);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    // Reads a little-endian integer of `bytes` bytes at `at`, going from the highest byte down.
    // For example, bytes 73 00 00 00 (hex) give 0x73 = 115.
    const auto le = [&bmp](int at, int bytes) {
        qint64 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value * 256 + quint8(bmp[at + i]);
        return value;
    };
    // BMP header fields: the width at offset 18, the height at 22 and the bits per pixel at 28.
    QCOMPARE(le(18, 4), 115);
    QCOMPARE(le(22, 4), 140);
    QCOMPARE(le(28, 2), 24);
    // The picture is made only when the window first shows, so the window is shown before its
    // pixmap is read.
    form->mniAbout->trigger();
    // The device-independent size stays 115 × 140 whatever pixel ratio the pixmap carries.
    QCOMPARE(about->imgAuthor->pixmap().deviceIndependentSize(), QSizeF(115, 140));
}

// On a scaled screen (the test runs once more at a scale factor of 2) every picture pixel is
// shown as a block of device pixels in its own colour, none smoothed into its neighbours.
void InfoWindowsTest::aboutPictureIsSharpAtTheScreensPixelRatio() {
    form->mniAbout->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    const QImage picture = QImage(QStringLiteral(":/kvarnet/pictures/imgAuthor.bmp"))
                               .convertToFormat(QImage::Format_RGB32);
    // Grabbing only the picture widget gives an image at the widget's device pixel ratio. At a
    // ratio of 2 it is 230 × 280 pixels.
    const QImage shown = about->imgAuthor->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = about->devicePixelRatioF();
    QCOMPARE(shown.devicePixelRatio(), ratio);
    QCOMPARE(shown.size(), picture.size() * ratio);
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            wrong += shown.pixel(x, y) != picture.pixel(int(x / ratio), int(y / ratio));
    QCOMPARE(wrong, 0);
}

void InfoWindowsTest::aboutShownAgainChangesNothing() {
    form->mniAbout->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    // The window is moved and the main window made active again. The second trigger must neither
    // reposition About nor take the activation back.
    about->move(40, 30);
    ShowMain();

    form->mniAbout->trigger();
    // Activation is asynchronous: give a wrongly asked one the time to arrive.
    QTest::qWait(50);
    QCOMPARE(about->pos(), QPoint(40, 30));
    QVERIFY(about->isVisible());
    QCOMPARE(QApplication::activeWindow(), form.get());
}

void InfoWindowsTest::aboutHidesOnClick_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");
    // Points are in the target widget's own coordinates. The point (129, 80) lies in the gap
    // between the picture, which ends at x = 122, and the text, which starts at x = 136.
    QTest::newRow("window background") << "frmAbout" << QPoint(129, 80);
    QTest::newRow("picture") << "imgAuthor" << QPoint(50, 60);
    QTest::newRow("text") << "memAbout" << QPoint(130, 60);
}

void InfoWindowsTest::aboutHidesOnClick() {
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    form->mniAbout->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    about->move(60, 50);

    // A click meant for the text goes to the viewport, since that is where a text edit receives
    // mouse events.
    QWidget* widget = target == "frmAbout"    ? static_cast<QWidget*>(about.get())
                      : target == "imgAuthor" ? static_cast<QWidget*>(about->imgAuthor)
                                              : about->memAbout->viewport();
    // A right click is no click.
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    QVERIFY(about->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QVERIFY(about->isHidden());

    form->mniAbout->trigger();
    QVERIFY(about->isVisible());
    // Hiding and showing again keeps the position the user gave the window.
    QCOMPARE(about->pos(), QPoint(60, 50));
}

void InfoWindowsTest::aboutHidesOnEscape_data() {
    QTest::addColumn<bool>("textFocused");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("hides");
    QTest::newRow("escape in the text") << true << int(Qt::Key_Escape) << true;
    QTest::newRow("escape on the window") << false << int(Qt::Key_Escape) << true;
    QTest::newRow("return") << true << int(Qt::Key_Return) << false;
    QTest::newRow("space") << true << int(Qt::Key_Space) << false;
}

// A frame without a close button leaves the keyboard user Escape, which works as a click does.
void InfoWindowsTest::aboutHidesOnEscape() {
    QFETCH(bool, textFocused);
    QFETCH(int, key);
    QFETCH(bool, hides);
    form->mniAbout->trigger();
    // The key press needs focus in About, so the test waits until that window is active.
    QVERIFY(QTest::qWaitForWindowActive(about.get()));
    about->move(60, 50);
    if (!textFocused)
        about->memAbout->clearFocus();
    QWidget* target = textFocused ? static_cast<QWidget*>(about->memAbout) : about.get();
    // Confirms that the focus is where the row intends before sending the key.
    QCOMPARE(about->focusWidget() == about->memAbout, textFocused);

    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(about->isHidden(), hides);
    if (!hides)
        return;
    form->mniAbout->trigger();
    QVERIFY(about->isVisible());
    QCOMPARE(about->pos(), QPoint(60, 50));
}

void InfoWindowsTest::helpFirstShowing() {
    QVERIFY(help->isHidden());
    // F1 goes to whatever widget has the focus in the active main window, as a user's key press
    // would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(QTest::qWaitForWindowActive(help.get()));

    QCOMPARE(help->windowTitle(), QStringLiteral("Помощь"));
    QCOMPARE(help->frameGeometry().topLeft(), Centred(help->frameGeometry().size()));
    QCOMPARE(help->size(), QSize(371, 345));
    QCOMPARE(help->minimumSize(), help->maximumSize());
    const Qt::WindowFlags flags = help->windowFlags();
    // Unlike About, Help has a system menu and a close button and does not stay on top.
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    for (const Qt::WindowType hint :
         {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowStaysOnTopHint})
        QVERIFY(!(flags & hint));
    QVERIFY(!help->isModal());

    QCOMPARE(help->HelpTabs->geometry(), QRect(8, 8, 355, 329));
    // The memo is a direct child of the tab widget, not of a tab page, so the same memo serves all
    // three tabs and its geometry is relative to the tab widget.
    QCOMPARE(help->memHelp->parentWidget(), help->HelpTabs);
    QCOMPARE(help->memHelp->geometry(), QRect(8, 28, 337, 292));
    QCOMPARE(help->HelpTabs->count(), 3);
    for (int tab = 0; tab < 3; ++tab)
        QCOMPARE(help->HelpTabs->tabText(tab), HelpTabCaption(tab));
    QCOMPARE(help->HelpTabs->currentIndex(), 0);
    // All three tabs show side by side.
    QTabBar* tabs = help->HelpTabs->tabBar();
    QVERIFY(tabs->tabRect(2).right() < tabs->width());
    QCOMPARE(help->memHelp->toPlainText(), TabText(0));
    // The vertical bar is always shown, so switching between short and long texts never changes
    // the room left for the lines.
    QCOMPARE(help->memHelp->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(help->memHelp->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The tab control comes first in the tab order, the memo next.
    auto* bar = help->HelpTabs->findChild<QTabBar*>();
    // Showing Help puts the focus on the tab bar first, and one Tab key moves it on to the memo.
    QCOMPARE(QApplication::focusWidget(), bar);
    QTest::keyClick(bar, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), help->memHelp);
}

// The tabs and the memo are made when the window first shows: by the window's first paint they
// are there and visible, the memo filled with the first tab's text.
void InfoWindowsTest::helpFirstFrameHoldsItsContents() {
    QVERIFY(help->isHidden());
    // The condition is evaluated at the first paint, before any later event could fill or show the
    // widgets.
    FirstPaintState atFirstPaint(help.get(), [this] {
        return help->HelpTabs && help->HelpTabs->isVisible() && help->memHelp &&
               help->memHelp->isVisible() && help->memHelp->toPlainText() == TabText(0);
    });
    form->mnuHelp->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(help.get()));
    QTRY_VERIFY(atFirstPaint.painted);
    QVERIFY(atFirstPaint.held);
}

void InfoWindowsTest::helpShownAgainChangesNothing() {
    form->mnuHelp->trigger();
    QVERIFY(QTest::qWaitForWindowActive(help.get()));
    help->HelpTabs->setCurrentIndex(1);
    help->move(20, 10);
    ScrollToEnd();
    // The scrolled position is recorded so it can be checked as unchanged after the second F1.
    const int scrolled = help->memHelp->verticalScrollBar()->value();
    ShowMain();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QTest::qWait(50);
    // Pressing F1 while Help is already visible must not activate it, move it or reset its
    // scrolling.
    QCOMPARE(QApplication::activeWindow(), form.get());
    QCOMPARE(help->pos(), QPoint(20, 10));
    QCOMPARE(help->memHelp->verticalScrollBar()->value(), scrolled);
}

void InfoWindowsTest::helpCloseKeepsPlaceAndTab() {
    form->mnuHelp->trigger();
    QVERIFY(QTest::qWaitForWindowActive(help.get()));
    help->move(25, 15);
    help->HelpTabs->setCurrentIndex(2);
    ScrollToEnd();

    // close() returns true here and only hides the window; the same object is shown again below.
    QVERIFY(help->close());
    QVERIFY(help->isHidden());
    ShowMain();
    form->mnuHelp->trigger();
    QVERIFY(QTest::qWaitForWindowActive(help.get()));
    QCOMPARE(help->pos(), QPoint(25, 15));
    QCOMPARE(help->HelpTabs->currentIndex(), 2);
    QCOMPARE(help->memHelp->toPlainText(), TabText(2));
    // The position and the tab survive closing, but the text is refilled and the view starts again
    // at the top.
    QCOMPARE(help->memHelp->verticalScrollBar()->value(), 0);
}

// Switching tabs with the mouse or the keyboard refills the memo; the long tabs show their
// beginning with the second character selected, the short one its seven lines without
// selection.
void InfoWindowsTest::helpRefillsFromTheTopOnTabChange_data() {
    // Each row gives the starting tab, the way of switching and the tab expected afterwards. Right
    // moves to the next tab and Left to the previous one, so the row from 1 to 0 uses Left.
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<int>("tab");
    QTest::newRow("to usage by mouse") << 0 << false << 1;
    QTest::newRow("to history by keyboard") << 1 << true << 2;
    QTest::newRow("to purpose by keyboard") << 1 << true << 0;
}

void InfoWindowsTest::helpRefillsFromTheTopOnTabChange() {
    QFETCH(int, from);
    QFETCH(bool, byKeyboard);
    QFETCH(int, tab);
    form->mnuHelp->trigger();
    QVERIFY(QTest::qWaitForWindowActive(help.get()));
    help->HelpTabs->setCurrentIndex(from);
    // Scrolling first makes the later check that the scroll position is back at 0 meaningful.
    ScrollToEnd();

    auto* bar = help->HelpTabs->findChild<QTabBar*>();
    if (byKeyboard) {
        // The tab bar needs the keyboard focus for the arrow key to switch tabs.
        bar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bar, tab > from ? Qt::Key_Right : Qt::Key_Left);
    } else {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }
    QCOMPARE(help->HelpTabs->currentIndex(), tab);
    QCOMPARE(help->memHelp->toPlainText(), TabText(tab));
    QCOMPARE(help->memHelp->verticalScrollBar()->value(), 0);
    const QTextCursor cursor = help->memHelp->textCursor();
    // Tabs 1 and 2 come back with the second character selected, positions 1 to 2. Tab 0 comes
    // back with no selection.
    if (tab == 0) {
        QVERIFY(!cursor.hasSelection());
    } else {
        QCOMPARE(cursor.selectionStart(), 1);
        QCOMPARE(cursor.selectionEnd(), 2);
    }
}

void InfoWindowsTest::helpRefillsFromTheTopOnActivation() {
    form->mnuHelp->trigger();
    QVERIFY(QTest::qWaitForWindowActive(help.get()));
    help->HelpTabs->setCurrentIndex(1);
    ScrollToEnd();
    // Stale text shows whether activating the window alone refills the memo from the current tab.
    help->memHelp->setPlainText(QStringLiteral("stale"));

    ShowMain();
    QVERIFY(help->isVisible());
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help.get()));
    QCOMPARE(help->memHelp->toPlainText(), TabText(1));
    QCOMPARE(help->memHelp->verticalScrollBar()->value(), 0);
    QCOMPARE(help->memHelp->textCursor().selectionStart(), 1);
    QCOMPARE(help->memHelp->textCursor().selectionEnd(), 2);
}

void InfoWindowsTest::helpTextIsReadOnlyButSelectable() {
    form->mnuHelp->trigger();
    QVERIFY(QTest::qWaitForWindowActive(help.get()));
    QPlainTextEdit* memo = help->memHelp;
    QVERIFY(memo->isReadOnly());
    memo->setFocus(Qt::MouseFocusReason);
    // Typing, Delete, Backspace and paste all leave the read-only text as it was.
    QTest::keyClicks(memo, "abc");
    QTest::keyClick(memo, Qt::Key_Delete);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), TabText(0));

    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    // Select-all and copy put the whole text, trailing newline included, on the clipboard, and the
    // memo stays unchanged.
    QCOMPARE(QGuiApplication::clipboard()->text(), TabText(0));
    QCOMPARE(memo->toPlainText(), TabText(0));
}

// In the font the texts were laid out for, no line of any tab wraps in the memo: each shows
// as the one line it is.
void InfoWindowsTest::helpLinesDoNotWrap() {
    form->mnuHelp->trigger();
    QVERIFY(QTest::qWaitForWindowActive(help.get()));
    // Wrapping depends on the font's metrics, so with another font the test is skipped rather than
    // failed.
    if (!LaidOutFont(help->memHelp))
        QSKIP("the texts are laid out for Liberation Sans, the installed substitute");
    for (int tab = 0; tab < 3; ++tab) {
        help->HelpTabs->setCurrentIndex(tab);
        // The failure message names the tab whose lines wrapped.
        QVERIFY2(NoLineWraps(help->memHelp->document()), qPrintable(QString::number(tab)));
    }
}

void InfoWindowsTest::windowsAndViewsNamed_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // Each row gives an object name, the accessible role expected for it and the name a screen
    // reader announces.
    QTest::newRow("About") << "frmAbout" << int(QAccessible::Dialog) << "О программе";
    QTest::newRow("About's picture")
        << "imgAuthor" << int(QAccessible::Graphic) << "Цветная круговая диаграмма";
    QTest::newRow("About's text") << "memAbout" << int(QAccessible::EditableText)
                                  << "Сведения о программе";
    QTest::newRow("Help") << "frmHelp" << int(QAccessible::Dialog) << "Помощь";
    QTest::newRow("Help's text") << "memHelp" << int(QAccessible::EditableText) << "Текст справки";
}

// What a screen reader calls the windows and the views on them.
void InfoWindowsTest::windowsAndViewsNamed() {
    QFETCH(QString, object);
    QFETCH(int, role);
    QFETCH(QString, name);
    form->mniAbout->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    form->mnuHelp->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(help.get()));
    QObject* named = nullptr;
    // The first window that is itself the named object or holds a child of that name supplies it;
    // the search stops once one is found.
    for (QWidget* window : {static_cast<QWidget*>(about.get()), static_cast<QWidget*>(help.get())})
        if (!named)
            named = window->objectName() == object ? window : window->findChild<QObject*>(object);
    // Fails when neither window has an object of that name.
    QVERIFY(named);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(named);
    QCOMPARE(int(shown->role()), role);
    QCOMPARE(shown->text(QAccessible::Name), name);
}

// The program's own application class is made before qExec, so the windows are tested under it and
// not under a plain QApplication.
int main(int argc, char** argv) {
    TApplication app(argc, argv);
    InfoWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "InfoWindowsTest.moc"
