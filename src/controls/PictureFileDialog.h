// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFileDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

class QCompleter;
class QLabel;
class QPushButton;

namespace kvarnet {

class TBitmap;

// Reads a file's picture as the editor would open it, from the file's path in the system's
// encoding; throws for a file it refuses.
using PictureReader = std::function<TBitmap(const std::string& path)>;

// What the dialogs that choose a picture file to open or to save share: the toolkit's own file
// dialog (never the desktop's, so that it behaves the same everywhere) with the single filter
// "Bitmaps (*.bmp)", the default extension "bmp", and beside the file list a preview pane with the
// selected file's picture scaled to fit, its width and height in pixels, and a button that
// shows it at full size. Pictures are decoded by the reader the dialog is given, the program's
// own; a file it refuses shows no picture. The preview changes nothing outside the dialog.
//
// The dialog keeps its own current file name, "Диаграмма" at first and after every accepted
// use the full path chosen, so the next use starts on that file and its folder.
class PictureFileDialog : public QFileDialog {
    Q_OBJECT

public:
    // Shows the dialog modally; true when the user chose a file, now FileName().
    bool Execute();
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }

    // Closes the dialog. Its name completion is detached from the name field first: the list
    // of names can arrive after the dialog has closed, and would then open over the window and
    // take its next press.
    void done(int result) override;

    QLabel* imgPreview = nullptr;
    QLabel* lblPreviewSize = nullptr;
    QPushButton* btnPreview = nullptr;

protected:
    PictureFileDialog(QWidget* parent, const QString& title, AcceptMode mode, PictureReader reader);
    void showEvent(QShowEvent* event) override;

private:
    // Which file a preview was made from, and as it was then: the same path naming the same
    // unchanged file is not decoded again.
    struct FileState {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modified = 0;
        bool operator==(const FileState&) const = default;
    };

    void SelectionChanged(const QString& path);
    void FitColumns();
    void ShowPreview(const QString& path);
    void ShowLarger();
    // The picture of a file as the reader gives it, or nothing for anything the reader refuses
    // or that is no plain file.
    std::optional<TBitmap> ReadPicture(const QString& path) const;

    PictureReader reader_;
    QString fileName_;
    // The file of the last accepted use, as the dialog accepted it.
    QString chosen_;
    // Only the preview-sized picture is kept, with the size of the picture it shows.
    QImage preview_;
    QSize pictureSize_;
    FileState previewOf_;
    // While the dialog is on its way to the screen, the selected file waits here and is
    // previewed once the dialog shows.
    QString pending_;
    bool showing_ = false;
    // Name completions detached while the dialog is closed, with the field each belongs to.
    QList<QPair<QPointer<QCompleter>, QPointer<QWidget>>> detachedCompleters_;
};

} // namespace kvarnet
