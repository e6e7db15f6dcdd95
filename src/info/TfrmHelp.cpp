// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "info/TfrmHelp.h"

#include "controls/Look.h"
#include "info/InfoTexts.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>

namespace kvarnet {

namespace {

// Tabs as narrow as on the designed window: the three captions side by side in the width of
// the tab control, with no scroll buttons.
class NarrowTabsStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace)
            return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TfrmHelp::TfrmHelp(QWidget* parent)
    : CentredWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Помощь"));
    setFixedSize(371, 345);
    setFont(WindowFont());
    UseButtonFace(this, true);
}

void TfrmHelp::FillContents() {
    // The tab control only switches texts: its pages stay empty, and the one memo lies on top
    // of them, below the row of tabs.
    HelpTabs = new QTabWidget(this);
    HelpTabs->setObjectName(QStringLiteral("HelpTabs"));
    HelpTabs->setGeometry(8, 8, 355, 329);
    for (int tab = 0; tab < kHelpTabCount; ++tab) {
        auto* page = new QWidget;
        page->setFocusPolicy(Qt::NoFocus);
        HelpTabs->addTab(page, HelpTabCaption(tab));
    }
    HelpTabs->setCurrentIndex(0);
    HelpTabs->setUsesScrollButtons(false);
    auto* tabsStyle = new NarrowTabsStyle;
    tabsStyle->setParent(HelpTabs);
    HelpTabs->tabBar()->setStyle(tabsStyle);

    memHelp = new QPlainTextEdit(HelpTabs);
    memHelp->setObjectName(QStringLiteral("memHelp"));
    memHelp->setAccessibleName(QStringLiteral("Текст справки"));
    memHelp->setGeometry(8, 28, 337, 292);
    memHelp->setReadOnly(true);
    memHelp->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memHelp->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memHelp->document()->setDocumentMargin(2);
    memHelp->raise();
    setTabOrder(HelpTabs, memHelp);

    connect(HelpTabs, &QTabWidget::currentChanged, this, [this] { HelpTabsChange(HelpTabs); });
}

void TfrmHelp::HelpTabsChange(QObject*) {
    const int tab = HelpTabs->currentIndex();
    const QStringList lines = HelpLines(tab);
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    memHelp->setPlainText(text);
    if (tab == 1 || tab == 2) {
        QTextCursor cursor = memHelp->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        memHelp->setTextCursor(cursor);
    }
}

bool TfrmHelp::event(QEvent* event) {
    // A window manager that keeps a new window from taking the focus would leave the memo
    // empty, so a showing fills it too; becoming active fills it again.
    if (HelpTabs && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show))
        HelpTabsChange(this);
    return CentredWindow::event(event);
}

} // namespace kvarnet
