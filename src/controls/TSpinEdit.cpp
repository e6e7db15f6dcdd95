// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TSpinEdit.h"

#include "controls/SpinValue.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace kvarnet {

namespace {

constexpr int kButtonWidth = 15;

TSpinEdit::BeepFunction beepFunction = &QApplication::beep;

void Beep() {
    beepFunction();
}

bool IsUndoOrRedo(const QKeyEvent* event) {
    return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

// Characters the field takes from the keyboard; everything printable beyond these is refused.
bool IsAcceptedCharacter(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
           QLocale().decimalPoint().contains(c);
}

// The focus going to a menu, a popup or another window is no move to another control of
// this window: the field keeps its text as typed, so that a menu command reads it so.
bool MovesToAnotherControl(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason &&
           reason != Qt::ActiveWindowFocusReason;
}

// Entering by a mouse click leaves the caret where it was clicked; coming back from a menu
// or another window keeps whatever was selected before.
bool SelectsAllOnEntry(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
}

QToolButton* MakeArrowButton(Qt::ArrowType arrow, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAccessibleName(name);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

// The text part, which holds the focus, as assistive technology sees the whole field: a spin
// button with the field's name, its text as its value text, and the number the field reads
// with its bounds as its value. Its children are the two arrow buttons.
class SpinFieldAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpinFieldAccessible(QLineEdit* editor)
        : QAccessibleWidget(editor, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text type) const override {
        // The field's own name where it has one, else the text of the label that names it.
        if (type == QAccessible::Name)
            return QAccessible::queryAccessibleInterface(Spin())->text(QAccessible::Name);
        if (type == QAccessible::Value)
            return Spin()->Text();
        return QAccessibleWidget::text(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    QVariant currentValue() const override { return Spin()->Value(); }
    void setCurrentValue(const QVariant& value) override {
        Spin()->SetValue(
            ClampSpinValue(value.toLongLong(), Spin()->MinValue(), Spin()->MaxValue()));
    }
    QVariant maximumValue() const override { return Spin()->MaxValue(); }
    QVariant minimumValue() const override { return Spin()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    TSpinEdit* Spin() const { return static_cast<TSpinEdit*>(widget()->parentWidget()); }
};

QAccessibleInterface* SpinFieldFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QLineEdit") && qobject_cast<TSpinEdit*>(object->parent()))
        return new SpinFieldAccessible(static_cast<QLineEdit*>(object));
    return nullptr;
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent), editor_(new QLineEdit(this)),
      upButton_(MakeArrowButton(Qt::UpArrow, QStringLiteral("больше"), editor_)),
      downButton_(MakeArrowButton(Qt::DownArrow, QStringLiteral("меньше"), editor_)) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(SpinFieldFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    editor_->setTextMargins(0, 0, kButtonWidth, 0);
    editor_->installEventFilter(this);
    setFocusPolicy(editor_->focusPolicy());
    setFocusProxy(editor_);

    // The step runs on every press, and again on every repeat while the button is held. The
    // buttons take no focus themselves, so a press hands it to the editor, their parent.
    connect(upButton_, &QToolButton::pressed, this, [this] { Step(1); });
    connect(downButton_, &QToolButton::pressed, this, [this] { Step(-1); });

    SetValue(0);
    PlaceButtons();
}

int TSpinEdit::Value() const {
    return ReadSpinValue(editor_->text(), minValue_);
}

void TSpinEdit::SetValue(int value) {
    editor_->setText(QString::number(value));
}

QString TSpinEdit::Text() const {
    return editor_->text();
}

void TSpinEdit::SetText(const QString& text) {
    editor_->setText(text);
}

TSpinEdit::BeepFunction TSpinEdit::SetBeepFunction(BeepFunction beep) {
    const BeepFunction previous = beepFunction;
    beepFunction = beep;
    return previous;
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The line edit claims the undo keys for its own history; the window's undo command
        // has to get them instead.
        if (IsUndoOrRedo(static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress:
        return EditorKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
        return EditorInputMethod(static_cast<QInputMethodEvent*>(event));
    case QEvent::FocusIn:
        if (SelectsAllOnEntry(static_cast<QFocusEvent*>(event)->reason())) {
            editor_->selectAll();
        }
        break;
    case QEvent::FocusOut:
        if (MovesToAnotherControl(static_cast<QFocusEvent*>(event)->reason())) {
            ClampText();
        }
        break;
    case QEvent::ContextMenu:
        EditorContextMenu(static_cast<QContextMenuEvent*>(event));
        return true;
    default:
        break;
    }
    return false;
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    editor_->setGeometry(rect());
    PlaceButtons();
}

bool TSpinEdit::EditorKeyPress(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
        modifiers == Qt::NoModifier) {
        Step(event->key() == Qt::Key_Up ? 1 : -1);
        return true;
    }
    if (IsUndoOrRedo(event)) {
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Beep();
        return true;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.front().isPrint();
    // A key with Alt or Meta held types nothing, a digit neither: it is no character typed
    // into the field, so it is refused as one the field does not take.
    if (printable && (modifiers & (Qt::AltModifier | Qt::MetaModifier))) {
        Beep();
        return true;
    }
    const bool typesText = printable && !(modifiers & Qt::ControlModifier);
    if (typesText && !std::all_of(text.begin(), text.end(), IsAcceptedCharacter)) {
        Beep();
        return true;
    }
    return false;
}

// Text committed by an input method, a dead key or a compose sequence follows the rule of typed
// keys: refused as a whole, with the beep, when it holds a character the field does not take.
// The composition under way is still passed on, so that it ends.
bool TSpinEdit::EditorInputMethod(QInputMethodEvent* event) {
    const QString& text = event->commitString();
    if (std::all_of(text.begin(), text.end(), IsAcceptedCharacter))
        return false;
    Beep();
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QCoreApplication::sendEvent(editor_, &withoutCommit);
    return true;
}

void TSpinEdit::EditorContextMenu(QContextMenuEvent* event) {
    QMenu* menu = editor_->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The standard items carry no names. Their captions come from the line edit's own
    // translations, followed by the shortcut after a tab where one is shown.
    const QString undoCaption = QLineEdit::tr("&Undo");
    const QString redoCaption = QLineEdit::tr("&Redo");
    for (QAction* action : menu->actions()) {
        const QString caption = action->text().section(u'\t', 0, 0);
        if (caption == undoCaption || caption == redoCaption) {
            menu->removeAction(action);
        }
    }
    const QList<QAction*> rest = menu->actions();
    if (!rest.isEmpty() && rest.front()->isSeparator()) {
        menu->removeAction(rest.front());
    }
    menu->popup(event->globalPos());
}

// A step is told to assistive technology as the new value of the spin button.
void TSpinEdit::Step(int delta) {
    const int value = ClampSpinValue(std::int64_t{Value()} + delta, minValue_, maxValue_);
    SetValue(value);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(editor_, value);
        QAccessible::updateAccessibility(&changed);
    }
}

void TSpinEdit::ClampText() {
    const int value = Value();
    const int clamped = ClampSpinValue(value, minValue_, maxValue_);
    if (clamped != value) {
        SetValue(clamped);
    }
}

void TSpinEdit::PlaceButtons() {
    const int frame = editor_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, editor_);
    const int x = editor_->width() - frame - kButtonWidth;
    const int inner = std::max(editor_->height() - 2 * frame, 2);
    upButton_->setGeometry(x, frame, kButtonWidth, inner / 2);
    downButton_->setGeometry(x, frame + inner / 2, kButtonWidth, inner - inner / 2);
}

} // namespace kvarnet
