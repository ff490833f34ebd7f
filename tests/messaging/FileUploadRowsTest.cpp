// The rows of the upload windows are tall enough for their font: the bottom of "_" and "g" is drawn,
// above the grid line, not under it.
#include "FileLibraryFixture.h"
#include "common/DialogUpFileStatus.h"
#include "lists/MyReport.h"

#include <QImage>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Whether the rectangle of the picture holds ink: a pixel darker than the grid lines and the stripes.
bool HoldsInk(const QImage& image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace

// The bill's upload window lists each file with its progress; a name of underscores alone shows
// them, and each row is as tall as the font's ascent and descent with room for the grid line.
TEST_F(FileLibraryTest, TheUploadRowsShowTheBottomOfEveryCharacter)
{
    CDialogUpFileStatus status;
    for (const QString& name : {u"________"_s, u"IMG_0001.jpg"_s}) {
        UploadFileInfo info;
        info.filename = Local(name, "bytes");
        info.bareName = name;
        info.serverfolder = u"\\BillInfo\\PayRecord_50"_s;
        info.filetype = info.serverfolder;
        status.uploadList.push_back(info);
    }
    status.show();
    status.OnInitDialog();
    ASSERT_TRUE(WaitUntil([&] { return !status.IsWorkerRunning(); }));
    auto* list = static_cast<QTreeView*>(status.fileList);
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        // the grid line takes the last row of pixels
        EXPECT_GE(cell.height(), metrics.ascent() + metrics.descent() + 1);
    }
    // What is drawn: the underscores' ink lies in the row, above its grid line.
    const QImage drawn = list->viewport()->grab().toImage();
    const QRect underscores = list->visualRect(list->model()->index(0, 0)).adjusted(1, 0, -1, -1);
    EXPECT_TRUE(HoldsInk(drawn, underscores));
}
