// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Lays out the Help window's texts: reads paragraphs of prose and prints them as the hard-wrapped,
// justified lines that src/info/InfoTexts.cpp keeps, one C++ string literal a line.
//
//   justify-text [WIDTH] < prose.txt
//
// Input: paragraphs separated by empty lines. A line that starts with "=" is copied as it
// stands without the "=" (a heading, or an empty line when nothing follows it). A paragraph's
// first line starts with five spaces. Every line but the last of a paragraph is filled up to
// WIDTH pixels (310 unless given) in the Help window's font with spaces spread over its gaps,
// and holds 54 to 68 characters; words are taken off a line while it would hold fewer. The
// lines and their measures go to standard error, so that the wording can be tuned until every
// paragraph has the number of lines it should.
//
// Built on request only: cmake --build build --target justify-text

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr int kMinFull = 54;
constexpr int kMaxFull = 68;
const QString kIndent = QStringLiteral("     ");

QString Joined(const QStringList& words, const QString& indent) {
    return indent + words.join(u' ');
}

// Spreads spaces over the gaps, left gaps first, while the line stays within the width.
QString Justified(const QStringList& words, const QString& indent, const QFontMetrics& metrics,
                  int width) {
    if (words.size() < 2)
        return Joined(words, indent);
    QList<int> gaps(words.size() - 1, 1);
    const auto build = [&] {
        QString line = indent + words.front();
        for (qsizetype i = 1; i < words.size(); ++i)
            line += QString(gaps[i - 1], u' ') + words[i];
        return line;
    };
    QString line = build();
    for (qsizetype next = 0;; next = (next + 1) % gaps.size()) {
        ++gaps[next];
        const QString wider = build();
        if (metrics.horizontalAdvance(wider) > width || wider.size() > kMaxFull)
            return line;
        line = wider;
    }
}

QStringList Lay(const QStringList& words, const QFontMetrics& metrics, int width) {
    QStringList lines;
    qsizetype from = 0;
    while (from < words.size()) {
        const QString indent = lines.isEmpty() ? kIndent : QString();
        qsizetype to = from + 1;
        while (to < words.size() &&
               metrics.horizontalAdvance(Joined(words.mid(from, to - from + 1), indent)) <= width)
            ++to;
        if (to == words.size()) {
            lines << Joined(words.mid(from), indent);
            break;
        }
        QString line = Justified(words.mid(from, to - from), indent, metrics, width);
        while (line.size() < kMinFull && to - from > 2) {
            --to;
            line = Justified(words.mid(from, to - from), indent, metrics, width);
        }
        lines << line;
        from = to;
    }
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int width = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 310;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    QTextStream err(stderr);
    QTextStream out(stdout);
    err << "font " << QFontInfo(font).family() << "\n";

    QTextStream in(stdin);
    QStringList paragraph;
    int paragraphs = 0;
    int total = 0;
    const auto flush = [&] {
        if (paragraph.isEmpty())
            return;
        const QStringList lines =
            Lay(paragraph.join(u' ').split(u' ', Qt::SkipEmptyParts), metrics, width);
        ++paragraphs;
        total += int(lines.size());
        err << "paragraph " << paragraphs << ": " << lines.size() << " lines\n";
        for (const QString& line : lines) {
            err << QString::asprintf("  %3d %3d |", int(line.size()),
                                     metrics.horizontalAdvance(line))
                << line << "\n";
            out << "    u\"" << QString(line).replace(u'"', QStringLiteral("\\\"")) << "\",\n";
        }
        paragraph.clear();
    };
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'=')) {
            flush();
            ++total;
            out << "    u\"" << line.mid(1) << "\",\n";
            err << "  literal |" << line.mid(1) << "\n";
        } else if (line.trimmed().isEmpty()) {
            flush();
        } else {
            paragraph << line;
        }
    }
    flush();
    err << total << " lines\n";
    return 0;
}
