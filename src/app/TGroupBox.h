#pragma once

#include <QGroupBox>

namespace kvarnet {

// A group box drawn as on the classic desktop: an etched frame whose top line runs through
// the middle of the caption, the caption at its left end. Its controls keep the places they
// are given, measured from the box's top-left corner. When the box itself holds the focus,
// a dotted frame marks its caption.
class TGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TGroupBox(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kvarnet
