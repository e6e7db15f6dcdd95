/*
 * A non-native file dialog for bitmap files with a preview pane in an extra grid column. Each
 * change of the current file reads it with the editor's BMP reader and shows it fitted into a
 * 160-pixel square with its size below; Preview opens it unscaled in a scrolling window. Execute
 * opens at fileName_ and stores the accepted path there, while done detaches the dialog's
 * completers as it closes and Execute reattaches them before the next showing.
 */
#include "app/TOpenPictureDialog.h"

#include "drawing/Error.h"
#include "files/BmpFile.h"

#include <QCompleter>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cstring>
#include <new>
#include <utility>

namespace kvarnet {

namespace {

constexpr int kPreviewSide = 160;

// Copies Width() Pixel32 values row by row, so row padding on either side is skipped and the pixel
// layout is taken to match Format_RGB32; a null image (zero size or no memory) comes back as it
// is.
QImage ToImage(const TBitmap& bitmap) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.ScanLine(y),
                    static_cast<std::size_t>(bitmap.Width()) * sizeof(TBitmap::Pixel32));
    return image;
}

// The picture of a file as the editor would open it; a null image for anything the reader
// refuses or that is no file.
QImage ReadPicture(const QString& path) {
    // Directories and missing paths give a null image without calling the reader; reader errors
    // and allocation failures give one too, while other exceptions pass on.
    if (!QFileInfo(path).isFile())
        return {};
    try {
        return ToImage(ReadBmpFile(QFile::encodeName(path).toStdString()));
    } catch (const Error&) {
    } catch (const std::bad_alloc&) {
    }
    return {};
}

} // namespace

TOpenPictureDialog::TOpenPictureDialog(QWidget* parent)
    : TOpenPictureDialog(parent, QStringLiteral("Открытие диаграммы"), AcceptOpen) {
    // Only an existing file can be accepted.
    setFileMode(ExistingFile);
}

TOpenPictureDialog::TOpenPictureDialog(QWidget* parent, const QString& title, AcceptMode mode)
    : QFileDialog(parent, title), fileName_(QStringLiteral("Диаграмма")) {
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
    // Keeps Enter from pressing Preview instead of accepting the dialog.
    btnPreview->setAutoDefault(false);
    btnPreview->setEnabled(false);
    column->addWidget(imgPreview);
    column->addWidget(lblPreviewSize);
    column->addWidget(btnPreview);
    column->addStretch();
    // The toolkit's dialog lays itself out on a grid; the pane takes a column of its own.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);

    connect(this, &QFileDialog::currentChanged, this, &TOpenPictureDialog::ShowPreview);
    connect(btnPreview, &QPushButton::clicked, this, &TOpenPictureDialog::ShowLarger);
}

bool TOpenPictureDialog::Execute() {
    // Reattaches the pairs that done detached, skipping any where either pointer tests null.
    for (const auto& [completer, field] : std::as_const(detachedCompleters_))
        if (completer && field)
            completer->setWidget(field);
    detachedCompleters_.clear();
    const QFileInfo current(fileName_);
    // A relative name, such as the initial one, only preselects that file name in whatever
    // directory the dialog shows, and the preview is cleared.
    if (current.isAbsolute())
        setDirectory(current.absolutePath());
    selectFile(current.fileName());
    ShowPreview(current.isAbsolute() ? current.absoluteFilePath() : QString());
    if (exec() != Accepted)
        return false;
    const QStringList files = selectedFiles();
    // On an empty selection fileName_ keeps its old value.
    if (files.isEmpty())
        return false;
    fileName_ = files.front();
    return true;
}

void TOpenPictureDialog::done(int result) {
    // Unbinds each completer from its field as the dialog closes and records the pair for the next
    // Execute.
    for (QCompleter* completer : findChildren<QCompleter*>()) {
        if (QWidget* field = completer->widget()) {
            detachedCompleters_.append({completer, field});
            completer->setWidget(nullptr);
        }
    }
    QFileDialog::done(result);
}

void TOpenPictureDialog::ShowPreview(const QString& path) {
    preview_ = ReadPicture(path);
    btnPreview->setEnabled(!preview_.isNull());
    if (preview_.isNull()) {
        imgPreview->clear();
        lblPreviewSize->clear();
        return;
    }
    // The 4 pixels spare leave room for the frame: 500 × 250 scales to 156 × 78, 100 × 80 stays as
    // it is; the label shows the file's own size.
    const QImage fitted =
        preview_.width() <= kPreviewSide - 4 && preview_.height() <= kPreviewSide - 4
            ? preview_
            : preview_.scaled(kPreviewSide - 4, kPreviewSide - 4, Qt::KeepAspectRatio,
                              Qt::SmoothTransformation);
    imgPreview->setPixmap(QPixmap::fromImage(fitted));
    lblPreviewSize->setText(QStringLiteral("%1 × %2").arg(preview_.width()).arg(preview_.height()));
}

void TOpenPictureDialog::ShowLarger() {
    if (preview_.isNull())
        return;
    // The window and its children live on the stack and are gone when exec returns.
    QDialog window(this);
    window.setObjectName(QStringLiteral("frmPreview"));
    window.setWindowTitle(QStringLiteral("Просмотр"));
    auto* layout = new QVBoxLayout(&window);
    auto* scroller = new QScrollArea(&window);
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap::fromImage(preview_));
    scroller->setWidget(picture);
    scroller->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroller);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), &window);
    connect(close, &QPushButton::clicked, &window, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    // As large as the picture, within most of the screen.
    const QSize room = screen() ? screen()->availableSize() * 0.8 : QSize(800, 600);
    window.resize(preview_.size().boundedTo(room) + QSize(40, 80));
    window.exec();
}

} // namespace kvarnet
