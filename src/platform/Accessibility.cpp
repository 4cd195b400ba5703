#include "platform/Accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QMenu>

namespace sp::accessibility {
namespace {

// The application with its open context menus after its windows.
class ApplicationAccessible final : public QAccessibleApplication {
  public:
    int childCount() const override
    {
        return QAccessibleApplication::childCount() + static_cast<int>(openMenus().size());
    }

    QAccessibleInterface* child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QMenu*> menus = openMenus();
        return index - windows < menus.size()
                   ? QAccessible::queryAccessibleInterface(menus.at(index - windows))
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int index = QAccessibleApplication::indexOfChild(child);
        if (index >= 0 || !child)
            return index;
        const auto menu = openMenus().indexOf(qobject_cast<QMenu*>(child->object()));
        return menu < 0 ? -1 : QAccessibleApplication::childCount() + static_cast<int>(menu);
    }

  private:
    // The shown menus whose accessible parent is the application: a menu bar's menus and
    // submenus hang from their menu bar or menu instead.
    static QList<QMenu*> openMenus()
    {
        QList<QMenu*> menus;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(window);
            if (!menu || !menu->isVisible())
                continue;
            const QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
            const QAccessibleInterface* parent = iface ? iface->parent() : nullptr;
            if (parent && parent->object() == qApp)
                menus.append(menu);
        }
        return menus;
    }
};

QAccessibleInterface* applicationFactory(const QString& className, QObject* object)
{
    if (object && object == QCoreApplication::instance() && className == QLatin1String("QApplication"))
        return new ApplicationAccessible;
    return nullptr;
}

} // namespace

void install()
{
    QAccessible::installFactory(applicationFactory); // once: a factory installed again is skipped
}

} // namespace sp::accessibility
