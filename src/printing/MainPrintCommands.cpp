/*
 * Builds a print job for one of three sheets and hands it to one of three outputs: the program's
 * printer, the preview or a PDF file. The job is made before the output starts, and for the two
 * results sheets that is also when a hidden window gets its results command. The preview and PDF
 * items follow the print commands through signals, so their enabled state is decided in one place.
 */
#include "printing/MainPrintCommands.h"

#include "app/Main.h"
#include "files/MainFileCommands.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "platform/Text.h"
#include "printing/PdfExport.h"
#include "printing/PrintCommands.h"
#include "printing/PrintPreview.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "results/ResultsCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <array>

namespace sp::printing {

namespace {

PrintJob proofJob(TfrmMain& main)
{
    return checkListPages(main.state());
}

PrintJob kojinJob(TfrmMain& main)
{
    TfrmKojin& window = *main.frmKojin();
    // The callback runs, if at all, inside kojinPages, before the job is returned; the job itself
    // keeps references to the state and the window.
    return kojinPages(main.state(), window, [&window] { results::mnuKojinSeisekiClick(window); });
}

PrintJob dantaiJob(TfrmMain& main)
{
    TfrmDantai& window = *main.frmDantai();
    return dantaiPages(main.state(), window, [&window] { results::mnuDantaiSeisekiClick(window); });
}

// The PDF file to write, named in SavePdfDialog1; a file that is there already is replaced
// only after the question. nullopt when the user cancelled.
std::optional<QString> choosePdfFile(TfrmMain& main, const char* suggestedName)
{
    QFileDialog& dialog = SavePdfDialog1(main);
    // Presets the name only; the folder stays the one set at creation or by the last export.
    dialog.selectFile(u8q(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = withPdfExtension(dialog.selectedFiles().constFirst());
    const QFileInfo file(path);
    // The dialog lives as long as the main window, so this folder is offered next time, even when
    // the user then declines to replace the file.
    dialog.setDirectory(file.absolutePath());
    // Asked here, once the extension is in place: the dialog itself saw the name without it.
    if (file.exists()) {
        // Looked up in Qt's own "QFileDialog" context, so an installed Qt translation supplies the
        // wording.
        const QString question =
            QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                .arg(file.fileName());
        if (dialogs::message(&main, dialogs::Kind::Warning, question, dialogs::Buttons::OkCancel) !=
            dialogs::Answer::Ok)
            return std::nullopt;
    }
    return path;
}

// An item of a submenu of "印刷" and the print command whose enabled state it follows.
struct SheetItem {
    const char* name;
    const char* caption;
    void (*click)(TfrmMain&);
    // Must not be null: addSubmenu reads its state at once and connects to it.
    QAction* printCommand;
};

void addSubmenu(TfrmMain& main, QMenu* print, const char* name, const char* caption,
                const std::array<SheetItem, 3>& items)
{
    QMenu* menu = print->addMenu(u8q(caption));
    menu->setObjectName(QString::fromLatin1(name));
    // The menu and its action get the same object name, so a lookup by name has to give the type
    // it wants.
    QAction* submenu = menu->menuAction();
    submenu->setObjectName(QString::fromLatin1(name));
    QList<QAction*> actions;
    for (const SheetItem& item : items) {
        QAction* action = menu->addAction(u8q(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        // click is copied because items may be gone by the time the action fires. Going through
        // runCommand gives a Failure thrown by the command the main window's usual handling.
        QObject::connect(action, &QAction::triggered, &main,
                         [&main, click = item.click] { main.runCommand([&main, click] { click(main); }); });
        // enabledChanged reports changes only, so the present state has to be copied before
        // following it.
        action->setEnabled(item.printCommand->isEnabled());
        QObject::connect(item.printCommand, &QAction::enabledChanged, action, &QAction::setEnabled);
        actions << action;
    }
    // Captures by value, since it runs long after this function has returned. With one of three
    // items enabled the submenu stays enabled; it is disabled when that last one is.
    const auto followItems = [submenu, actions] {
        submenu->setEnabled(
            std::any_of(actions.begin(), actions.end(), [](QAction* a) { return a->isEnabled(); }));
    };
    for (QAction* action : actions)
        QObject::connect(action, &QAction::enabledChanged, submenu, followItems);
    // Sets the starting state, which no signal has reported.
    followItems();
}

void preview(TfrmMain& main, const PrintJob& job)
{
    previewPrintJob(programPrinter(), &main, job);
}

void pdf(TfrmMain& main, const PrintJob& job, const char* suggestedName)
{
    // The file dialog is passed as a callback so that it opens only after exportPdf has checked
    // the job; a refused job never asks for a name.
    exportPdf(programPrinter(), &main, job, [&] { return choosePdfFile(main, suggestedName); });
}

} // namespace

void mnuProofClick(TfrmMain& main)
{
    runPrintJob(programPrinter(), &main, proofJob(main));
}

void mnuKojinPrintClick(TfrmMain& main)
{
    runPrintJob(programPrinter(), &main, kojinJob(main));
}

void mnuDantaiPrintClick(TfrmMain& main)
{
    runPrintJob(programPrinter(), &main, dantaiJob(main));
}

void mnuPreviewProofClick(TfrmMain& main)
{
    preview(main, proofJob(main));
}

void mnuPreviewKojinClick(TfrmMain& main)
{
    preview(main, kojinJob(main));
}

void mnuPreviewDantaiClick(TfrmMain& main)
{
    preview(main, dantaiJob(main));
}

void mnuPdfProofClick(TfrmMain& main)
{
    pdf(main, proofJob(main), "チェックリスト.pdf");
}

void mnuPdfKojinClick(TfrmMain& main)
{
    pdf(main, kojinJob(main), "個人成績表.pdf");
}

void mnuPdfDantaiClick(TfrmMain& main)
{
    pdf(main, dantaiJob(main), "団体成績表.pdf");
}

void addPreviewAndPdfMenus(TfrmMain& main, QMenu* print)
{
    addSubmenu(main, print, "mnuPreview", "印刷プレビュー",
               {{{"mnuPreviewProof", "チェックリスト", &mnuPreviewProofClick, main.mnuProof},
                 {"mnuPreviewKojin", "個人成績表", &mnuPreviewKojinClick, main.mnuKojinPrint},
                 {"mnuPreviewDantai", "団体成績表", &mnuPreviewDantaiClick, main.mnuDantaiPrint}}});
    addSubmenu(main, print, "mnuPdf", "PDFファイルに出力",
               {{{"mnuPdfProof", "チェックリスト", &mnuPdfProofClick, main.mnuProof},
                 {"mnuPdfKojin", "個人成績表", &mnuPdfKojinClick, main.mnuKojinPrint},
                 {"mnuPdfDantai", "団体成績表", &mnuPdfDantaiClick, main.mnuDantaiPrint}}});
}

QFileDialog& SavePdfDialog1(TfrmMain& main)
{
    const QString name = QStringLiteral("SavePdfDialog1");
    // The object name is the key that finds the dialog again on later calls. Only direct children
    // are searched, so a dialog of the same name deeper down is not taken for it.
    if (auto* existing = main.findChild<QFileDialog*>(name, Qt::FindDirectChildrenOnly))
        return *existing;
    auto* dialog = new QFileDialog(&main);
    dialog->setObjectName(name);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(u8q("PDFファイル (*.pdf)"));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    // The question before replacing a file comes once the name has its extension.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // Read only when the dialog is created, so opening another score file later does not move the
    // folder. The path is decoded as UTF-8, unlike the code page 932 cell texts.
    const std::string& scoreFile = main.state().CurrentFileName;
    dialog->setDirectory(
        scoreFile.empty()
            ? QDir::currentPath()
            : files::saveFolderFor(QFileInfo(QString::fromStdString(scoreFile)).absolutePath()));
    return *dialog;
}

} // namespace sp::printing
