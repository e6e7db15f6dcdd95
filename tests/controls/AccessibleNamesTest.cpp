// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// What the swatches and the radio buttons tell assistive technology: a swatch is a picture
// named by its fill style and colour, a radio button by its caption without the blanks that
// place it.
#include "controls/Look.h"
#include "controls/TShape.h"

#include <QAccessible>
#include <QRadioButton>
#include <QTest>

using namespace kvarnet;

Q_DECLARE_METATYPE(kvarnet::TBrushStyle)

class AccessibleNamesTest : public QObject {
    Q_OBJECT

private slots:
    void swatchNamedByStyleAndColour_data();
    void swatchNamedByStyleAndColour();
    void radioNamedByItsCaptionAlone_data();
    void radioNamedByItsCaptionAlone();
};

void AccessibleNamesTest::swatchNamedByStyleAndColour_data() {
    QTest::addColumn<TBrushStyle>("style");
    QTest::addColumn<TColor>("color");
    QTest::addColumn<QString>("name");
    QTest::newRow("solid black") << TBrushStyle::bsSolid << clBlack << "Сплошная заливка, черный";
    QTest::newRow("forward hatch, red")
        << TBrushStyle::bsFDiagonal << clRed << "Штриховка линиями слева сверху вниз, красный";
    QTest::newRow("backward hatch, white")
        << TBrushStyle::bsBDiagonal << clWhite << "Штриховка линиями слева снизу вверх, белый";
    QTest::newRow("a colour of the colour dialog")
        << TBrushStyle::bsSolid << RgbColor(18, 52, 86)
        << "Сплошная заливка, красный 18, зеленый 52, синий 86";
}

// The swatch shows black until it is given its colour, and says so again for every new one.
void AccessibleNamesTest::swatchNamedByStyleAndColour() {
    QFETCH(TBrushStyle, style);
    QFETCH(TColor, color);
    QFETCH(QString, name);
    QWidget window;
    auto* swatch = new TShape(style, &window);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(swatch);
    QCOMPARE(shown->role(), QAccessible::Graphic);
    QVERIFY(shown->text(QAccessible::Name).endsWith(", черный"));
    swatch->SetBrushColor(color);
    QCOMPARE(shown->text(QAccessible::Name), name);
}

void AccessibleNamesTest::radioNamedByItsCaptionAlone_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("padded") << "   Основная   палитра"
                            << "Основная палитра";
    QTest::newRow("padded at the front") << "  Разбиение сегментов"
                                         << "Разбиение сегментов";
    QTest::newRow("plain") << "вертикаль"
                           << "вертикаль";
}

void AccessibleNamesTest::radioNamedByItsCaptionAlone() {
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QWidget window;
    QRadioButton* radio = MakeRadio(&window, "radio", caption, {0, 0, 145, 17});
    QCOMPARE(radio->text(), caption);
    QCOMPARE(QAccessible::queryAccessibleInterface(radio)->text(QAccessible::Name), name);
}

QTEST_MAIN(AccessibleNamesTest)
#include "AccessibleNamesTest.moc"
