/*
 * Keeps the program's options and publishing settings as texts under one store key. Reading
 * tolerates a missing key or value by falling back to 0 or to the default, and writing does
 * nothing when the key cannot be opened. The start-up options report a value of the wrong type to
 * the user, while the publishing settings pass over it silently.
 */
#include "settings/OptionStore.h"

#include "platform/Dialogs.h"
#include "platform/Text.h"
#include "settings/OptionText.h"
#include "settings/Options.h"
#include "settings/Store.h"
#include "sheet/Failure.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace sp::settings {
namespace {

// A null key counts as a missing value. Text that has no code page 932 form gives 0, as does text
// that is no number; "0x10" gives 16. A value of another type throws.
int readOption(const store::Key* key, const QString& name)
{
    const auto value = key ? key->read(name) : std::nullopt;
    if (!value)
        return 0;
    if (value->type != store::Value::Type::Text)
        throw Failure(store::wrongTypeMessage(name));
    const auto text = toCp932(value->text);
    return text ? optionFromText(*text) : 0;
}

void writeOptions(std::initializer_list<std::pair<const char*, int>> values)
{
    const auto key = store::Key::open(store::kProgramKey);
    if (!key)
        return;
    for (const auto& [name, value] : values)
        key->writeText(QString::fromLatin1(name), QString::fromStdString(optionToText(value)));
}

} // namespace

void readStoredOptions(Options& options, QWidget* errorParent)
{
    std::vector<std::string> failures;
    {
        // This block limits the key's lifetime: it is closed at the brace, ahead of the message
        // boxes, which can wait for the user indefinitely.
        const auto key = store::Key::open(store::kProgramKey);
        for (auto [name, option] :
             {std::pair{"Houkou", &options.Houkou}, std::pair{"handicap", &options.handicap},
              std::pair{"HGoption", &options.HGoption},
              std::pair{"HDmushi_option", &options.HDmushi_option}}) {
            *option = 0;
            // The option was set to 0 above, so a throw here leaves it at 0 and the loop goes on
            // to the next name.
            try {
                *option = readOption(key.get(), QString::fromLatin1(name));
            } catch (const Failure& failure) {
                // A value of the wrong type stops only its own option; the store is closed
                // before the boxes show.
                failures.push_back(failure.message());
            }
        }
    }
    for (const std::string& message : failures)
        dialogs::errorBox(errorParent, message);
}

void writeHoukou(const Options& options)
{
    writeOptions({{"Houkou", options.Houkou}});
}

void writeCheckBoxOptions(const Options& options)
{
    writeOptions({{"handicap", options.handicap},
                  {"HGoption", options.HGoption},
                  {"HDmushi_option", options.HDmushi_option}});
}

PublishSettings readPublishSettings()
{
    PublishSettings settings;
    const auto key = store::Key::open(store::kProgramKey);
    // Existence is checked before readOption, because that returns 0 both for a missing value and
    // for unreadable text, and a missing one must keep its default here.
    const auto read = [&key](const char* name) -> std::optional<int> {
        try {
            const auto value = key ? key->read(QString::fromLatin1(name)) : std::nullopt;
            if (value)
                return readOption(key.get(), QString::fromLatin1(name));
        } catch (const Failure&) {
        }
        return std::nullopt;
    };
    if (const auto publish = read("WebPublish"))
        settings.publish = *publish != 0;
    // Text that is no number reads as 0 and so fails the range check, as 70000 does; both leave
    // the default port in place.
    if (const auto port = read("WebPort"); port && *port >= 1 && *port <= 65535)
        settings.port = *port;
    return settings;
}

void writePublishSettings(const PublishSettings& settings)
{
    writeOptions({{"WebPublish", settings.publish ? 1 : 0}, {"WebPort", settings.port}});
}

} // namespace sp::settings
