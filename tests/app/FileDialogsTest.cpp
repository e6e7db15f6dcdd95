// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Open and Save through the real picture dialogs, answered from a timer on the offscreen
// platform: what each dialog proposes and remembers, what opening and saving change in the
// window, the preview pane, and the error box of a file that cannot be read.

#include "MainWindowFixture.h"
#include "app/TfrmMain.h"
#include "controls/TImage.h"
#include "controls/TOpenPictureDialog.h"
#include "controls/TSavePictureDialog.h"
#include "drawing/TCanvas.h"
#include "files/BmpDecoder.h"
#include "files/BmpEncoder.h"
#include "files/BmpFile.h"
#include "shell/TApplication.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sys/stat.h>

using namespace kvarnet;

namespace {

// Runs `step` on the modal window of type T once it is shown, from the event loop that the
// window runs. Steps for windows that the step itself opens are set up inside it, beforehand.
template <typename T>
void WhenShown(std::function<void(T*)> step) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        step(window);
    });
    timer->start();
}

QLineEdit* NameField(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Puts a full path into the dialog's name field and accepts it with Enter. The text is set
// rather than typed, so that no completion list opens over the field, and set again until it
// stays: the dialog fills the field with its proposed file once it has read the folder.
void Choose(QFileDialog* dialog, const QString& path) {
    QLineEdit* field = NameField(dialog);
    for (int tries = 0; tries < 100; ++tries) {
        field->setText(path);
        QTest::qWait(20);
        if (field->text() == path)
            break;
    }
    QTest::keyClick(field, Qt::Key_Return);
}

std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// An 8-bit picture with a table of three colours, a red frame on blue.
TBitmap EightBitPicture(int width, int height) {
    TBitmap picture(width, height, clBlue);
    TBitmapFormat format;
    format.BitsPerPixel = 8;
    format.ColorTable = {clBlue, clRed, clWhite};
    picture.SetFormat(format);
    picture.Canvas().Brush.Color = clRed;
    picture.Canvas().FillRect(0, 0, width, 1);
    picture.Canvas().FillRect(0, height - 1, width, height);
    return picture;
}

} // namespace

class FileDialogsTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialogSettings();
    void saveThenOpenEachDialogKeepsItsOwnName();
    void cancelChangesNothing();
    void openLargeAndSmallPictures();
    void openBeforeDrawingEnablesSurfaceOnly();
    void saveBeforeDrawingWritesTheBlankPicture();
    void failedOpenShowsErrorAndKeepsPicture();
    void saveAsksBeforeReplacing();
    void savingToAPipeNamesThePipe();
    void previewShowsPictureAndSize();
    void fileListShowsNameSizeAndTypeInFull();
    void previewKeepsOnlyAPreviewSizedPicture();
    void previewNotReadAgainWhileTheFileIsUnchanged();
    void dialogShowsBeforeThePreview();
    void typedNameLeavesNoCompletionOverTheWindow();

private:
    QString Path(const QString& name) const { return dir_->filePath(name); }
    void Open(const QString& path);
    void Save(const QString& path);

    std::unique_ptr<QTemporaryDir> dir_;
};

void FileDialogsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(OpenWindow());
}

void FileDialogsTest::cleanup() {
    CloseWindow();
    dir_.reset();
}

void FileDialogsTest::Open(const QString& path) {
    WhenShown<TOpenPictureDialog>([path](TOpenPictureDialog* dialog) { Choose(dialog, path); });
    QTest::mouseClick(form->btnOpen, Qt::LeftButton);
}

void FileDialogsTest::Save(const QString& path) {
    WhenShown<TSavePictureDialog>([path](TSavePictureDialog* dialog) { Choose(dialog, path); });
    form->mniSave->trigger();
}

void FileDialogsTest::dialogSettings() {
    QCOMPARE(form->dlgOpen()->windowTitle(), QStringLiteral("Открытие диаграммы"));
    QCOMPARE(form->dlgSave()->windowTitle(), QStringLiteral("Сохранение диаграммы"));
    for (QFileDialog* dialog :
         {static_cast<QFileDialog*>(form->dlgOpen()), static_cast<QFileDialog*>(form->dlgSave())}) {
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Bitmaps (*.bmp)")});
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("bmp"));
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(dialog->isSizeGripEnabled());
    }
    QCOMPARE(form->dlgOpen()->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(form->dlgOpen()->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(form->dlgSave()->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(form->dlgOpen()->FileName(), QStringLiteral("Диаграмма"));
    QCOMPARE(form->dlgSave()->FileName(), QStringLiteral("Диаграмма"));
}

// The proposed name "Диаграмма" gets ".bmp"; afterwards each dialog proposes its own last
// file, and the other dialog's choice does not change it.
void FileDialogsTest::saveThenOpenEachDialogKeepsItsOwnName() {
    form->btnRunClick(nullptr);
    QString proposed;
    WhenShown<TSavePictureDialog>([&proposed, this](TSavePictureDialog* dialog) {
        proposed = NameField(dialog)->text();
        dialog->setDirectory(dir_->path());
        QTest::keyClick(NameField(dialog), Qt::Key_Return);
    });
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    QCOMPARE(proposed, QStringLiteral("Диаграмма"));
    const QString saved = Path(QStringLiteral("Диаграмма.bmp"));
    QVERIFY(QFileInfo::exists(saved));
    QCOMPARE(form->dlgSave()->FileName(), saved);
    QVERIFY(SamePixels(ReadBmpFile(Local(saved)), *form->imgDiagramm->Picture().Current()));

    SaveBmpFile(EightBitPicture(40, 30), Local(Path("other.bmp")));
    WhenShown<TOpenPictureDialog>([&proposed, this](TOpenPictureDialog* dialog) {
        proposed = NameField(dialog)->text();
        Choose(dialog, Path("other.bmp"));
    });
    form->N2->trigger();
    QCOMPARE(proposed, QStringLiteral("Диаграмма"));
    QCOMPARE(form->dlgOpen()->FileName(), Path("other.bmp"));
    QCOMPARE(form->dlgSave()->FileName(), saved);

    QString directory;
    WhenShown<TSavePictureDialog>([&](TSavePictureDialog* dialog) {
        proposed = NameField(dialog)->text();
        directory = dialog->directory().absolutePath();
        dialog->reject();
    });
    form->mniSave->trigger();
    QCOMPARE(proposed, QStringLiteral("Диаграмма.bmp"));
    QCOMPARE(directory, QDir(dir_->path()).absolutePath());
}

void FileDialogsTest::cancelChangesNothing() {
    form->btnRunClick(nullptr);
    const TBitmap before(*form->imgDiagramm->Picture().Current());
    WhenShown<TOpenPictureDialog>([](TOpenPictureDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(form->btnOpen, Qt::LeftButton);
    WhenShown<TSavePictureDialog>([](TSavePictureDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    QCOMPARE(form->dlgOpen()->FileName(), QStringLiteral("Диаграмма"));
    QCOMPARE(form->dlgSave()->FileName(), QStringLiteral("Диаграмма"));
    QVERIFY(SamePixels(*form->imgDiagramm->Picture().Current(), before));
    QVERIFY(QDir(dir_->path()).isEmpty());
}

// Opening takes the file's size and format and keeps the bitmap object, its canvas state and
// the undo history; saving writes the whole picture at its own size and depth.
void FileDialogsTest::openLargeAndSmallPictures() {
    form->btnRunClick(nullptr);
    // Two presses outside the circles in split mode: two snapshots, nothing drawn.
    form->rbnBreakApart->setChecked(true);
    QTest::mouseClick(form->imgDiagramm, Qt::LeftButton, {}, QPoint(480, 480));
    QTest::mouseClick(form->imgDiagramm, Qt::LeftButton, {}, QPoint(480, 480));
    QCOMPARE(form->lblUndoCount->text(), QStringLiteral("2"));
    const TBitmap diagram(form->imgDiagramm->Picture().Bitmap());
    TBitmap* bitmap = &form->imgDiagramm->Picture().Bitmap();
    bitmap->Canvas().Brush.Color = clYellow;
    const TBitmap large = EightBitPicture(800, 600);
    SaveBmpFile(large, Local(Path("large.bmp")));
    Open(Path("large.bmp"));
    QCOMPARE(&form->imgDiagramm->Picture().Bitmap(), bitmap);
    QCOMPARE(bitmap->Width(), 800);
    QCOMPARE(bitmap->Height(), 600);
    QCOMPARE(bitmap->Format().BitsPerPixel, 8);
    QVERIFY(SamePixels(*bitmap, large));
    QCOMPARE(bitmap->Canvas().Brush.Color, clYellow);
    QCOMPARE(form->lblUndoCount->text(), QStringLiteral("2"));
    QVERIFY(form->btnUndo->isEnabled());
    QVERIFY(form->imgDiagramm->isEnabled());

    Save(Path("large-again.bmp"));
    const TBitmap written = ReadBmpFile(Local(Path("large-again.bmp")));
    QVERIFY(SamePixels(written, large));
    QCOMPARE(written.Format().BitsPerPixel, 8);
    QCOMPARE(written.Format().ColorTable, large.Format().ColorTable);

    SaveBmpFile(TBitmap(300, 300, clGreen), Local(Path("small.bmp")));
    Open(Path("small.bmp"));
    QCOMPARE(bitmap->Width(), 300);
    QCOMPARE(bitmap->Pixel(299, 299), clGreen);

    // The history cannot store the small picture: the press fails before anything changes.
    QString message;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    QTest::mouseClick(form->imgDiagramm, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(message, QStringLiteral("Invalid image size."));
    QCOMPARE(form->lblUndoCount->text(), QStringLiteral("2"));
    QCOMPARE(bitmap->Width(), 300);
    QCOMPARE(bitmap->Pixel(100, 100), clGreen);

    // An undo ends it with the 500 × 500 picture stored before the files were opened.
    QTest::mouseClick(form->btnUndo, Qt::LeftButton);
    QCOMPARE(form->lblUndoCount->text(), QStringLiteral("1"));
    QVERIFY(SamePixels(*form->imgDiagramm->Picture().Current(), diagram));
}

void FileDialogsTest::openBeforeDrawingEnablesSurfaceOnly() {
    SaveBmpFile(TBitmap(300, 300, clGreen), Local(Path("small.bmp")));
    Open(Path("small.bmp"));
    QVERIFY(form->imgDiagramm->isEnabled());
    QVERIFY(!form->btnSave->isEnabled());
    QVERIFY(form->mniSave->isEnabled());
    QCOMPARE(form->imgDiagramm->Picture().Current()->Width(), 300);
    Save(Path("copy.bmp"));
    QVERIFY(SamePixels(ReadBmpFile(Local(Path("copy.bmp"))), TBitmap(300, 300, clGreen)));
    QVERIFY(!form->btnSave->isEnabled());
}

void FileDialogsTest::saveBeforeDrawingWritesTheBlankPicture() {
    Save(Path("blank.bmp"));
    const TBitmap written = ReadBmpFile(Local(Path("blank.bmp")));
    QVERIFY(SamePixels(written, TBitmap(500, 500, clWhite)));
    QCOMPARE(written.Format().BitsPerPixel, 24);
    QVERIFY(form->imgDiagramm->Picture().Empty());
    QVERIFY(!form->imgDiagramm->isEnabled());
}

void FileDialogsTest::failedOpenShowsErrorAndKeepsPicture() {
    QFile bad(Path("bad.bmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(40, 'X'));
    bad.close();
    QString message;
    auto openBad = [&] {
        WhenShown<TOpenPictureDialog>([&](TOpenPictureDialog* dialog) {
            WhenShown<QMessageBox>([&](QMessageBox* box) {
                message = box->text();
                box->accept();
            });
            Choose(dialog, Path("bad.bmp"));
        });
        QTest::mouseClick(form->btnOpen, Qt::LeftButton);
    };
    // Before anything is drawn the surface stays without a picture and disabled.
    openBad();
    QCOMPARE(message, QStringLiteral("Bitmap image is not valid."));
    QVERIFY(form->imgDiagramm->Picture().Empty());
    QVERIFY(!form->imgDiagramm->isEnabled());

    form->btnRunClick(nullptr);
    const TBitmap before(*form->imgDiagramm->Picture().Current());
    message.clear();
    openBad();
    QCOMPARE(message, QStringLiteral("Bitmap image is not valid."));
    QVERIFY(SamePixels(*form->imgDiagramm->Picture().Current(), before));
    // The next create still draws on the 500 × 500 picture.
    form->btnRunClick(nullptr);
    QCOMPARE(form->imgDiagramm->Picture().Current()->Width(), 500);
}

void FileDialogsTest::saveAsksBeforeReplacing() {
    form->btnRunClick(nullptr);
    QFile old(Path("old.bmp"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    bool asked = false;
    WhenShown<TSavePictureDialog>([&](TSavePictureDialog* dialog) {
        WhenShown<QMessageBox>([&, dialog](QMessageBox* box) {
            asked = true;
            box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
            // Back in the dialog, which stays open until cancelled.
            QTimer::singleShot(50, dialog, [dialog] {
                QVERIFY(dialog->isVisible());
                dialog->reject();
            });
        });
        Choose(dialog, Path("old.bmp"));
    });
    form->mniSave->trigger();
    QVERIFY(asked);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
}

// The path of a pipe typed in the save dialog and the question before replacing it
// confirmed: the dialog hands back the pipe, not its folder, and the save refuses the pipe at
// once, by its name.
void FileDialogsTest::savingToAPipeNamesThePipe() {
    form->btnRunClick(nullptr);
    const QString pipe = Path(QStringLiteral("pipe.bmp"));
    QCOMPARE(::mkfifo(Local(pipe).c_str(), 0600), 0);
    bool asked = false;
    QString message;
    WhenShown<TSavePictureDialog>([&](TSavePictureDialog* dialog) {
        WhenShown<QMessageBox>([&](QMessageBox* question) {
            asked = true;
            WhenShown<QMessageBox>([&](QMessageBox* error) {
                message = error->text();
                error->accept();
            });
            question->button(QMessageBox::Yes)->click();
        });
        Choose(dialog, pipe);
    });
    form->mniSave->trigger();
    QVERIFY(asked);
    QCOMPARE(form->dlgSave()->FileName(), pipe);
    QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". Not a regular file.").arg(pipe));
}

void FileDialogsTest::previewShowsPictureAndSize() {
    SaveBmpFile(EightBitPicture(800, 600), Local(Path("large.bmp")));
    QFile bad(Path("bad.bmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(30, 'X'));
    bad.close();
    TOpenPictureDialog* dialog = form->dlgOpen();
    emit dialog->currentChanged(Path("large.bmp"));
    QCOMPARE(dialog->lblPreviewSize->text(), QStringLiteral("800 × 600"));
    QVERIFY(!dialog->imgPreview->pixmap().isNull());
    QVERIFY(dialog->imgPreview->pixmap().width() <= dialog->imgPreview->width());
    QVERIFY(dialog->btnPreview->isEnabled());

    QSize shown;
    WhenShown<QDialog>([&shown](QDialog* window) {
        if (auto* label = window->findChild<QLabel*>())
            shown = label->pixmap().size();
        window->accept();
    });
    dialog->btnPreview->click();
    QCOMPARE(shown, QSize(800, 600));

    emit dialog->currentChanged(Path("bad.bmp"));
    QVERIFY(dialog->imgPreview->pixmap().isNull());
    QVERIFY(dialog->lblPreviewSize->text().isEmpty());
    QVERIFY(!dialog->btnPreview->isEnabled());
}

// Beside the preview, both dialogs show a file's name, size and type without cutting them.
void FileDialogsTest::fileListShowsNameSizeAndTypeInFull() {
    SaveBmpFile(EightBitPicture(180, 60), Local(Path("Круговая диаграмма 2026.bmp")));
    for (QFileDialog* dialog :
         {static_cast<QFileDialog*>(form->dlgOpen()), static_cast<QFileDialog*>(form->dlgSave())}) {
        dialog->setDirectory(dir_->path());
        dialog->show();
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
        QHeaderView* header = view->header();
        const QAbstractItemView* items = view;
        for (const int column : {0, 1, 2}) {
            QTRY_VERIFY2(header->sectionSize(column) >= items->sizeHintForColumn(column),
                         qPrintable(QStringLiteral("column %1: %2 of %3 pixels")
                                        .arg(column)
                                        .arg(header->sectionSize(column))
                                        .arg(items->sizeHintForColumn(column))));
            QVERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column) <=
                         view->viewport()->width(),
                     qPrintable(QStringLiteral("column %1 ends at %2 of %3 pixels")
                                    .arg(column)
                                    .arg(header->sectionViewportPosition(column) +
                                         header->sectionSize(column))
                                    .arg(view->viewport()->width())));
        }
        dialog->hide();
    }
}

// Bytes the program holds on the heap, large blocks included.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A dialog that previewed a large picture holds a picture of the preview's size, not the
// large one.
void FileDialogsTest::previewKeepsOnlyAPreviewSizedPicture() {
    SaveBmpFile(TBitmap(2000, 2000, clGreen), Local(Path("large.bmp")));
    TOpenPictureDialog* dialog = form->dlgOpen();
    const std::size_t before = HeapInUse();
    emit dialog->currentChanged(Path("large.bmp"));
    QCOMPARE(dialog->lblPreviewSize->text(), QStringLiteral("2000 × 2000"));
    const std::size_t after = HeapInUse();
    // The full picture is 16 MB.
    QVERIFY2(after < before + 2 * 1024 * 1024,
             qPrintable(QStringLiteral("%1 bytes more").arg(after > before ? after - before : 0)));
}

// The same file unchanged is not read again for the preview; once changed it is.
void FileDialogsTest::previewNotReadAgainWhileTheFileIsUnchanged() {
    const std::string path = Local(Path("picture.bmp"));
    SaveBmpFile(TBitmap(600, 400, clRed), path);
    struct stat original {};
    QCOMPARE(::stat(path.c_str(), &original), 0);
    TOpenPictureDialog* dialog = form->dlgOpen();
    const auto centre = [dialog] {
        const QImage shown = dialog->imgPreview->pixmap().toImage();
        return QColor(shown.pixel(shown.width() / 2, shown.height() / 2));
    };
    emit dialog->currentChanged(Path("picture.bmp"));
    QCOMPARE(centre(), QColor(Qt::red));

    // New content of the same size written into the same file, its time put back: to the
    // preview the file is unchanged.
    {
        const ByteBuffer blue = EncodeBmp(TBitmap(600, 400, clBlue));
        QFile file(Path("picture.bmp"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write(reinterpret_cast<const char*>(blue.data()), static_cast<qint64>(blue.size()));
    }
    const struct timespec times[2] = {original.st_atim, original.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    emit dialog->currentChanged(Path("picture.bmp"));
    QCOMPARE(dialog->lblPreviewSize->text(), QStringLiteral("600 × 400"));
    QCOMPARE(centre(), QColor(Qt::red));

    // Changed: read again.
    struct timespec later[2] = {original.st_atim, original.st_mtim};
    later[1].tv_sec += 10;
    QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    emit dialog->currentChanged(Path("picture.bmp"));
    QCOMPARE(centre(), QColor(Qt::blue));
}

// The dialog shows before its last file is previewed, so that a large picture does not hold
// it back; the preview follows.
void FileDialogsTest::dialogShowsBeforeThePreview() {
    SaveBmpFile(TBitmap(1200, 900, clGreen), Local(Path("large.bmp")));
    TOpenPictureDialog* dialog = form->dlgOpen();
    dialog->SetFileName(Path("large.bmp"));
    QString atShow = QStringLiteral("(not shown)");
    struct ShowWatcher : QObject {
        std::function<void()> onShow;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show)
                onShow();
            return false;
        }
    } watcher;
    watcher.onShow = [&] { atShow = dialog->lblPreviewSize->text(); };
    dialog->installEventFilter(&watcher);
    QString later;
    WhenShown<TOpenPictureDialog>([&](TOpenPictureDialog* shown) {
        (void)QTest::qWaitFor([&] { return !shown->lblPreviewSize->text().isEmpty(); });
        later = shown->lblPreviewSize->text();
        shown->reject();
    });
    QTest::mouseClick(form->btnOpen, Qt::LeftButton);
    dialog->removeEventFilter(&watcher);
    QCOMPARE(atShow, QString());
    QCOMPARE(later, QStringLiteral("1200 × 900"));
}

// The list of name completions comes from a folder the dialog reads in the background, and
// may arrive after the dialog has closed: the completion is detached from the name field while
// the dialog is closed, so nothing can open over the window, and the next press reaches the
// surface. At the next opening the completion is attached again.
void FileDialogsTest::typedNameLeavesNoCompletionOverTheWindow() {
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("pictures")));
    const QString path = Path(QStringLiteral("pictures/picture.bmp"));
    SaveBmpFile(TBitmap(500, 500, clWhite), Local(path));
    QCompleter* completer = nullptr;
    WhenShown<TOpenPictureDialog>([&completer, path](TOpenPictureDialog* dialog) {
        completer = NameField(dialog)->completer();
        Choose(dialog, path);
    });
    QTest::mouseClick(form->btnOpen, Qt::LeftButton);
    QCOMPARE(form->dlgOpen()->FileName(), path);
    QVERIFY(completer);
    QCOMPARE(completer->widget(), nullptr);
    QTest::qWait(200);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    form->rbnBreakApart->setChecked(true);
    QTest::mouseClick(form->imgDiagramm, Qt::LeftButton, {}, {250, 30});
    QCOMPARE(form->lblUndoCount->text(), QStringLiteral("1"));

    bool completes = false;
    WhenShown<TOpenPictureDialog>([&completes, this](TOpenPictureDialog* dialog) {
        QLineEdit* field = NameField(dialog);
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, Path(QStringLiteral("pictures/pic")));
        completes = field->completer() && field->completer()->widget() == field;
        dialog->reject();
    });
    QTest::mouseClick(form->btnOpen, Qt::LeftButton);
    QVERIFY(completes);
}

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    FileDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FileDialogsTest.moc"
