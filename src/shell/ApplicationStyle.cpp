// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/ApplicationStyle.h"

#include <QIconEngine>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace kvarnet {

namespace {

// A standard icon of a style, made when it is first drawn or asked about. Until then it holds
// only what it takes to make it; a style or widget gone by then is left out.
class DeferredIconEngine final : public QIconEngine {
public:
    // The widget is only handed back to the style, as const; QPointer holds no const object.
    DeferredIconEngine(QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : style_(style), which_(which), widget_(const_cast<QWidget*>(widget)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Made().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Made().pixmap(size, mode, state);
    }
    // `size` is in device pixels here, as the icon asks its engine.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Made().pixmap(size / scale, scale, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        Made().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override {
        Made().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Made().availableSizes(mode, state);
    }
    QString iconName() override { return Made().name(); }
    bool isNull() override { return Made().isNull(); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    QIcon& Made() {
        if (!made_)
            made_ = style_ ? style_->standardIcon(which_, nullptr, widget_) : QIcon();
        return *made_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<QWidget> widget_;
    std::optional<QIcon> made_;
};

} // namespace

QIcon ApplicationStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                     const QWidget* widget) const {
    // An option lives only for the call, so an icon asked for with one is made at once.
    if (option)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    return QIcon(new DeferredIconEngine(baseStyle(), standardIcon, widget));
}

} // namespace kvarnet
