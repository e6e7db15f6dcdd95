// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QInputMethodEvent;
class QLineEdit;
class QToolButton;

namespace kvarnet {

// A numeric field: a one-line text with up and down arrow buttons inside its right end.
// Value() reads the text afresh on every call and never clamps, so a command started while
// the field holds the focus sees the number as typed. The text is clamped into
// [MinValue, MaxValue] only when the input focus moves on to another control of the window;
// a menu, a popup, a modal dialog or another window taking the focus leaves it as it is.
// The field raises no signal when its text changes.
//
// Assistive technology sees the text part, which holds the focus, as a spin button named as the
// field is (its own accessible name, else the text of the label whose buddy it is), with the
// number and its bounds as its value; the arrow buttons are its children.
class TSpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int MinValue() const { return minValue_; }
    void SetMinValue(int value) { minValue_ = value; }
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int value) { maxValue_ = value; }
    int Value() const;
    void SetValue(int value);
    QString Text() const;
    void SetText(const QString& text);
    QLineEdit* Editor() const { return editor_; }

    // The sound of a refused key, QApplication::beep unless replaced. Returns the one it
    // replaces, so that a test can count refusals and put the sound back.
    using BeepFunction = void (*)();
    static BeepFunction SetBeepFunction(BeepFunction beep);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool EditorKeyPress(QKeyEvent* event);
    bool EditorInputMethod(QInputMethodEvent* event);
    void EditorContextMenu(QContextMenuEvent* event);
    void Step(int delta);
    void ClampText();
    void PlaceButtons();

    QLineEdit* editor_;
    QToolButton* upButton_;
    QToolButton* downButton_;
    int minValue_ = 0;
    int maxValue_ = 100;
};

} // namespace kvarnet
