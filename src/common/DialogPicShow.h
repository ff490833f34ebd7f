#pragma once

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/PictureLoading.h"
#include "platform/fileserver/FileServerProtocol.h"

class CWorkerThread;
class QLabel;
class QListWidget;
class QPushButton;

// "图片显示": the pictures of one folder as 100 x 90 thumbnails along the bottom and the chosen
// one above, scaled to fit; rotate and save as. Pictures and thumbnails are read on workers, each at the
// size it is shown at (LoadPicture): the pane says "正在读取图片…" meanwhile, and "图片过大" or
// "无法显示该图片" instead of a picture that cannot be shown; a quick one shows at once. With downloadMissing
// set it first brings the folder up to date with a folder of the file server, on a worker thread: every
// server file that may be a picture (any but a known kind of document, whatever its name) comes under its own
// name unless it is here as it is on the server: copied from a local file of the same content (MD5), fetched
// when no local file has it (a picture or not: a film fetched once is not fetched again); then the folder is
// listed again, and what reads as a picture by its content shows. Names show every character they hold, one
// that draws nothing as a mark (VisibleFileName). While it fetches, the window counts the files fetched; one
// the server no longer has is passed over. Once the others show, one message names every picture it could not
// fetch: those the server no longer has (gone before the viewer opened, when the caller's list still names
// them, or while it fetched), and those a failure left behind, with the failure. A run that ends with no
// picture to show says so. Closing cancels the workers and takes effect when they have ended; the event loop
// runs on meanwhile.
class CDialogPicShow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int thumbWidth = 100;
    static constexpr int thumbHeight = 90;

    explicit CDialogPicShow(QWidget* parent = nullptr);
    ~CDialogPicShow() override;

    // Inputs, set before the run.
    QString showFolder;
    int firstIndex = -1;
    QString fileName;
    QString serverFolder; // with the protocol's backslashes: "ProductImage\Product_7"
    int downloadMissing = 0;
    // The files the caller's own list names (a bill's attachments), when it shows one beside the
    // viewer: each that is neither held here nor fetched is named in the message.
    QStringList expectedNames;

    // State.
    QString localFolder;      // g_appDir + the server folder, formed when downloading
    QStringList pictureNames; // as on disk (the file system tells case apart), list row i is name i
    QStringList pictureFiles; // the same names, the files read
    int shownIndex = -1;
    QImage shownPicture;
    bool downloadsComplete = false;

    QListWidget* pictureList = nullptr;
    QWidget* canvas = nullptr;
    QLabel* progressLabel = nullptr; // shown while pictures are fetched
    QLabel* pictureState = nullptr;  // in the picture's place while it is read, or when it cannot show

    void OnInitDialog();
    void LoadFolder(const QString& folder);
    void ShowPicture(int index);
    void OnRotate();
    void OnSaveAs();
    // Stops the workers and waits for them, blocking: what the destructor does when the dialog goes
    // away without being closed.
    void OnDestroy();

    // Whether the file is a picture, told by its header (IsPictureByHeader): never the whole of a
    // large file is read, and no file makes the telling hang.
    static bool IsPictureFile(const QString& path);
    // Whether a file of this name is a known kind of document (by its extension, letter case
    // aside: pdf, doc, xls, txt, zip, eml, ...). Any other file may be a picture, which its
    // content tells: the viewer fetches and names as missing only those.
    static bool IsDocumentName(const QString& name);
    // The names of the picture files of a folder as they are on disk, in the order of the list
    // (by name, letter case aside).
    static QStringList PicturesOf(const QString& folder);
    static QString GetMimeTypeForFile(const QString& path);
    // The picture's place in a client area: the band between the top 30 and the bottom 230
    // pixels, the picture's proportions kept; an empty rectangle without a picture.
    static QRect CanvasRect(const QSize& client, const QSize& picture);
    // A 100 x 90 white thumbnail with the picture scaled into it, centred.
    static QImage MakeThumbnail(const QImage& source);
    // What brings a local folder up to a server folder, in the server's order: every server file
    // whose local namesake has other content (or none) comes under its own name, fetched when no
    // local file has its content (nor an earlier file fetched in the same run), copied here from
    // that file otherwise. Entries with a name that could leave the folder are dropped.
    struct FolderPlan
    {
        std::vector<RemoteFileEntry> fetch;
        std::vector<RemoteFileEntry> copy;
    };
    static FolderPlan PlanFolder(const std::vector<RemoteFileEntry>& server,
                                 const std::vector<RemoteFileEntry>& local);
    // The names and digests of the files of a local folder, pictures or not (a file whose content is
    // here is not fetched again, whatever it is), in no particular order; a file that cannot be read
    // is left out. What is known of the folder's files (size, times, digest) is kept in the config
    // folder, so that a file unchanged since its digest was worked out, in this run or an earlier
    // one, is not read again. Stops early when `cancel` is raised.
    static std::vector<RemoteFileEntry> LocalFileDigests(const QString& folder,
                                                         const std::atomic_bool* cancel = nullptr);
    // How many files LocalFileDigests has read to work out their digests, in this process.
    static int DigestsWorkedOut();
    // How bringing a folder up to date ended: every file handled (complete), or the failure and
    // the files it left behind; the files brought (fetched or copied), and those the server no
    // longer had.
    struct FolderUpdate
    {
        bool complete = true;
        int brought = 0;
        QStringList gone;
        QStringList unfetched;
        QString failure;
        // those the server would not give (gone beside names its listing leaves out, or a file it may
        // not read): passed over, the others come
        QStringList refused;
    };
    // Carries a plan out: copies of content held here first (every source read before any file is
    // written), then the fetches (a file the server no longer has or would not give is passed over;
    // any other failure ends the run), then copies of what was fetched. Reports each file handled.
    static FolderUpdate UpdateFolder(const QString& serverFolder, const QString& localFolder,
                                     const FolderPlan& plan, const std::vector<RemoteFileEntry>& local,
                                     const std::atomic_bool& cancel,
                                     const std::function<void(int done, int total)>& progress = {});
    // The local folder that mirrors a server folder: its parts below g_appDir, without "." or "..".
    static QString LocalFolderFor(const QString& serverFolder);
    // The message that names the pictures the server no longer has, those it would not give, then
    // those a failure left unfetched with the failure (of each, the first few and how many); empty
    // when there are none.
    static QString MissingPicturesText(const QStringList& gone, const QStringList& unfetched = {},
                                       const QString& failure = {}, const QStringList& refused = {});

    bool IsThumbnailWorkerRunning() const;
    bool IsDownloadWorkerRunning() const;
    bool IsPictureWorkerRunning() const;
    // The picture chosen is read and shown, or its pane says why not.
    bool IsPictureSettled() const;

Q_SIGNALS:
    // From the workers; connected queued to the GUI thread.
    void thumbnailReady(int generation, int index, const QImage& thumbnail);
    void thumbnailsDone(int generation);
    // The picture asked for by `ticket` was read.
    void pictureLoaded(int ticket, const QImage& image, int verdict, bool scaled);
    // `done` of the `total` pictures to fetch have been handled.
    void downloadProgress(int done, int total);
    // complete: every picture to fetch was handled (fetched, or passed over as gone from the
    // server); fetched: how many came; missing: those the server no longer had; listed: whether
    // the local folder is to be shown again, with these picture files; unfetched: those a failure
    // left behind, and the failure.
    void downloadsFinished(bool complete, int fetched, const QStringList& missing, bool listed,
                           const QStringList& pictures, const QStringList& unfetched, const QString& failure,
                           const QStringList& refused);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    class Canvas;
    struct PictureHandoff;
    void Relayout();
    void StartDownloads();
    void OnThumbnailReady(int generation, int index, const QImage& thumbnail);
    // Reads the chosen picture on the picture worker at the size of the pane; `again` keeps the one
    // shown until the new reading comes (a larger pane, a turn).
    void LoadShown(bool again);
    void OnPictureLoaded(int ticket, const QImage& image, int verdict, bool scaled);
    QSize ShownBound() const;
    void OnDownloadProgress(int done, int total);
    void OnDownloadsFinished(bool complete, int fetched, const QStringList& missing, bool listed,
                             const QStringList& pictures, const QStringList& unfetched,
                             const QString& failure, const QStringList& refused);
    // Lists the picture files given (their names as on disk) of a folder and starts the thumbnail
    // worker: LoadFolder with the pictures told apart already.
    void ShowPictures(const QString& folder, const QStringList& files);
    // A worker has ended: a listing that waited for the thumbnail worker starts, a close that
    // waited for both takes effect.
    void OnWorkerEnded(const CWorkerThread* worker, bool ok);

    bool m_layoutReady = false;
    bool m_initialised = false;
    CWorkerThread* m_thumbWorker = nullptr;
    CWorkerThread* m_downloadWorker = nullptr;
    CWorkerThread* m_pictureWorker = nullptr;
    int m_pictureTicket = 0;  // of the reading asked for last; earlier ones are dropped
    int m_settledTicket = -1; // of the reading shown
    int m_quarterTurns = 0;   // of the shown picture
    QSize m_loadedBound;      // what the shown picture was read to fit
    bool m_shownScaled = false;
    std::shared_ptr<PictureHandoff> m_lastHandoff; // of the reading asked for last
    std::atomic_int m_generation{0};
    std::optional<int> m_closeResult; // a close that waits for the workers
};
