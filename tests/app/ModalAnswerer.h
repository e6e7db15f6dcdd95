// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers a modal dialog or message box from a timer: while one shows, `answer` is called with
// it; it reads what the dialog shows and closes it, or returns false to leave a dialog that is
// not its own to another answerer.
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(std::function<bool(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Poll);
        timer_.start();
    }

    bool Answered() const { return answered_; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !answer_(modal))
            return;
        timer_.stop();
        answered_ = true;
    }

    std::function<bool(QWidget*)> answer_;
    QTimer timer_;
    bool answered_ = false;
};
