// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/PictureFileDialog.h"

#include "controls/BitmapView.h"
#include "controls/LocalPath.h"
#include "drawing/Error.h"
#include "drawing/TBitmap.h"

#include <QCompleter>
#include <QDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace kvarnet {

namespace {

constexpr int kPreviewSide = 160;

// The picture scaled to fit a square of `side` pixels, never enlarged; the picture's pixels
// are read where they are, without a full-size copy.
QImage Fitted(const TBitmap& picture, int side) {
    const QImage view = BitmapView(picture);
    if (picture.Width() <= side && picture.Height() <= side)
        return view.copy();
    return view.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

PictureFileDialog::PictureFileDialog(QWidget* parent, const QString& title, AcceptMode mode,
                                     PictureReader reader)
    : QFileDialog(parent, title), reader_(std::move(reader)),
      fileName_(QStringLiteral("Диаграмма")) {
    setOption(DontUseNativeDialog);
    setAcceptMode(mode);
    setNameFilter(QStringLiteral("Bitmaps (*.bmp)"));
    setDefaultSuffix(QStringLiteral("bmp"));
    setSizeGripEnabled(true);

    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("pnlPreview"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    imgPreview = new QLabel(pane);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setFixedSize(kPreviewSide, kPreviewSide);
    imgPreview->setFrameShape(QFrame::StyledPanel);
    imgPreview->setAlignment(Qt::AlignCenter);
    lblPreviewSize = new QLabel(pane);
    lblPreviewSize->setObjectName(QStringLiteral("lblPreviewSize"));
    lblPreviewSize->setAlignment(Qt::AlignCenter);
    btnPreview = new QPushButton(QStringLiteral("Просмотр..."), pane);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPreview->setAutoDefault(false);
    btnPreview->setEnabled(false);
    column->addWidget(imgPreview);
    column->addWidget(lblPreviewSize);
    column->addWidget(btnPreview);
    column->addStretch();
    // The toolkit's dialog lays itself out on a grid; the pane takes a column of its own.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);

    connect(this, &QFileDialog::currentChanged, this, &PictureFileDialog::SelectionChanged);
    // The file the dialog accepted, as it decided on it when it closed. Its selection and name
    // field are not asked again afterwards: they need not name that file any more (a pipe,
    // which the list does not show, was reported to come back as its folder).
    connect(this, &QFileDialog::fileSelected, this,
            [this](const QString& file) { chosen_ = file; });
    connect(btnPreview, &QPushButton::clicked, this, &PictureFileDialog::ShowLarger);
    if (auto* files = findChild<QFileSystemModel*>())
        connect(files, &QFileSystemModel::directoryLoaded, this, &PictureFileDialog::FitColumns);
}

// The toolkit's dialog sizes its columns for short English texts; a file's name, size and type
// are to show in full beside the preview, so the columns take their texts' widths and the
// dialog grows as far as they need, within the screen.
void PictureFileDialog::FitColumns() {
    auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    const QAbstractItemView* items = view;
    constexpr int kShown[] = {0, 1, 2};
    int needed = 0;
    for (const int column : kShown) {
        header->resizeSection(
            column, std::max(header->sectionSize(column), items->sizeHintForColumn(column)));
        needed += header->sectionSize(column);
    }
    // Room for the last column's heading too, which takes what is left.
    needed += header->sectionSizeHint(header->count() - 1);
    const int missing = needed - view->viewport()->width();
    if (missing <= 0)
        return;
    const int room = screen() ? screen()->availableGeometry().width() : width() + missing;
    resize(std::min(width() + missing, room), height());
}

bool PictureFileDialog::Execute() {
    showing_ = true;
    for (const auto& [completer, field] : std::as_const(detachedCompleters_))
        if (completer && field)
            completer->setWidget(field);
    detachedCompleters_.clear();
    const QFileInfo current(fileName_);
    if (current.isAbsolute())
        setDirectory(current.absolutePath());
    pending_ = current.isAbsolute() ? current.absoluteFilePath() : QString();
    selectFile(current.fileName());
    chosen_.clear();
    const int result = exec();
    showing_ = false;
    if (result != Accepted || chosen_.isEmpty())
        return false;
    fileName_ = chosen_;
    return true;
}

void PictureFileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // The dialog shows first; the preview, which may take a while for a large picture,
    // follows from the event loop.
    QTimer::singleShot(0, this, [this] {
        showing_ = false;
        if (isVisible())
            ShowPreview(pending_);
    });
}

void PictureFileDialog::SelectionChanged(const QString& path) {
    pending_ = path;
    if (!showing_)
        ShowPreview(path);
}

void PictureFileDialog::done(int result) {
    for (QCompleter* completer : findChildren<QCompleter*>()) {
        if (QWidget* field = completer->widget()) {
            detachedCompleters_.append({completer, field});
            completer->setWidget(nullptr);
        }
    }
    QFileDialog::done(result);
}

void PictureFileDialog::ShowPreview(const QString& path) {
    FileState state;
    state.path = path;
    struct stat info {};
    if (!path.isEmpty() && ::stat(LocalPath(path).c_str(), &info) == 0) {
        state.device = info.st_dev;
        state.inode = info.st_ino;
        state.size = info.st_size;
        state.modified = qint64{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    }
    if (state == previewOf_ && !path.isEmpty())
        return;
    previewOf_ = state;
    preview_ = {};
    pictureSize_ = {};
    if (const std::optional<TBitmap> picture = ReadPicture(path); picture && !picture->Empty()) {
        preview_ = Fitted(*picture, kPreviewSide - 4);
        pictureSize_ = QSize(picture->Width(), picture->Height());
    }
    btnPreview->setEnabled(!preview_.isNull());
    if (preview_.isNull()) {
        imgPreview->clear();
        lblPreviewSize->clear();
        return;
    }
    imgPreview->setPixmap(QPixmap::fromImage(preview_));
    lblPreviewSize->setText(
        QStringLiteral("%1 × %2").arg(pictureSize_.width()).arg(pictureSize_.height()));
}

std::optional<TBitmap> PictureFileDialog::ReadPicture(const QString& path) const {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    try {
        return reader_(LocalPath(path));
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void PictureFileDialog::ShowLarger() {
    // The full picture is read again for the window and let go when it closes.
    const std::optional<TBitmap> full = ReadPicture(previewOf_.path);
    if (!full || full->Empty())
        return;
    QDialog window(this);
    window.setObjectName(QStringLiteral("frmPreview"));
    window.setWindowTitle(QStringLiteral("Просмотр"));
    auto* layout = new QVBoxLayout(&window);
    auto* scroller = new QScrollArea(&window);
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap::fromImage(Fitted(*full, std::max(full->Width(), full->Height()))));
    scroller->setWidget(picture);
    scroller->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroller);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), &window);
    connect(close, &QPushButton::clicked, &window, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    // As large as the picture, within most of the screen.
    const QSize room = screen() ? screen()->availableSize() * 0.8 : QSize(800, 600);
    window.resize(QSize(full->Width(), full->Height()).boundedTo(room) + QSize(40, 80));
    window.exec();
}

} // namespace kvarnet
