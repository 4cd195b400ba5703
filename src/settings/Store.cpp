#include "settings/Store.h"

#include "platform/Dialogs.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <QSettings>
#include <QStringList>

namespace sp::store {
namespace {

// The registry and the macOS store hold lists as values of their own type. Elsewhere the
// store is a configuration file of texts, whose reader splits a text at its commas: such a
// list is that text.
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
constexpr bool kListsAreTexts = false;
#else
constexpr bool kListsAreTexts = true;
#endif

} // namespace

std::unique_ptr<Key> Key::open(const QString& keyName)
{
    QStringList parts = keyName.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.front().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        return nullptr;
    const QString organisation = parts.takeFirst();
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                                parts.join(QLatin1Char('/')));
    // Only the user's own key counts, as in the registry: no system-wide or organisation-wide values.
    settings->setFallbacksEnabled(false);
    return std::unique_ptr<Key>(new Key(std::move(settings)));
}

Key::Key(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

Key::~Key() = default; // QSettings writes its changes through when it goes

std::optional<Value> Key::read(const QString& name) const
{
    const QVariant v = m_settings->value(name);
    if (!v.isValid())
        return std::nullopt;
    Value value;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        value.type = Value::Type::Text;
        value.text = v.toString();
        break;
    case QMetaType::QStringList:
        if (kListsAreTexts) {
            value.type = Value::Type::Text;
            value.text = v.toStringList().join(QLatin1Char(','));
        }
        break;
    case QMetaType::QByteArray:
        value.type = Value::Type::Binary;
        value.bytes = v.toByteArray();
        break;
    default:
        value.type = Value::Type::Other;
        break;
    }
    return value;
}

void Key::writeText(const QString& name, const QString& text)
{
    m_settings->setValue(name, text);
}

void Key::writeBinary(const QString& name, const QByteArray& bytes)
{
    m_settings->setValue(name, bytes);
}

std::string wrongTypeMessage(const QString& valueName)
{
    std::string m = "'";
    m += cp932::fromUtf8(valueName.toStdString()).value_or(std::string());
    m += sjis("' のﾃﾞｰﾀ型が不正です");
    return m;
}

void carryOn(QWidget* parent, const std::function<void()>& step)
{
    try {
        step();
    } catch (const Failure& failure) {
        dialogs::errorBox(parent, failure.message());
    }
}

} // namespace sp::store
