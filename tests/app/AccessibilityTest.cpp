// The program's windows and boxes as assistive technology reads them, through Qt's accessible
// interfaces (what the AT-SPI bridge serves a screen reader), on the offscreen platform.

#include "UiFixture.h"
#include "app/Main.h"
#include "app/Ver.h"
#include "help/HelpWindow.h"
#include "platform/Text.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "results/ResultGrid.h"
#include "settings/Settei2.h"
#include "sheet/Settei.h"
#include "sheet/StringGrid.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QTest>

using sp::u8q;
using sp::uitest::MainWindowFixture;

namespace {

// The index of the child of parent whose object is object, or -1.
int childIndexOf(QAccessibleInterface* parent, const QObject* object)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (QAccessibleInterface* child = parent->child(i); child && child->object() == object)
            return i;
    return -1;
}

// The roles a screen reader announces by name: each needs one.
bool wantsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::Table:
    case QAccessible::ColumnHeader:
    case QAccessible::Graphic:
    case QAccessible::ToolBar:
    case QAccessible::Document:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// Every interface below iface that wants a name and has none, as "role objectName" lines.
void unnamed(QAccessibleInterface* iface, const QString& path, QStringList& out, int depth = 0)
{
    if (!iface || depth > 12 || iface->state().invisible)
        return;
    const QString name = iface->text(QAccessible::Name).trimmed();
    const QString here = path + QLatin1Char('/') +
                         (iface->object() && !iface->object()->objectName().isEmpty()
                              ? iface->object()->objectName()
                              : QString::number(int(iface->role()), 16));
    const bool separator = iface->role() == QAccessible::Separator;
    // A grid or a text browser is a scroll area: announced by its name too.
    const bool scrollArea = qobject_cast<QAbstractScrollArea*>(iface->object()) != nullptr;
    if ((wantsName(iface->role()) || scrollArea) && name.isEmpty() && !separator)
        out << here;
    // A table's first rows are enough: every cell is named the same way.
    const int count =
        iface->role() == QAccessible::Table ? std::min(iface->childCount(), 40) : iface->childCount();
    for (int i = 0; i < count; ++i)
        unnamed(iface->child(i), here, out, depth + 1);
}

QString nameOf(QAccessibleInterface* iface)
{
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
  private slots:
    void init()
    {
        fx = std::make_unique<MainWindowFixture>();
        QVERIFY(fx->newSheet(3));
        fx->enterCell(2, 1, u8q("山田"));
        fx->modals().clear();
    }
    void cleanup()
    {
        fx->main().hide();
        fx.reset();
    }

    void openContextMenuIsInTheTree_data();
    void openContextMenuIsInTheTree();
    void everyWindowNamesItsControls();
    void boxesNameTheirControls();

  private:
    std::unique_ptr<MainWindowFixture> fx;
};

void AccessibilityTest::openContextMenuIsInTheTree_data()
{
    QTest::addColumn<int>("window");
    QTest::newRow("score sheet") << 0;
    QTest::newRow("individual results") << 1;
    QTest::newRow("team results") << 2;
}

void AccessibilityTest::openContextMenuIsInTheTree()
{
    QFETCH(int, window);
    QWidget* form = &fx->main();
    QAbstractItemView* grid = &fx->grid();
    QMenu* menu = fx->main().PopupMenu1;
    if (window > 0) {
        QVERIFY(fx->triggerAction(window == 1 ? QStringLiteral("mnuKojinSeiseki")
                                              : QStringLiteral("mnuDantaiSeiseki")));
        sp::ResultWindow* results =
            window == 1 ? static_cast<sp::ResultWindow*>(fx->main().frmKojin()) : fx->main().frmDantai();
        form = results;
        grid = results->StringGrid1;
        menu = results->PopupMenu1;
    }
    form->activateWindow();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    // A popup hangs from the application, beside the windows it lists.
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(app);
    QVERIFY(childIndexOf(app, form) >= 0);
    QCOMPARE(childIndexOf(app, menu), -1);

    QTest::keyClick(grid, Qt::Key_Menu);
    QTRY_VERIFY(menu->isVisible());
    const int index = childIndexOf(app, menu);
    QVERIFY2(index >= 0, "the open menu is not in the tree");
    QAccessibleInterface* menuIface = app->child(index);
    QCOMPARE(menuIface->role(), QAccessible::PopupMenu);
    QCOMPARE(app->indexOfChild(menuIface), index);
    QVERIFY(menuIface->parent());
    QCOMPARE(menuIface->parent()->object(), qApp);
    QVERIFY(!menuIface->state().invisible);

    // Its items, named by their captions.
    int items = 0;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const int at = childIndexOf(menuIface, action);
        QVERIFY2(at >= 0, qPrintable(action->text()));
        QAccessibleInterface* item = menuIface->child(at);
        QCOMPARE(item->role(), QAccessible::MenuItem);
        QCOMPARE(nameOf(item), QString(action->text()).remove(QLatin1Char('&')));
        QCOMPARE(item->state().disabled, !action->isEnabled());
        ++items;
    }
    QVERIFY(items >= 1);

    menu->hide();
    QCOMPARE(childIndexOf(app, menu), -1);
    QVERIFY(childIndexOf(app, form) >= 0);
}

void AccessibilityTest::everyWindowNamesItsControls()
{
    QVERIFY(fx->triggerAction(QStringLiteral("mnuKojinSeiseki")));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuDantaiSeiseki")));
    QVERIFY(fx->triggerAction(QStringLiteral("mnuHelp")));
    sp::TfrmMain& main = fx->main();
    const QList<QWidget*> windows = {&main,           main.frmSettei(), main.frmSettei2(), main.frmVer(),
                                     main.frmKojin(), main.frmDantai(), main.frmHelp()};
    QStringList missing;
    for (QWidget* window : windows) {
        QVERIFY(window);
        unnamed(QAccessible::queryAccessibleInterface(window), window->objectName(), missing);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));

    // The grids: their names, the headings and a cell as the operator reads them.
    QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(&fx->grid());
    QCOMPARE(nameOf(sheet), u8q("成績表"));
    QAccessibleTableInterface* table = sheet->tableInterface();
    QVERIFY(table);
    QCOMPARE(nameOf(table->cellAt(0, 2)), u8q("山田"));
    // The headings (asked of the table: a cell's own list of them is made anew each time).
    QStringList headings;
    for (int i = 0; i < sheet->childCount(); ++i)
        if (QAccessibleInterface* child = sheet->child(i); child->role() == QAccessible::ColumnHeader)
            headings << nameOf(child);
    QCOMPARE(headings.size(), 7);
    QVERIFY(headings.at(2).contains(u8q("氏")));
    QCOMPARE(nameOf(QAccessible::queryAccessibleInterface(main.frmKojin()->StringGrid1)), u8q("個人成績表"));
    QCOMPARE(nameOf(QAccessible::queryAccessibleInterface(main.frmDantai()->StringGrid1)), u8q("団体成績表"));
}

void AccessibilityTest::boxesNameTheirControls()
{
    // The input box of "人数を指定して競技者追加", the version box and a message box.
    QStringList missing;
    auto look = [&missing](QWidget* box) {
        unnamed(QAccessible::queryAccessibleInterface(box), box->objectName(), missing);
        QVERIFY(sp::uitest::clickButton(box, u8q("ｷｬﾝｾﾙ")) || sp::uitest::clickButton(box, u8q("OK")));
    };
    fx->modals().answerNextModalWith(look);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuInsRow10")));
    fx->modals().answerNextModalWith(look);
    QVERIFY(fx->triggerAction(QStringLiteral("mnuVersion")));
    fx->setCell(4, 1, QStringLiteral("x"));
    fx->modals().answerNextModalWith(look);
    fx->state().sheet.setCurrent(4, 1);
    fx->pressEnter(); // "'x' は整数ではありません"
    QVERIFY(fx->modals().allAnswered());
    QCOMPARE(fx->modals().seen().size(), std::size_t(3));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
