// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Presses on the surface through real mouse events: fills, splits, the black refusal, the
// colour dialog, and the undo history with its counter, caption and controls.
#include "MainWindowFixture.h"
#include "ModalAnswerer.h"
#include "PaintCounter.h"
#include "PixelCount.h"
#include "app/TfrmMain.h"
#include "controls/TColorDialog.h"
#include "controls/TColorGrid.h"
#include "controls/TImage.h"
#include "controls/TShape.h"
#include "controls/TSpinEdit.h"
#include "drawing/Diagram.h"
#include "drawing/TCanvas.h"
#include "editing/SegmentFill.h"
#include "shell/ApplicationTitle.h"

#include <QAction>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <cstring>
#include <memory>

using namespace kvarnet;

namespace {

// The blank diagram of the start values: 5 circles, 2 sectors, rays 2 pixels wide.
TBitmap BlankDiagram() {
    TBitmap bitmap(500, 500);
    diagram::Create(bitmap.Canvas(), {});
    return bitmap;
}

TBitmap Pattern(int width, int height) {
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, RgbColor(x & 0xFF, y & 0xFF, 0x80 | ((x ^ y) & 0x3F)));
    return bitmap;
}

// What a message box or the error box showed.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onlyOk = false;
    QRect frame;
};

std::function<bool(QWidget*)> AnswerBox(BoxSeen& seen) {
    return [&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        seen = {box->windowTitle(), box->text(), box->icon(),
                box->buttons().size() == 1 && box->button(QMessageBox::Ok), box->frameGeometry()};
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        return true;
    };
}

// Accepts the colour dialog with the given colour, or cancels it with an invalid one, and
// notes the colour it opened on.
std::function<bool(QWidget*)> AnswerColour(const QColor& choose, QColor& openedOn) {
    return [choose, &openedOn](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        if (!dialog)
            return false;
        openedOn = dialog->currentColor();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (choose.isValid()) {
            dialog->setCurrentColor(choose);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        } else {
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        }
        return true;
    };
}

// The segments of the blank diagram used below: the top half of the outer ring, the bottom
// half of the innermost disc, and the corner outside the outer circle.
const QPoint kOuterTop(250, 25);
const QPoint kInnerBottom(250, 270);
const QPoint kCorner(3, 3);

// The box's text when a fill would paint in black, the colour of the outlines.
const QString kBlackRefused =
    QStringLiteral("Черный цвет используется только в качестве цвета границы!");

} // namespace

class EditingTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void undoSequences_data();
    void undoSequences();
    void threeFillsAndThreeUndosRestoreTheBlankDiagram();
    void paletteFillPaintsExactlyItsSegment_data();
    void paletteFillPaintsExactlyItsSegment();
    void blackIsRefused();
    void colourOfAPictureOfOnlyBlackIsRefused();
    void colourDialogAcceptedAndCancelled();
    void hatchOverFill();
    void pressOnOutlineCountsButPaintsNothing();
    void doubleClickIsTwoEdits();
    void splitPress_data();
    void splitPress();
    void splitAfterClearDrawsWhite();
    void splitFollowsCircleCountAsTyped();
    void tooSmallPictureIsRefusedUntilUndo();
    void largerPictureIsUndoneToItsTopLeftPart();
    void undoReachesBackPastAnOpenedFile();
    void undoGivesAFreshCanvas();
    void surfaceRepaintsOncePerPress();

private:
    const TBitmap& Picture() const { return *form->imgDiagramm->Picture().Current(); }
    TCanvas& Canvas() const { return form->imgDiagramm->Picture().Canvas(); }
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(form->imgDiagramm, button, {}, at);
    }
    void PickCell(int index) {
        QTest::mouseClick(form->cgdColor, Qt::LeftButton, {}, TColorGrid::CellRect(index).center());
    }
    void Reactivate() {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void ExpectUndoState(const QString& counter);
};

void EditingTest::init() {
    QVERIFY(OpenWindow());
    QTest::mouseClick(form->btnRun, Qt::LeftButton);
}

void EditingTest::cleanup() {
    CloseWindow();
}

// The three rules of the history's controls, from the counter's text.
void EditingTest::ExpectUndoState(const QString& counter) {
    QCOMPARE(form->lblUndoCount->text(), counter);
    QCOMPARE(form->mniUndo->text(), counter.isEmpty()
                                        ? QStringLiteral("Отмена невозможна")
                                        : QStringLiteral("Отмена %1 действия").arg(counter));
    QCOMPARE(form->mniUndo->isEnabled(), !counter.isEmpty());
    QCOMPARE(form->btnUndo->isEnabled(), !counter.isEmpty());
    QCOMPARE(form->imlUndo.Count(), counter.isEmpty() ? 0u : counter.toULongLong());
}

// Steps: p push, d drop, u undo by Ctrl+Z, b undo by the button, r reset by "СОЗДАТЬ".
void EditingTest::undoSequences_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("counter");
    // One row a line; the formatter would break a row between two strings.
    // clang-format off
    QTest::newRow("nothing") << "" << "";
    QTest::newRow("one push") << "p" << "1";
    QTest::newRow("three pushes") << "ppp" << "3";
    QTest::newRow("twenty-one pushes") << "ppppppppppppppppppppp" << "21";
    QTest::newRow("push and drop") << "pd" << "";
    QTest::newRow("drop after two presses") << "pppd" << "2";
    QTest::newRow("undo to empty") << "pu" << "";
    QTest::newRow("undo by the button") << "ppb" << "1";
    QTest::newRow("undo with nothing left does nothing") << "pbuu" << "";
    QTest::newRow("push after undo") << "ppuup" << "1";
    QTest::newRow("reset") << "pppr" << "";
    QTest::newRow("push after reset") << "ppprp" << "1";
    // clang-format on
}

void EditingTest::undoSequences() {
    QFETCH(QString, steps);
    QFETCH(QString, counter);
    form->btnSave->setEnabled(false);
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'p':
            form->PushUndoSnapshot();
            QVERIFY(form->btnSave->isEnabled());
            break;
        case 'd':
            form->DropLastUndoSnapshot();
            break;
        case 'u':
            QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
            break;
        case 'b':
            QTest::mouseClick(form->btnUndo, Qt::LeftButton);
            break;
        case 'r':
            QTest::mouseClick(form->btnRun, Qt::LeftButton);
            break;
        }
    }
    ExpectUndoState(counter);
    QCOMPARE(form->btnSave->isEnabled(), !steps.isEmpty());
}

void EditingTest::threeFillsAndThreeUndosRestoreTheBlankDiagram() {
    const TBitmap blank = BlankDiagram();
    QVERIFY(SamePixels(Picture(), blank));
    const int cells[] = {9, 10, 12};
    const QPoint places[] = {kOuterTop, kInnerBottom, kOuterTop};
    for (int i = 0; i < 3; ++i) {
        PickCell(cells[i]);
        Press(places[i]);
    }
    ExpectUndoState("3");
    QCOMPARE(Picture().Pixel(kOuterTop.x(), kOuterTop.y()), clBlue);
    QCOMPARE(Picture().Pixel(kInnerBottom.x(), kInnerBottom.y()), clLime);
    QCOMPARE(form->mniUndo->text(), QStringLiteral("Отмена 3 действия"));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(form->btnUndo, Qt::LeftButton);
    QVERIFY(SamePixels(Picture(), blank));
    ExpectUndoState("");
    Reactivate();
    Press(kCorner);
    ExpectUndoState("1");
}

void EditingTest::paletteFillPaintsExactlyItsSegment_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("button");
    QTest::newRow("outer ring, left button") << kOuterTop << int(Qt::LeftButton);
    QTest::newRow("inner disc, right button") << kInnerBottom << int(Qt::RightButton);
    QTest::newRow("corner, middle button") << kCorner << int(Qt::MiddleButton);
}

void EditingTest::paletteFillPaintsExactlyItsSegment() {
    QFETCH(QPoint, at);
    QFETCH(int, button);
    PickCell(13);
    Press(at, Qt::MouseButton(button));
    TBitmap expected = BlankDiagram();
    expected.Canvas().Brush.Color = clFuchsia;
    expected.Canvas().FloodFill(at.x(), at.y(), clBlack);
    QVERIFY(SamePixels(Picture(), expected));
    QCOMPARE(Picture().Pixel(at.x(), at.y()), clFuchsia);
    // The segment beyond the nearest outline stays white.
    QCOMPARE(Picture().Pixel(at.x(), 500 - at.y()), clWhite);
    QCOMPARE(Canvas().Brush.Color, clFuchsia);
    QCOMPARE(Canvas().Brush.Style, TBrushStyle::bsSolid);
    ExpectUndoState("1");
}

void EditingTest::blackIsRefused() {
    // Right after start the palette's colour is black.
    PickCell(9);
    Press(kOuterTop);
    PickCell(0);
    Reactivate();
    QCOMPARE(form->cgdColor->ForegroundColor(), clBlack);
    BoxSeen seen;
    QVERIFY(PressAnswering(kInnerBottom, AnswerBox(seen)));
    QCOMPARE(seen.text, kBlackRefused);
    QCOMPARE(seen.title, ApplicationTitle());
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QVERIFY(seen.onlyOk);
    const QPoint screenCentre = form->screen()->availableGeometry().center();
    QVERIFY2(
        (seen.frame.center() - screenCentre).manhattanLength() <= 2,
        qPrintable(QString("%1,%2").arg(seen.frame.center().x()).arg(seen.frame.center().y())));

    ExpectUndoState("1");
    QCOMPARE(Picture().Pixel(kInnerBottom.x(), kInnerBottom.y()), clWhite);
    QCOMPARE(Canvas().Brush.Color, clBlack);
    // "Восстановить диаграмму" then paints the discs in the refused black.
    form->mniRestore->trigger();
    QCOMPARE(Picture().Pixel(100, 100), clBlack);
}

// A fill never paints outlines: on a picture whose table holds only black, every colour is
// refused as black is, and nothing changes.
void EditingTest::colourOfAPictureOfOnlyBlackIsRefused() {
    TBitmapFormat onlyBlack;
    onlyBlack.BitsPerPixel = 1;
    onlyBlack.ColorTable = {clBlack, clBlack};
    form->imgDiagramm->Picture().Bitmap().SetFormat(onlyBlack);
    const TBitmap before(Picture());
    PickCell(9);
    Reactivate();
    BoxSeen seen;
    QVERIFY(PressAnswering(kInnerBottom, AnswerBox(seen)));
    QCOMPARE(seen.text, kBlackRefused);
    ExpectUndoState("");
    QVERIFY(SamePixels(Picture(), before));
}

void EditingTest::colourDialogAcceptedAndCancelled() {
    form->rbnDialog->setChecked(true);
    QColor openedOn;
    QVERIFY(PressAnswering(kOuterTop, AnswerColour(QColor(10, 20, 30), openedOn)));
    QCOMPARE(openedOn, QColor(192, 220, 192));
    QCOMPARE(Picture().Pixel(kOuterTop.x(), kOuterTop.y()), RgbColor(10, 20, 30));
    ExpectUndoState("1");
    for (TShape* swatch : {form->shpSolid, form->shpFDiagonal, form->shpBDiagonal})
        QCOMPARE(swatch->BrushColor(), clBlack);

    Reactivate();
    const TBitmap before(Picture());
    QVERIFY(PressAnswering(kInnerBottom, AnswerColour(QColor(), openedOn)));
    QCOMPARE(openedOn, QColor(10, 20, 30));
    QVERIFY(SamePixels(Picture(), before));
    ExpectUndoState("1");
    QCOMPARE(Canvas().Brush.Color, RgbColor(10, 20, 30));

    // Black accepted in the dialog is refused like black from the palette.
    Reactivate();
    BoxSeen seen;
    {
        ModalAnswerer answerer(AnswerColour(QColor(0, 0, 0), openedOn));
        ModalAnswerer box(AnswerBox(seen));
        Press(kInnerBottom);
        QVERIFY(answerer.Answered() && box.Answered());
    }
    QCOMPARE(seen.text, kBlackRefused);
    QVERIFY(SamePixels(Picture(), before));
    ExpectUndoState("1");
    QCOMPARE(Canvas().Brush.Color, clBlack);
}

void EditingTest::hatchOverFill() {
    PickCell(9);
    Press(kOuterTop);
    PickCell(12);
    QTest::mouseClick(form->rbnFDiagonal, Qt::LeftButton);
    Press(kOuterTop);
    TBitmap expected = BlankDiagram();
    TCanvas& canvas = expected.Canvas();
    canvas.Brush.Color = clRed;
    canvas.FloodFill(kOuterTop.x(), kOuterTop.y(), clBlack);
    canvas.Brush.Color = clBlue;
    canvas.Brush.Style = TBrushStyle::bsFDiagonal;
    canvas.FloodFill(kOuterTop.x(), kOuterTop.y(), clBlack);
    QVERIFY(SamePixels(Picture(), expected));
    int red = 0, blue = 0;
    for (int x = 200; x < 300; ++x) {
        red += Picture().Pixel(x, 25) == clRed;
        blue += Picture().Pixel(x, 25) == clBlue;
    }
    QVERIFY(blue >= 12 && blue <= 13);
    QCOMPARE(red + blue, 100);
    QCOMPARE(Canvas().Brush.Style, TBrushStyle::bsSolid);
    ExpectUndoState("2");
}

void EditingTest::pressOnOutlineCountsButPaintsNothing() {
    PickCell(9);
    Press({250, 0});   // the outer circle
    Press({100, 250}); // the diameter
    QVERIFY(SamePixels(Picture(), BlankDiagram()));
    ExpectUndoState("2");
    QTest::mouseClick(form->btnUndo, Qt::LeftButton);
    QVERIFY(SamePixels(Picture(), BlankDiagram()));
    ExpectUndoState("1");
}

void EditingTest::doubleClickIsTwoEdits() {
    PickCell(10);
    // What a double click delivers: press, release, double click, release.
    QTest::mousePress(form->imgDiagramm, Qt::LeftButton, {}, kOuterTop);
    QTest::mouseRelease(form->imgDiagramm, Qt::LeftButton, {}, kOuterTop);
    QTest::mouseDClick(form->imgDiagramm, Qt::LeftButton, {}, kOuterTop);
    QTest::mouseRelease(form->imgDiagramm, Qt::LeftButton, {}, kOuterTop);
    ExpectUndoState("2");
    QCOMPARE(Picture().Pixel(kOuterTop.x(), kOuterTop.y()), clLime);
}

// Split presses with 5 circles: the line's start pixel is drawn, the end pixel left out.
void EditingTest::splitPress_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("beyondEnd");
    QTest::newRow("ring 3") << QPoint(370, 250) << QPoint(400, 250) << QPoint(348, 250);
    QTest::newRow("straight up") << QPoint(250, 130) << QPoint(250, 100) << QPoint(250, 152);
    QTest::newRow("ring 1") << QPoint(270, 250) << QPoint(300, 250) << QPoint(250, 250);
}

void EditingTest::splitPress() {
    QFETCH(QPoint, at);
    QFETCH(QPoint, start);
    QFETCH(QPoint, beyondEnd);
    // On a white picture the line is all that is black.
    form->mniClearClick(nullptr);
    Canvas().Pen.Color = clBlack;
    QTest::mouseClick(form->rbnBreakApart, Qt::LeftButton);
    Press(at, Qt::RightButton);
    ExpectUndoState("1");
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    const QPoint step(sign(beyondEnd.x() - start.x()), sign(beyondEnd.y() - start.y()));
    for (QPoint p = start; p != beyondEnd; p += step)
        QCOMPARE(Picture().Pixel(p.x(), p.y()), clBlack);
    QCOMPARE(Picture().Pixel(beyondEnd.x(), beyondEnd.y()), clWhite);
    QCOMPARE(test::CountOf(Picture(), clBlack), (beyondEnd - start).manhattanLength());
    QCOMPARE(Canvas().Brush.Color, clWhite);

    // Outside the outer circle nothing is drawn, yet the press counts.
    const TBitmap before(Picture());
    Press({480, 480});
    QVERIFY(SamePixels(Picture(), before));
    ExpectUndoState("2");
    form->mniUndoClick(nullptr);
    QVERIFY(SamePixels(Picture(), before));
}

void EditingTest::splitAfterClearDrawsWhite() {
    // "Очистка" leaves the pen white, so a split line is white until the pen is black again.
    form->mniClearClick(nullptr);
    PickCell(9);
    Press({10, 10}); // the whole cleared picture is one segment
    QCOMPARE(Picture().Pixel(499, 499), clRed);
    form->rbnBreakApart->setChecked(true);
    Press({370, 250});
    QCOMPARE(Picture().Pixel(380, 250), clWhite);
    QCOMPARE(Picture().Pixel(380, 251), clRed);
}

void EditingTest::splitFollowsCircleCountAsTyped() {
    // A count typed into the field and not yet clamped is used as it stands; even a huge
    // one answers at once.
    form->mniClearClick(nullptr);
    Canvas().Pen.Color = clBlack;
    form->rbnBreakApart->setChecked(true);
    form->speCircles->setFocus(Qt::MouseFocusReason);
    form->speCircles->Editor()->selectAll();
    QTest::keyClicks(form->speCircles->Editor(), "2000000000");
    Press({400, 250});
    QCOMPARE(form->speCircles->Text(), QStringLiteral("2000000000"));
    ExpectUndoState("1");
    // The line runs from the press position's ring to the left edge and beyond.
    QCOMPARE(Picture().Pixel(0, 250), clBlack);
    QCOMPARE(Picture().Pixel(400, 250), clBlack);
    QCOMPARE(Picture().Pixel(420, 250), clWhite);

    form->speCircles->Editor()->selectAll();
    QTest::keyClicks(form->speCircles->Editor(), "0");
    const TBitmap before(Picture());
    Press({300, 250});
    QVERIFY(SamePixels(Picture(), before));
    ExpectUndoState("2");
}

void EditingTest::tooSmallPictureIsRefusedUntilUndo() {
    PickCell(9);
    Press(kOuterTop);
    const TBitmap small = Pattern(400, 400);
    form->imgDiagramm->Picture().Install(small);
    for (const bool afterCreate : {false, true}) {
        if (afterCreate) {
            Reactivate();
            QTest::mouseClick(form->btnRun, Qt::LeftButton);
        }
        BoxSeen seen;
        QVERIFY(PressAnswering({100, 100}, AnswerBox(seen)));
        QCOMPARE(seen.text, QStringLiteral("Invalid image size."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, ApplicationTitle());
        QCOMPARE(Picture().Width(), 400);
        ExpectUndoState(afterCreate ? "" : "1");
        if (!afterCreate)
            QVERIFY(SamePixels(Picture(), small));
    }
}

void EditingTest::largerPictureIsUndoneToItsTopLeftPart() {
    const TBitmap large = Pattern(800, 600);
    form->imgDiagramm->Picture().Install(large);
    PickCell(11);
    Press({700, 550});
    QCOMPARE(Picture().Pixel(700, 550), clYellow);
    ExpectUndoState("1");
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Picture().Width(), 500);
    QCOMPARE(Picture().Height(), 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            if (Picture().Pixel(x, y) != large.Pixel(x, y))
                QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
    ExpectUndoState("");
}

// The undos after a press on a file opened over a drawing give back the file's picture and
// then the diagram from before its one press.
void EditingTest::undoReachesBackPastAnOpenedFile() {
    const TBitmap diagram = Picture();
    PickCell(11);
    Press(kOuterTop);
    const TBitmap opened = Pattern(500, 500);
    form->imgDiagramm->Picture().Install(opened);
    Press({10, 10});
    for (const TBitmap* expected : {&opened, &diagram}) {
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
        for (int y = 0; y < 500; ++y)
            QVERIFY(std::memcmp(Picture().ScanLine(y), expected->ScanLine(y), 500 * 4) == 0);
    }
    ExpectUndoState("");
}

void EditingTest::undoGivesAFreshCanvas() {
    PickCell(9);
    Press(kOuterTop);
    form->mniClearClick(nullptr);
    Canvas().Pen.SetWidth(7);
    Canvas().Brush.Style = TBrushStyle::bsBDiagonal;
    QTest::mouseClick(form->btnUndo, Qt::LeftButton);
    QCOMPARE(Canvas().Pen.Color, clBlack);
    QCOMPARE(Canvas().Pen.Width(), 1);
    QCOMPARE(Canvas().Brush.Color, clWhite);
    QCOMPARE(Canvas().Brush.Style, TBrushStyle::bsSolid);
    QCOMPARE(Picture().PixelFormat(), TPixelFormat::pfDevice);
    QVERIFY(SamePixels(Picture(), BlankDiagram()));
}

void EditingTest::surfaceRepaintsOncePerPress() {
    PickCell(9);
    QCoreApplication::processEvents();
    PaintCounter counter;
    form->imgDiagramm->installEventFilter(&counter);
    Press(kOuterTop);
    QTRY_VERIFY(counter.paints > 0);
    QTest::qWait(20);
    QCOMPARE(counter.paints, 1);
    form->rbnBreakApart->setChecked(true);
    counter.paints = 0;
    Press({370, 250});
    QTRY_VERIFY(counter.paints > 0);
    QTest::qWait(20);
    QCOMPARE(counter.paints, 1);
}

QTEST_MAIN(EditingTest)
#include "EditingTest.moc"
