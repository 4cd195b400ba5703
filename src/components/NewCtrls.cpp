/*
 * Keeps a window's normal rectangle and show state as a binary value in the user's store and puts
 * them back on request. Restoring reads and checks the value, decodes it, shifts the rectangle
 * onto a present screen and applies it to the owner; saving collects the same data and encodes it.
 * Both use one shared key name, which has to be set before either is called. An event filter notes
 * when the owner is shown, because a save treats a window never shown nor restored differently.
 */
#include "components/NewCtrls.h"

#include "components/Placement.h"
#include "settings/Store.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace sp {
namespace {

QString g_keyName; // shared by every TWinPlace

placement::Rect toRect(const QRect& r)
{
    // QRect::right() is left + width - 1, so the exclusive edge comes from the width: left 100 and
    // width 800 give 900, where right() gives 899.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

std::vector<placement::Rect> screenRects()
{
    std::vector<placement::Rect> rects;
    for (const QScreen* screen : QGuiApplication::screens())
        rects.push_back(toRect(screen->availableGeometry()));
    return rects;
}

} // namespace

TWinPlace::TWinPlace(QWidget* owner, const QString& name) : QObject(owner), m_owner(owner)
{
    setObjectName(name);
    if (m_owner)
        m_owner->installEventFilter(this);
}

QString TWinPlace::KeyName() const
{
    return g_keyName;
}

void TWinPlace::setKeyName(const QString& keyName)
{
    g_keyName = keyName;
}

QString TWinPlace::valueName() const
{
    QString form = m_owner ? m_owner->objectName() : QString();
    // The T goes only before a lower-case letter: "TfrmMain" becomes "frmMain", while "TForm" and
    // a lone "T" stay whole.
    if (form.size() > 1 && form.front() == QLatin1Char('T') && form.at(1).isLower())
        form.remove(0, 1);
    return form + objectName();
}

void TWinPlace::RestorePlacement()
{
    if (!m_owner)
        return;
    const QString name = valueName();
    std::optional<store::Value> value;
    if (const auto key = store::Key::open(KeyName()))
        value = key->read(name);
    if (!value)
        return;
    if (value->type != store::Value::Type::Binary || value->bytes.size() > placement::Record::kSize)
        throw EWinPlaceError(store::wrongTypeMessage(name));
    const auto record = placement::decode(std::string_view(value->bytes.constData(), value->bytes.size()));
    if (!record || record->normal.isEmpty())
        return;

    const placement::Rect r = placement::ontoScreens(record->normal, screenRects());
    // A hidden owner drops these states before it gets its geometry, so its first showing uses the
    // restored rectangle.
    if (!m_owner->isVisible())
        m_owner->setWindowState(m_owner->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    m_owner->setGeometry(QRect(r.left, r.top, static_cast<int>(r.width()), static_cast<int>(r.height())));
    // Without this, saving a restored window that was never shown would store the designed
    // geometry over the restored one.
    m_placed = true;
    if (m_owner->isVisible()) {
        if (record->showCmd == placement::kShowMaximized)
            m_owner->showMaximized();
        else if (record->showCmd == placement::kShowMinimized)
            m_owner->showMinimized();
        else
            m_owner->showNormal();
    }
}

QRect TWinPlace::designedGeometry() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (m_owner->testAttribute(Qt::WA_Moved) || !screen)
        return m_owner->geometry();
    QRect centred(QPoint(0, 0), m_owner->size());
    centred.moveCenter(screen->availableGeometry().center());
    return centred;
}

void TWinPlace::SavePlacement()
{
    if (!m_owner)
        return;
    const auto key = store::Key::open(KeyName());
    if (!key)
        return;
    placement::Record record;
    QRect normal;
    if (m_placed) {
        const Qt::WindowStates state = m_owner->windowState();
        // Minimised is tested first because Qt can hold both states at once; the maximised one
        // then survives as a flag.
        if (state & Qt::WindowMinimized) {
            record.showCmd = placement::kShowMinimized;
            if (state & Qt::WindowMaximized)
                record.flags = placement::kRestoreToMaximized;
        } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            // The record has no full-screen value, so a full-screen window is stored as maximised.
            record.showCmd = placement::kShowMaximized;
        }
        normal = m_owner->normalGeometry();
        if (!normal.isValid())
            normal = m_owner->geometry();
    } else {
        normal = designedGeometry(); // also replaces a value its restore refused
    }
    record.normal = toRect(normal);
    const std::string bytes = placement::encode(record);
    key->writeBinary(valueName(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

bool TWinPlace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner && event->type() == QEvent::Show)
        m_placed = true;
    return QObject::eventFilter(watched, event);
}

} // namespace sp
