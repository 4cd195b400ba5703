#include "files/MainFileCommands.h"

#include "app/Main.h"
#include "files/FileCommands.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariant>

namespace sp::files {
namespace {

// The main window's property holding the folder that the dialog name opens in once it is
// created, when a file was chosen before it existed.
QByteArray followedFolderKey(const QString& name)
{
    return (name + QStringLiteral("Folder")).toLatin1();
}

QFileDialog& fileDialog(TfrmMain& main, const QString& name, QFileDialog::AcceptMode mode)
{
    if (auto* existing = main.findChild<QFileDialog*>(name, Qt::FindDirectChildrenOnly))
        return *existing;
    const QVariant followed = main.property(followedFolderKey(name).constData());
    auto* dialog = new QFileDialog(&main);
    dialog->setObjectName(name);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(u8q("ﾎﾞｳﾘﾝｸﾞﾃﾞｰﾀ (*.csv)"));
    dialog->setDirectory(followed.isValid() ? followed.toString() : QDir::currentPath());
    if (mode == QFileDialog::AcceptSave)
        dialog->setDefaultSuffix(QStringLiteral("csv"));
    return *dialog;
}

// The dialog name opens in folder next: at once when it exists, else once it is created, so
// that a Read does not build the save dialog (or a program argument either dialog) only to
// set its folder.
void followIn(TfrmMain& main, const QString& name, const QString& folder)
{
    if (auto* existing = main.findChild<QFileDialog*>(name, Qt::FindDirectChildrenOnly))
        existing->setDirectory(folder);
    else
        main.setProperty(followedFolderKey(name).constData(), folder);
}

// The folder of the last file chosen: both dialogs open there next, the save dialog only
// where the operator may write.
void followFolder(TfrmMain& main, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    followIn(main, QStringLiteral("OpenDialog1"), folder);
    followIn(main, QStringLiteral("SaveDialog1"), saveFolderFor(folder));
}

// The chosen path in UTF-8, nullopt when the dialog was cancelled.
std::optional<std::string> choose(TfrmMain& main, QFileDialog& dialog, bool save)
{
    if (dialogs::execReleasingPixels(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString path = dialog.selectedFiles().constFirst();
    if (save)
        path = withCsvExtension(path);
    followFolder(main, path);
    return path.toStdString();
}

// The main window's part of the file commands. With a file named, Read takes that file
// instead of asking in the open dialog.
class MainFileWindow final : public FileWindow {
  public:
    explicit MainFileWindow(TfrmMain& main, QString named = QString())
        : m_main(main), m_named(std::move(named))
    {
    }

    bool confirmDiscard() override
    {
        return dialogs::message(&m_main, dialogs::Kind::Warning, u8q("現在の編集内容は破棄されます。"),
                                dialogs::Buttons::OkCancel) == dialogs::Answer::Ok;
    }
    std::optional<std::string> chooseFileToRead() override
    {
        if (m_named.isEmpty())
            return choose(m_main, OpenDialog1(m_main), false);
        const QString path = QFileInfo(m_named).absoluteFilePath();
        followFolder(m_main, path);
        return path.toStdString();
    }
    std::optional<std::string> chooseFileToSave() override
    {
        return choose(m_main, SaveDialog1(m_main), true);
    }
    void setCaptionForFile(const std::string& pathUtf8) override { m_main.setCaptionForFile(pathUtf8); }
    void endFixedColsView() override { m_main.clearFixedColsMark(); }
    void hideResultWindows() override { m_main.hideResultWindows(); }
    void sheetReplaced() override { m_main.sheetReset(); }
    void showCompetitorCount() override { m_main.updateCompetitorCount(); }
    void setMenusAfterRead() override { m_main.setMenusAfterRead(); }
    void setMenusAfterSave() override { m_main.setMenusAfterSave(); }

  private:
    TfrmMain& m_main;
    QString m_named;
};

} // namespace

QFileDialog& OpenDialog1(TfrmMain& main)
{
    return fileDialog(main, QStringLiteral("OpenDialog1"), QFileDialog::AcceptOpen);
}

QFileDialog& SaveDialog1(TfrmMain& main)
{
    return fileDialog(main, QStringLiteral("SaveDialog1"), QFileDialog::AcceptSave);
}

QString saveFolderFor(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir() && info.isWritable())
        return info.absoluteFilePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString withCsvExtension(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).fileName().contains(u'.'))
        return path;
    return path + QStringLiteral(".csv");
}

void mnuReadClick(TfrmMain& main)
{
    MainFileWindow window(main);
    readScoreFile(main.state(), window);
}

void readFileNamed(TfrmMain& main, const QString& path)
{
    MainFileWindow window(main, path);
    readScoreFile(main.state(), window);
}

void mnuRewriteClick(TfrmMain& main)
{
    MainFileWindow window(main);
    overwriteSave(main.state(), window);
}

void mnuWriteClick(TfrmMain& main)
{
    MainFileWindow window(main);
    saveAs(main.state(), window);
}

} // namespace sp::files
