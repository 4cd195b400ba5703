// Drives the real main window through long random sequences of user operations (fixed seeds,
// so a failure repeats) and checks after every step what must always hold.
#include "UiFixture.h"

#include "app/Main.h"
#include "files/ScoreFile.h"
#include "platform/Printer.h"
#include "platform/Text.h"
#include "results/Dantai.h"
#include "results/DantaiResults.h"
#include "results/Kojin.h"
#include "results/KojinResults.h"
#include "sheet/SheetHistory.h"
#include "sheet/StringGrid.h"
#include "sheet/TableUtils.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include <random>

using namespace sp;

namespace {

const char* const kMenuActions[] = {
    "mnuShinki",       "mnuRead",          "mnuRewrite",      "mnuWrite", "mnuFixedCols",
    "mnuKojinSeiseki", "mnuDantaiSeiseki", "mnuPrinterSetup", "mnuProof", "mnuKojinPrint",
    "mnuDantaiPrint",  "mnuSettei",        "mnuVersion",
};
const char* const kContextActions[] = {
    "mnuCopyCell", "mnuPasteCell", "mnuClearCell",   "mnuClearRow", "mnuClearCol", "mnuClearAll", "mnuInsRow",
    "mnuInsRow10", "mnuDelRow",    "mnuLeftToRight", "mnuUpToDown", "mnuUndo",     "mnuRedo",
};

// What undo and redo put back: the cells' bytes row by row, the row count and the game count.
struct SheetSnapshot {
    std::vector<Row> rows;
    int gameCount = 0;
    friend bool operator==(const SheetSnapshot&, const SheetSnapshot&) = default;
};

SheetSnapshot snapshotOf(const SheetState& s)
{
    return {s.sheet.rowsCopy(), s.GameCount};
}

// Where two snapshots differ first, for the failure message.
QString difference(const SheetSnapshot& a, const SheetSnapshot& b)
{
    if (a.gameCount != b.gameCount)
        return QStringLiteral("game count %1, expected %2").arg(a.gameCount).arg(b.gameCount);
    if (a.rows.size() != b.rows.size())
        return QStringLiteral("%1 rows, expected %2").arg(a.rows.size()).arg(b.rows.size());
    for (std::size_t r = 0; r < a.rows.size(); ++r)
        if (a.rows[r] != b.rows[r])
            for (std::size_t c = 0; c < std::max(a.rows[r].size(), b.rows[r].size()); ++c) {
                const std::string x = c < a.rows[r].size() ? a.rows[r][c] : std::string("(none)");
                const std::string y = c < b.rows[r].size() ? b.rows[r][c] : std::string("(none)");
                if (x != y)
                    return QStringLiteral("cell %1,%2 is '%3', expected '%4'")
                        .arg(c)
                        .arg(r)
                        .arg(toQString(x), toQString(y));
            }
    return QString();
}

class Run {
  public:
    Run(std::uint32_t seed, const QString& folder) : m_rng(seed), m_folder(folder) {}

    uitest::MainWindowFixture f;

    void step(int index);

    // How often each invariant that needs a particular state was checked.
    int savesChecked = 0;
    int readsChecked = 0;
    int resultsChecked = 0;

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    QString randomText();
    // A table as a spreadsheet puts it on the clipboard: a few rows (now and then many, past the
    // sheet's end) of a few random cells. From a generator of its own, like the choice of the
    // table commands, so the other operations keep their sequence.
    QString randomBlock();
    QString randomPath();
    void answerRandomly(QWidget* modal);
    void topUpAnswers();
    void checkInvariants(const QString& op);
    void checkFileMatchesSheet(const QString& op, bool afterRead);
    void checkResults(const QString& op);
    void checkHistory(const QString& op);
    void undoAndRedoEverything();

    std::mt19937 m_rng;
    std::mt19937 m_tableRng{5};
    QString m_folder;
    int m_queued = 0;
    bool m_fileAccepted = false;
    bool m_modifiedBefore = false;
    QString m_lastOp;
    // The sheet the history starts from (after New or Read), and the step counts before a step.
    SheetSnapshot m_base;
    SheetSnapshot m_sheetBefore;
    bool m_typingBefore = false;
    std::size_t m_undoBefore = 0;
    std::size_t m_redoBefore = 0;
    int m_historyChecks = 0;

  public:
    int historyChecked() const { return m_historyChecks; }
};

QString Run::randomBlock()
{
    static const char* const cells[] = {"1",          "150", "300", "301", "-5",      "abc",
                                        "山田　太郎", "A ",  "",    "$1F", "\"q\tr\""};
    const int rows = m_tableRng() % 10 == 0 ? 20 + static_cast<int>(m_tableRng() % 20)
                                            : 1 + static_cast<int>(m_tableRng() % 4);
    const int cols = 1 + static_cast<int>(m_tableRng() % 5);
    QString block;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            block += (c > 0 ? QStringLiteral("\t") : QString()) + u8q(cells[m_tableRng() % std::size(cells)]);
        block += QStringLiteral("\r\n");
    }
    return block;
}

QString Run::randomText()
{
    static const char* const samples[] = {
        "0",          "7",         "150",  "199",       "200",        "299",         "300",    "301",
        "-5",         "+12",       "$1F",  "$FFFFFFFF", "1.5",        "1,000",       "１２３", "abc",
        "山田　太郎", "鈴木 一郎", "髙橋", "①",         "ﾚｰﾝ#",       " ",           "　",     "  42  ",
        "\"q,\"",     "*",         "A",    "A ",        "2147483648", "-2147483648", "0x10",   "10",
        "9",          "-6",        "45",   "450",       "",
    };
    const int kind = pick(10);
    if (kind == 0) {
        QString s;
        const int n = 50 + pick(400);
        for (int i = 0; i < n; ++i)
            s += QChar(i % 3 == 0 ? u'名' : u'x');
        return s;
    }
    if (kind == 1)
        return QString::number(pick(320) - 10);
    return QString::fromUtf8(samples[pick(static_cast<int>(std::size(samples)))]);
}

QString Run::randomPath()
{
    static const char* const names[] = {"a.csv", "b.csv", "c", "missing.csv", "sub", "日本語.csv"};
    const QString name = QString::fromUtf8(names[pick(static_cast<int>(std::size(names)))]);
    return m_folder + QLatin1Char('/') + name;
}

// Answers whatever modal window is open: file dialogs get a path in the test folder or a
// cancel, every other window a random button, after random input where it has fields.
void Run::answerRandomly(QWidget* modal)
{
    --m_queued;
    if (auto* fd = qobject_cast<QFileDialog*>(modal)) {
        if (chance(0.2)) {
            m_fileAccepted = false;
            fd->reject();
            return;
        }
        const QString path = randomPath();
        m_fileAccepted = !QFileInfo(path).isDir(); // a folder is opened, not chosen
        if (qEnvironmentVariableIsSet("STRIKEPAD_RANDOM_TRACE"))
            qInfo("file dialog: %s", qPrintable(path));
        fd->selectFile(path);
        if (auto* nameEdit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nameEdit->setText(path); // the folder loads asynchronously; the typed name decides
        // Queued, so that a box the dialog or the command opens next is answered too.
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        return;
    }
    for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
        if (edit->isVisible() && chance(0.7))
            edit->setText(chance(0.5) ? QString::number(pick(40) - 5) : randomText());
    for (QCheckBox* box : modal->findChildren<QCheckBox*>())
        if (box->isVisible() && box->isEnabled() && chance(0.3))
            box->click();
    const auto radios = modal->findChildren<QRadioButton*>();
    if (!radios.isEmpty() && chance(0.5))
        radios[pick(static_cast<int>(radios.size()))]->click();
    QList<QPushButton*> buttons;
    for (QPushButton* b : modal->findChildren<QPushButton*>())
        if (b->isVisible() && b->isEnabled())
            buttons << b;
    if (buttons.isEmpty() || chance(0.05)) {
        QTimer::singleShot(0, modal, [modal] { modal->close(); });
        return;
    }
    // Clicked from the event loop, so that a box the click opens is answered too.
    QPushButton* button = buttons[pick(static_cast<int>(buttons.size()))];
    QTimer::singleShot(0, button, [button] { button->click(); });
}

void Run::topUpAnswers()
{
    while (m_queued < 8) {
        ++m_queued;
        f.modals().answerNextModalWith([this](QWidget* w) { answerRandomly(w); });
    }
}

void Run::step(int index)
{
    topUpAnswers();
    f.modals().clear();
    m_fileAccepted = false;
    m_modifiedBefore = f.state().Modified;
    if (index == 0)
        m_base = snapshotOf(f.state());
    m_sheetBefore = snapshotOf(f.state());
    m_typingBefore = f.state().history.typingPending();
    m_undoBefore = f.state().history.undoCount();
    m_redoBefore = f.state().history.redoCount();
    TfrmMain& main = f.main();
    StringGrid& grid = f.grid();
    QString op;
    const int kind = pick(100);
    if (kind < 30) {
        op = QStringLiteral("menu");
        const char* name = kMenuActions[pick(static_cast<int>(std::size(kMenuActions)))];
        if (!chance(0.3) && (qstrcmp(name, "mnuProof") == 0 || qstrcmp(name, "mnuKojinPrint") == 0 ||
                             qstrcmp(name, "mnuDantaiPrint") == 0))
            name = "mnuKojinSeiseki"; // printing is slower: keep it to a few steps
        op = QString::fromLatin1(name);
        if (QAction* a = f.action(op); a && a->isEnabled())
            a->trigger();
    } else if (kind < 60) {
        op = QStringLiteral("enter");
        f.typeText(randomText());
        f.pressEnter();
    } else if (kind < 72) {
        op = QStringLiteral("arrow");
        static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        QTest::keyClick(f.keyTarget(), keys[pick(4)]);
    } else if (kind < 75) {
        // The undo and redo keys on the sheet (in an open cell editor they are the editor's).
        static const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Z, Qt::ControlModifier},
            {Qt::Key_Y, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        };
        const auto& [key, mods] = keys[pick(3)];
        op = QStringLiteral("undo key");
        QTest::keyClick(f.keyTarget(), key, mods);
    } else if (kind < 95) {
        // A right click on a random cell, then a context menu command.
        const int col = pick(grid.table().colCount() + 1);
        const int row = pick(grid.table().rowCount() + 1);
        const QModelIndex idx = grid.model()->index(std::max(row - grid.table().fixedRows(), 0), col);
        const QPoint pos = grid.visualRect(idx).center() + grid.viewport()->pos();
        main.StringGrid1MouseDown(Qt::RightButton, {}, pos);
        main.PopupMenu1Popup();
        if (chance(0.1))
            QApplication::clipboard()->setText(randomText());
        op = QString::fromLatin1(kContextActions[pick(static_cast<int>(std::size(kContextActions)))]);
        // The table commands now and then, the paste with a table on the clipboard.
        if (const auto table = m_tableRng() % 16; table == 0) {
            QApplication::clipboard()->setText(randomBlock());
            main.PopupMenu1Popup(); // the menu as it opens with the table on the clipboard
            op = QStringLiteral("mnuPasteTable");
        } else if (table == 1) {
            op = QStringLiteral("mnuCopyTable");
        }
        if (QAction* a = f.action(op); a && a->isEnabled())
            a->trigger();
    } else {
        op = QStringLiteral("type");
        f.typeText(randomText()); // left in the editor, no Enter
    }
    QCoreApplication::processEvents();
    m_lastOp = QStringLiteral("step %1 (%2)").arg(index).arg(op);
    if (qEnvironmentVariableIsSet("STRIKEPAD_RANDOM_TRACE")) {
        QStringList modals;
        for (const auto& seen : f.modals().seen())
            modals << seen.objectName + QLatin1Char(':') + seen.title + QLatin1Char(':') + seen.text;
        qInfo("%s %s", qPrintable(m_lastOp), qPrintable(modals.join(QLatin1String(" | "))));
    }
    checkInvariants(op);
    checkHistory(op);
}

// A new step drops the redo steps; with no step to undo the sheet is the one the history
// started from; now and then every step is undone and redone, through the window's commands.
void Run::checkHistory(const QString& op)
{
    const SheetHistory& h = f.state().history;
    const bool redone = h.undoCount() == m_undoBefore + 1 && h.redoCount() + 1 == m_redoBefore;
    if (h.undoCount() > m_undoBefore && !redone)
        QVERIFY2(h.redoCount() == 0,
                 qPrintable(m_lastOp + QStringLiteral(": redo steps kept after a new step")));
    // New and Read start the history anew unless they were cancelled (a cancelled one leaves the
    // sheet modified, and any typing in the open editor still pending on the old history).
    if (h.undoCount() == 0 && h.redoCount() == 0 && !h.typingPending() && !f.state().Modified &&
        (op == QLatin1String("mnuShinki") || op == QLatin1String("mnuRead")))
        m_base = snapshotOf(f.state());
    // Every change of the sheet is a step, apart from New and Read, which start a new history,
    // and typing in the editor, which is in the cell before it is a step (or none, when its
    // Enter empties the cell again).
    const bool stepped = h.undoCount() != m_undoBefore || h.redoCount() != m_redoBefore;
    if (!stepped && op != QLatin1String("mnuShinki") && op != QLatin1String("mnuRead") && !m_typingBefore &&
        !h.typingPending())
        QVERIFY2(snapshotOf(f.state()) == m_sheetBefore,
                 qPrintable(m_lastOp + QStringLiteral(": a change without a step: ") +
                            difference(snapshotOf(f.state()), m_sheetBefore)));
    if (h.undoCount() == 0 && !h.typingPending())
        QVERIFY2(snapshotOf(f.state()) == m_base,
                 qPrintable(m_lastOp + QStringLiteral(": nothing to undo, yet not the starting sheet: ") +
                            difference(snapshotOf(f.state()), m_base)));
    if (chance(0.03))
        undoAndRedoEverything();
}

void Run::undoAndRedoEverything()
{
    TfrmMain& main = f.main();
    SheetState& s = f.state();
    // Typing left in the editor is a step of its own once the editor closes.
    f.grid().closeCellEditor();
    s.history.typingEnded(s);
    const SheetSnapshot final = snapshotOf(s);
    const std::size_t steps = s.history.undoCount();
    const bool trace = qEnvironmentVariableIsSet("STRIKEPAD_RANDOM_TRACE");
    while (s.history.canUndo()) {
        if (trace)
            qInfo("undo %s", qPrintable(toQString(std::string(s.history.undoName()))));
        main.mnuUndoClick();
    }
    QVERIFY2(snapshotOf(s) == m_base, qPrintable(m_lastOp + QStringLiteral(": undoing every step: ") +
                                                 difference(snapshotOf(s), m_base)));
    for (std::size_t i = 0; i < steps; ++i) {
        if (trace)
            qInfo("redo %s", qPrintable(toQString(std::string(s.history.redoName()))));
        main.mnuRedoClick();
    }
    QVERIFY2(snapshotOf(s) == final, qPrintable(m_lastOp + QStringLiteral(": redoing every step: ") +
                                                difference(snapshotOf(s), final)));
    QVERIFY2(s.history.undoCount() == steps, qPrintable(m_lastOp));
    ++m_historyChecks;
}

void Run::checkInvariants(const QString& op)
{
    SheetState& s = f.state();
    const TextTable& t = s.sheet;
    QVERIFY2(t.fixedRows() < t.rowCount(), qPrintable(m_lastOp));
    QVERIFY2(t.fixedCols() < t.colCount(), qPrintable(m_lastOp));
    if (t.fixedRows() == 1) {
        QCOMPARE_EQ(f.main().statusText(), toQString(competitorCountText(t.rowCount())));
    }
    bool errorShown = false;
    for (const auto& seen : f.modals().seen())
        errorShown |= seen.objectName == QLatin1String("ErrorBox");
    if (op == QLatin1String("enter") && s.GameCount != 0)
        QVERIFY2(s.Modified, qPrintable(m_lastOp));
    if (op == QLatin1String("mnuClearCell") || op == QLatin1String("mnuClearRow") ||
        op == QLatin1String("mnuClearCol") || op == QLatin1String("mnuClearAll") ||
        op == QLatin1String("mnuInsRow") || op == QLatin1String("mnuInsRow10") ||
        op == QLatin1String("mnuDelRow"))
        QVERIFY2(s.Modified, qPrintable(m_lastOp));
    if ((op == QLatin1String("mnuWrite") || op == QLatin1String("mnuRewrite")) && m_modifiedBefore &&
        !s.Modified) {
        checkFileMatchesSheet(op, false);
        ++savesChecked;
    }
    if (op == QLatin1String("mnuRead") && m_fileAccepted && !errorShown) {
        QVERIFY2(!s.Modified, qPrintable(m_lastOp));
        checkFileMatchesSheet(op, true);
        ++readsChecked;
    }
    checkResults(op);
}

// The file named CurrentFileName holds the sheet: each line the row's cells (a final empty
// cell gives no item), apart from the two headings that Read rewrites.
void Run::checkFileMatchesSheet(const QString& op, bool afterRead)
{
    Q_UNUSED(op);
    SheetState& s = f.state();
    QFile file(QString::fromStdString(s.CurrentFileName));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(m_lastOp + QStringLiteral(": saved file missing")));
    const QByteArray bytes = file.readAll();
    const auto rows =
        files::parseScoreFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
            .rowsCopy();
    const TextTable& t = s.sheet;
    QCOMPARE_EQ(static_cast<int>(rows.size()), t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r) {
        Row items = rows[static_cast<std::size_t>(r)];
        QVERIFY2(static_cast<int>(items.size()) <= t.colCount(), qPrintable(m_lastOp));
        items.resize(static_cast<std::size_t>(t.colCount()));
        for (int c = 0; c < t.colCount(); ++c) {
            if (afterRead && r == 0 && (c == 1 || c == 2))
                continue;
            QVERIFY2(
                items[static_cast<std::size_t>(c)] == t.cell(c, r),
                qPrintable(m_lastOp + QStringLiteral(": cell %1,%2 differs from the file").arg(c).arg(r)));
        }
    }
}

// A shown result window holds exactly a fresh computation of the current sheet and options.
void Run::checkResults(const QString& op)
{
    Q_UNUSED(op);
    SheetState& s = f.state();
    auto sameTable = [this](const TextTable& a, const TextTable& b, const char* what) {
        QVERIFY2(a.rowCount() == b.rowCount() && a.colCount() == b.colCount(),
                 qPrintable(m_lastOp + QLatin1String(": ") + QLatin1String(what) + QLatin1String(" size")));
        for (int r = 0; r < a.rowCount(); ++r)
            for (int c = 0; c < a.colCount(); ++c)
                QVERIFY2(
                    a.cell(c, r) == b.cell(c, r),
                    qPrintable(m_lastOp +
                               QStringLiteral(": %1 cell %2,%3").arg(QLatin1String(what)).arg(c).arg(r)));
    };
    if (f.main().frmKojin()->isShown()) {
        TextTable fresh;
        computeKojin(s.sheet, s.GameCount, s.options, fresh);
        runKojinActivation(fresh, s.GameCount, s.options);
        sameTable(f.main().frmKojin()->table(), fresh, "individual results");
        ++resultsChecked;
    }
    if (f.main().frmDantai()->isShown()) {
        TextTable fresh;
        writeDantaiHeadings(fresh);
        computeDantai(s.sheet, s.GameCount, s.options, fresh);
        runDantaiActivation(fresh);
        sameTable(f.main().frmDantai()->table(), fresh, "team results");
        ++resultsChecked;
    }
}

} // namespace

class RandomOperationTest : public QObject {
    Q_OBJECT
  private slots:
    void run_data();
    void run();
};

void RandomOperationTest::run_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    const int steps = qEnvironmentVariableIntValue("STRIKEPAD_RANDOM_STEPS");
    for (quint32 seed : {1u, 20261220u, 777u})
        QTest::addRow("seed %u", seed) << seed << (steps > 0 ? steps : 4000);
}

void RandomOperationTest::run()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    programPrinter().setOutputFormat(QPrinter::PdfFormat);
    programPrinter().setOutputFileName(folder.filePath(QStringLiteral("print.pdf")));
    Run run(seed, folder.path());
    for (int i = 0; i < steps; ++i) {
        run.step(i);
        if (QTest::currentTestFailed()) {
            qWarning("failed at step %d of seed %u", i, seed);
            return;
        }
    }
    qInfo("seed %u: %d steps; saves checked %d, reads checked %d, result windows checked %d, history checked "
          "%d",
          seed, steps, run.savesChecked, run.readsChecked, run.resultsChecked, run.historyChecked());
    QVERIFY(run.savesChecked > 0);
    QVERIFY(run.readsChecked > 0);
    QVERIFY(run.resultsChecked > 0);
    QVERIFY(run.historyChecked() > 0);
}

QTEST_MAIN(RandomOperationTest)
#include "RandomOperationTest.moc"
