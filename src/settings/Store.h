#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSettings;
class QWidget;

// The current user's store of options and window placements (QSettings: the registry on
// Windows, Kelvora/Bowling.conf in the user's configuration folder elsewhere). A Key is
// opened for one group of reads or writes and closed when it goes.
namespace sp::store {

// The key of this program below the current user's store: options and placements.
inline const QString kProgramKey = QStringLiteral("Software\\Kelvora\\Bowling");

// A stored value as the store holds it: a text, a binary value, or some other type.
struct Value {
    enum class Type { Text, Binary, Other };
    Type type = Type::Other;
    QString text;
    QByteArray bytes;
};

class Key final {
  public:
    // keyName: "Software\<organisation>\<application>" as the registry spells it.
    // nullptr when the name leads to no store (empty).
    static std::unique_ptr<Key> open(const QString& keyName);
    ~Key();

    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    std::optional<Value> read(const QString& name) const;
    void writeText(const QString& name, const QString& text);
    void writeBinary(const QString& name, const QByteArray& bytes);

  private:
    explicit Key(std::unique_ptr<QSettings> settings);
    std::unique_ptr<QSettings> m_settings;
};

// "'%s' のﾃﾞｰﾀ型が不正です" for a value of the wrong type (code page 932).
std::string wrongTypeMessage(const QString& valueName);

// One step of a creation handler: a failure is shown in the error box and the handler
// carries on with its next step.
void carryOn(QWidget* parent, const std::function<void()>& step);

} // namespace sp::store
