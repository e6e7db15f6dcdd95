// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProxyStyle>

namespace kvarnet {

// The application's style: the one the platform or the user chooses (-style, QT_STYLE_OVERRIDE),
// except that a standard icon asked for without a style option is made only when it is first
// drawn or asked about. Every menu bar asks for the icon of its overflow button when it is
// made, and that button shows only when the menu titles do not fit. Making the icon reads
// image files and loads every image format plugin to look for one that reads them, which
// took a few per cent of the program's start-up.
class ApplicationStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace kvarnet
