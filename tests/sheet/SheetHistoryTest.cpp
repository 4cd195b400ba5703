#include "sheet/SheetHistory.h"

#include "SharedCells.h"
#include "sheet/EditCommands.h"
#include "sheet/NewSheet.h"
#include "sheet/SheetState.h"
#include "sheet/TableUtils.h"

#include <gtest/gtest.h>

#include <random>

using namespace sp;

namespace {

// Everything a step puts back: the cells' bytes row by row, the shape and the game count.
struct Snapshot {
    std::vector<Row> rows;
    int cols = 0;
    int gameCount = 0;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snapshot(const SheetState& s)
{
    return {s.sheet.rowsCopy(), s.sheet.colCount(), s.GameCount};
}

// A g-game sheet of n competitors, every cell filled (long texts in the name column).
SheetState filledSheet(int n, int g = 3)
{
    SheetState s;
    s.GameCount = g;
    buildNewSheet(s.sheet, g);
    s.sheet.setRowCount(n + 1);
    for (int r = 1; r <= n; ++r) {
        s.sheet.setCell(0, r, std::to_string(r % 12 + 1));
        s.sheet.setCell(1, r, "club" + std::to_string(r % 7));
        s.sheet.setCell(2, r, "competitor number " + std::to_string(r));
        s.sheet.setCell(3, r, std::to_string(r % 5 * 3));
        for (int c = 4; c < g + 4; ++c)
            s.sheet.setCell(c, r, std::to_string(100 + (r * 7 + c * 13) % 200));
    }
    return s;
}

// The window's commands, each recorded with the extent the window gives it.
struct Commands {
    SheetState& s;
    TextTable& t() { return s.sheet; }
    int fr() { return t().fixedRows(); }
    int fc() { return t().fixedCols(); }

    bool enter(const std::string& text)
    {
        const int c = t().currentCol(), r = t().currentRow();
        return s.history.record(s, "enter", StepExtent::typedCell(c, r),
                                [&] { t().setCell(c, r, TrimRightBlanks(text)); });
    }
    bool clearCell()
    {
        return s.history.record(s, "clear cell",
                                StepExtent::cleared(t().currentCol(), t().currentRow(), 1, 1),
                                [&] { clearCurrentCell(t()); });
    }
    bool clearRow()
    {
        return s.history.record(s, "clear row",
                                StepExtent::cleared(fc(), t().currentRow(), t().colCount() - fc(), 1),
                                [&] { clearCurrentRow(t()); });
    }
    bool clearCol()
    {
        return s.history.record(s, "clear column",
                                StepExtent::cleared(t().currentCol(), fr(), 1, t().rowCount() - fr()),
                                [&] { clearCurrentCol(t()); });
    }
    bool clearAll()
    {
        return s.history.record(s, "clear all",
                                StepExtent::cleared(fc(), fr(), t().colCount() - fc(), t().rowCount() - fr()),
                                [&] { clearAllCells(t()); });
    }
    bool insert(int n)
    {
        return s.history.record(s, "insert", StepExtent::rowsInserted(t().currentRow() + 1),
                                [&] { insertBelowCurrent(t(), n); });
    }
    bool deleteRows(int f, int l)
    {
        return s.history.record(s, "delete", StepExtent::rowsDeleted(f, l), [&] { DelRows(t(), f, l); });
    }
    bool move(int from, int to)
    {
        return s.history.record(s, "move", StepExtent::rowMoved(from, to), [&] { t().moveRow(from, to); });
    }
    // A block written from (col, row), rows past the end appended.
    bool paste(int col, int row, int cols, int rows, const std::string& text)
    {
        return s.history.record(s, "paste", StepExtent::cells(col, row, cols, rows), [&] {
            if (row + rows > t().rowCount())
                t().setRowCount(row + rows);
            for (int r = row; r < row + rows; ++r)
                for (int c = col; c < std::min(col + cols, t().colCount()); ++c)
                    t().setCell(c, r, text + std::to_string(r * 31 + c));
        });
    }
    // Another game count: the sheet's shape changes.
    bool regame(int g)
    {
        return s.history.record(s, "games", StepExtent::whole(), [&] {
            s.GameCount = g;
            t().setColCount(g + 4);
            for (int k = 1; k <= g; ++k)
                t().setCell(k + 3, 0, gameHeading(k));
        });
    }
};

std::string randomText(std::mt19937& rng)
{
    static const char* const texts[] = {"",
                                        "0",
                                        "7",
                                        "300",
                                        " 42 ",
                                        "abc",
                                        "a much longer text than seven",
                                        "x ",
                                        "the bowling club of the northern district"};
    return texts[rng() % std::size(texts)];
}

// One random command or undo or redo on s; true when the sheet's snapshot may have changed.
void randomOperation(Commands& cmd, std::mt19937& rng)
{
    TextTable& t = cmd.t();
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(std::max(n, 1))); };
    t.setCurrent(pick(t.colCount()), pick(t.rowCount()));
    switch (pick(13)) {
    case 0:
    case 1:
        cmd.enter(randomText(rng));
        break;
    case 2:
        cmd.clearCell();
        break;
    case 3:
        cmd.clearRow();
        break;
    case 4:
        cmd.clearCol();
        break;
    case 5:
        cmd.clearAll();
        break;
    case 6:
        cmd.insert(pick(22) - 1);
        break;
    case 7: {
        const int f = pick(t.rowCount() + 1);
        cmd.deleteRows(f, pick(3) == 0 ? f + pick(4) : f);
        break;
    }
    case 8:
        cmd.move(pick(t.rowCount()), pick(t.rowCount()));
        break;
    case 9:
        cmd.paste(pick(t.colCount()), 1 + pick(t.rowCount()), 1 + pick(3), 1 + pick(4), randomText(rng));
        break;
    case 10:
        if (t.colCount() > 3)
            t.setFixedCols(t.fixedCols() == 0 ? 3 : 0); // the fixed-columns view, no step
        break;
    case 11:
        cmd.regame(std::array{2, 3, 4, 6}[static_cast<std::size_t>(pick(4))]);
        break;
    case 12: {
        // Typing in the cell editor, left without Enter.
        const int c = t.currentCol(), r = t.currentRow();
        cmd.s.history.typingBegan(cmd.s, c, r, std::string(t.cell(c, r)), "typing");
        t.setCell(c, r, randomText(rng) + "typed");
        if (pick(2) == 0)
            cmd.s.history.typingEnded(cmd.s);
        break;
    }
    }
}

} // namespace

// After any sequence of steps, undos and redos: each undo gives exactly the sheet before its
// step, undoing everything gives the starting sheet, redoing everything the final one.
static void checkRandomSequence(SheetState& s, std::mt19937& rng)
{
    Commands cmd{s};
    // The sheet after each step that is still in the history, oldest first.
    std::vector<Snapshot> states{snapshot(s)};
    for (int i = 0; i < 400; ++i) {
        const int what = static_cast<int>(rng() % 10);
        if (what == 0 && s.history.canUndo()) {
            s.history.undo(s);
            ASSERT_EQ(snapshot(s), states[s.history.undoCount()]) << "undo at " << i;
        } else if (what == 1 && s.history.canRedo()) {
            s.history.redo(s);
            ASSERT_EQ(snapshot(s), states[s.history.undoCount()]) << "redo at " << i;
        } else {
            const std::size_t done = s.history.undoCount();
            const std::size_t undone = s.history.redoCount();
            randomOperation(cmd, rng);
            s.history.typingEnded(s);
            if (s.history.undoCount() == done && s.history.redoCount() == undone) {
                ASSERT_EQ(snapshot(s), states[done]) << "no step, no change at " << i;
            } else {
                ASSERT_EQ(s.history.undoCount(), done + 1) << "one step at " << i;
                ASSERT_EQ(s.history.redoCount(), 0u) << "a new step keeps no redo steps";
                states.resize(done + 1);
                states.push_back(snapshot(s));
            }
        }
    }
    while (s.history.undo(s)) {
    }
    EXPECT_EQ(snapshot(s), states.front());
    while (s.history.redo(s)) {
    }
    EXPECT_EQ(snapshot(s), states.back());
}

TEST(SheetHistory, RandomSequencesUndoAndRedoExactly)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // Also the single cell without fixed rows that New leaves without a game count.
        SheetState s = filledSheet(1 + static_cast<int>(seed % 4) * 3);
        if (seed % 3 == 0) {
            clearToSingleCell(s.sheet);
            s.GameCount = 0;
        }
        checkRandomSequence(s, rng);
    }
}

TEST(SheetHistory, SharedCellsGoThroughStepsAsCellsOfTheirOwn)
{
    // The same commands, undos and redos on a sheet whose equal long texts share their bytes
    // (made so again after every step) and on one whose cells have bytes of their own.
    for (std::uint32_t seed : {21u, 22u, 23u, 24u, 25u, 26u}) {
        SCOPED_TRACE(seed);
        std::mt19937 plainRng(seed), sharedRng(seed);
        const auto clubSheet = [&] {
            SheetState s = filledSheet(6 + static_cast<int>(seed % 3) * 8);
            for (int r = 1; r < s.sheet.rowCount(); ++r)
                s.sheet.setCell(1, r, "the bowling club of the northern district " + std::to_string(r % 3));
            return s;
        };
        SheetState plain = clubSheet();
        SheetState shared = clubSheet();
        Commands plainCmd{plain}, sharedCmd{shared};
        for (int i = 0; i < 600; ++i) {
            test::shareEqualTexts(shared.sheet);
            const unsigned what = plainRng() % 10;
            ASSERT_EQ(sharedRng() % 10, what);
            if (what == 0) {
                plain.history.undo(plain);
                shared.history.undo(shared);
            } else if (what == 1) {
                plain.history.redo(plain);
                shared.history.redo(shared);
            } else {
                randomOperation(plainCmd, plainRng);
                randomOperation(sharedCmd, sharedRng);
                plain.history.typingEnded(plain);
                shared.history.typingEnded(shared);
            }
            ASSERT_EQ(snapshot(shared), snapshot(plain)) << "step " << i;
        }
    }
}

// Sheets large enough that clear all and a column clear keep the whole sheet's cells.
TEST(SheetHistory, LargeStepsUndoAndRedoExactly)
{
    std::mt19937 rng(99);
    SheetState s = filledSheet(5000, 6);
    Commands cmd{s};
    const Snapshot start = snapshot(s);
    for (int i = 0; i < 60; ++i)
        randomOperation(cmd, rng);
    s.history.typingEnded(s);
    const Snapshot final = snapshot(s);
    while (s.history.undo(s)) {
    }
    EXPECT_EQ(snapshot(s), start);
    while (s.history.redo(s)) {
    }
    EXPECT_EQ(snapshot(s), final);
}

TEST(SheetHistory, EachCommandIsOneStepPutBackAndDoneAgain)
{
    struct Case {
        const char* name;
        void (*run)(Commands&);
        StepPlace place; // the current cell after undo and after redo
    };
    const Case cases[] = {
        {"enter", [](Commands& c) { c.enter("250  "); }, {5, 2}},
        {"clear cell", [](Commands& c) { c.clearCell(); }, {5, 2}},
        {"clear row", [](Commands& c) { c.clearRow(); }, {0, 2}},
        {"clear column", [](Commands& c) { c.clearCol(); }, {5, 1}},
        {"clear all", [](Commands& c) { c.clearAll(); }, {0, 1}},
        {"insert", [](Commands& c) { c.insert(3); }, {0, 3}},
        {"delete", [](Commands& c) { c.deleteRows(2, 2); }, {0, 2}},
        {"move", [](Commands& c) { c.move(2, 4); }, {0, 2}},
        {"paste", [](Commands& c) { c.paste(5, 3, 2, 4, "p"); }, {5, 3}},
        {"games", [](Commands& c) { c.regame(6); }, {5, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SheetState s = filledSheet(4);
        Commands cmd{s};
        s.sheet.setCurrent(5, 2);
        const Snapshot before = snapshot(s);
        k.run(cmd);
        const Snapshot after = snapshot(s);
        ASSERT_NE(after, before);
        ASSERT_EQ(s.history.undoCount(), 1u);
        EXPECT_EQ(s.history.undoName(), k.name);
        EXPECT_FALSE(s.history.canRedo());

        s.sheet.setCurrent(6, 4);
        const std::optional<StepPlace> undone = s.history.undo(s);
        ASSERT_TRUE(undone);
        EXPECT_EQ(snapshot(s), before);
        EXPECT_EQ(s.history.redoName(), k.name);
        EXPECT_EQ(s.history.undoName(), "");
        const bool moved = std::string_view(k.name) == "move";
        EXPECT_EQ(s.sheet.currentCol(), k.place.col);
        EXPECT_EQ(s.sheet.currentRow(), k.place.row);

        s.sheet.setCurrent(6, 4);
        ASSERT_TRUE(s.history.redo(s));
        EXPECT_EQ(snapshot(s), after);
        EXPECT_EQ(s.sheet.currentCol(), k.place.col);
        EXPECT_EQ(s.sheet.currentRow(), moved ? 4 : k.place.row);
        EXPECT_FALSE(s.history.redo(s));
    }
}

TEST(SheetHistory, ChangesThatChangeNothingAreNoSteps)
{
    SheetState s = filledSheet(2);
    Commands cmd{s};
    s.sheet.setCurrent(4, 1);
    const std::string same(s.sheet.cell(4, 1));
    EXPECT_FALSE(cmd.enter(same));
    EXPECT_FALSE(cmd.insert(0));
    EXPECT_FALSE(cmd.insert(-3));
    EXPECT_FALSE(cmd.deleteRows(9, 9));
    EXPECT_FALSE(cmd.move(1, 1));
    s.sheet.setCurrent(4, 1);
    EXPECT_TRUE(cmd.clearCell());
    EXPECT_FALSE(cmd.clearCell());
    EXPECT_TRUE(cmd.clearAll());
    EXPECT_FALSE(cmd.clearAll());
    EXPECT_FALSE(cmd.clearCol());
    // The only competitor row, empty, deleted: it stays, empty.
    EXPECT_TRUE(cmd.deleteRows(1, 2));
    EXPECT_FALSE(cmd.deleteRows(1, 1));
    EXPECT_EQ(s.history.undoCount(), 3u);
}

TEST(SheetHistory, DeletingEveryRowUndoesToTheRows)
{
    SheetState s = filledSheet(3);
    Commands cmd{s};
    const Snapshot before = snapshot(s);
    ASSERT_TRUE(cmd.deleteRows(0, 3)); // the heading is never deleted; one empty row stays
    EXPECT_EQ(s.sheet.rowCount(), 2);
    const Snapshot after = snapshot(s);
    s.history.undo(s);
    EXPECT_EQ(snapshot(s), before);
    s.history.redo(s);
    EXPECT_EQ(snapshot(s), after);
}

// DelRows asked for the heading row alone empties the only competitor row: undone too.
TEST(SheetHistory, DeletingTheHeadingRowAloneUndoes)
{
    SheetState s = filledSheet(1);
    Commands cmd{s};
    const Snapshot before = snapshot(s);
    ASSERT_TRUE(cmd.deleteRows(0, 0));
    EXPECT_EQ(s.sheet.cell(4, 1), "");
    s.history.undo(s);
    EXPECT_EQ(snapshot(s), before);
    SheetState two = filledSheet(2);
    Commands cmd2{two};
    EXPECT_FALSE(cmd2.deleteRows(0, 0)); // with two competitors nothing goes
}

TEST(SheetHistory, TypingIsOneStepWithItsEnter)
{
    SheetState s = filledSheet(2);
    Commands cmd{s};
    s.sheet.setCurrent(4, 1);
    const std::string old(s.sheet.cell(4, 1));
    // The editor writes every key into the cell; Enter then commits the trimmed text.
    s.history.typingBegan(s, 4, 1, old, "typing");
    s.sheet.setCell(4, 1, "2");
    s.sheet.setCell(4, 1, "25 ");
    ASSERT_TRUE(cmd.enter("25 "));
    EXPECT_EQ(s.history.undoCount(), 1u);
    EXPECT_EQ(s.history.undoName(), "enter");
    s.history.undo(s);
    EXPECT_EQ(s.sheet.cell(4, 1), old);
    s.history.redo(s);
    EXPECT_EQ(s.sheet.cell(4, 1), "25");

    // Left without Enter: a step of its own, settled before the next one.
    s.history.typingBegan(s, 5, 2, std::string(s.sheet.cell(5, 2)), "typing");
    const std::string before52(s.sheet.cell(5, 2));
    s.sheet.setCell(5, 2, "typed");
    s.sheet.setCurrent(6, 1);
    ASSERT_TRUE(cmd.clearCell());
    EXPECT_EQ(s.history.undoCount(), 3u);
    s.history.undo(s);
    EXPECT_EQ(s.history.undoName(), "typing");
    s.history.undo(s);
    EXPECT_EQ(s.sheet.cell(5, 2), before52);

    // An editor opened and left with nothing changed is no step.
    s.history.typingBegan(s, 5, 1, std::string(s.sheet.cell(5, 1)), "typing");
    s.history.typingEnded(s);
    EXPECT_EQ(s.history.undoCount(), 1u);
    EXPECT_EQ(s.history.redoCount(), 2u);
}

// A command while the editor stays open makes the typing so far a step; what is typed after
// it is one step with its Enter.
TEST(SheetHistory, TypingGoesOnAfterACommand)
{
    SheetState s = filledSheet(3);
    Commands cmd{s};
    const std::string old(s.sheet.cell(4, 2));
    s.history.typingBegan(s, 4, 2, old, "typing");
    s.sheet.setCell(4, 2, "1");
    s.sheet.setCurrent(0, 3);
    ASSERT_TRUE(cmd.clearRow());
    s.sheet.setCell(4, 2, "12");
    s.sheet.setCurrent(4, 2);
    ASSERT_TRUE(cmd.enter("12"));
    EXPECT_EQ(s.history.undoCount(), 3u);
    s.history.undo(s);
    EXPECT_EQ(s.sheet.cell(4, 2), "1");
    s.history.undo(s);
    EXPECT_NE(s.sheet.cell(0, 3), "");
    s.history.undo(s);
    EXPECT_EQ(s.sheet.cell(4, 2), old);
}

TEST(SheetHistory, NewHistoryIsEmpty)
{
    SheetState s = filledSheet(2);
    Commands cmd{s};
    cmd.clearAll();
    s.history.undo(s);
    cmd.clearCol();
    s.history.undo(s);
    s.history.clear();
    EXPECT_FALSE(s.history.canUndo());
    EXPECT_FALSE(s.history.canRedo());
    EXPECT_EQ(s.history.heldBytes(), 0u);
    EXPECT_FALSE(s.history.undo(s));
}

// Over the budget the oldest steps go; the newest stays however large, and is undone and
// redone once.
TEST(SheetHistory, BudgetDropsTheOldestSteps)
{
    SheetState s = filledSheet(5000, 6);
    Commands cmd{s};
    s.history.setMinimumBudget(0);
    const std::size_t budget = s.history.budget(s.sheet);
    EXPECT_EQ(budget, 2 * s.sheet.heldBytes());
    for (int i = 0; i < 50; ++i) {
        s.sheet.setCurrent(4, 1 + i);
        cmd.enter(std::to_string(i));
    }
    EXPECT_EQ(s.history.undoCount(), 50u);
    // Each column clear keeps a copy of the sheet's cells: seven are more than twice its size.
    for (int c = 3; c < 10; ++c) {
        s.sheet.setCurrent(c, 1);
        cmd.clearCol();
        EXPECT_LE(s.history.heldBytes(), s.history.budget(s.sheet));
    }
    EXPECT_LT(s.history.undoCount(), 57u);
    EXPECT_GE(s.history.undoCount(), 1u);
    EXPECT_EQ(s.history.undoName(), "clear column");

    // A step larger than the budget alone: a block that makes a small sheet large, undone.
    SheetState one = filledSheet(1);
    Commands c1{one};
    one.history.setMinimumBudget(0);
    const Snapshot before = snapshot(one);
    ASSERT_TRUE(c1.paste(0, 1, 7, 3000, "block"));
    const Snapshot after = snapshot(one);
    one.history.undo(one);
    EXPECT_EQ(snapshot(one), before);
    EXPECT_GT(one.history.heldBytes(), one.history.budget(one.sheet));
    ASSERT_TRUE(one.history.redo(one));
    EXPECT_EQ(snapshot(one), after);
}

// A clear all of every column keeps the old cells by moving them: the history holds no more
// than the sheet did.
TEST(SheetHistory, ClearAllMovesTheCellsOut)
{
    SheetState s = filledSheet(5000);
    Commands cmd{s};
    const std::size_t sheetBytes = s.sheet.heldBytes();
    ASSERT_TRUE(cmd.clearAll());
    EXPECT_LE(s.history.heldBytes(), sheetBytes + 1024);
    EXPECT_GE(s.history.heldBytes(), sheetBytes / 2);
}
