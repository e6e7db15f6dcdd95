// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "info/InfoTexts.h"

#include "controls/Look.h"
#include "shell/Version.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <climits>

using namespace kvarnet;

namespace {

constexpr qsizetype kMinFull = 54;
constexpr qsizetype kMaxFull = 68;
const QString kIndent = QStringLiteral("     ");

// A paragraph as it stands in a Help text: its first line's index and its lines.
struct Paragraph {
    qsizetype first = 0;
    QStringList lines;
};

// Splits a Help text at the lines that start with the indent; empty lines end a paragraph and
// belong to none.
QList<Paragraph> Paragraphs(const QStringList& lines) {
    QList<Paragraph> paragraphs;
    bool open = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) {
            open = false;
            continue;
        }
        if (lines[i].startsWith(kIndent) || !open)
            paragraphs.append(Paragraph{i, {}});
        paragraphs.back().lines.append(lines[i]);
        open = true;
    }
    return paragraphs;
}

bool IsHeading(const QString& line) {
    static const QRegularExpression heading(QStringLiteral("^     v1\\.\\d+$"));
    return heading.match(line).hasMatch();
}

QList<int> LineCounts(const QList<Paragraph>& paragraphs) {
    QList<int> counts;
    for (const Paragraph& paragraph : paragraphs)
        counts.append(int(paragraph.lines.size()));
    return counts;
}

} // namespace

class InfoTextsTest : public QObject {
    Q_OBJECT

private slots:
    void purposeTabIsExact();
    void shapeOfEveryTab_data();
    void shapeOfEveryTab();
    void historyHeadingsAndGaps();
    void fullLinesEndAtOneEdgeInTheWindowFont();
    void aboutLines();
};

void InfoTextsTest::purposeTabIsExact() {
    const QStringList expected = {
        "     Программа    предназначена   для   построения   круговых",
        "диаграмм   с   произвольным   числом   секторов   и   числом",
        "вложенных   окружностей   до  5  с  возможностями  цветной",
        "текстурной      заливки      сегментов      и      дополнительной",
        "радиальной  разбивки  сегментов.",
        "     Результат   может  быть  сохранен  в  формате   BMP   для",
        "последующего  редактирования.",
    };
    QCOMPARE(HelpLines(0), expected);
    QCOMPARE(HelpTabCaption(0), QStringLiteral("Назначение программы"));
    QCOMPARE(HelpTabCaption(1), QStringLiteral("Работа с программой"));
    QCOMPARE(HelpTabCaption(2), QStringLiteral("История версий"));
    QVERIFY(HelpLines(3).isEmpty());
    QVERIFY(HelpLines(-1).isEmpty());
}

// The common layout, tab by tab: the number of lines, the paragraphs with their numbers of
// lines (a heading of the history counts as a paragraph of one line), the indent of first
// lines, full lines of 54 to 68 characters, and a shorter last line.
void InfoTextsTest::shapeOfEveryTab_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QList<int>>("paragraphLines");
    QTest::newRow("purpose") << 0 << 7 << QList<int>{5, 2};
    QTest::newRow("usage") << 1 << 67 << QList<int>{3, 3, 4, 2, 3, 10, 8, 3, 7, 6, 6, 8, 4};
    QTest::newRow("history") << 2 << 52 << QList<int>{1, 5, 1, 5, 1, 3, 1, 2, 1, 2,
                                                      1, 3, 1, 2, 1, 3, 1, 2, 1, 6};
}

void InfoTextsTest::shapeOfEveryTab() {
    QFETCH(int, tab);
    QFETCH(int, lineCount);
    QFETCH(QList<int>, paragraphLines);
    const QStringList lines = HelpLines(tab);
    QCOMPARE(lines.size(), lineCount);
    const QList<Paragraph> paragraphs = Paragraphs(lines);
    QCOMPARE(LineCounts(paragraphs), paragraphLines);

    for (const Paragraph& paragraph : paragraphs) {
        const QStringList& text = paragraph.lines;
        const QString where = QStringLiteral("line %1").arg(paragraph.first + 1);
        QVERIFY2(text.front().startsWith(kIndent) && !text.front().at(kIndent.size()).isSpace(),
                 qPrintable(where + ": first line does not start with five spaces"));
        if (IsHeading(text.front()))
            continue;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QString& line = text[i];
            const QString at =
                QStringLiteral("line %1: \"%2\"").arg(paragraph.first + i + 1).arg(line);
            QVERIFY2(!line.endsWith(u' '), qPrintable(at + " ends with a blank"));
            if (i > 0)
                QVERIFY2(!line.front().isSpace(), qPrintable(at + " does not start at the margin"));
            if (i + 1 < text.size())
                QVERIFY2(line.size() >= kMinFull && line.size() <= kMaxFull,
                         qPrintable(at + " is no full line"));
            else
                QVERIFY2(line.size() < kMinFull, qPrintable(at + " is not shorter"));
        }
    }
}

void InfoTextsTest::historyHeadingsAndGaps() {
    const QStringList lines = HelpLines(2);
    QStringList headings;
    QList<qsizetype> empty;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsHeading(lines[i]))
            headings.append(lines[i]);
        if (lines[i].isEmpty())
            empty.append(i);
    }
    QCOMPARE(headings,
             (QStringList{"     v1.09", "     v1.08", "     v1.07", "     v1.06", "     v1.05",
                          "     v1.04", "     v1.03", "     v1.02", "     v1.01", "     v1.0"}));
    QCOMPARE(empty.size(), 9);
    // Each empty line stands right before a heading; none ends the text.
    for (qsizetype i : empty)
        QVERIFY2(IsHeading(lines[i + 1]), qPrintable(QString::number(i + 1)));
    QVERIFY(IsHeading(lines.front()));
    QVERIFY(!lines.back().isEmpty());
}

// In the font the texts were laid out in, every full line of every tab ends within a few
// pixels of one right edge: the extra blanks widen each line by 3 pixels at a time.
void InfoTextsTest::fullLinesEndAtOneEdgeInTheWindowFont() {
    const QFont font = WindowFont();
    if (QFontInfo(font).family() != QStringLiteral("Liberation Sans"))
        QSKIP("the texts are laid out for Liberation Sans, the installed substitute");
    const QFontMetrics metrics(font);
    int narrowest = INT_MAX;
    int widest = 0;
    QString narrowestLine;
    for (int tab = 0; tab < kHelpTabCount; ++tab) {
        for (const Paragraph& paragraph : Paragraphs(HelpLines(tab))) {
            for (qsizetype i = 0; i + 1 < paragraph.lines.size(); ++i) {
                const int width = metrics.horizontalAdvance(paragraph.lines[i]);
                if (width < narrowest)
                    narrowestLine = paragraph.lines[i];
                narrowest = std::min(narrowest, width);
                widest = std::max(widest, width);
            }
        }
    }
    QVERIFY2(widest - narrowest <= 8, qPrintable(QStringLiteral("%1 to %2 pixels, narrowest \"%3\"")
                                                     .arg(narrowest)
                                                     .arg(widest)
                                                     .arg(narrowestLine)));
}

void InfoTextsTest::aboutLines() {
    const QStringList lines = AboutLines();
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[0], QStringLiteral("Построитель диаграмм \"Кварнет\""));
    QCOMPARE(lines[1], QStringLiteral("версия " KVARNET_VERSION));
    for (int i = 2; i < 10; ++i)
        QCOMPARE(lines[i].isEmpty(), i == 2 || i == 4 || i == 8);
}

QTEST_MAIN(InfoTextsTest)
#include "InfoTextsTest.moc"
