/*
 * Tests of the media list in the main window over a picture folder and a video folder. They cover
 * which files are listed and in what order, the cell layout and scrolling, selection and its
 * frame, the unsaved marker and tabs. They also cover the context menu, the open, save-as, delete
 * and e-mail commands, and how thumbnails are decoded, cached and remembered as failed. The
 * fixture builds fresh folders, clears the registry root and routes message boxes and save
 * requests to handlers that record them and return the test's answer and chosenPath. start()
 * installs OpenMessages after showing the window, so open requests are recorded instead of opening
 * a dialog. The last two tests run an emulated camera program instead of the fixture.
 */
#include "CMediaListView.h"
#include "CPhotoCanvas.h"
#include "CPhotoMeasureDlg.h"
#include "CVideoRecorder.h"
#include "CViewerDlg.h"
#include "CxImage.h"
#include "FileDialog.h"
#include "Language.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "PhotoCommands.h"
#include "ReadDeadline.h"
#include "TestEnvironment.h"
#include "Thumbnail.h"
#include "ThumbnailStore.h"
#include "VideoFiles.h"
#include "WindowMessages.h"
#include "capture/CaptureTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// A 64x48 picture of one colour as a 24-bit BMP, well over the 40 bytes a listed picture needs.
QByteArray pictureBytes(QColor color) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(color);
  return encodeBmp24(image);
}

// Records the open messages that the main window receives and keeps them from opening a modal window.
class OpenMessages : public QObject {
 public:
  QList<int> seen;
  // Only the two open events are consumed (returning true) and their types recorded; every other
  // event reaches the window.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Type(WM_OPEN_PICTURE) && event->type() != QEvent::Type(WM_OPEN_VIDEO))
      return false;
    seen << int(event->type());
    return true;
  }
};

// A main window without a camera over a picture folder and a video folder filled by the test.
class MediaLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paths.programFolder = test::freshFolder("program");
    paths.documentsFolder = test::freshFolder("documents");
    paths.createStoreFolders();
    // Same registry start as the mail tests: root removed, sys_date under the language key set to
    // 0.
    RegistryStore::currentUser().deleteKey(kRegistryRoot);
    RegistryStore::currentUser().setDword(kLanguageKey, "sys_date", 0);
    Language::current().clear();
    // answer is read when each message is asked, so a test sets it before a command to choose Ok
    // or Cancel.
    setMessageHandler([this](const MessageRequest& r) {
      messages << r.text;
      captions << r.caption;
      return answer;
    });
    // Every save request is kept for inspection, and whatever chosenPath holds at that moment is
    // returned as the user's choice.
    setSaveFileHandler([this](const SaveFileRequest& r) {
      saveRequests << r;
      return chosenPath;
    });
  }
  void TearDown() override {
    // The window goes first, while the handlers that capture this are still in place.
    dialog.reset();
    setMessageHandler({});
    setSaveFileHandler({});
  }

  QString picture(const QString& name) const { return paths.pictureFolder() + "/" + name; }
  QString video(const QString& name) const { return paths.videoFolder() + "/" + name; }
  void addPictures(int count, QColor color = Qt::darkCyan) {
    // Names are zero-padded to four digits (Still_0000.bmp, Still_0001.bmp, ...), so name order is
    // number order.
    for (int i = 0; i < count; ++i)
      test::writeFile(picture(QString("Still_%1.bmp").arg(i, 4, 10, QChar('0'))), pictureBytes(color));
  }
  CViewerDlg& start() {
    dialog = std::make_unique<CViewerDlg>(paths);
    dialog->initDialog();
    dialog->show();
    // Installed after initDialog and show, so only open events from here on are caught.
    dialog->installEventFilter(&opened);
    settle();
    return *dialog;
  }
  // Waits until every visible cell shows its thumbnail, or has none.
  void settle() const {
    // Waits up to 10 s; on timeout the EXPECT fails and the test carries on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list().thumbnailsPending(); }, 10000));
  }
  CMediaListView& list() const { return *dialog->mediaList(); }
  // cells() holds the on-screen cell rectangles by cell index; clicks aim at a cell's centre.
  QPoint cellPoint(int cell) const { return list().cells()[size_t(cell)].center(); }
  void click(QPoint point, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(list().viewport(), button, {}, point);
  }
  QString selectedPath() const {
    QString path;
    list().GetSelectedPath(path);
    return path;
  }
  void clickTab(QRect tab) { QTest::mouseClick(dialog->client(), Qt::LeftButton, {}, tab.center()); }

  AppPaths paths;
  std::unique_ptr<CViewerDlg> dialog;
  OpenMessages opened;
  QStringList messages, captions;
  QMessageBox::StandardButton answer = QMessageBox::Ok;
  QList<SaveFileRequest> saveRequests;
  QString chosenPath;
};

TEST_F(MediaLibraryTest, ListsOnlyPicturesThatOpenAndAreOver40BytesInNameOrder) {
  // Only files over 40 bytes with a .bmp ending in either case are listed, sorted by name code
  // point: "-c" (0x2D) comes before "a" and "b". The 40-byte file, the text file and the folder
  // named folder.bmp are all left out.
  test::writeFile(picture("b.bmp"), pictureBytes(Qt::red));
  test::writeFile(picture("a -lead ü.BMP"), pictureBytes(Qt::red));
  test::writeFile(picture("-c.bmp"), pictureBytes(Qt::red));
  test::writeFile(picture("small.bmp"), QByteArray(40, 'x'));
  test::writeFile(picture("notes.txt"), pictureBytes(Qt::red));
  QDir().mkpath(picture("folder.bmp"));
  test::writeFile(video("v2.avi"), "x");
  test::writeFile(video("v1.avi"), "x");
  start();
  QStringList listed;
  for (int i = 0; i < list().pictures().count(); ++i) listed << list().pictures().at(i).path;
  EXPECT_EQ(listed, QStringList({picture("-c.bmp"), picture("a -lead ü.BMP"), picture("b.bmp")}));
  EXPECT_EQ(list().videos().count(), 2);
  EXPECT_EQ(list().videos().at(0).path, video("v1.avi"));
  // A picture listed at start carries EntryValid and EntryUnsaved, and nothing is selected yet.
  EXPECT_EQ(list().pictures().at(0).flags, uint32_t(EntryValid | EntryUnsaved));
  EXPECT_EQ(list().GetSelectedEntry(), nullptr);
  EXPECT_EQ(list().geometry(), CMediaListView::kGeometry);
  // Cells are 73x73 in two columns with rows 80 px apart. Cell 11 is the second column of the
  // sixth row: y = 4 + 5 * 80 = 404. Twelve cells are visible.
  EXPECT_EQ(list().cells()[1], QRect(85, 4, 73, 73));
  EXPECT_EQ(list().cells()[11], QRect(85, 404, 73, 73));
}

// A 24-bit BMP of `size` whose rows are all `color`, written row by row.
void writeLargeBmp(const QString& path, QSize size, QColor color) {
  QImage row(size.width(), 1, QImage::Format_RGB32);
  row.fill(color);
  // Only one row is encoded. Its 54-byte header is patched with the file size (offset 2), height
  // (offset 22) and pixel-data size (offset 34), and its pixel bytes, padding included, are
  // written height times. For 1600x1200 that is 4800-byte rows and 54 + 4800 * 1200 = 5,760,054
  // bytes.
  const QByteArray oneRow = encodeBmp24(row);
  QByteArray header = oneRow.left(54);
  const int rowBytes = int(oneRow.size() - 54);
  test::putLittleEndian(header, 2, 54 + int64_t(rowBytes) * size.height(), 4);
  test::putLittleEndian(header, 22, size.height(), 4);
  test::putLittleEndian(header, 34, int64_t(rowBytes) * size.height(), 4);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(header);
  for (int y = 0; y < size.height(); ++y) file.write(oneRow.mid(54));
}

TEST_F(MediaLibraryTest, PicturesOfAnySizeAndJpegPicturesAreListedWithTheirThumbnails) {
  writeLargeBmp(picture("Still_large.bmp"), {1600, 1200}, Qt::red);  // 5.8 MB, over the 5 MiB buffer
  QImage green(640, 480, QImage::Format_RGB32);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(picture("Still_kept.JPG"), "JPG"));
  start();
  ASSERT_EQ(list().pictures().count(), 2);
  // Sorted by name, "Still_kept" ('k') comes before "Still_large" ('l').
  EXPECT_EQ(list().pictures().at(0).path, picture("Still_kept.JPG"));
  const QColor jpegCell = list().panel().pixelColor(cellPoint(0));
  const QColor bmpCell = list().panel().pixelColor(cellPoint(1));
  // JPEG is lossy, so the green cell only has to be strongly green; the BMP cell must be exactly
  // red.
  EXPECT_GT(jpegCell.green(), 200) << jpegCell.name().toStdString();
  EXPECT_EQ(bmpCell, QColor(Qt::red)) << bmpCell.name().toStdString();
}

TEST_F(MediaLibraryTest, SavingFromThePhotoDialogShowsTheNewThumbnailAtOnce) {
  addPictures(1, Qt::blue);
  start();
  dialog->removeEventFilter(&opened);  // the photo dialog opens for real
  // The decode count baseline is taken after start() has settled the first thumbnail.
  const int decodedBefore = list().thumbnailDecodes();
  int decodedAfterSave = 0, listedAfterSave = 0;
  // The lambda runs when the double-click below opens the photo dialog, while that dialog's own
  // event loop is running.
  test::whenModalAppears([&](QWidget* modal) {
    auto* photo = qobject_cast<CPhotoMeasureDlg*>(modal);
    ASSERT_NE(photo, nullptr);
    // A line is drawn between two clicks, so the picture saved over the original differs from it.
    photo->onCommand(PHOTO_DRAW_LINE);
    QTest::mouseClick(photo->canvas(), Qt::LeftButton, {}, {100, 100});
    QTest::mouseClick(photo->canvas(), Qt::LeftButton, {}, {300, 100});
    chosenPath = picture("Still_0000.bmp");  // over the original
    photo->onCommand(PHOTO_SAVE);
    // Thumbnails are made on the list's worker.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list().thumbnailDecodes() > decodedBefore; }, 10000));
    decodedAfterSave = list().thumbnailDecodes();
    chosenPath = picture("Still_0000 annotated.bmp");  // a new picture beside it
    // Saving under a new name in the picture folder must add a second entry, which is counted
    // right after the save without waiting.
    photo->onCommand(PHOTO_SAVE);
    listedAfterSave = list().pictures().count();
    photo->reject();
  });
  QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, cellPoint(0));
  // Waits until the modal lambda has run to its end.
  LUMO_WAIT_FOR(listedAfterSave > 0);
  EXPECT_GT(decodedAfterSave, decodedBefore) << "the changed picture's thumbnail is made again";
  EXPECT_EQ(listedAfterSave, 2);
  EXPECT_EQ(messages, QStringList({"Save successfully!", "Save successfully!"}));
}

TEST_F(MediaLibraryTest, EmptyFolderGivesAnEmptyPanelAndADisabledBar) {
  start();
  EXPECT_FALSE(list().verticalScrollBar()->isEnabled());
  EXPECT_TRUE(list().verticalScrollBar()->isVisible());
  QString path = "untouched";
  // With nothing selected, GetSelectedPath returns 0 and leaves the string untouched.
  EXPECT_EQ(list().GetSelectedPath(path), 0u);
  EXPECT_EQ(path, "untouched");
  click(cellPoint(0));
  EXPECT_EQ(list().GetSelectedEntry(), nullptr);
}

TEST_F(MediaLibraryTest, TwelvePicturesFitTheThirteenthIsBelowTheVisibleRows) {
  // Twelve pictures fill the six rows of two cells, so the bar stays disabled. An added 13th lands
  // on row 7, off screen (-1), yet is selected and enables the bar.
  addPictures(12);
  start();
  EXPECT_FALSE(list().verticalScrollBar()->isEnabled());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(list().cellOf(i), i);
  test::writeFile(picture("Still_0012.bmp"), pictureBytes(Qt::red));
  list().AddPicture(picture("Still_0012.bmp"));
  EXPECT_EQ(list().cellOf(12), -1);
  EXPECT_TRUE(list().verticalScrollBar()->isEnabled());
  EXPECT_EQ(selectedPath(), picture("Still_0012.bmp"));

  dialog.reset();
  start();  // the same 13 after start-up
  EXPECT_EQ(list().pictures().count(), 13);
  EXPECT_EQ(list().cellOf(12), -1);
  // One single step scrolls one row, so picture 12 (row 6, first column) shows in visible row 5:
  // cell 10.
  list().verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(list().cellOf(12), 10);
}

TEST_F(MediaLibraryTest, TheTwentyFifthPictureScrollsIntoViewSelectedAndFramed) {
  // 25 pictures make 13 rows. Adding the last one scrolls so rows 7 to 12 are visible, and picture
  // 24 (row 12, first column) sits in visible row 5: cell 10, framed.
  addPictures(24);
  start();
  test::writeFile(picture("Still_0024.bmp"), pictureBytes(Qt::red));
  list().AddPicture(picture("Still_0024.bmp"));
  EXPECT_EQ(list().pictures().topRow(), 7);
  EXPECT_EQ(list().verticalScrollBar()->value(), 7);
  EXPECT_EQ(list().cellOf(24), 10);
  EXPECT_EQ(list().highlightedCell(), 10);
}

TEST_F(MediaLibraryTest, WithTwentyPicturesEveryBarUpdateGoesBackToTheTop) {
  addPictures(20);
  start();
  EXPECT_EQ(list().pictures().topRow(), 0);
  // 20 pictures make 10 rows, and one page step moves six rows, so picture 12 (row 6) lands in
  // cell 0.
  list().verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(list().pictures().topRow(), 6);
  EXPECT_EQ(list().cellOf(12), 0);
  list().UpdateScrollBar();
  EXPECT_EQ(list().pictures().topRow(), 0);
  EXPECT_EQ(list().verticalScrollBar()->value(), 0);
  // An angle delta of -120 is one notch downward.
  QWheelEvent wheel(QPointF(40, 40), list().viewport()->mapToGlobal(QPointF(40, 40)), {}, {0, -120},
                    Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list().viewport(), &wheel);
  EXPECT_EQ(list().pictures().topRow(), 0);  // the wheel does not scroll the panel
}

TEST_F(MediaLibraryTest, AClickSelectsAndFramesAGapClickClearsButLeavesTheFrame) {
  addPictures(4);
  start();
  const QImage unselected = list().panel();
  click(cellPoint(3));
  EXPECT_EQ(selectedPath(), picture("Still_0003.bmp"));
  EXPECT_EQ(list().highlightedCell(), 3);
  const QImage framed = list().panel();
  EXPECT_NE(framed, unselected);
  const QRect cell = list().cells()[3];

  // Cell 3 is in the second column, so 3 px left of its edge is the gap between the columns.
  click(QPoint(cell.left() - 3, cell.center().y()));  // between the two columns
  EXPECT_EQ(list().GetSelectedEntry(), nullptr);
  EXPECT_EQ(list().panel(), framed);  // the frame stays until the next redraw
  list().Redraw();
  EXPECT_EQ(list().panel(), unselected);
}

TEST_F(MediaLibraryTest, UnsavedPicturesCarryTheMarkerUnlessTheirNameBeginsWithCapitalA) {
  test::writeFile(picture("Still_1.bmp"), pictureBytes(Qt::black));
  test::writeFile(picture("A_1.bmp"), pictureBytes(Qt::black));
  test::writeFile(picture("a_2.bmp"), pictureBytes(Qt::black));
  start();
  // Order: A_1, Still_1, a_2. The marker is the pen's inverse along the right edge.
  auto marked = [&](int cell) {
    const QRect r = list().cells()[size_t(cell)];
    for (int y = r.bottom() - 10; y <= r.bottom() + 2; ++y) {
      for (int x = r.right(); x <= r.right() + 4; ++x)
        if (list().panel().pixelColor(x, y) == QColor(12, 192, 0)) return true;
    }
    return false;
  };
  EXPECT_FALSE(marked(0));
  EXPECT_TRUE(marked(1));
  EXPECT_TRUE(marked(2));
  // Clearing EntryUnsaved on the entry and redrawing must remove its marker.
  list().pictures().at(1).flags &= ~EntryUnsaved;
  list().Redraw();
  EXPECT_FALSE(marked(1));
}

TEST_F(MediaLibraryTest, TabsSwitchListsAndEachKeepsItsSelection) {
  addPictures(3);
  test::writeFile(video("v.avi"), "not a video");
  start();
  click(cellPoint(1));
  // Each tab has its own selection: the video tab starts with none, AddVideo selects the new
  // video, and the picture tab still has Still_0001 when shown again.
  clickTab(CMediaListView::kVideoTab);
  EXPECT_EQ(list().listMode(), ListMode::Videos);
  EXPECT_EQ(list().GetSelectedEntry(), nullptr);
  test::writeFile(video("new.avi"), "recorded");
  list().AddVideo(video("new.avi"));
  EXPECT_EQ(selectedPath(), video("new.avi"));
  clickTab(CMediaListView::kPictureTab);
  EXPECT_EQ(list().listMode(), ListMode::Pictures);
  EXPECT_EQ(selectedPath(), picture("Still_0001.bmp"));
  // A click between the two tab rectangles switches nothing.
  QTest::mouseClick(dialog->client(), Qt::LeftButton, {}, QPoint(65, 60));  // between the tabs
  EXPECT_EQ(list().listMode(), ListMode::Pictures);
}

TEST_F(MediaLibraryTest, RightClickOpensTheFileMenuOnlyOverAThumbnail) {
  addPictures(2);
  start();
  // (100, 300) lies rows below the two thumbnails, which share the first row.
  click(QPoint(100, 300), Qt::RightButton);  // below the two thumbnails
  EXPECT_FALSE(dialog->contextMenu()->isVisible());
  click(cellPoint(1), Qt::RightButton);
  EXPECT_TRUE(dialog->contextMenu()->isVisible());
  EXPECT_EQ(selectedPath(), picture("Still_0001.bmp"));
  // Hidden so the open menu does not outlive the test.
  dialog->contextMenu()->hide();
}

TEST_F(MediaLibraryTest, DoubleClickAndOpenPostTheMessageOfTheFileKind) {
  addPictures(1);
  // An empty JPEG: AddPicture below lists and selects it regardless of the 40-byte rule applied at
  // start.
  test::writeFile(picture("photo.jpg"), QByteArray());
  start();
  QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, cellPoint(0));
  // The open messages are delivered through the event loop, so it is spun before checking what
  // OpenMessages saw.
  QCoreApplication::processEvents();
  EXPECT_EQ(opened.seen, QList<int>({WM_OPEN_PICTURE}));
  EXPECT_EQ(dialog->openPath(), picture("Still_0000.bmp"));

  list().AddPicture(picture("photo.jpg"));  // a JPEG picture opens in the photo dialog too
  dialog->onCommand(CMD_OPEN);
  QCoreApplication::processEvents();
  EXPECT_EQ(opened.seen, QList<int>({WM_OPEN_PICTURE, WM_OPEN_PICTURE}));
  EXPECT_EQ(dialog->openPath(), picture("photo.jpg"));

  test::writeFile(video("clip.avi"), "RIFF video bytes");
  clickTab(CMediaListView::kVideoTab);
  list().AddVideo(video("clip.avi"));
  dialog->onCommand(CMD_OPEN);
  QCoreApplication::processEvents();
  EXPECT_EQ(opened.seen.last(), WM_OPEN_VIDEO);
}

TEST_F(MediaLibraryTest, EveryCommandWithoutSelectionAsksForOne) {
  addPictures(1);
  start();
  // Each command without a selection says the same single message, asks for no file name and
  // deletes nothing.
  for (int command : {CMD_OPEN, CMD_SAVE_AS, CMD_SAVE_AS_BUTTON, CMD_DELETE, CMD_DELETE_ALL, CMD_EMAIL}) {
    messages.clear();
    dialog->onCommand(command);
    EXPECT_EQ(messages, QStringList{"Please select an image or video"}) << command;
  }
  EXPECT_TRUE(saveRequests.isEmpty());
  EXPECT_TRUE(QFile::exists(picture("Still_0000.bmp")));
}

TEST_F(MediaLibraryTest, SaveAsConvertsToJpegCopiesBmpAndClearsTheMarker) {
  addPictures(1, Qt::red);
  const QString out = test::freshFolder("exported");
  start();
  click(cellPoint(0));
  chosenPath = out + "/copy.JPG";
  dialog->onCommand(CMD_SAVE_AS_BUTTON);
  ASSERT_EQ(saveRequests.size(), 1);
  // The request proposes the stored file's name, defaults to bmp and offers both filters. A chosen
  // .JPG ending converts the copy to JPEG.
  EXPECT_TRUE(saveRequests[0].proposedName.endsWith("/Still_0000.bmp"));
  EXPECT_EQ(saveRequests[0].defaultSuffix, "bmp");
  EXPECT_EQ(saveRequests[0].filters, QStringList({"Bitmap Files(*.bmp)", "JPEG Files(*.jpg)"}));
  EXPECT_EQ(test::runTool("identify", {"-format", "%m %wx%h", chosenPath}).output, "JPEG 64x48");
  // Exporting clears the unsaved marker.
  EXPECT_FALSE(list().GetSelectedEntry()->flags & EntryUnsaved);

  chosenPath = out + "/copy.bmp";
  dialog->onCommand(CMD_SAVE_AS);
  // A .bmp target gets a byte-for-byte copy, with no message.
  EXPECT_EQ(test::readFile(chosenPath), test::readFile(picture("Still_0000.bmp")));
  EXPECT_TRUE(messages.isEmpty());
}

TEST(FileDialogNames, TheNameEndsInTheChosenFiltersExtensionKeepingItsOwnDots) {
  const QStringList filters{"Bitmap Files(*.bmp)", "JPEG Files(*.jpg)"};
  const struct {
    const char* typed;
    int filter;
    const char* saved;
  } cases[] = {{"/d/Still_1_60.0X_N0504", 0, "/d/Still_1_60.0X_N0504.bmp"},
               {"/d/Still_1_60.0X_N0504", 1, "/d/Still_1_60.0X_N0504.jpg"},
               {"/d/Still_1_60.0X_N0504.bmp", 1, "/d/Still_1_60.0X_N0504.bmp"},
               {"/d/copy.JPG", 0, "/d/copy.JPG"},
               {"/d/notes.v2", 0, "/d/notes.v2.bmp"}};
  for (const auto& c : cases)
    EXPECT_EQ(withFilterSuffix(c.typed, filters, filters[c.filter]), c.saved) << c.typed << " " << c.filter;
}

// Save as through the real file dialog, as the user sees it: the whole proposed name, the filter's
// extension, and the folder saved to last.
TEST_F(MediaLibraryTest, SaveAsThroughTheFileDialogKeepsTheWholeNameAndTheChosenExtension) {
  // With no save-file handler, CMD_SAVE_AS shows the file dialog itself, which saveAs answers.
  setSaveFileHandler({});
  const QString name = "Still_2026-12-13_101010_60.0X_N0504";
  test::writeFile(picture(name + ".bmp"), pictureBytes(Qt::red));
  const QString out = test::freshFolder("exported-real");
  const QString other = test::freshFolder("exported-real-jpeg");
  start();
  click(cellPoint(0));
  // Each dialog is answered as a user would; a question the dialog should not ask (a file to overwrite)
  // is turned down and counted rather than left open.
  int unexpectedQuestions = 0;
  // Inside the modal lambda saveAs records the folder the dialog opened in and lets choose adjust
  // it. It then reads the name field, arms a 5 s check that turns down and counts any question
  // box, and presses Return. If the dialog is still visible after that, it is rejected so the
  // command returns.
  const auto saveAs = [&](const std::function<void(QFileDialog*)>& choose) {
    QString shownName, shownFolder;
    test::whenModalAppears([&](QWidget* modal) {
      auto* chooser = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(chooser, nullptr);
      shownFolder = chooser->directory().absolutePath();
      choose(chooser);
      auto* nameEdit = chooser->findChild<QLineEdit*>("fileNameEdit");
      shownName = nameEdit->text();
      // Parented to chooser, the single shot is dropped if the dialog is destroyed first.
      QTimer::singleShot(5000, chooser, [&] {
        if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          ++unexpectedQuestions;
          question->reject();
        }
      });
      QTest::keyClick(nameEdit, Qt::Key_Return);
      if (chooser->isVisible()) chooser->reject();
    });
    dialog->onCommand(CMD_SAVE_AS);
    return std::pair{shownFolder, shownName};
  };

  const auto [firstFolder, firstName] = saveAs([&](QFileDialog* chooser) { chooser->setDirectory(out); });
  // The dialog does not open in the process's current folder.
  EXPECT_NE(firstFolder, QDir::currentPath());
  EXPECT_EQ(firstName, name + ".bmp");
  EXPECT_EQ(test::readFile(out + "/" + name + ".bmp"), test::readFile(picture(name + ".bmp")));

  const auto [secondFolder, secondName] = saveAs([&](QFileDialog* chooser) {
    chooser->setDirectory(other);
    // One step down in the type list selects the second filter, JPEG.
    QTest::keyClick(chooser->findChild<QComboBox*>("fileTypeCombo"), Qt::Key_Down);  // JPEG Files(*.jpg)
  });
  // The second dialog opens where the previous save went.
  EXPECT_EQ(secondFolder, out) << "the folder saved to last";
  EXPECT_EQ(secondName, name + ".jpg");
  EXPECT_EQ(test::runTool("identify", {"-format", "%m", other + "/" + name + ".jpg"}).output, "JPEG");

  // A name typed with a dot of its own but no extension gets the filter's.
  saveAs([](QFileDialog* chooser) {
    auto* nameEdit = chooser->findChild<QLineEdit*>("fileNameEdit");
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, "plain.v2");
  });
  // The file lands in other, the folder of the previous save.
  EXPECT_TRUE(QFile::exists(other + "/plain.v2.bmp"));
  EXPECT_EQ(unexpectedQuestions, 0);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(MediaLibraryTest, SaveAsCopiesVideosAndRefusesTheStoreFolder) {
  test::writeFile(video("Video_1.avi"), "RIFF video bytes");
  start();
  clickTab(CMediaListView::kVideoTab);
  list().AddVideo(video("Video_1.avi"));
  const QString out = test::freshFolder("exported-video");
  chosenPath = out + "/clip.avi";
  dialog->onCommand(CMD_SAVE_AS);
  // A video is offered only the AVI filter and copied as is.
  EXPECT_EQ(saveRequests.last().filters, QStringList{"AVI Files(*.avi)"});
  EXPECT_EQ(test::readFile(chosenPath), "RIFF video bytes");

  // This path leaves the video folder and comes back into it through "..", so the refusal depends
  // on where the path resolves, not on how it is spelled.
  chosenPath = paths.videoFolder() + "/../Video/again.avi";
  dialog->onCommand(CMD_SAVE_AS);
  EXPECT_EQ(messages, QStringList{"Can't save file to temp directory!"});
  EXPECT_EQ(captions, QStringList{"Save file"});
  EXPECT_FALSE(QFile::exists(video("again.avi")));
}

TEST_F(MediaLibraryTest, AFailedExportStillClearsTheMarkerAndSaysWhy) {
  addPictures(1);
  start();
  click(cellPoint(0));
  // Copying into a folder that does not exist fails with one message, but the marker is cleared
  // anyway.
  chosenPath = paths.documentsFolder + "/no such folder/copy.bmp";
  dialog->onCommand(CMD_SAVE_AS);
  EXPECT_FALSE(list().GetSelectedEntry()->flags & EntryUnsaved);
  EXPECT_EQ(messages.size(), 1);
  chosenPath = paths.documentsFolder + "/no such folder/copy.jpg";
  // The stored file no longer decodes, so a JPEG export fails at conversion with its own message.
  test::writeFile(picture("Still_0000.bmp"), "not a picture at all, longer than forty bytes........");
  messages.clear();
  dialog->onCommand(CMD_SAVE_AS);
  EXPECT_EQ(messages, QStringList{"imageSave Create fail"});
}

TEST_F(MediaLibraryTest, DeleteAsksThenRemovesTheFileAndTheEntry) {
  addPictures(2);
  start();
  click(cellPoint(1));
  // Cancel keeps the file; Ok removes the file and its entry, clears the selection and leaves cell
  // 1 empty.
  answer = QMessageBox::Cancel;
  dialog->onCommand(CMD_DELETE);
  EXPECT_EQ(messages, QStringList{"Are you sure to delete?"});
  EXPECT_TRUE(QFile::exists(picture("Still_0001.bmp")));
  answer = QMessageBox::Ok;
  dialog->onCommand(CMD_DELETE);
  EXPECT_FALSE(QFile::exists(picture("Still_0001.bmp")));
  EXPECT_EQ(list().pictures().count(), 1);
  EXPECT_EQ(list().GetSelectedEntry(), nullptr);
  EXPECT_EQ(list().cellOf(1), -1);
}

TEST_F(MediaLibraryTest, ARefusedDeleteShowsTheSystemReasonAndKeepsTheEntry) {
  start();
  clickTab(CMediaListView::kVideoTab);
  QDir().mkpath(video("busy.avi/inside"));  // a folder cannot be removed as a file
  list().AddVideo(video("busy.avi"));
  dialog->onCommand(CMD_DELETE);
  // Two messages: the delete question, then the refusal captioned "Capture" with the system's
  // reason. The entry stays listed.
  ASSERT_EQ(captions.size(), 2);
  EXPECT_EQ(captions[1], "Capture");
  EXPECT_FALSE(messages[1].isEmpty());
  EXPECT_EQ(list().videos().count(), 1);
}

TEST_F(MediaLibraryTest, DeleteAllEmptiesThePictureFolderWhateverTheExtension) {
  addPictures(3);
  test::writeFile(picture("notes.txt"), "x");
  test::writeFile(picture(".hidden"), "x");
  QDir().mkpath(picture("kept folder"));
  test::writeFile(video("Video_1.avi"), "x");
  start();
  click(cellPoint(2));
  dialog->onCommand(CMD_DELETE_ALL);
  EXPECT_EQ(messages, QStringList{"Are you sure to delete all?"});
  // Every file in the picture folder goes, hidden and non-picture ones too, but a subfolder stays
  // and the video folder is untouched.
  EXPECT_EQ(QDir(paths.pictureFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"kept folder"});
  EXPECT_TRUE(QFile::exists(video("Video_1.avi")));
  EXPECT_EQ(list().pictures().count(), 0);
  EXPECT_FALSE(list().verticalScrollBar()->isEnabled());
}

TEST_F(MediaLibraryTest, AFileRemovedOutsideDisappearsAtTheNextRedraw) {
  addPictures(3);
  start();
  click(cellPoint(0));
  QFile::remove(picture("Still_0001.bmp"));
  // Removing a file outside the program changes nothing until the next Redraw, which drops the
  // entry and moves Still_0002 into cell 1.
  EXPECT_EQ(list().pictures().count(), 3);
  list().Redraw();
  EXPECT_EQ(list().pictures().count(), 2);
  EXPECT_EQ(list().cellOf(1), 1);
  EXPECT_EQ(list().pictures().at(1).path, picture("Still_0002.bmp"));
  EXPECT_EQ(list().GetSelectedEntry(), nullptr);  // forgetting a file clears the selection

  // A file that turns unreadable keeps its entry without a thumbnail; one replaced gets a new thumbnail.
  test::writeFile(picture("Still_0002.bmp"), "garbage that is longer than forty bytes, not a bitmap");
  list().Redraw();
  settle();
  EXPECT_EQ(list().pictures().count(), 2);
  // The unreadable file keeps its entry but takes no cell (-1).
  EXPECT_EQ(list().cellOf(1), -1);
}

TEST_F(MediaLibraryTest, ScrollingBackDecodesNothing) {
  // 40 pictures make 20 rows. Each page shows 12 cells, so paging down once decodes exactly 12 new
  // thumbnails, and paging back and forth decodes none.
  addPictures(40);
  start();
  list().verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  settle();
  const int first = list().thumbnailDecodes();
  list().verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  settle();
  const int second = list().thumbnailDecodes();
  EXPECT_EQ(second - first, 12);
  list().verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  list().verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  settle();
  EXPECT_EQ(list().thumbnailDecodes(), second);

  // The next start takes every thumbnail from the shared cache.
  dialog.reset();
  start();
  list().verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  settle();
  // The count belongs to each window, so 0 after a restart means every thumbnail came from the
  // cache, even on the page that was not shown at start.
  EXPECT_EQ(list().thumbnailDecodes(), 0);
}

// A long video cut short by a crash: its header, then gigabytes of zeros (sparse) that keep a reader
// looking for a picture until its deadline.
TEST_F(MediaLibraryTest, ADamagedLongVideoNeverHoldsThePanelAndIsRememberedAsFailed) {
  const QByteArray sound = test::readFile(test::testVideo(0.1));
  const QString path = video("Video_damaged.avi");
  {
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Keeps the bytes up to and including "movi", then extends the file to 4 GiB (4 << 30) of
    // zeros.
    damaged.write(sound.left(sound.indexOf("movi") + 4));
    ASSERT_TRUE(damaged.resize(qint64(4) << 30));
  }
  const auto savedLimit = ReadDeadline::limit();
  // A 1 s read limit makes the reader give up quickly; the earlier limit is put back at the end.
  ReadDeadline::setLimit(std::chrono::seconds(1));
  start();
  clickTab(CMediaListView::kVideoTab);
  EXPECT_TRUE(list().thumbnailsPending()) << "the panel did not wait for the video";
  EXPECT_EQ(list().cellOf(0), 0) << "its cell waits with a placeholder";
  settle();
  EXPECT_EQ(list().cellOf(0), -1) << "a video without a picture takes no cell";
  EXPECT_EQ(list().videos().count(), 1);
  // The failure is written to the thumbnail store's failure path for this video.
  EXPECT_TRUE(QFile::exists(ThumbnailStore().failurePath(path)));

  dialog.reset();
  start();
  clickTab(CMediaListView::kVideoTab);
  settle();
  EXPECT_EQ(list().cellOf(0), -1);
  EXPECT_EQ(list().thumbnailDecodes(), 0) << "the failure is remembered across starts";
  ReadDeadline::setLimit(savedLimit);
}

// The still that F2 saves is listed at once, selected, with its thumbnail.
TEST(MediaLibraryStillTest, EveryStillIsAddedToThePicturesAtOnce) {
  test::EmulatedProgram program;
  setMessageHandler([](const MessageRequest&) { return QMessageBox::Ok; });
  CViewerDlg& dialog = program.start();
  // Waits for a 640x480 frame first, so F2 has a frame to save.
  ASSERT_TRUE(test::waitForFrame(640, 480));
  for (int i = 0; i < 2; ++i) {
    QTest::keyClick(&dialog, Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.mediaList()->pictures().count() == i + 1; }, 10000));
  }
  CMediaListView& list = *dialog.mediaList();
  QString path;
  // The returned flags show the newest still as valid, unsaved and selected.
  EXPECT_EQ(list.GetSelectedPath(path), uint32_t(EntryValid | EntryUnsaved | EntrySelected));
  EXPECT_EQ(path, dialog.lastStillPath());
  EXPECT_EQ(list.cellOf(1), 1);
  EXPECT_EQ(list.highlightedCell(), 1);
  setMessageHandler({});
}

// Delete all while a video records leaves the file being written, which is listed once it is closed.
TEST(MediaLibraryRecordingTest, DeleteAllSparesTheVideoBeingRecorded) {
  test::EmulatedProgram program;
  QDir().mkpath(program.paths.videoFolder());
  const QString older = program.paths.videoFolder() + "/Video_older.avi";
  test::writeFile(older, "an older video");
  setMessageHandler([](const MessageRequest&) { return QMessageBox::Ok; });
  CViewerDlg& dialog = program.start();
  ASSERT_TRUE(test::waitForFrame(640, 480));
  QTest::keyClick(&dialog, Qt::Key_F3);
  ASSERT_TRUE(dialog.isRecording());
  // The path of the file the recorder is writing.
  const QString recording = videoRecorder().path();
  QTest::mouseClick(dialog.client(), Qt::LeftButton, {}, CMediaListView::kVideoTab.center());
  CMediaListView& list = *dialog.mediaList();
  // AddVideo also selects the older video before delete all runs.
  list.AddVideo(older);  // selected
  dialog.onCommand(CMD_DELETE_ALL);
  EXPECT_FALSE(QFile::exists(older));
  EXPECT_TRUE(QFile::exists(recording));

  // Waits until at least three samples are written, so the stopped recording has pictures for its
  // thumbnail.
  ASSERT_TRUE(QTest::qWaitFor([] { return videoRecorder().sampleIndex() >= 3; }, 20000));
  QTest::keyClick(&dialog, Qt::Key_F4);
  ASSERT_FALSE(dialog.isRecording());
  // Once recording stops, the recorded file is the only video listed, and its thumbnail reads.
  LUMO_WAIT_FOR(list.videos().count() == 1, 20000);
  EXPECT_EQ(list.videos().at(0).path, recording);
  EXPECT_FALSE(readAviThumbnail(recording).isNull());
  setMessageHandler({});
}

}  // namespace
}  // namespace lumo
